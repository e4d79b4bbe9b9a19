#pragma once
// What the club's referee screens send: a licence of the register, a refereed match with
// its roles, and the licences the server offers for one duty line.
#include "club/RefereeModels.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The longest texts the referee screens send, the same as the server keeps.
inline constexpr qsizetype kLongestLicenceHolder = 100;
inline constexpr qsizetype kLongestLicenceEmail = 254;
inline constexpr qsizetype kLongestLicenceNumber = 40;
inline constexpr qsizetype kLongestDutyTitle = 120;
inline constexpr qsizetype kLongestDutyHall = 100;

// A licence being added to the register or changed. Every key is always written; an
// absent value goes as null, so a change can clear a number, a holder field or the expiry.
struct RefereeLicenceInput {
    std::optional<QString> holderId;
    std::optional<QString> holderName;
    std::optional<QString> holderEmail;
    RefereeLicenceLevel level = RefereeLicenceLevel::j;
    std::optional<QString> number;
    std::optional<QString> validUntil;

    bool operator==(const RefereeLicenceInput&) const = default;

    // Name, e-mail and number trimmed at both ends, absent when nothing is left.
    RefereeLicenceInput normalized() const {
        const auto trimmedOrNone = [](const std::optional<QString>& text) -> std::optional<QString> {
            if (!text)
                return std::nullopt;
            const QString trimmed = text->trimmed();
            return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
        };
        RefereeLicenceInput copy = *this;
        copy.holderName = trimmedOrNone(holderName);
        copy.holderEmail = trimmedOrNone(holderEmail);
        copy.number = trimmedOrNone(number);
        return copy;
    }

    static constexpr auto coding = coding::fields(
        coding::field("holderId", &RefereeLicenceInput::holderId).nullWhenAbsent(),
        coding::field("holderName", &RefereeLicenceInput::holderName).nullWhenAbsent(),
        coding::field("holderEmail", &RefereeLicenceInput::holderEmail).nullWhenAbsent(),
        coding::field("level", &RefereeLicenceInput::level),
        coding::field("number", &RefereeLicenceInput::number).nullWhenAbsent(),
        coding::field("validUntil", &RefereeLicenceInput::validUntil).nullWhenAbsent());
};

// A licence the server offers for one duty line, with its warnings.
struct RefereeDutyCandidate {
    struct Holder {
        std::optional<QString> userId;
        std::optional<QString> name;
        bool operator==(const Holder&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("userId", &Holder::userId), coding::field("name", &Holder::name));
    };
    QString licenceId;
    Holder holder;
    RefereeLicenceLevel level = RefereeLicenceLevel::j;
    std::optional<QString> validUntil;
    QList<RefereeDutyWarning> warnings;
    std::optional<RefereeDutyClash> busy;

    bool operator==(const RefereeDutyCandidate&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("licenceId", &RefereeDutyCandidate::licenceId), coding::field("holder", &RefereeDutyCandidate::holder),
        coding::field("level", &RefereeDutyCandidate::level),
        coding::field("validUntil", &RefereeDutyCandidate::validUntil),
        coding::field("warnings", &RefereeDutyCandidate::warnings), coding::field("busy", &RefereeDutyCandidate::busy));
};

// A refereed match being created or changed. Only ever written: every key is present,
// absent values as null; the title and hall are trimmed, and a scorer never carries a
// minimum level.
struct RefereedMatchInput {
    struct Role {
        std::optional<QString> dutyId;
        RefereeDutyRole role = RefereeDutyRole::firstReferee;
        std::optional<RefereeLicenceLevel> minLevel;
        std::optional<QString> licenceId;
        // A local identity for lists on screen; never sent. New for every role made, so
        // two roles made apart are never equal.
        QUuid id = QUuid::createUuid();

        bool operator==(const Role&) const = default;
        // Read back only by tests and tools: the wire form carries no local identity.
        static Role decode(coding::Reader& r);
        void encode(coding::Writer& w) const;
        // The levels a role may require: every level but the scorer's.
        static QList<RefereeLicenceLevel> minimumLevelChoices() {
            using L = RefereeLicenceLevel;
            return {L::j, L::d, L::c, L::b, L::a, L::bl};
        }
    };

    QString date;
    QString time;
    QString title;
    std::optional<QString> hall;
    std::optional<QString> eventId;
    std::optional<QString> forTeamId;
    QList<Role> duties;

    bool operator==(const RefereedMatchInput&) const = default;

    RefereedMatchInput() = default;
    // The input for changing an existing match.
    explicit RefereedMatchInput(const RefereeDuties::Match& match)
        : date(match.date), time(match.time), title(match.title), hall(match.hall),
          eventId(match.event ? std::optional(match.event->id) : std::nullopt),
          forTeamId(match.forTeam ? std::optional(match.forTeam->id) : std::nullopt) {
        for (const RefereeDuties::Duty& duty : match.duties) {
            Role line;
            line.dutyId = duty.id;
            line.role = duty.role;
            line.minLevel = duty.role == RefereeDutyRole::scorer ? std::nullopt : duty.minLevel;
            line.licenceId = duty.assignee ? std::optional(duty.assignee->licenceId) : std::nullopt;
            duties.append(line);
        }
    }

    // The roles of a new match: a first referee (C), a second referee (D) and a scorer.
    static QList<Role> defaultDuties() {
        Role first;
        first.role = RefereeDutyRole::firstReferee;
        first.minLevel = RefereeLicenceLevel::c;
        Role second;
        second.role = RefereeDutyRole::secondReferee;
        second.minLevel = RefereeLicenceLevel::d;
        Role scorer;
        scorer.role = RefereeDutyRole::scorer;
        return {first, second, scorer};
    }

    // Out of line (RefereeInputs.cpp): compiled once, not in every file reading this header.
    static RefereedMatchInput decode(coding::Reader& r);
    void encode(coding::Writer& w) const;
};
