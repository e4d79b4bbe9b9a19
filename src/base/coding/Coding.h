#pragma once
// One coding layer for every JSON body, file and secret-store item.
//
// A wire or file type is a plain struct with a field table:
//
//   struct EventPositions {
//       QString userId;                            // required: missing → KeyNotFound, null → ValueNotFound
//       std::optional<QString> eventPosition;      // optional: missing/null → none; left out when none
//       QList<QString> secondaryPositions;
//       ResponseStatus status = ResponseStatus::going;
//       bool operator==(const EventPositions&) const = default;
//
//       static constexpr auto coding = coding::fields(
//           coding::field("userId", &EventPositions::userId),
//           coding::field("eventPosition", &EventPositions::eventPosition).nullWhenAbsent(),
//           coding::field("secondaryPositions", &EventPositions::secondaryPositions).orDefault(),
//           coding::field("status", &EventPositions::status));
//   };
//
// The table is always `static constexpr auto coding = coding::fields(...)` inside
// the struct (the struct must be default-constructible). Modifiers:
//   .nullWhenAbsent()  optional written as null instead of left out
//   .orDefault() / .orDefault(v)  missing or null reads as T{} / v (a wrong type
//                      still fails); always written
//   .tolerant()        any failure inside reads as absent, reading goes on
//   .decodeOnly() / .encodeOnly()
//   coding::flat(&T::inner)   inner's fields live in this same object
//   coding::Patch<T> member   left out (unchanged) | null (clear) | value (set)
//
// Enumerations travel as exact, case-sensitive text:
//
//   enum class ResponseStatus { going, maybe, notGoing };
//   template <> struct coding::Enum<ResponseStatus> {
//       static constexpr std::array cases{std::pair{ResponseStatus::going, "YES"},
//                                         std::pair{ResponseStatus::maybe, "MAYBE"},
//                                         std::pair{ResponseStatus::notGoing, "NO"}};
//       // static constexpr ResponseStatus fallback = …;  unknown text reads as this
//   };
//   coding::fromRaw<ResponseStatus>(u"YES") → going (none for unknown text, fallback or not)
//   coding::raw(ResponseStatus::maybe) → "MAYBE"
//
// Enumerations with payloads are a std::variant of case structs, each with a
// `name` and (unless it carries nothing) its own table; on the wire one object
// with exactly one case key, {"awardPoint": {"_0": …}} or {"undo": {}}:
//
//   struct AwardPoint { static constexpr auto name = "awardPoint"; Side _0;
//       bool operator==(const AwardPoint&) const = default;
//       static constexpr auto coding = coding::fields(coding::field("_0", &AwardPoint::_0)); };
//   struct Undo { static constexpr auto name = "undo"; bool operator==(const Undo&) const = default; };
//   using ScoutingAction = std::variant<AwardPoint, Undo>;
//
// Irregular types write the two functions below instead of a table (see Reader
// and Writer in CodingEngine.h: req/opt/orDefault/tolerant/single/flat, set/opt/optOrNull):
//   static T decode(coding::Reader& r);   void encode(coding::Writer& w) const;
//
// Built-ins: bool, int, qint64 (whole numbers; 7.0 reads, 7.5 fails), double
// (finite on write), QString, QUuid (36 characters, written upper case), QUrl
// (absolute), QByteArray (base64), QDateTime (per Context), std::optional,
// QList/std::vector, std::map/QMap with QString keys or qint64 decimal-text keys,
// QJsonValue/QJsonObject/QJsonArray kept as they are.
//
// Use:
//   auto page = coding::decode<EventsPage>(body, coding::wire());   // throws coding::DecodeError
//   QByteArray json = coding::encode(draft, coding::file());        // throws coding::EncodeError
//   auto frame = coding::decodeJson<Frame>(jsonValue, coding::wire());
//
// Decoding is reentrant and thread-safe (no shared state); hostile input gives
// a DecodeError naming the path ("events[2].date"), never a crash.
//
// A type decoded or encoded in many files can have its coding compiled once, in
// its own source, instead of in every file that uses it: name it after the type
// in its header, outside any namespace, and instantiate it in its .cpp:
//   BC_CODING_EXTERN(APIContracts::Roster);        // Roster.h
//   BC_CODING_INSTANTIATE(APIContracts::Roster);   // Roster.cpp
// Nothing else changes; types without these lines compile where they are used.
#include "base/coding/CodingEngine.h"
#include "base/coding/CodingTypes.h"

#include <QByteArrayView>

namespace coding {

// Parses any top-level JSON value (object, array, scalar, null). Empty or
// malformed text throws DecodeError (DataCorrupted, empty path).
QJsonValue parseJson(QByteArrayView json);
// Compact text of any value, scalars included.
QByteArray serializeJson(const QJsonValue& value);

template <class T> T decodeJson(const QJsonValue& json, Context context) {
    detail::Ctx ctx(context);
    return detail::decodeValue<T>(json, ctx);
}

template <class T> T decode(QByteArrayView json, Context context) {
    return decodeJson<T>(parseJson(json), context);
}

template <class T> QJsonValue encodeJson(const T& value, Context context) {
    detail::Ctx ctx(context);
    return detail::encodeValue(value, ctx);
}

template <class T> QByteArray encode(const T& value, Context context) {
    return serializeJson(encodeJson(value, context));
}

} // namespace coding

// The three entry points of one type's coding, declared (extern) or instantiated.
#define BC_CODING_TEMPLATES_(prefix, ...)                                                                  \
    prefix template __VA_ARGS__ coding::detail::decodeAs<__VA_ARGS__, QJsonValue>(                         \
        const QJsonValue&, QJsonValue::Type, coding::detail::Ctx&);                                        \
    prefix template __VA_ARGS__ coding::detail::decodeAs<__VA_ARGS__, QJsonValueConstRef>(                 \
        const QJsonValueConstRef&, QJsonValue::Type, coding::detail::Ctx&);                                \
    prefix template QJsonValue coding::detail::encodeValue<__VA_ARGS__>(const __VA_ARGS__&, coding::detail::Ctx&)
#define BC_CODING_EXTERN(...) BC_CODING_TEMPLATES_(extern, __VA_ARGS__)
#define BC_CODING_INSTANTIATE(...) BC_CODING_TEMPLATES_(, __VA_ARGS__)
