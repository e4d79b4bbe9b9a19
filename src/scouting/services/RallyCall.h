#pragma once
// What the coach said about one rally, with its recognition by the server.
// Kept in order in the scout draft; the server turns the words into touches.
#include "base/coding/Coding.h"
#include "scouting/GuessedField.h"
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSkill.h"
#include "scouting/voice/SpokenWords.h"

#include <QUuid>

enum class RallyCallSide { own, opponent };

template <> struct coding::Enum<RallyCallSide> {
    static constexpr std::array cases{std::pair{RallyCallSide::own, "own"},
                                      std::pair{RallyCallSide::opponent, "opponent"}};
};

// The server's reading of a Rally Call.
struct RallyCallResult {
    using Side = RallyCallSide;
    struct Touch {
        qint64 word = 0; // index into the request's words; clamped to them when used
        Side side = Side::own;
        std::optional<qint64> player;
        ScoutSkill skill = ScoutSkill::serve;
        ScoutQuality quality = ScoutQuality::ok;
        std::optional<qint64> startZone;
        std::optional<qint64> endZone;
        QList<GuessedField> guessed;
        bool operator==(const Touch&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("word", &Touch::word), coding::field("side", &Touch::side),
            coding::field("player", &Touch::player), coding::field("skill", &Touch::skill),
            coding::field("quality", &Touch::quality), coding::field("startZone", &Touch::startZone),
            coding::field("endZone", &Touch::endZone), coding::field("guessed", &Touch::guessed));
    };
    QList<Touch> touches;
    std::optional<Side> pointWinner;
    bool operator==(const RallyCallResult&) const = default;
    static constexpr auto coding = coding::fields(coding::field("touches", &RallyCallResult::touches),
                                                  coding::field("pointWinner", &RallyCallResult::pointWinner));
};

struct RallyCallRequest {
    struct Player {
        QString firstName;
        qint64 shirtNumber = 0;
        bool onCourt = false;
        bool operator==(const Player&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("firstName", &Player::firstName),
                           coding::field("shirtNumber", &Player::shirtNumber), coding::field("onCourt", &Player::onCourt));
    };
    QList<QString> words;
    QList<Player> roster;
    bool operator==(const RallyCallRequest&) const = default;
    static constexpr auto coding = coding::fields(coding::field("words", &RallyCallRequest::words),
                                                  coding::field("roster", &RallyCallRequest::roster));
};

struct RallyCall {
    enum class State { waiting, sending, answered, applied, failed };

    QUuid id;
    QList<TimedWord> words;
    State state = State::waiting;
    std::optional<RallyCallResult> result;
    qint64 failures = 0;
    std::optional<QString> note;
    QList<QUuid> touchIDs;
    // Heard by the voice input rather than typed. A recogniser can hear a number as a name, so
    // only a heard call's name-only players are marked to check; words the coach edited are
    // typed. Files written before it was kept read as typed: nothing in them is newly marked.
    bool spoken = false;
    // Failed because its words were read and refused (the reader could not enter them, or the
    // match could not take them), not lost on the way: it claims no rally's point.
    bool refused = false;

    // The words joined by single spaces: the form shown and edited.
    QString text() const;
    // Still on its way into the scout.
    bool isPending() const { return state == State::waiting || state == State::sending || state == State::answered; }

    bool operator==(const RallyCall&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &RallyCall::id), coding::field("words", &RallyCall::words),
        coding::field("state", &RallyCall::state), coding::field("result", &RallyCall::result),
        coding::field("failures", &RallyCall::failures), coding::field("note", &RallyCall::note),
        coding::field("touchIDs", &RallyCall::touchIDs),
        coding::field("spoken", &RallyCall::spoken).orDefault(false),
        coding::field("refused", &RallyCall::refused).orDefault(false));
};

template <> struct coding::Enum<RallyCall::State> {
    static constexpr std::array cases{
        std::pair{RallyCall::State::waiting, "waiting"}, std::pair{RallyCall::State::sending, "sending"},
        std::pair{RallyCall::State::answered, "answered"}, std::pair{RallyCall::State::applied, "applied"},
        std::pair{RallyCall::State::failed, "failed"}};
};

// A rally holds at most this many touches: a reading of more is refused, saying so.
inline constexpr qsizetype kRallyCallMostTouches = 100;
// "666 Touches; a Rally Call holds at most 100."
QString rallyCallTooManyTouchesText(qsizetype touches);
// A word of a call is kept as every stored text is: no control character (NUL among them),
// no text direction override, nothing that hides or turns around what is shown beside it.
bool isRallyCallWord(const QString& word);
// Why words that are not all such words are not kept as a Rally Call.
QString rallyCallUnkeptWordsText();

struct RallyCallAvailability {
    bool available = false;
    static constexpr auto coding = coding::fields(coding::field("available", &RallyCallAvailability::available));
};
