/*
 * Percent-encodes text for a request path or query in one shared loop that reads UTF-16 as whole
 * code points, keeps those the chosen encoding allows and writes the rest as escaped UTF-8 bytes.
 * Both public functions go through it; the path one first refuses a segment that is empty or is
 * just one or two dots. A lone surrogate ends the encoding with no result.
 */
#include "base/PercentEncoding.h"

#include <QChar>

#include <string>

namespace {

bool isLetterMarkOrNumber(char32_t codePoint) {
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool isAsciiAlnum(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

bool isKept(char32_t c, QueryEncoding encoding) {
    switch (encoding) {
    case QueryEncoding::Alnum:
        return isLetterMarkOrNumber(c);
    case QueryEncoding::Report:
        return isLetterMarkOrNumber(c) || c == U'-' || c == U'_' || c == U'.' || c == U'~' || c == U':';
    case QueryEncoding::Library:
        // The check against 0x80 comes first because the cast to char would cut a larger code
        // point down to a byte that might match: U+0140 would become "@".
        return isAsciiAlnum(c) || (c < 0x80 && std::char_traits<char>::find("-._~!$'()*,;:@", 14, char(c)));
    }
    return false;
}

// Writes one escape per UTF-8 byte: "é" is C3 A9 and gives "%C3%A9".
void appendEscaped(QString& out, char32_t codePoint) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = QString::fromUcs4(&codePoint, 1).toUtf8();
    for (const char byte : utf8) {
        // A plain char may be negative, and shifting it would then index before the start of the
        // table.
        const auto b = static_cast<unsigned char>(byte);
        out += u'%';
        out += QLatin1Char(hex[b >> 4]);
        out += QLatin1Char(hex[b & 0xF]);
    }
}

std::optional<QString> encode(QStringView text, QueryEncoding keep) {
    QString out;
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        char32_t codePoint = ch.unicode();
        if (ch.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return std::nullopt;
            codePoint = QChar::surrogateToUcs4(ch, text[i + 1]);
            ++i;
        } else if (ch.isLowSurrogate()) {
            return std::nullopt;
        }
        if (isKept(codePoint, keep))
            out.append(QString::fromUcs4(&codePoint, 1));
        else
            appendEscaped(out, codePoint);
    }
    return out;
}

} // namespace

std::optional<QString> percentEncodePathSegment(QStringView identifier) {
    if (identifier.isEmpty() || identifier == u"." || identifier == u"..")
        return std::nullopt;
    return encode(identifier, QueryEncoding::Alnum);
}

std::optional<QString> percentEncodeQuery(QStringView value, QueryEncoding encoding) {
    return encode(value, encoding);
}
