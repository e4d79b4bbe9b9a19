#pragma once
// Value types of the coding layer: the context, the errors, the field-table
// builders, enumeration tables and the three-state Patch. See Coding.h.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>

namespace coding {

// How dates travel: ISO 8601 text on the wire, seconds since 2001-01-01Z in
// our own files and secret-store items. The same type may meet both.
enum class DateForm { ServerIso, ReferenceSeconds };

struct Context {
    DateForm dates = DateForm::ServerIso;
    bool operator==(const Context&) const = default;
};
constexpr Context wire() {
    return {DateForm::ServerIso};
}
constexpr Context file() {
    return {DateForm::ReferenceSeconds};
}

// A body that does not decode. `path` holds keys and list indices from the
// top ({"events","2","date"}); `pathText()` renders "events[2].date".
class DecodeError : public std::exception {
public:
    enum class Kind { KeyNotFound, ValueNotFound, TypeMismatch, DataCorrupted, UnsupportedVersion };

    DecodeError(Kind kind, QStringList path, QString expected, QString description, qint64 version = 0);

    Kind kind;
    QStringList path;
    QString expected;    // what was wanted there: "String", "Date", "Dictionary", …
    QString description; // "Invalid ISO date", …
    qint64 version = 0;  // the version found, for UnsupportedVersion

    QString pathText() const;
    static QString pathText(const QStringList& path);
    // Stable identity for error tracking: "<domain> (<code>)".
    static constexpr const char* domain = "Brindlecot.DecodingError";
    int code() const { return int(kind); }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// A value that cannot be written (a non-finite number, an enum value without text).
class EncodeError : public std::exception {
public:
    EncodeError(QStringList path, QString description);

    QStringList path;
    QString description;

    QString pathText() const { return DecodeError::pathText(path); }
    static constexpr const char* domain = "Brindlecot.EncodingError";
    int code() const { return 0; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// ---- Enumerations -------------------------------------------------------------
// Specialise for each enumeration that travels as text:
//   template <> struct coding::Enum<Colour> {
//       static constexpr std::array cases{std::pair{Colour::slate, "slate"}, …};
//       static constexpr Colour fallback = Colour::slate; // optional: unknown text reads as this
//   };
template <class E> struct Enum;

template <class E>
concept TextEnum = requires {
    Enum<E>::cases;
};
template <class E>
concept TextEnumWithFallback = TextEnum<E> && requires {
    Enum<E>::fallback;
};

// The case named exactly `text`, or none (never the fallback).
template <TextEnum E> std::optional<E> fromRaw(QStringView text) {
    for (const auto& [value, name] : Enum<E>::cases)
        if (text == QLatin1StringView(name))
            return value;
    return std::nullopt;
}

// The text of `value`; empty for a value missing from the table.
template <TextEnum E> QString raw(E value) {
    for (const auto& [v, name] : Enum<E>::cases)
        if (v == value)
            return QString::fromLatin1(name);
    return {};
}

// ---- Patch: a key left out, written as null, or written with a value ----------
template <class T> struct Patch {
    enum class Op { Unchanged, Clear, Set };
    Op op = Op::Unchanged;
    std::optional<T> value; // set only for Op::Set

    static Patch unchanged() { return {}; }
    static Patch clear() { return {Op::Clear, std::nullopt}; }
    static Patch set(T v) { return {Op::Set, std::move(v)}; }
    bool operator==(const Patch&) const = default;
};

// ---- Field tables -------------------------------------------------------------
namespace flag {
enum : unsigned {
    NullWhenAbsent = 1u << 0, // optional written as null instead of left out
    OrDefault = 1u << 1,      // missing or null reads as the default; always written
    Tolerant = 1u << 2,       // any failure inside reads as absent/default, reading goes on
    DecodeOnly = 1u << 3,     // read, never written
    EncodeOnly = 1u << 4,     // written, never read
};
}

struct NoDefault {};
struct ValueInitDefault {};

template <class Owner, class M, class D = NoDefault> struct Field {
    using OwnerType = Owner;
    using MemberType = M;
    using DefaultType = D;

    const char* key;
    qsizetype keyLength;
    M Owner::*member;
    unsigned flags = 0;
    D defaultValue{};

    constexpr Field nullWhenAbsent() const { return with(flag::NullWhenAbsent); }
    constexpr Field tolerant() const { return with(flag::Tolerant); }
    constexpr Field decodeOnly() const { return with(flag::DecodeOnly); }
    constexpr Field encodeOnly() const { return with(flag::EncodeOnly); }
    // Missing or null reads as M{} (false, 0, "", [], {}); a wrong type still fails.
    constexpr Field<Owner, M, ValueInitDefault> orDefault() const {
        return {key, keyLength, member, flags | flag::OrDefault, {}};
    }
    // Missing or null reads as `value` (an enum case, a number, u"text").
    template <class V> constexpr Field<Owner, M, V> orDefault(V value) const {
        return {key, keyLength, member, flags | flag::OrDefault, value};
    }

private:
    constexpr Field with(unsigned f) const {
        Field copy = *this;
        copy.flags |= f;
        return copy;
    }
};

template <class Owner, class M> struct FlatField {
    using OwnerType = Owner;
    using MemberType = M;
    M Owner::*member;
};

// A table's fields, held as plain bases rather than in a std::tuple: every record
// type's table is built in each file that reads its header, and std::tuple's
// constructors cost the compiler far more there than aggregate initialisation.
template <std::size_t I, class F> struct FieldSlot {
    F field;
};
template <class Indices, class... Fs> struct FieldItems;
template <std::size_t... I, class... Fs>
struct FieldItems<std::index_sequence<I...>, Fs...> : FieldSlot<I, Fs>... {
    // Calls fn(field) for each field in table order.
    template <class Fn> constexpr void each(Fn&& fn) const { (fn(FieldSlot<I, Fs>::field), ...); }
};

template <class... Fs> struct Fields { FieldItems<std::index_sequence_for<Fs...>, Fs...> items; };

template <class Owner, class M, std::size_t N>
constexpr Field<Owner, M> field(const char (&key)[N], M Owner::*member) {
    return {key, qsizetype(N - 1), member};
}

// The member's own fields are read from and written into this same object.
template <class Owner, class M> constexpr FlatField<Owner, M> flat(M Owner::*member) {
    return {member};
}

template <class... Fs> constexpr Fields<Fs...> fields(Fs... items) {
    return {{{items}...}};
}

} // namespace coding
