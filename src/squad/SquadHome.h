#pragma once
#include "api/contracts/Attendee.h"
#include "base/coding/Coding.h"
#include "squad/SquadAttendance.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

// A teammate the player may name on a Chemistry Link card (not coded; identity is the
// attendee's user id).
struct TeammateOption {
    Attendee attendee;
    std::optional<QString> linkedWith; // the partner this attendee already has on the training

    const QString& id() const { return attendee.user.id; }
    bool operator==(const TeammateOption&) const = default;
};

// What the squad screen knows about the signed-in player in the active team
// (GET "teams/{team}/squad"). Every figure of the game comes from the server; the
// answers below are derived from it and never fail.
struct SquadHome {
    struct ChemistryLink {
        QString userId; // who played the card
        QString userName;
        QString teammateId; // whom they chose
        QString teammateName;
        bool operator==(const ChemistryLink&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("userId", &ChemistryLink::userId),
                           coding::field("userName", &ChemistryLink::userName),
                           coding::field("teammateId", &ChemistryLink::teammateId),
                           coding::field("teammateName", &ChemistryLink::teammateName));
    };

    struct NextTraining {
        QString id;
        QString title;
        QDateTime date;
        std::optional<QString> endTime; // as sent, not interpreted
        std::optional<QString> location;
        std::optional<QString> viewerRsvp; // "YES", "MAYBE", "NO"; absent while unanswered
        QDateTime lockAt;
        bool cardEligible = false;
        std::optional<QList<ChemistryLink>> links; // absent counts as none

        // "30 minutes", "1 minute", "1 hour", "2 hours": the time from lock to start.
        QString lockLeadText() const;
        // The partner of `memberID` among the links, skipping links played by `excluding`.
        std::optional<QString> partnerName(const QString& memberID,
                                           const std::optional<QString>& excluding) const;
        // The first link in which someone else chose `viewerID`.
        std::optional<ChemistryLink> incomingLink(const std::optional<QString>& viewerID) const;
        // Going members who are not guests and not `excluding`, in the given order.
        QList<TeammateOption> teammateOptions(const QList<Attendee>& attendees,
                                              const std::optional<QString>& excluding) const;

        bool operator==(const NextTraining&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &NextTraining::id), coding::field("title", &NextTraining::title),
            coding::field("date", &NextTraining::date), coding::field("endTime", &NextTraining::endTime),
            coding::field("location", &NextTraining::location),
            coding::field("viewerRsvp", &NextTraining::viewerRsvp),
            coding::field("lockAt", &NextTraining::lockAt),
            coding::field("cardEligible", &NextTraining::cardEligible),
            coding::field("links", &NextTraining::links));
    };

    struct Card {
        struct Teammate {
            QString id;
            std::optional<QString> name;
            bool operator==(const Teammate&) const = default;
            static constexpr auto coding =
                coding::fields(coding::field("id", &Teammate::id), coding::field("name", &Teammate::name));
        };

        QString id;
        QString type;
        QString rarity;
        QString status; // "INVENTORY" held, "ACTIVE" in play, anything else neither
        QDateTime expiresAt;
        std::optional<QString> activatedEventId;
        std::optional<Teammate> teammate;

        // In play, and bound to no event or to `home`'s next training.
        bool isActive(const SquadHome& home) const;

        bool operator==(const Card&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Card::id), coding::field("type", &Card::type),
                           coding::field("rarity", &Card::rarity), coding::field("status", &Card::status),
                           coding::field("expiresAt", &Card::expiresAt),
                           coding::field("activatedEventId", &Card::activatedEventId),
                           coding::field("teammate", &Card::teammate));
    };

    struct Week {
        qint64 earned = 0;
        qint64 attendanceAwards = 0;
        bool streakAwarded = false;
        bool operator==(const Week&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("earned", &Week::earned),
                           coding::field("attendanceAwards", &Week::attendanceAwards),
                           coding::field("streakAwarded", &Week::streakAwarded));
    };

    struct Rules {
        qint64 standardPackCost = 0;
        qint64 inventoryCap = 0;
        qint64 cardExpiryDays = 0;
        qint64 attendanceTokens = 0;
        qint64 weeklyPairTokens = 0;
        qint64 weeklyTokenCap = 0;
        qint64 cardLockMinutes = 0;
        std::optional<QList<SquadAttendanceTier>> attendanceTiers;
        std::optional<qint64> aceServeTokens;
        std::optional<qint64> setterChoiceOptions;

        // One sentence per tier ("1–2 consecutive trainings: 10 tokens (×1)."); none
        // without tiers, "" for an empty list. The multiplier is written in `locale`.
        std::optional<QString> attendanceTierSummary(const QLocale& locale = QLocale()) const;

        bool operator==(const Rules&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("standardPackCost", &Rules::standardPackCost),
                           coding::field("inventoryCap", &Rules::inventoryCap),
                           coding::field("cardExpiryDays", &Rules::cardExpiryDays),
                           coding::field("attendanceTokens", &Rules::attendanceTokens),
                           coding::field("weeklyPairTokens", &Rules::weeklyPairTokens),
                           coding::field("weeklyTokenCap", &Rules::weeklyTokenCap),
                           coding::field("cardLockMinutes", &Rules::cardLockMinutes),
                           coding::field("attendanceTiers", &Rules::attendanceTiers),
                           coding::field("aceServeTokens", &Rules::aceServeTokens),
                           coding::field("setterChoiceOptions", &Rules::setterChoiceOptions));
    };

    struct PackOffer {
        struct Option {
            QString type;
            QString rarity;
            bool operator==(const Option&) const = default;
            static constexpr auto coding = coding::fields(coding::field("type", &Option::type),
                                                          coding::field("rarity", &Option::rarity));
        };

        QString id;
        QList<Option> options; // shown and indexed in this order
        bool operator==(const PackOffer&) const = default;
        static constexpr auto coding = coding::fields(coding::field("id", &PackOffer::id),
                                                      coding::field("options", &PackOffer::options));
    };

    qint64 tokenBalance = 0;
    QList<Card> cards;
    std::optional<NextTraining> nextTraining;
    Week week;
    Rules rules;
    std::optional<SquadAttendance> attendance;
    std::optional<PackOffer> pendingPackOffer;

    // A Setter's Choice card is held (not played).
    bool holdsSettersChoice() const;
    bool canOpenPack() const;
    // Why no pack can be opened, or none when one can.
    std::optional<QString> packHint() const;
    // The packs tile's line, never empty: "Open two-choice pack", "Ready to open", "Choose
    // your card", "Hand full", "Ready after the next training" or "<n> to go".
    QString packLine() const;
    // Tokens of the next attended training: the streak's when known, else the rules'.
    qint64 nextAttendanceTokens() const;
    // Balance ÷ pack cost (a cost below 2 counts as 1), not clamped.
    double packProgress() const;
    // The first card in play.
    std::optional<Card> activeCard() const;
    // The first Libero's Lifeline card not in play.
    std::optional<Card> unplayedLifeline() const;

    bool operator==(const SquadHome&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("tokenBalance", &SquadHome::tokenBalance), coding::field("cards", &SquadHome::cards),
        coding::field("nextTraining", &SquadHome::nextTraining), coding::field("week", &SquadHome::week),
        coding::field("rules", &SquadHome::rules), coding::field("attendance", &SquadHome::attendance),
        coding::field("pendingPackOffer", &SquadHome::pendingPackOffer));
};

// Card kinds the client tells apart.
namespace SquadCardType {
inline constexpr auto settersChoice = "SETTERS_CHOICE";
inline constexpr auto liberoLifeline = "LIBERO_LIFELINE";
inline constexpr auto chooseTeammate = "CHOOSE_TEAMMATE";
inline constexpr auto aceServe = "ACE_SERVE";
inline constexpr auto doubleNextGain = "DOUBLE_NEXT_GAIN";
inline constexpr auto bonusPlusOneNextSession = "BONUS_PLUS_ONE_NEXT_SESSION";
} // namespace SquadCardType
