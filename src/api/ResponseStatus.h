#pragma once
// A member's answer to an event, and the shared volleyball position vocabulary.
#include "base/coding/Coding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

enum class ResponseStatus { going, maybe, notGoing };

template <>
struct coding::Enum<ResponseStatus> {
    static constexpr std::array cases{std::pair{ResponseStatus::going, "YES"},
                                      std::pair{ResponseStatus::maybe, "MAYBE"},
                                      std::pair{ResponseStatus::notGoing, "NO"}};
};

namespace ResponseStatuses {
// Every answer, in declaration order.
constexpr std::array<ResponseStatus, 3> allCases{ResponseStatus::going, ResponseStatus::maybe,
                                                 ResponseStatus::notGoing};
// The wire value; also the answer's identity in lists.
QString rawValue(ResponseStatus status);
// Exact, case-sensitive match of the wire value; nothing for any other text.
std::optional<ResponseStatus> fromRawValue(QStringView raw);
// "Going", "Maybe", "Not going".
QString label(ResponseStatus status);
} // namespace ResponseStatuses

// The known position codes, in order.
const QStringList& positionCodes();
// Abbreviation of a known code; any other text comes back unchanged.
QString positionAbbreviation(const QString& code);
// Display name of a known code; other text with "_" as spaces, capitalised word by word.
QString positionName(const QString& code);
// Typed text to a code: a code or an abbreviation in any letter case; nothing otherwise.
std::optional<QString> positionCode(const QString& text);

// One member's positions at one event, as the server sends them.
struct EventPositions {
    QString userId;
    std::optional<QString> seasonPosition;
    QList<QString> secondaryPositions;
    std::optional<QString> eventPosition;
    std::optional<QString> position;
    bool operator==(const EventPositions&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("userId", &EventPositions::userId),
        coding::field("seasonPosition", &EventPositions::seasonPosition),
        coding::field("secondaryPositions", &EventPositions::secondaryPositions),
        coding::field("eventPosition", &EventPositions::eventPosition),
        coding::field("position", &EventPositions::position));
};
