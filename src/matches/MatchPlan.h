#pragma once
#include "base/FieldMerge.h"
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <optional>

// A coach's plan for one match: opponent, match number, six text sections and opponent
// cards. The server owns every plan; sections and cards carry their own revisions.
// Dates follow the coder's context: ISO text on the wire, reference seconds in the cache.
struct MatchPlan {
    struct EventInfo {
        QString id;
        QString title;
        QDateTime date;
        std::optional<QString> location;
        bool operator==(const EventInfo&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &EventInfo::id), coding::field("title", &EventInfo::title),
            coding::field("date", &EventInfo::date), coding::field("location", &EventInfo::location));
    };

    struct Person {
        QString id;
        QString name;
        bool operator==(const Person&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Person::id), coding::field("name", &Person::name));
    };

    struct Opponent {
        QString id;
        QString name;
        std::optional<QString> samsTeamUuid;
        bool operator==(const Opponent&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Opponent::id), coding::field("name", &Opponent::name),
                           coding::field("samsTeamUuid", &Opponent::samsTeamUuid));
    };

    enum class SectionKey { general, serveTargets, mainAttackers, blockStrategy, setters, servers };
    static constexpr std::array<SectionKey, 6> allSectionKeys{
        SectionKey::general,       SectionKey::serveTargets, SectionKey::mainAttackers,
        SectionKey::blockStrategy, SectionKey::setters,      SectionKey::servers};

    struct Section {
        SectionKey key = SectionKey::general;
        QString text;
        qint64 revision = 0;
        std::optional<Person> lastEditedBy;
        QDateTime updatedAt;
        bool operator==(const Section&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("key", &Section::key), coding::field("text", &Section::text),
                           coding::field("revision", &Section::revision),
                           coding::field("lastEditedBy", &Section::lastEditedBy),
                           coding::field("updatedAt", &Section::updatedAt));
    };

    struct OpponentPlayer {
        QString id;
        qint64 jerseyNumber = 0;
        std::optional<QString> name;
        std::optional<QString> position;
        // "#15 Berg OH": number, the name when not blank, the position's short label.
        QString displayText() const;
        bool operator==(const OpponentPlayer&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &OpponentPlayer::id),
                           coding::field("jerseyNumber", &OpponentPlayer::jerseyNumber),
                           coding::field("name", &OpponentPlayer::name),
                           coding::field("position", &OpponentPlayer::position));
    };

    struct AttackDirection {
        struct Point {
            double x = 0;
            double y = 0;
            bool operator==(const Point&) const = default;
            static constexpr auto coding =
                coding::fields(coding::field("x", &Point::x), coding::field("y", &Point::y));
        };
        enum class Emphasis { main, secondary };

        QString id;
        Point from;
        Point to;
        Emphasis emphasis = Emphasis::main;
        // The court drawn in a square of `side`: a rectangle inset so that the net's
        // overhang fits beside and below it. Court points map linearly into it.
        static QRectF courtRect(double side);
        static QPointF viewPoint(const Point& point, double side);
        // Distance from a view point to this arrow's segment, for a court of `side`.
        double distance(const QPointF& to, double side) const;
        // Shifted by a delta in court units, each axis cut where an end would leave the
        // court, coordinates kept to thousandths.
        AttackDirection moved(double dx, double dy) const;
        bool operator==(const AttackDirection&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &AttackDirection::id), coding::field("from", &AttackDirection::from),
            coding::field("to", &AttackDirection::to), coding::field("emphasis", &AttackDirection::emphasis));
    };

    struct Card {
        QString id;
        std::optional<QString> label;
        QList<OpponentPlayer> players;
        QString notes;
        QString block;
        QList<AttackDirection> attackDirections;
        qint64 revision = 0;
        std::optional<Person> lastEditedBy;
        QDateTime updatedAt;
        // The players' display texts joined by " · "; "" without players.
        QString playerSummary() const;
        bool operator==(const Card&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Card::id), coding::field("label", &Card::label),
            coding::field("players", &Card::players), coding::field("notes", &Card::notes),
            coding::field("block", &Card::block), coding::field("attackDirections", &Card::attackDirections),
            coding::field("revision", &Card::revision), coding::field("lastEditedBy", &Card::lastEditedBy),
            coding::field("updatedAt", &Card::updatedAt));
    };

    // An opponent player as a coach enters it, without identifier.
    struct PlayerInput {
        qint64 jerseyNumber = 0;
        std::optional<QString> name;
        std::optional<QString> position;
        QString displayText() const;
        // The players field of the card editor: "#15 Berg OH, #3 MB" into players, in order.
        // None when any entry is malformed; a text without words gives the empty list.
        static std::optional<QList<PlayerInput>> parse(const QString& text);
        // The players as that field shows them, joined by ", "; parses back into them.
        static QString summary(const QList<PlayerInput>& players);
        bool operator==(const PlayerInput&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("jerseyNumber", &PlayerInput::jerseyNumber),
            coding::field("name", &PlayerInput::name), coding::field("position", &PlayerInput::position));
    };

    // The editable content of one card: the body of creating it, and (with every player
    // key written) of saving it. The label goes trimmed, or null when nothing is left.
    struct CardInput {
        // A player written with all three keys, an absent name or position as null.
        struct CompletePlayer {
            PlayerInput player;
            void encode(coding::Writer& w) const;
            static CompletePlayer decode(coding::Reader& r);
        };

        std::optional<QString> label;
        QList<PlayerInput> players;
        QString notes;
        QString block;
        QList<AttackDirection> attackDirections;

        // The card's content; player identifiers are dropped, arrow identifiers kept.
        static CardInput fromCard(const Card& card);
        // The fields two coaches' edits of one card are merged by, as the card editor names them.
        static QList<fieldmerge::Field<CardInput>> mergeFields();
        bool operator==(const CardInput&) const = default;
        void encode(coding::Writer& w) const { encode(w, false); }
        void encode(coding::Writer& w, bool completePlayers) const;
        static CardInput decode(coding::Reader& r);
    };

    // What a coach is offered when starting a plan: the league's opponent of the match, and
    // earlier plans of the team that can be copied.
    struct OpponentSuggestion {
        struct SuggestedOpponent {
            std::optional<QString> id; // set when the team already knows this opponent
            QString name;
            std::optional<QString> samsTeamUuid;
            bool operator==(const SuggestedOpponent&) const = default;
            static constexpr auto coding = coding::fields(coding::field("id", &SuggestedOpponent::id),
                                                          coding::field("name", &SuggestedOpponent::name),
                                                          coding::field("samsTeamUuid", &SuggestedOpponent::samsTeamUuid));
        };
        SuggestedOpponent opponent;
        std::optional<QString> matchNumber;
        QDateTime startsAt;
        bool operator==(const OpponentSuggestion&) const = default;
        static constexpr auto coding = coding::fields(coding::field("opponent", &OpponentSuggestion::opponent),
                                                      coding::field("matchNumber", &OpponentSuggestion::matchNumber),
                                                      coding::field("startsAt", &OpponentSuggestion::startsAt));
    };

    struct CopySource {
        struct EventRef {
            QString id;
            QString title;
            QDateTime date;
            bool operator==(const EventRef&) const = default;
            static constexpr auto coding = coding::fields(coding::field("id", &EventRef::id),
                                                          coding::field("title", &EventRef::title),
                                                          coding::field("date", &EventRef::date));
        };
        QString planId;
        QString opponentId;
        EventRef event;
        bool shared = false;
        bool operator==(const CopySource&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("planId", &CopySource::planId), coding::field("opponentId", &CopySource::opponentId),
            coding::field("event", &CopySource::event), coding::field("shared", &CopySource::shared));
    };

    struct StartOptions {
        std::optional<OpponentSuggestion> suggestion;
        QList<CopySource> copySources;
        bool operator==(const StartOptions&) const = default;
    };

    // The opponent of a plan being started: a known one by id, or a new one by name (with
    // the league's id of that team when it came from the league).
    struct OpponentChoice {
        enum class Kind { existing, newOpponent };
        Kind kind = Kind::existing;
        QString id;
        QString name;
        std::optional<QString> samsTeamUuid;
        static OpponentChoice existing(QString id) { return {Kind::existing, std::move(id), {}, std::nullopt}; }
        static OpponentChoice newOpponent(QString name, std::optional<QString> samsTeamUuid) {
            return {Kind::newOpponent, {}, std::move(name), std::move(samsTeamUuid)};
        }
        bool operator==(const OpponentChoice&) const = default;
    };

    QString id;
    QString eventId;
    QString teamId;
    Opponent opponent;
    std::optional<QString> matchNumber;
    EventInfo event;
    QList<Section> sections;
    QList<Card> cards;
    std::optional<QDateTime> sharedAt;
    std::optional<Person> sharedBy;
    std::optional<Person> createdBy;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool operator==(const MatchPlan&) const = default;

    std::optional<Section> section(SectionKey key) const;
    std::optional<Card> card(const QString& cardID) const;
    // Sections whose text is not blank, in order, untrimmed.
    QList<Section> filledSections() const;
    // Puts the given players (by id; a later duplicate wins) in place on every card.
    void applyPlayers(const QList<OpponentPlayer>& players);

    // "events/<event>/match-plan", the identifier percent-encoded; one that cannot be
    // encoded throws instead of changing the path.
    static QString apiPath(const QString& eventID);

    static QString rawValue(SectionKey key);
    static std::optional<SectionKey> sectionKey(QStringView raw);
    // Short label of a position code ("OUTSIDE" → "OH"); other text unchanged.
    static QString positionLabel(const QString& position);

    static constexpr auto coding = coding::fields(
        coding::field("id", &MatchPlan::id), coding::field("eventId", &MatchPlan::eventId),
        coding::field("teamId", &MatchPlan::teamId), coding::field("opponent", &MatchPlan::opponent),
        coding::field("matchNumber", &MatchPlan::matchNumber), coding::field("event", &MatchPlan::event),
        coding::field("sections", &MatchPlan::sections), coding::field("cards", &MatchPlan::cards),
        coding::field("sharedAt", &MatchPlan::sharedAt), coding::field("sharedBy", &MatchPlan::sharedBy),
        coding::field("createdBy", &MatchPlan::createdBy), coding::field("createdAt", &MatchPlan::createdAt),
        coding::field("updatedAt", &MatchPlan::updatedAt));
};

template <> struct coding::Enum<MatchPlan::SectionKey> {
    static constexpr std::array cases{std::pair{MatchPlan::SectionKey::general, "general"},
                                      std::pair{MatchPlan::SectionKey::serveTargets, "serveTargets"},
                                      std::pair{MatchPlan::SectionKey::mainAttackers, "mainAttackers"},
                                      std::pair{MatchPlan::SectionKey::blockStrategy, "blockStrategy"},
                                      std::pair{MatchPlan::SectionKey::setters, "setters"},
                                      std::pair{MatchPlan::SectionKey::servers, "servers"}};
};

template <> struct coding::Enum<MatchPlan::AttackDirection::Emphasis> {
    static constexpr std::array cases{
        std::pair{MatchPlan::AttackDirection::Emphasis::main, "main"},
        std::pair{MatchPlan::AttackDirection::Emphasis::secondary, "secondary"}};
};

// Hashing for the types the views keep in sets; a point hashes 0.0 and -0.0 alike.
size_t qHash(const MatchPlan::Person& person, size_t seed = 0);
size_t qHash(const MatchPlan::Opponent& opponent, size_t seed = 0);
size_t qHash(const MatchPlan::OpponentPlayer& player, size_t seed = 0);
size_t qHash(const MatchPlan::AttackDirection::Point& point, size_t seed = 0);
size_t qHash(const MatchPlan::AttackDirection& arrow, size_t seed = 0);
size_t qHash(const MatchPlan::PlayerInput& player, size_t seed = 0);
