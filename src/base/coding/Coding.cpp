/*
 * Converts between JSON values and C++ values, and reports failures with the path to the offending
 * element. While decoding or encoding, a Ctx holds a chain of path steps; the chain becomes a
 * string list only when an error is thrown, so successful work builds no path text. The decode
 * functions check their input strictly and throw DecodeError, while the encode functions throw
 * EncodeError for values JSON cannot carry. Reader looks up keys in an object, Writer collects the
 * output, and parseJson() and serializeJson() turn bytes into values and back, top-level scalars
 * included.
 */
#include "base/coding/Coding.h"

#include "base/Dates.h"
#include "base/Uuids.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <limits>

namespace coding {

namespace {

const char* kindText(DecodeError::Kind kind) {
    switch (kind) {
    case DecodeError::Kind::KeyNotFound:
        return "Key not found";
    case DecodeError::Kind::ValueNotFound:
        return "Value not found";
    case DecodeError::Kind::TypeMismatch:
        return "Type mismatch";
    case DecodeError::Kind::DataCorrupted:
        return "Data corrupted";
    case DecodeError::Kind::UnsupportedVersion:
        return "Unsupported version";
    }
    return "Decoding error";
}

// Judges by the text alone, so an object key made only of digits is printed in brackets too.
bool isIndexStep(const QString& step) {
    if (step.isEmpty())
        return false;
    for (QChar ch : step)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

QString jsonTypeName(QJsonValue::Type type) {
    switch (type) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("a dictionary");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// Being noreturn, it lets the decode functions below end on a call to it without a return value.
[[noreturn]] void corrupted(const detail::Ctx& c, const char* expected, const QString& description) {
    c.fail(DecodeError::Kind::DataCorrupted, QString::fromLatin1(expected), description);
}

} // namespace

DecodeError::DecodeError(Kind k, QStringList p, QString e, QString d, qint64 v)
    : kind(k), path(std::move(p)), expected(std::move(e)), description(std::move(d)), version(v) {
    // The members are set by now, so the message can be put together from them, as in "Type
    // mismatch at items[3].name: ...". Empty parts are left out together with their separators.
    QString text = QString::fromLatin1(kindText(kind));
    const QString where = pathText();
    if (!where.isEmpty())
        text += QStringLiteral(" at ") + where;
    if (!description.isEmpty())
        text += QStringLiteral(": ") + description;
    m_what = text.toUtf8();
}

QString DecodeError::pathText() const {
    return pathText(path);
}

// Joins the steps the way one would write the access: "items", "3", "name" gives items[3].name,
// and a path that starts with an index gives [0].id, without a leading dot.
QString DecodeError::pathText(const QStringList& path) {
    QString out;
    for (const QString& step : path) {
        if (isIndexStep(step)) {
            out += u'[' + step + u']';
        } else {
            if (!out.isEmpty())
                out += u'.';
            out += step;
        }
    }
    return out;
}

EncodeError::EncodeError(QStringList p, QString d) : path(std::move(p)), description(std::move(d)) {
    QString text = QStringLiteral("Encoding error");
    const QString where = pathText();
    if (!where.isEmpty())
        text += QStringLiteral(" at ") + where;
    text += QStringLiteral(": ") + description;
    m_what = text.toUtf8();
}

namespace detail {

// The chain runs from the innermost step to the outermost, while the list must read from the root.
// So the steps are counted first and the list is then filled from its end: with three steps, the
// innermost goes to index 2 and the root to index 0.
QStringList Ctx::pathList() const {
    qsizetype depth = 0;
    for (const PathStep* step = top; step; step = step->parent)
        ++depth;
    QStringList out(depth);
    for (const PathStep* step = top; step; step = step->parent) {
        QString& text = out[--depth];
        // A step is a Latin-1 key with its length, a pointer to a QString, or, when both pointers
        // are null, an array index.
        if (step->key)
            text = QString::fromLatin1(step->key, step->keyLength);
        else if (step->text)
            text = *step->text;
        else
            text = QString::number(step->index);
    }
    return out;
}

void Ctx::fail(DecodeError::Kind kind, const QString& expected, const QString& description) const {
    throw DecodeError(kind, pathList(), expected, description);
}

void Ctx::failEncode(const QString& description) const {
    throw EncodeError(pathList(), description);
}

void typeMismatch(QJsonValue::Type found, const char* expected, const Ctx& c) {
    c.fail(DecodeError::Kind::TypeMismatch, QString::fromLatin1(expected),
           QStringLiteral("Expected to decode %1 but found %2 instead.")
               .arg(QString::fromLatin1(expected), jsonTypeName(found)));
}

void valueNotFound(const char* expected, const Ctx& c) {
    c.fail(DecodeError::Kind::ValueNotFound, QString::fromLatin1(expected),
           QStringLiteral("Expected %1 value but found null instead.").arg(QString::fromLatin1(expected)));
}

// The expected type stays empty, because no value was there to compare; the missing key is named
// in the description.
void keyNotFound(const char* key, qsizetype length, const Ctx& c) {
    c.fail(DecodeError::Kind::KeyNotFound, QString(),
           QStringLiteral("No value associated with key \"%1\".").arg(QString::fromLatin1(key, length)));
}

void numberDoesNotFit(double value, const Ctx& c) {
    corrupted(c, "Int", QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(value));
}

int checkedInt32(qint64 value, const Ctx& c) {
    // Compared as 64-bit values before narrowing: 2147483647 passes and 2147483648 throws instead
    // of wrapping to a negative number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        corrupted(c, "Int", QStringLiteral("Parsed JSON number <%1> does not fit in Int32.").arg(value));
    return int(value);
}

QUuid decodeUuid(const QString& text, const Ctx& c) {
    if (auto uuid = parseUuidStrict(text))
        return *uuid;
    corrupted(c, "UUID", QStringLiteral("Attempted to decode UUID from invalid UUID string."));
}

QUrl decodeUrl(const QString& text, const Ctx& c) {
    const QUrl url(text, QUrl::StrictMode);
    // QUrl counts a text without a scheme, such as "images/a.png", as valid but relative, so that
    // case needs its own test.
    if (text.isEmpty() || !url.isValid() || url.isRelative())
        corrupted(c, "URL", QStringLiteral("Invalid URL string."));
    return url;
}

QByteArray decodeData(const QString& text, const Ctx& c) {
    // Base64 comes in groups of four characters: "TQ==" decodes to one byte, while "TQ" without
    // its padding is refused here. Empty text passes and gives an empty array.
    bool ascii = text.size() % 4 == 0;
    // Checked before toLatin1(), which would replace characters it cannot represent and so hide
    // what the text really held.
    for (QChar ch : text)
        ascii = ascii && ch.unicode() < 0x80;
    if (ascii) {
        auto result =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (result)
            return *result;
    }
    corrupted(c, "Data", QStringLiteral("Encountered Data is not valid Base64."));
}

QDateTime decodeServerDate(const QString& text, const Ctx& c) {
    if (auto date = parseServerDate(text))
        return *date;
    corrupted(c, "Date", QStringLiteral("Invalid ISO date"));
}

QDateTime decodeReferenceDate(double seconds, const Ctx& c) {
    if (auto date = dateFromReferenceSeconds(seconds))
        return *date;
    corrupted(c, "Date", QStringLiteral("Date is out of range."));
}

qint64 decodeIntKey(const QString& key, const Ctx& c) {
    // Decimal text only: an optional minus and 1–18 digits (no plus, no spaces).
    const qsizetype start = key.startsWith(u'-') ? 1 : 0;
    const qsizetype count = key.size() - start;
    // Every 18-digit number fits in qint64, whose largest value has 19 digits, so toLongLong()
    // below cannot overflow. A lone "-" has a count of 0 and fails; leading zeros are accepted, so
    // "007" and "7" give the same key.
    bool ok = count >= 1 && count <= 18;
    for (qsizetype i = start; ok && i < key.size(); ++i)
        ok = key[i] >= u'0' && key[i] <= u'9';
    if (!ok)
        corrupted(c, "Int", QStringLiteral("Expected Int key but found \"%1\" instead.").arg(key));
    return key.toLongLong();
}

void unknownEnumText(const QString& text, const Ctx& c) {
    corrupted(c, "String", QStringLiteral("Cannot initialize from invalid String value %1").arg(text));
}

QJsonValue encodeDouble(double v, const Ctx& c) {
    // JSON has no NaN or infinity, and Qt would write them as null, losing the value without an
    // error.
    if (!std::isfinite(v))
        c.failEncode(QStringLiteral("Unable to encode the non-finite number %1.").arg(v));
    return QJsonValue(v);
}

QJsonValue encodeUuid(const QUuid& v) {
    return QJsonValue(uuidText(v));
}

QJsonValue encodeUrl(const QUrl& v) {
    // The fully encoded form writes a space as %20, which the strict parsing in decodeUrl()
    // accepts.
    return QJsonValue(v.toString(QUrl::FullyEncoded));
}

QJsonValue encodeData(const QByteArray& v) {
    return QJsonValue(QString::fromLatin1(v.toBase64()));
}

QJsonValue encodeDate(const QDateTime& v, const Ctx& c) {
    if (!v.isValid())
        c.failEncode(QStringLiteral("Unable to encode an invalid date."));
    // The context picks the form, and the reader must use the matching function:
    // decodeServerDate() for the text, decodeReferenceDate() for the number of seconds.
    if (c.context.dates == DateForm::ServerIso)
        return QJsonValue(formatServerDate(v));
    return QJsonValue(referenceSeconds(v));
}

} // namespace detail

// For anything but an object, m_object stays empty. contains() and has() then answer false,
// whereas find() throws a type mismatch.
Reader::Reader(const QJsonValue& value, detail::Ctx& ctx) : m_value(value), m_ctx(ctx) {
    if (m_value.isObject())
        m_object = m_value.toObject();
}

// The iterator points into m_object, so it must not outlive this Reader. A missing key gives the
// end iterator, not an error.
QJsonObject::const_iterator Reader::find(const char* key, qsizetype length) const {
    if (!m_value.isObject())
        detail::typeMismatch(m_value.type(), "Dictionary", m_ctx);
    return m_object.constFind(QLatin1StringView(key, length));
}

bool Reader::contains(const char* key) const {
    return m_object.contains(QLatin1StringView(key));
}

// Unlike contains(), it treats a key whose value is null as absent; value() gives Undefined for a
// missing key.
bool Reader::has(const char* key) const {
    const QJsonValue v = m_object.value(QLatin1StringView(key));
    return !v.isUndefined() && !v.isNull();
}

void Reader::fail(DecodeError::Kind kind, const QString& expected, const QString& description) const {
    m_ctx.fail(kind, expected, description);
}

void Reader::failAt(const char* key, DecodeError::Kind kind, const QString& expected,
                    const QString& description) const {
    // The guard has to be in scope during fail(), which copies the path into the exception; the
    // later unwinding no longer affects it.
    detail::PathGuard guard(m_ctx, key, qsizetype(std::strlen(key)));
    m_ctx.fail(kind, expected, description);
}

void Reader::unsupportedVersion(qint64 version) const {
    // Thrown directly because Ctx::fail() has no parameter for the version number, which the error
    // carries as a field.
    throw DecodeError(DecodeError::Kind::UnsupportedVersion, m_ctx.pathList(), QStringLiteral("Int"),
                      QStringLiteral("Unsupported version %1.").arg(version), version);
}

void Writer::setNull(const char* key) {
    m_object.insert(QLatin1StringView(key), QJsonValue::Null);
}

QJsonValue Writer::result() const {
    // A single value takes precedence over the collected keys; with neither, the result is an
    // empty object.
    if (m_single)
        return *m_single;
    return m_object;
}

QJsonValue parseJson(QByteArrayView json) {
    qsizetype start = 0;
    // Skips the four whitespace characters JSON allows, because the first character after them
    // decides how the text is parsed. The size test comes first and keeps the index in range.
    while (start < json.size() &&
           (json[start] == ' ' || json[start] == '\n' || json[start] == '\r' || json[start] == '\t'))
        ++start;
    if (start == json.size())
        throw DecodeError(DecodeError::Kind::DataCorrupted, {}, QString(),
                          QStringLiteral("The given data was not valid JSON: it is empty."));
    QJsonParseError error{};
    const char first = json[start];
    if (first == '{' || first == '[') {
        // The parser copies what it keeps, so it can read the caller's bytes in place.
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), json.size()), &error);
        if (error.error == QJsonParseError::NoError) {
            if (document.isObject())
                return document.object();
            return document.array();
        }
    } else {
        // The parser refuses top-level scalars and null; read them as the sole element of an array.
        QByteArray wrapped;
        wrapped.reserve(json.size() + 2);
        wrapped.append('[').append(json.data(), json.size()).append(']');
        const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
        // The size check matters because brackets can make bad input valid: 42 becomes [42] and
        // gives 42, but 1,2 becomes [1,2], which parses as two elements.
        if (error.error == QJsonParseError::NoError && document.isArray() && document.array().size() == 1)
            return document.array().at(0);
        // The parser saw no error in such a case, so one is set here for the message below.
        if (error.error == QJsonParseError::NoError)
            error.error = QJsonParseError::GarbageAtEnd;
    }
    throw DecodeError(DecodeError::Kind::DataCorrupted, {}, QString(),
                      QStringLiteral("The given data was not valid JSON: %1.").arg(error.errorString()));
}

QByteArray serializeJson(const QJsonValue& value) {
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only an object or an array, so a scalar travels in a one-element array:
    // true is written as [true] and loses its first and last byte. This relies on the compact
    // form, which adds no whitespace or line break.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace coding
