/*
 * Declares the values exchanged for a Rally Check, with the field tables through which coding
 * reads and writes them. A Payload brings an optional Check, whose rallies combine the draft's
 * data, the flags for what is asked, the player's own answers and the agreed result. An AnswerBody
 * carries one answer out, and an AnswerResult brings a rally back with the tokens earned. The enum
 * tables at the end give Side and Question their wire words and have to follow the namespace they
 * serve.
 */
#pragma once
// Rally Check: a player settles, rally by rally, what an AI scout draft of a
// match is unsure about (who won, whether the rally is over). Wire types only.
#include "base/coding/Coding.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace RallyCheck {

// A distinct type from ScoutSide, although both have home and away; neither converts to the other
// without an explicit mapping.
enum class Side { home, away };
// The enumerators run parallel to the members of Rally::Open and Rally::Mine, which
// openQuestions() compares pair by pair. A new question needs a member in both and a test there.
enum class Question { winner, end };

// An answer or "can't tell"; on the wire the bare value or the string "cantTell".
template <class T> struct Answer {
    // An empty marker type. It needs its own equality because the variant's comparison, and with
    // it Answer's defaulted one, compares the alternatives.
    struct CantTell {
        bool operator==(const CantTell&) const = default;
    };
    // T comes first, so a default-constructed Answer holds a value-initialised T and not "can't
    // tell"; for Side that is home.
    std::variant<T, CantTell> value;

    static Answer cantTell() { return {CantTell{}}; }
    static Answer of(T v) { return {std::move(v)}; }
    bool isCantTell() const { return std::holds_alternative<CantTell>(value); }
    // Null when the answer is "can't tell", so test the pointer before using it. It points into
    // this Answer and must not outlive it.
    const T* get() const { return std::get_if<T>(&value); }
    bool operator==(const Answer&) const = default;

    static Answer decode(coding::Reader& r) {
        // The marker is tested before T is read because Side is a string on the wire too:
        // "cantTell" stops here, while "home" goes on to the Side table. A T that had "cantTell"
        // among its own values could not be told apart from the marker.
        if (r.json().isString() && r.json().toString() == QLatin1String("cantTell"))
            return cantTell();
        return of(r.single<T>());
    }
    void encode(coding::Writer& w) const {
        if (isCantTell())
            w.single(QStringLiteral("cantTell"));
        else
            w.single(*get());
    }
};

struct Score {
    qint64 home = 0;
    qint64 away = 0;
    bool operator==(const Score&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("home", &Score::home), coding::field("away", &Score::away));
};

struct Touch {
    Side side = Side::home;
    std::optional<QString> skill; // plain text, never validated
    qint64 videoTimeMs = 0;
    bool operator==(const Touch&) const = default;
    static constexpr auto coding = coding::fields(coding::field("side", &Touch::side),
                                                  coding::field("skill", &Touch::skill),
                                                  coding::field("videoTimeMs", &Touch::videoTimeMs));
};

struct Rally {
    // What is asked about the rally, whether or not it has been answered. A flag can stay true
    // beside an answer in Mine; openQuestions() combines the two.
    struct Open {
        bool winner = false;
        bool end = false;
        bool operator==(const Open&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("winner", &Open::winner), coding::field("end", &Open::end));
    };
    // Two levels of absence: an empty optional means no answer yet, while an Answer holding
    // CantTell means the player answered without deciding. Testing the optional alone therefore
    // does not show that a side or a time is available.
    struct Mine {
        std::optional<Answer<Side>> winner;
        std::optional<Answer<qint64>> end;
        bool operator==(const Mine&) const = default;
        // The values go through Answer's own decode and encode, so a winner travels as "home" and
        // an end as a bare number.
        static constexpr auto coding =
            coding::fields(coding::field("winner", &Mine::winner), coding::field("end", &Mine::end));
    };
    // Plain optionals instead of Answer: an agreed value is either there or not, with no "can't
    // tell" form.
    struct Agreed {
        std::optional<Side> winner;
        std::optional<qint64> endMs;
        bool operator==(const Agreed&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("winner", &Agreed::winner), coding::field("endMs", &Agreed::endMs));
    };

    qint64 setNumber = 0;
    qint64 rallyNumber = 0;
    qint64 startMs = 0; // also the rally's identity
    qint64 endMs = 0;
    Score scoreBefore;
    QList<Touch> touches;
    Open open;
    Mine mine;
    Agreed agreed;

    // Winner first, then end: each while asked and not yet answered.
    QList<Question> openQuestions() const;

    // Compares every field, not just the identity, so two states of one rally with the same
    // startMs but different answers are unequal.
    bool operator==(const Rally&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("setNumber", &Rally::setNumber), coding::field("rallyNumber", &Rally::rallyNumber),
        coding::field("startMs", &Rally::startMs), coding::field("endMs", &Rally::endMs),
        coding::field("scoreBefore", &Rally::scoreBefore), coding::field("touches", &Rally::touches),
        coding::field("open", &Rally::open), coding::field("mine", &Rally::mine),
        coding::field("agreed", &Rally::agreed));
};

struct Check {
    struct Team {
        QString name;
        bool operator==(const Team&) const = default;
        static constexpr auto coding = coding::fields(coding::field("name", &Team::name));
    };
    struct Teams {
        Team home;
        Team away;
        bool operator==(const Teams&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("home", &Teams::home), coding::field("away", &Teams::away));
    };

    QString draftId;
    QString eventId;
    QString videoId;
    bool answersRequired = false;
    Side ownSide = Side::home;
    Teams teams;
    QList<Rally> rallies;

    bool operator==(const Check&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("draftId", &Check::draftId), coding::field("eventId", &Check::eventId),
        coding::field("videoId", &Check::videoId), coding::field("answersRequired", &Check::answersRequired),
        coding::field("ownSide", &Check::ownSide), coding::field("teams", &Check::teams),
        coding::field("rallies", &Check::rallies));
};

// Incoming only, as decodeOnly marks. An empty rallyCheck means that no check was delivered, which
// differs from a Check with an empty rally list.
struct Payload {
    std::optional<Check> rallyCheck;
    static constexpr auto coding = coding::fields(coding::field("rallyCheck", &Payload::rallyCheck).decodeOnly());
};

// Outgoing only. The three optionals are the forms an answer can take: a side, a time or "can't
// tell". The type does not tie the filled one to the question, so the code that builds the body
// has to keep them in step.
struct AnswerBody {
    Question question = Question::winner;
    // Names the rally by its Rally::startMs, not by set and rally number.
    qint64 rallyStartMs = 0;
    std::optional<Side> winner;
    std::optional<qint64> endMs;
    std::optional<bool> cantTell;

    bool operator==(const AnswerBody&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("question", &AnswerBody::question).encodeOnly(),
        coding::field("rallyStartMs", &AnswerBody::rallyStartMs).encodeOnly(),
        coding::field("winner", &AnswerBody::winner).encodeOnly(),
        coding::field("endMs", &AnswerBody::endMs).encodeOnly(),
        coding::field("cantTell", &AnswerBody::cantTell).encodeOnly());
};

// Carries a whole Rally and not just the changed answer, so openQuestions() can be called on it
// directly to find what is left to ask.
struct AnswerResult {
    Rally rally;
    qint64 tokensEarned = 0;
    static constexpr auto coding =
        coding::fields(coding::field("rally", &AnswerResult::rally).decodeOnly(),
                       coding::field("tokensEarned", &AnswerResult::tokensEarned).decodeOnly());
};

struct Settings {
    bool answersRequired = false;
    bool operator==(const Settings&) const = default;
    static constexpr auto coding = coding::fields(coding::field("answersRequired", &Settings::answersRequired));
};

// Adds one level of nesting, so the JSON reads {"settings": {"answersRequired": true}}. Unlike the
// answer types, it is coded in both directions.
struct SettingsPayload {
    Settings settings;
    bool operator==(const SettingsPayload&) const = default;
    static constexpr auto coding = coding::fields(coding::field("settings", &SettingsPayload::settings));
};

} // namespace RallyCheck

// A specialisation of coding::Enum cannot be declared inside namespace RallyCheck, so it stands
// outside. The words are spelled out, so renaming an enumerator leaves the exchanged text
// unchanged.
template <> struct coding::Enum<RallyCheck::Side> {
    static constexpr std::array cases{std::pair{RallyCheck::Side::home, "home"},
                                      std::pair{RallyCheck::Side::away, "away"}};
};
template <> struct coding::Enum<RallyCheck::Question> {
    static constexpr std::array cases{std::pair{RallyCheck::Question::winner, "winner"},
                                      std::pair{RallyCheck::Question::end, "end"}};
};
