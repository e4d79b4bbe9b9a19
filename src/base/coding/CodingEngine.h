/*
 * Converts between JSON values and C++ types, choosing the conversion at compile time from the
 * target type. Decoding enters at decodeValue, which reads the JSON type once and passes it to
 * decodeAs; encodeValue is its mirror image. Types with a table go through decodeFields or
 * encodeFields, field by field, and come back to these same functions for each member, so nesting
 * is plain recursion. Types with their own decode and encode get a Reader or Writer, whose
 * templates call back into the same recursion. One Ctx travels by reference through the whole
 * walk, and a PathGuard must be in place before a nested value is touched so that a failure names
 * the right place.
 */
#pragma once
// The generic decoder and encoder behind Coding.h. Include Coding.h, not this.
#include "base/coding/CodingTypes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QUrl>
#include <QUuid>
#include <concepts>
#include <cstring>
#include <map>
#include <type_traits>
#include <variant>
#include <vector>

namespace coding {

namespace detail {

// One step of the coding path. Steps live on the stack of the functions that
// walk the value and link to their parent, so a decode allocates nothing for
// its path unless it fails.
struct PathStep {
    // Borrowed, not copied: the characters must outlive the step. Table keys, case names and the
    // key arguments of Reader and Writer all do.
    const char* key = nullptr; // Latin-1 key of a field
    qsizetype keyLength = 0;
    // Points at the caller's QString, so that string has to be declared before the guard and stay
    // unchanged while the guard lives.
    const QString* text = nullptr; // a map key
    // -1 marks a step that is not a list index, because 0 is a real position.
    qsizetype index = -1;          // a list index
    const PathStep* parent = nullptr;
};

// State of one decode or encode call: the options and the current path. The entry points in
// Coding.h each build their own on the stack, so concurrent calls share none of it. Helpers that
// only report failures take it const; whatever opens a PathGuard needs it mutable.
class Ctx {
public:
    explicit Ctx(Context c) : context(c) {}
    Context context;
    // Walking from here through the parent links gives the path from the inside out. While the
    // date of events[2] is read, the chain is "date", then index 2, then "events", then nullptr.
    const PathStep* top = nullptr; // innermost step, nullptr at the top level

    QStringList pathList() const;
    [[noreturn]] void fail(DecodeError::Kind kind, const QString& expected, const QString& description) const;
    [[noreturn]] void failEncode(const QString& description) const;
};

// Pushes one path step for the length of a scope. Guards must nest strictly, since the destructor
// puts back the parent recorded at construction. That also holds during unwinding: once a tolerant
// read has caught a DecodeError thrown several levels down, the path is back at the tolerant field
// and the next field starts from a correct one.
struct PathGuard {
    Ctx& ctx;
    PathStep step;
    // The step copies c.top as its parent in the initialiser list, before the body makes the new
    // step the top. The other way round, the step would become its own parent.
    PathGuard(Ctx& c, const char* key, qsizetype length) : ctx(c), step{key, length, nullptr, -1, c.top} {
        ctx.top = &step;
    }
    PathGuard(Ctx& c, const QString* text) : ctx(c), step{nullptr, 0, text, -1, c.top} { ctx.top = &step; }
    PathGuard(Ctx& c, qsizetype index) : ctx(c), step{nullptr, 0, nullptr, index, c.top} { ctx.top = &step; }
    ~PathGuard() { ctx.top = step.parent; }
    // ctx.top points into this very object, so a copy would leave two destructors resetting the
    // same path.
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;
};

// The walk reads values either as QJsonValue (the top level, hand-written
// coding) or as QJsonValueConstRef (object members and array elements, read in
// place without copying them out of their container).
template <class V>
concept JsonNode = std::same_as<V, QJsonValue> || std::same_as<V, QJsonValueConstRef>;

// The failure functions are [[noreturn]], which lets value-returning callers end in one of them
// without a return statement. They need the guards of the failing value still open, because the
// path is taken from the Ctx.
[[noreturn]] void typeMismatch(QJsonValue::Type found, const char* expected, const Ctx& c);
[[noreturn]] inline void typeMismatch(const QJsonValue& found, const char* expected, const Ctx& c) {
    typeMismatch(found.type(), expected, c);
}
[[noreturn]] void valueNotFound(const char* expected, const Ctx& c);
[[noreturn]] void keyNotFound(const char* key, qsizetype length, const Ctx& c);
[[noreturn]] void numberDoesNotFit(double value, const Ctx& c);

QUuid decodeUuid(const QString& text, const Ctx& c);
QUrl decodeUrl(const QString& text, const Ctx& c);
QByteArray decodeData(const QString& text, const Ctx& c);
QDateTime decodeServerDate(const QString& text, const Ctx& c);
QDateTime decodeReferenceDate(double seconds, const Ctx& c);
qint64 decodeIntKey(const QString& key, const Ctx& c);
[[noreturn]] void unknownEnumText(const QString& text, const Ctx& c);

template <JsonNode V> void requireObject(const V& v, const Ctx& c) {
    if (!v.isObject())
        typeMismatch(v.type(), "Dictionary", c);
}

// The helpers below take the value's type, read once by the caller: each
// read of it is a call into the container.
template <JsonNode V> bool decodeBool(const V& v, QJsonValue::Type type, const Ctx& c) {
    if (type != QJsonValue::Bool)
        typeMismatch(type, "Bool", c);
    return v.toBool();
}

// Accepts a number only when it is exactly a qint64. For 7.5 the two calls give 0 and 1, so it
// fails; for a real 0 both give 0 and it passes; 7.0 gives 7 at the first call and skips the
// second.
template <JsonNode V> qint64 decodeInt64(const V& v, QJsonValue::Type type, const Ctx& c) {
    if (type != QJsonValue::Double)
        typeMismatch(type, "Int", c);
    // toInteger gives the default for fractions and out-of-range numbers; two
    // different defaults tell that apart from a real 0.
    const qint64 value = v.toInteger(0);
    if (value == 0 && v.toInteger(1) != 0)
        numberDoesNotFit(v.toDouble(), c);
    return value;
}

int checkedInt32(qint64 value, const Ctx& c);

// Whole numbers pass too, as JSON has a single number type: 3 reads as 3.0. Text such as "3" is a
// type mismatch.
template <JsonNode V> double decodeDouble(const V& v, QJsonValue::Type type, const Ctx& c) {
    if (type != QJsonValue::Double)
        typeMismatch(type, "Double", c);
    return v.toDouble();
}

template <JsonNode V> QString decodeString(const V& v, QJsonValue::Type type, const Ctx& c) {
    if (type != QJsonValue::String)
        typeMismatch(type, "String", c);
    return v.toString();
}

// The context decides which JSON type a date must have: text under ServerIso, a number of seconds
// otherwise. The form is not detected from the value, so a number met under ServerIso fails as a
// mismatch against "String".
template <JsonNode V> QDateTime decodeDate(const V& v, QJsonValue::Type type, const Ctx& c) {
    if (c.context.dates == DateForm::ServerIso)
        return decodeServerDate(decodeString(v, type, c), c);
    return decodeReferenceDate(decodeDouble(v, type, c), c);
}

QJsonValue encodeDouble(double v, const Ctx& c);
QJsonValue encodeUuid(const QUuid& v);
QJsonValue encodeUrl(const QUrl& v);
QJsonValue encodeData(const QByteArray& v);
QJsonValue encodeDate(const QDateTime& v, const Ctx& c);

// These traits match the exact, unqualified type only. A const or reference type falls through to
// false, so strip qualifiers before asking, as the variant encoder does with std::remove_cvref_t.
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsList : std::false_type {};
template <class T> struct IsList<QList<T>> : std::true_type {};
template <class T, class A> struct IsList<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<QString, T, C, A>> : std::true_type {};
template <class T> struct IsStringMap<QMap<QString, T>> : std::true_type {};
// Integer-keyed maps are told apart by a key type of exactly qint64. A map keyed by int matches
// neither map trait and stops at the static_assert in decodeAs and encodeValue.
template <class T> struct IsIntMap : std::false_type {};
template <class T, class C, class A> struct IsIntMap<std::map<qint64, T, C, A>> : std::true_type {};
template <class T> struct IsIntMap<QMap<qint64, T>> : std::true_type {};
template <class T> struct IsVariant : std::false_type {};
template <class... Ts> struct IsVariant<std::variant<Ts...>> : std::true_type {};
template <class T> struct IsPatch : std::false_type {};
template <class T> struct IsPatch<Patch<T>> : std::true_type {};

} // namespace detail

// Declared ahead of their definitions because the concept for hand-written coding names both in
// its parameter list.
class Reader;
class Writer;

template <class T>
concept HasTable = requires {
    T::coding.items;
};
// Both functions are needed: decode must return exactly T, and encode must be callable on a const
// object. A type with just one of them does not match and is treated by its table, or rejected at
// compile time when it has none. Where a type has both a table and these functions, the functions
// win, as decodeAs and encodeValue test this concept first.
template <class T>
concept HasCustomCoding = requires(Reader& r, Writer& w, const T& t) {
    { T::decode(r) } -> std::same_as<T>;
    t.encode(w);
};

// The hand-written form for irregular types:
//   static T decode(coding::Reader& r);   void encode(coding::Writer& w) const;
// Reader sits on one JSON value; keys are looked up on it and pushed on the error path.
class Reader {
public:
    Reader(const QJsonValue& value, detail::Ctx& ctx);

    const QJsonValue& json() const { return m_value; }
    const Context& context() const { return m_ctx.context; }
    bool isObject() const { return m_value.isObject(); }
    bool contains(const char* key) const; // present, maybe null
    bool has(const char* key) const;      // present and not null

    template <class V> V req(const char* key) const;                // missing/null fail
    template <class V> std::optional<V> opt(const char* key) const; // missing/null → none
    template <class V> V orDefault(const char* key, V fallback) const;
    template <class V> std::optional<V> tolerant(const char* key) const; // any failure → none
    template <class V> V single() const;                                 // this whole value as V
    template <class V> V flat() const; // V's own fields from this same object

    [[noreturn]] void fail(DecodeError::Kind kind, const QString& expected, const QString& description) const;
    [[noreturn]] void failAt(const char* key, DecodeError::Kind kind, const QString& expected,
                             const QString& description) const;
    [[noreturn]] void unsupportedVersion(qint64 version) const;

private:
    // The member `key`, or constEnd(); a value that is not an object fails here.
    QJsonObject::const_iterator find(const char* key, qsizetype length) const;
    // A reference, so the QJsonValue given to the constructor has to outlive the Reader. Callers
    // holding some other form of the value first make a named QJsonValue for it.
    const QJsonValue& m_value;
    // Iterators from find() are compared with this object's constEnd(), so find() has to search
    // this same object and not a fresh copy of it.
    QJsonObject m_object;
    detail::Ctx& m_ctx;
};

class Writer {
public:
    explicit Writer(detail::Ctx& ctx) : m_ctx(ctx) {}

    const Context& context() const { return m_ctx.context; }
    template <class V> void set(const char* key, const V& value);                      // always written
    template <class V> void opt(const char* key, const std::optional<V>& value);       // left out when none
    template <class V> void optOrNull(const char* key, const std::optional<V>& value); // null when none
    void setNull(const char* key);
    template <class V> void single(const V& value); // the whole value is V's encoding
    template <class V> void flat(const V& value);   // V's own fields into this object
    [[noreturn]] void fail(const QString& description) const { m_ctx.failEncode(description); }

    QJsonValue result() const;

private:
    detail::Ctx& m_ctx;
    QJsonObject m_object;
    // Filled by single(), apart from the members that set() and flat() collect; a later single()
    // replaces an earlier one.
    std::optional<QJsonValue> m_single;
};

namespace detail {

// Declared early because decodeValue and decodeAs call each other for nested values. The type
// argument must be the type of v: the branches trust it and do not read it again. The macros in
// Coding.h spell out this signature and that of encodeValue for types compiled out of line, so a
// change to either must be made there too.
template <class T, JsonNode V> T decodeAs(const V& v, QJsonValue::Type type, Ctx& c);
template <class T, JsonNode V> T decodeValue(const V& v, Ctx& c) {
    return decodeAs<T>(v, v.type(), c);
}
template <class T> QJsonValue encodeValue(const T& v, Ctx& c);

// Gives the name reported when a null stands where a value is required. bool is tested before the
// integral types because it is one itself. Enumerations report "String", the form they have on the
// wire; tables, maps, variants and hand-written types all end up as "Dictionary".
template <class T> constexpr const char* typeName() {
    if constexpr (std::same_as<T, bool>)
        return "Bool";
    else if constexpr (std::is_integral_v<T>)
        return "Int";
    else if constexpr (std::is_floating_point_v<T>)
        return "Double";
    else if constexpr (std::same_as<T, QString> || TextEnum<T>)
        return "String";
    else if constexpr (std::same_as<T, QUuid>)
        return "UUID";
    else if constexpr (std::same_as<T, QUrl>)
        return "URL";
    else if constexpr (std::same_as<T, QByteArray>)
        return "Data";
    else if constexpr (std::same_as<T, QDateTime>)
        return "Date";
    else if constexpr (IsList<T>::value)
        return "Array";
    else
        return "Dictionary";
}

// Turns the value given to orDefault into the member's type. Direct construction is tried first,
// so 5 for an int member is simply M(5); the two text branches serve members that cannot be built
// straight from the literal. The static_assert repeats a condition that depends on the template,
// so it fires only for a default no branch can take.
template <class M, class D> M makeDefault(const D& d) {
    if constexpr (std::same_as<D, ValueInitDefault>)
        return M{};
    else if constexpr (std::is_constructible_v<M, const D&>)
        return M(d);
    else if constexpr (std::is_convertible_v<const D&, QStringView>)
        return M(QStringView(d).toString());
    else if constexpr (std::is_convertible_v<const D&, const char*>)
        return M(QString::fromUtf8(d));
    else
        static_assert(std::is_constructible_v<M, const D&>, "orDefault value does not fit the member");
}

template <class T, class Owner, class M, class D>
void decodeField(T& out, const QJsonObject& o, Ctx& c, const Field<Owner, M, D>& f);
template <class T, class Owner, class M>
void decodeField(T& out, const QJsonObject& o, Ctx& c, const FlatField<Owner, M>& f);
template <class T, class Owner, class M, class D>
void encodeField(const T& in, QJsonObject& o, Ctx& c, const Field<Owner, M, D>& f);
template <class T, class Owner, class M>
void encodeField(const T& in, QJsonObject& o, Ctx& c, const FlatField<Owner, M>& f);

// Runs the fields in table order, looking each up by key, so keys in the object that no field
// names are ignored.
template <class T, class... Fs>
void decodeFields(T& out, const QJsonObject& o, Ctx& c, const Fields<Fs...>& table) {
    table.items.each([&](const auto& f) { decodeField(out, o, c, f); });
}

template <class T, class... Fs>
void encodeFields(const T& in, QJsonObject& o, Ctx& c, const Fields<Fs...>& table) {
    table.items.each([&](const auto& f) { encodeField(in, o, c, f); });
}

// Reads the value of a present, non-null key (or a list element).
template <class M, JsonNode V> M decodeTolerant(const V& v, QJsonValue::Type type, Ctx& c) {
    // Only DecodeError is absorbed; other exceptions, such as a failed allocation, pass through.
    // The result is a whole new M{}, so nothing half-read from the bad value reaches the member.
    try {
        return decodeAs<M>(v, type, c);
    } catch (const DecodeError&) {
        return M{};
    }
}

template <class T, class Owner, class M, class D>
void decodeField(T& out, const QJsonObject& o, Ctx& c, const Field<Owner, M, D>& f) {
    // Skipped before any lookup, so the member keeps what T{} gave it, even when the key is
    // present in the input.
    if (f.flags & flag::EncodeOnly)
        return;
    PathGuard guard(c, f.key, f.keyLength);
    const auto it = o.constFind(QLatin1StringView(f.key, f.keyLength));
    const bool missing = it == o.constEnd();
    // A missing key leaves `it` at the end, which must not be dereferenced. Undefined stands in
    // for the type in that case.
    const QJsonValue::Type type = missing ? QJsonValue::Undefined : (*it).type();
    M& target = out.*(f.member);
    // The order of the tests below sets the priority for absent values. An orDefault value comes
    // first, even for an optional member; then optionals become none and patches become unchanged
    // or clear; then tolerant members become M{}; whatever is left fails.
    if (missing || type == QJsonValue::Null) {
        // Fields without a default carry NoDefault, from which makeDefault could not build a
        // member, so this block has to vanish at compile time and not just be skipped at run time.
        if constexpr (!std::same_as<D, NoDefault>) {
            if (f.flags & flag::OrDefault) {
                target = makeDefault<M>(f.defaultValue);
                return;
            }
        }
        if constexpr (IsOptional<M>::value) {
            target = std::nullopt;
        } else if constexpr (IsPatch<M>::value) {
            // The one place where missing and null mean different things for a value that is
            // accepted: {} leaves the patch unchanged, {"key": null} clears it.
            target = missing ? M::unchanged() : M::clear();
        } else if (f.flags & flag::Tolerant) {
            // The flags are tested at run time, so this branch is compiled for every member type
            // that is neither optional nor a patch. Such types must therefore be
            // default-constructible even when their field is not tolerant.
            target = M{};
        } else if (missing) {
            keyNotFound(f.key, f.keyLength, c);
        } else {
            valueNotFound(typeName<M>(), c);
        }
        return;
    }
    const QJsonValueConstRef v = *it;
    if constexpr (IsPatch<M>::value) {
        using Inner = std::remove_cvref_t<decltype(*target.value)>;
        target = M::set(decodeAs<Inner>(v, type, c));
    } else if (f.flags & flag::Tolerant) {
        target = decodeTolerant<M>(v, type, c);
    } else {
        target = decodeAs<M>(v, type, c);
    }
}

template <class T, class Owner, class M>
void decodeField(T& out, const QJsonObject& o, Ctx& c, const FlatField<Owner, M>& f) {
    // No PathGuard here: the inner fields sit in the same JSON object, so their path has no step
    // for the flat member. Hand-written types see the whole object, including keys that belong to
    // the outer type.
    if constexpr (HasCustomCoding<M>) {
        // Needs a name of its own because the Reader keeps a reference to it until decode returns.
        const QJsonValue whole(o);
        Reader r(whole, c);
        out.*(f.member) = M::decode(r);
    } else {
        static_assert(HasTable<M>, "coding::flat needs a member with a field table or hand-written coding");
        decodeFields(out.*(f.member), o, c, M::coding);
    }
}

template <class T, class Owner, class M, class D>
void encodeField(const T& in, QJsonObject& o, Ctx& c, const Field<Owner, M, D>& f) {
    if (f.flags & flag::DecodeOnly)
        return;
    PathGuard guard(c, f.key, f.keyLength);
    const QLatin1StringView key(f.key, f.keyLength);
    const M& value = in.*(f.member);
    if constexpr (IsOptional<M>::value) {
        // An absent optional leaves no key at all unless the field asks for null. This has to be
        // settled here, since encodeValue, which sees no field, turns an empty optional into null.
        if (!value) {
            if (f.flags & flag::NullWhenAbsent)
                o.insert(key, QJsonValue::Null);
            return;
        }
        o.insert(key, encodeValue(*value, c));
    } else if constexpr (IsPatch<M>::value) {
        // A patch set to an empty value is written like a clear, as null. Unchanged matches
        // neither branch, so its key stays out of the object and the receiver can tell it from a
        // clear.
        if (value.op == M::Op::Clear || (value.op == M::Op::Set && !value.value))
            o.insert(key, QJsonValue::Null);
        else if (value.op == M::Op::Set)
            o.insert(key, encodeValue(*value.value, c));
    } else {
        o.insert(key, encodeValue(value, c));
    }
}

template <class T, class Owner, class M>
void encodeField(const T& in, QJsonObject& o, Ctx& c, const FlatField<Owner, M>& f) {
    const QJsonValue inner = encodeValue(in.*(f.member), c);
    const QJsonObject innerObject = inner.toObject();
    // Inserting replaces an existing key, so table order decides a clash: a flat member overwrites
    // fields listed before it and is overwritten by those listed after it.
    for (auto it = innerObject.constBegin(); it != innerObject.constEnd(); ++it)
        o.insert(it.key(), it.value());
}

// Hand-written decode of a value met in place: the Reader needs a QJsonValue.
template <class T, JsonNode V> T decodeCustom(const V& v, Ctx& c) {
    if constexpr (std::same_as<V, QJsonValue>) {
        Reader r(v, c);
        return T::decode(r);
    } else {
        const QJsonValue whole(v);
        Reader r(whole, c);
        return T::decode(r);
    }
}

// The payload must be an object even for a case that carries nothing, so {"undo": null} and
// {"undo": 1} fail while {"undo": {}} gives Undo{}.
template <class Case, JsonNode V> Case decodeCase(const V& v, Ctx& c) {
    requireObject(v, c);
    // Through decodeAs, so that a case type coded out of line is not compiled here again.
    if constexpr (HasCustomCoding<Case> || HasTable<Case>)
        return decodeAs<Case>(v, QJsonValue::Object, c);
    else
        return Case{}; // a case without payload: {}
}

template <class Case> QJsonValue encodeCase(const Case& value, Ctx& c) {
    if constexpr (HasCustomCoding<Case> || HasTable<Case>)
        return encodeValue(value, c);
    else
        return QJsonObject{};
}

// Works in two passes over the alternatives: the first counts the case names present and notes the
// match, the second decodes that one. For std::variant<AwardPoint, Undo>, {"undo": {}} gives count
// 1 and which 1, so the second alternative is built. Both names together give count 2, {} gives 0,
// and each fails. Keys that are no case name are not counted.
template <class V, JsonNode N, std::size_t... I>
V decodeVariant(const N& v, Ctx& c, std::index_sequence<I...>) {
    if (!v.isObject())
        typeMismatch(v.type(), "Dictionary", c);
    const QJsonObject o = v.toObject();
    int count = 0;
    std::size_t which = 0;
    auto consider = [&](std::size_t index, const char* name) {
        if (o.contains(QLatin1StringView(name))) {
            ++count;
            which = index;
        }
    };
    (consider(I, std::variant_alternative_t<I, V>::name), ...);
    if (count != 1)
        c.fail(DecodeError::Kind::TypeMismatch, QStringLiteral("Dictionary"),
               QStringLiteral("Invalid number of keys found, expected one."));
    std::optional<V> result;
    // The chosen index is known only at run time but std::in_place_index needs a constant, so this
    // is called once for each index and all but the matching call return at once.
    auto decodeAt = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
        if (K != which)
            return;
        using Case = std::variant_alternative_t<K, V>;
        const char* name = Case::name;
        PathGuard guard(c, name, qsizetype(std::strlen(name)));
        result.emplace(std::in_place_index<K>, decodeCase<Case>(*o.constFind(QLatin1StringView(name)), c));
    };
    (decodeAt(std::integral_constant<std::size_t, I>{}), ...);
    // The result is always engaged here: count was exactly 1, so one call above matched, and a
    // failure in it would have thrown.
    return std::move(*result);
}

// The order of the branches matters. Optionals and raw QJsonValue come before the null check
// because they accept null; everything after it can rely on a value being there. An optional also
// unwraps itself here, so a wrong type inside it still throws and does not become none.
template <class T, JsonNode V> T decodeAs(const V& v, QJsonValue::Type type, Ctx& c) {
    if constexpr (IsOptional<T>::value) {
        if (type == QJsonValue::Null || type == QJsonValue::Undefined)
            return std::nullopt;
        return decodeAs<typename T::value_type>(v, type, c);
    } else if constexpr (std::same_as<T, QJsonValue>) {
        return QJsonValue(v);
    } else {
        if (type == QJsonValue::Null || type == QJsonValue::Undefined)
            valueNotFound(typeName<T>(), c);
        // Null has been refused by now, so T::decode does not have to handle it when called from
        // here. No other JSON type is ruled out, as a hand-written type may be stored as text or a
        // number.
        if constexpr (HasCustomCoding<T>) {
            return decodeCustom<T>(v, c);
        } else if constexpr (HasTable<T>) {
            if (type != QJsonValue::Object)
                typeMismatch(type, "Dictionary", c);
            // Value-initialised so that members a table skips, such as encode-only ones, hold
            // their declared initialisers.
            T out{};
            const QJsonObject o = v.toObject();
            decodeFields(out, o, c, T::coding);
            return out;
        } else if constexpr (std::same_as<T, bool>) {
            return decodeBool(v, type, c);
        } else if constexpr (std::same_as<T, qint64> || std::same_as<T, long long> || std::same_as<T, long>) {
            return T(decodeInt64(v, type, c));
        } else if constexpr (std::same_as<T, int>) {
            return checkedInt32(decodeInt64(v, type, c), c);
        } else if constexpr (std::same_as<T, double>) {
            return decodeDouble(v, type, c);
        } else if constexpr (std::same_as<T, QString>) {
            return decodeString(v, type, c);
        } else if constexpr (std::same_as<T, QUuid>) {
            return decodeUuid(decodeString(v, type, c), c);
        } else if constexpr (std::same_as<T, QUrl>) {
            return decodeUrl(decodeString(v, type, c), c);
        } else if constexpr (std::same_as<T, QByteArray>) {
            return decodeData(decodeString(v, type, c), c);
        } else if constexpr (std::same_as<T, QDateTime>) {
            return decodeDate(v, type, c);
        } else if constexpr (std::same_as<T, QJsonObject>) {
            if (type != QJsonValue::Object)
                typeMismatch(type, "Dictionary", c);
            return v.toObject();
        } else if constexpr (std::same_as<T, QJsonArray>) {
            if (type != QJsonValue::Array)
                typeMismatch(type, "Array", c);
            return v.toArray();
        } else if constexpr (TextEnum<T>) {
            if (type != QJsonValue::String)
                typeMismatch(type, "String", c);
            const QString text = v.toString();
            // The fallback covers unknown text only; null and wrong types have failed above.
            // Matching is exact, so with the cases "YES", "MAYBE" and "NO", the text "yes" counts
            // as unknown.
            if (auto value = fromRaw<T>(text))
                return *value;
            if constexpr (TextEnumWithFallback<T>)
                return Enum<T>::fallback;
            else
                unknownEnumText(text, c);
        } else if constexpr (IsList<T>::value) {
            if (type != QJsonValue::Array)
                typeMismatch(type, "Array", c);
            const QJsonArray a = v.toArray();
            T out;
            out.reserve(a.size());
            qsizetype i = 0;
            for (auto it = a.constBegin(), end = a.constEnd(); it != end; ++it, ++i) {
                // One guard per element, gone before the next is made, so the path shows this
                // index alone. A null element fails unless the element type is optional or
                // QJsonValue, and one bad element fails the whole list.
                PathGuard guard(c, i);
                out.push_back(decodeValue<typename T::value_type>(*it, c));
            }
            return out;
        } else if constexpr (IsStringMap<T>::value || IsIntMap<T>::value) {
            if (type != QJsonValue::Object)
                typeMismatch(type, "Dictionary", c);
            const QJsonObject o = v.toObject();
            T out;
            for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
                // A named copy, because the guard stores its address. Being declared first, it is
                // destroyed after the guard.
                const QString key = it.key();
                PathGuard guard(c, &key);
                using Mapped = typename T::mapped_type;
                // std::map offers insert_or_assign, while QMap::insert itself overwrites; plain
                // insert on a std::map would keep the first value instead.
                auto put = [&out](auto k, Mapped value) {
                    // A repeated key (an int map's "1" and "01") keeps the last value.
                    if constexpr (requires { out.insert_or_assign(k, std::move(value)); })
                        out.insert_or_assign(k, std::move(value));
                    else
                        out.insert(k, std::move(value));
                };
                if constexpr (IsIntMap<T>::value)
                    put(decodeIntKey(key, c), decodeValue<Mapped>(it.value(), c));
                else
                    put(key, decodeValue<Mapped>(it.value(), c));
            }
            return out;
        } else if constexpr (IsVariant<T>::value) {
            return decodeVariant<T>(v, c, std::make_index_sequence<std::variant_size_v<T>>{});
        } else {
            static_assert(sizeof(T) == 0, "type has no coding: add a field table or hand-written coding");
        }
    }
}

template <class T> QJsonValue encodeValue(const T& v, Ctx& c) {
    if constexpr (IsOptional<T>::value) {
        // Reached for optionals outside a field table, such as list elements, where null keeps the
        // later elements at their positions.
        return v ? encodeValue(*v, c) : QJsonValue(QJsonValue::Null);
    } else if constexpr (HasCustomCoding<T>) {
        Writer w(c);
        v.encode(w);
        return w.result();
    } else if constexpr (HasTable<T>) {
        QJsonObject o;
        encodeFields(v, o, c, T::coding);
        return o;
    } else if constexpr (std::same_as<T, bool>) {
        return QJsonValue(v);
    } else if constexpr (std::is_integral_v<T>) {
        return QJsonValue(qint64(v));
    } else if constexpr (std::same_as<T, double>) {
        return encodeDouble(v, c);
    } else if constexpr (std::same_as<T, QString> || std::same_as<T, QJsonValue> ||
                         std::same_as<T, QJsonObject> || std::same_as<T, QJsonArray>) {
        return QJsonValue(v);
    } else if constexpr (std::same_as<T, QUuid>) {
        return encodeUuid(v);
    } else if constexpr (std::same_as<T, QUrl>) {
        return encodeUrl(v);
    } else if constexpr (std::same_as<T, QByteArray>) {
        return encodeData(v);
    } else if constexpr (std::same_as<T, QDateTime>) {
        return encodeDate(v, c);
    } else if constexpr (TextEnum<T>) {
        // A linear search through the table that decoding also uses. A value without an entry, for
        // instance one made by casting a number, has no text and fails the encode.
        for (const auto& [value, name] : Enum<T>::cases)
            if (value == v)
                return QJsonValue(QLatin1StringView(name));
        c.failEncode(QStringLiteral("Enumeration value has no text"));
    } else if constexpr (IsList<T>::value) {
        QJsonArray a;
        qsizetype i = 0;
        for (const auto& element : v) {
            PathGuard guard(c, i++);
            a.append(encodeValue(element, c));
        }
        return a;
    } else if constexpr (IsStringMap<T>::value || IsIntMap<T>::value) {
        QJsonObject o;
        auto put = [&](const auto& key, const auto& value) {
            QString text;
            if constexpr (IsIntMap<T>::value)
                text = QString::number(key);
            else
                text = key;
            // Opened after the text is final, since the guard refers to it while the value is
            // encoded. An integer key 7 travels and is reported as "7".
            PathGuard guard(c, &text);
            o.insert(text, encodeValue(value, c));
        };
        // The two map families iterate differently: std::map yields pairs, while QMap's iterator
        // yields values and needs key() and value().
        if constexpr (requires { v.begin()->first; }) {
            for (const auto& [key, value] : v)
                put(key, value);
        } else {
            for (auto it = v.cbegin(); it != v.cend(); ++it)
                put(it.key(), it.value());
        }
        return o;
    } else if constexpr (IsVariant<T>::value) {
        return std::visit(
            [&](const auto& alternative) -> QJsonValue {
                using Case = std::remove_cvref_t<decltype(alternative)>;
                // The case name serves as both the path step and the object's only key, giving
                // {"undo": {}} for an alternative without payload. It must be the same name
                // decodeVariant looks for.
                const char* name = Case::name;
                PathGuard guard(c, name, qsizetype(std::strlen(name)));
                QJsonObject o;
                o.insert(QLatin1StringView(name), encodeCase(alternative, c));
                return o;
            },
            v);
    } else {
        static_assert(sizeof(T) == 0, "type has no coding: add a field table or hand-written coding");
    }
}

} // namespace detail

// ---- Reader / Writer members ----------------------------------------------------

template <class V> V Reader::req(const char* key) const {
    const qsizetype length = qsizetype(std::strlen(key));
    detail::PathGuard guard(m_ctx, key, length);
    const auto it = find(key, length);
    if (it == m_object.constEnd())
        detail::keyNotFound(key, length, m_ctx);
    return detail::decodeValue<V>(*it, m_ctx);
}

template <class V> std::optional<V> Reader::opt(const char* key) const {
    const qsizetype length = qsizetype(std::strlen(key));
    detail::PathGuard guard(m_ctx, key, length);
    const auto it = find(key, length);
    if (it == m_object.constEnd())
        return std::nullopt;
    // Decoding as std::optional<V> is what turns null into none; a value of the wrong type still
    // throws.
    return detail::decodeValue<std::optional<V>>(*it, m_ctx);
}

// The fallback replaces a missing or null member only. It also wins over null when V is an
// optional, and a present value that does not fit V still throws.
template <class V> V Reader::orDefault(const char* key, V fallback) const {
    const qsizetype length = qsizetype(std::strlen(key));
    detail::PathGuard guard(m_ctx, key, length);
    const auto it = find(key, length);
    if (it == m_object.constEnd() || (*it).isNull())
        return fallback;
    return detail::decodeValue<V>(*it, m_ctx);
}

template <class V> std::optional<V> Reader::tolerant(const char* key) const {
    const qsizetype length = qsizetype(std::strlen(key));
    detail::PathGuard guard(m_ctx, key, length);
    // The lookup is inside the try as well, so asking for a key on a value that is not an object
    // gives none here, where req, opt and orDefault throw.
    try {
        const auto it = find(key, length);
        if (it == m_object.constEnd())
            return std::nullopt;
        return detail::decodeValue<std::optional<V>>(*it, m_ctx);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

// Adds no path step, since the value is the one the Reader already sits on. Calling it with the
// type whose decode is running would recurse without end.
template <class V> V Reader::single() const {
    return detail::decodeValue<V>(m_value, m_ctx);
}

template <class V> V Reader::flat() const {
    if (!m_value.isObject())
        detail::typeMismatch(m_value, "Dictionary", m_ctx);
    if constexpr (HasCustomCoding<V>) {
        return detail::decodeValue<V>(m_value, m_ctx);
    } else {
        static_assert(HasTable<V>, "Reader::flat needs a type with a field table");
        V out{};
        // Reads straight from the object already held, which saves going through decodeValue and
        // taking it out of the value again.
        detail::decodeFields(out, m_object, m_ctx, V::coding);
        return out;
    }
}

// Writing the same key again replaces the earlier value. An empty optional passed here becomes
// null; opt() is the call that leaves it out.
template <class V> void Writer::set(const char* key, const V& value) {
    detail::PathGuard guard(m_ctx, key, qsizetype(std::strlen(key)));
    m_object.insert(QLatin1StringView(key), detail::encodeValue(value, m_ctx));
}

template <class V> void Writer::opt(const char* key, const std::optional<V>& value) {
    if (value)
        set(key, *value);
}

template <class V> void Writer::optOrNull(const char* key, const std::optional<V>& value) {
    if (value)
        set(key, *value);
    else
        setNull(key);
}

template <class V> void Writer::single(const V& value) {
    m_single = detail::encodeValue(value, m_ctx);
}

template <class V> void Writer::flat(const V& value) {
    const QJsonObject inner = detail::encodeValue(value, m_ctx).toObject();
    // Members with the same key are replaced, so the order of flat() and set() calls in a
    // hand-written encode decides which value stays.
    for (auto it = inner.constBegin(); it != inner.constEnd(); ++it)
        m_object.insert(it.key(), it.value());
}

} // namespace coding
