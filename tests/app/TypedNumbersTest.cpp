// One reading of a typed number wherever a person types one, in the program and on the
// development backend: a result on the Test Day sheet or in Correct Results…, a Target, a Floor,
// a Home Challenge result, a fine amount, a count, a quantity in a spin box, Team Points, a
// block's length and a jersey number give the same answer for the same text.
#include "support/Await.h"
#include "support/devbackend/DevBackendViewTest.h"

#include "api/APIError.h"
#include "base/TypedNumber.h"
#include "club/FineMoney.h"
#include "design/BCSpinEntry.h"
#include "events/ui/PointAwardSheet.h"
#include "planner/desktop/DesktopRunSheetRowDetail.h"
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/HomeChallengeLog.h"
#include "playercards/desktop/DesktopBenchmarkSheets.h"
#include "playercards/desktop/DesktopClubBenchmarkInspector.h"
#include "playercards/ui/TeamBenchmarkOverrideSheet.h"
#include "store/AppStore.h"
#include "store/MemberInput.h"
#include "matches/ui/MatchPlanCardSheet.h"
#include "members/AddPlayerSheet.h"
#include "scouting/ScoutingState.h"
#include "scouting/lists/NewScoutDraft.h"

#include "RallyCallReading.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <cmath>

namespace {

const QDateTime kTypedNumbersNow = QDateTime(QDate(2026, 11, 16), QTime(9, 0), QTimeZone::utc());

std::optional<double> typedNumbersCents(const QString& text) {
    const auto cents = amountCents(text);
    return cents ? std::optional<double>(double(*cents) / 100) : std::nullopt;
}

std::optional<double> typedNumbersJersey(const QString& text) {
    try {
        const auto checked = checkedJerseyNumber(text);
        return checked ? TypedNumber::decimal(*checked) : std::nullopt;
    } catch (const APIError&) {
        return std::nullopt;
    }
}

// What a spin box of 0 to a billion holds with `text` typed into it: its value, or none.
std::optional<double> typedNumbersSpin(const QString& text) {
    BCSpinBox box;
    box.setRange(0, 1'000'000'000);
    box.setValue(3);
    auto* editor = box.findChild<QLineEdit*>();
    editor->setText(text);
    const auto shown = BC::shownSpinValue(box);
    return shown ? std::optional<double>(*shown) : std::nullopt;
}

struct TypedNumberInput {
    QString typed;
    std::optional<double> value; // what the one rule reads
};

// The table people type, with what the rule reads: a comma is the decimal point, white space
// and line breaks around the number don't count, and nothing else is a number.
const QList<TypedNumberInput>& typedNumberInputs() {
    const std::optional<double> none;
    static const QList<TypedNumberInput> inputs{
        {"12.5", 12.5}, {"12,5", 12.5}, {"0x10", none}, {"1e3", none}, {"-5", none}, {"0", 0}, {"+7", none},
        {" 7 ", 7}, {"\u0667", none}, {"\uff17", none}, {"inf", none}, {"NaN", none},
        {"99999999999999999999", none}, {"1:05", none}, {"1:05,5", none}, {"", none},
        {"\t12.50\u00a0", 12.5}, {" 12.50\n", 12.5}, {"7\n", 7}, {"12.", 12}, {".5", 0.5}, {"1.2.3", none},
        {"1,000.50", none}, {"1,000", 1}, {"-0", none}, {"1e308", none}};
    return inputs;
}

class TypedNumbersTest : public devbackendtest::DevBackendViewTest {
protected:
    TypedNumbersTest() : DevBackendViewTest(kTypedNumbersNow) {}
};

} // namespace

TEST_F(TypedNumbersTest, TheSameTextGivesTheSameAnswerOnEveryPath) {
    PlayerCards::Benchmark reach;
    reach.unit = QStringLiteral("cm");
    reach.floor = 40;
    reach.teamTarget = 65;
    PlayerCards::HomeChallenge challenge;
    challenge.benchmark = reach;
    for (const TypedNumberInput& input : typedNumberInputs()) {
        SCOPED_TRACE(input.typed.toStdString());
        PlayerCards::HomeChallengeLog log(challenge);
        log.setTyped(input.typed);
        const std::pair<const char*, std::optional<double>> paths[] = {
            {"the rule itself", TypedNumber::decimal(input.typed)},
            {"Test Day sheet, Correct Results…, Targets panel", reach.value(input.typed)},
            {"Benchmark editor, team values", benchmarksheets::typedValue(input.typed, reach.unit)},
            {"club inspector, Add Benchmark", ClubValueField::parse(input.typed, reach.unit)},
            {"team values on the coach's screen", TeamBenchmarkOverrideSheet::number(input.typed, reach.unit)},
            {"Home Challenge log", log.typedValue()},
        };
        for (const auto& [path, value] : paths)
            EXPECT_EQ(value, input.value) << path;
        // A price takes a cent at least and two decimals at most.
        const bool price = input.value && *input.value > 0 && *input.value <= 10000 &&
                           std::abs(*input.value * 100 - std::round(*input.value * 100)) < 1e-9;
        EXPECT_EQ(typedNumbersCents(input.typed), price ? input.value : std::nullopt) << "fine amount";

        // Whole numbers (counts, quantities, points, lengths, jersey numbers) read the same
        // digits, without a decimal point of either kind.
        const bool whole = input.value && *input.value == std::floor(*input.value) &&
                           !TypedNumber::trimmed(input.typed).contains(u'.') &&
                           !TypedNumber::trimmed(input.typed).contains(u',');
        const std::optional<double> wholeValue = whole ? input.value : std::nullopt;
        const auto asDouble = [](std::optional<qint64> v) { return v ? std::optional<double>(double(*v)) : std::nullopt; };
        PointAwardEntry points;
        points.custom = true;
        points.customPoints = input.typed;
        const std::optional<qint64> length = DesktopRunSheetRowDetail::typedLength(input.typed);
        const std::pair<const char*, std::optional<double>> wholePaths[] = {
            {"the rule itself", asDouble(TypedNumber::whole(input.typed))},
            {"a spin box (quantity, days, duty reward, zones, score)", typedNumbersSpin(input.typed)},
            {"Team Points, more than 4", asDouble(points.selectedPoints())},
            // Empty is no length at all, 0 minutes.
            {"a block's length", input.typed.isEmpty() ? wholeValue : asDouble(length)},
        };
        for (const auto& [path, value] : wholePaths)
            EXPECT_EQ(value, wholeValue) << path;
        if (input.typed.isEmpty()) {
            EXPECT_EQ(length, 0) << "an emptied length is none";
        }
        const bool jersey = wholeValue && *wholeValue >= 1 && *wholeValue <= 99;
        EXPECT_EQ(typedNumbersJersey(input.typed), jersey ? wholeValue : std::nullopt) << "jersey number";

        // A unit that counts takes whole numbers only; a fraction of it is refused.
        if (input.value) {
            const auto counted = PlayerCards::valueRefusal(*input.value, QStringLiteral("reps"),
                                                           PlayerCards::ValueRole::result);
            EXPECT_EQ(counted.has_value(), *input.value != std::floor(*input.value)) << "a count";
        }
    }
}

// The development backend reads a jersey number typed for a new player as the program does:
// what the rule reads (within 1 to 99) is stored, anything else is refused and nothing stored.
TEST_F(TypedNumbersTest, TheBackendStoresWhatTheRuleReads) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const QString team = backend->world().teams.first().id;
    int made = 0;
    for (const TypedNumberInput& input : typedNumberInputs()) {
        if (input.typed.isEmpty())
            continue; // no number at all: a player without one, which is no reading of a number
        SCOPED_TRACE(input.typed.toStdString());
        const QString name = QStringLiteral("Typed %1").arg(++made);
        const QJsonObject body{{"name", name}, {"position", ""}, {"jerseyNumber", input.typed}};
        // The team's numbers in use are freed first, so only the reading decides.
        for (auto& t : backend->world().teams)
            if (t.id == team)
                for (auto& m : t.members)
                    m.jerseyNumber.reset();
        std::optional<qint64> stored;
        bool refused = false;
        try {
            testsupport::await(store->api().send(QStringLiteral("teams/") + team + QStringLiteral("/members"),
                                                 QStringLiteral("POST"), QJsonDocument(body).toJson()));
        } catch (const APIError&) {
            refused = true;
        }
        for (const auto& t : backend->world().teams)
            if (t.id == team)
                for (const auto& m : t.members)
                    if (m.user.name == name)
                        stored = m.jerseyNumber;
        const auto whole = TypedNumber::whole(input.typed);
        const bool takes = whole && *whole >= 1 && *whole <= 99;
        EXPECT_EQ(refused, !takes);
        EXPECT_EQ(stored, takes ? whole : std::nullopt);
        // The program's own check gives the same answer before anything is sent.
        EXPECT_EQ(typedNumbersJersey(input.typed).has_value(), takes);
    }
}

// One range for a jersey number, 1 to 99, on every path one comes in by: typed on the roster, in
// a new scout's list, on a match plan's card, typed or said in a Rally Call, sent to the
// development backend, and taken by the scouting engine for the opponent. Where a sentence is
// shown, it is the roster's.
TEST_F(TypedNumbersTest, AJerseyNumberGoesFrom1To99OnEveryPath) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const QString team = backend->world().teams.first().id;
    const QString outside = QStringLiteral("Jersey number must be between 1 and 99.");
    // What each path does with the number typed or said: "taken", or what it refuses with.
    const auto paths = [&](const QString& typed) {
        QList<std::pair<const char*, QString>> answers;
        const auto answer = [&](const char* path, const std::optional<QString>& refusal) {
            answers.append({path, refusal.value_or(QStringLiteral("taken"))});
        };
        AddPlayerDraft draft;
        draft.name = QStringLiteral("Ann");
        draft.jersey = typed;
        answer("the roster's Add player", draft.jerseyRefusal());
        try {
            (void)checkedJerseyNumber(typed);
            answer("adding a player or converting a guest", std::nullopt);
        } catch (const APIError& error) {
            answer("adding a player or converting a guest", error.errorDescription());
        }
        // The number typed for the first of six players on a new scout's list.
        QList<ScoutRosterCandidate> candidates;
        const qint64 first = TypedNumber::whole(typed).value_or(-1);
        for (qint64 n : {first, qint64(2), qint64(3), qint64(4), qint64(5), qint64(6)}) {
            ScoutRosterCandidate candidate;
            candidate.userID = QStringLiteral("u%1").arg(candidates.size());
            candidate.name = QStringLiteral("P");
            candidate.jersey = n;
            candidates.append(candidate);
        }
        const auto scout = scoutlists::newScoutNumberRefusal(candidates);
        answer("a new scout's list", scout ? std::optional(scout->text) : std::nullopt);
        answer("a match plan's card",
               MatchPlanCardEditor::validationMessage(u'#' + typed + QStringLiteral(" Berg"), {}));
        // Ours and theirs, typed or said alike.
        for (const QString& number : {typed, QStringLiteral("them ") + typed}) {
            const auto reading = devbackend::readRallyCall((number + QStringLiteral(" attack kill")).split(u' '));
            const bool read = reading.result.touches.size() == 1 &&
                              reading.result.touches.first().player == TypedNumber::whole(typed);
            answer("a Rally Call", reading.refusal ? reading.refusal
                                   : read          ? std::nullopt
                                                   : std::optional(QStringLiteral("read as another number")));
        }
        ScoutingState state(ScoutSide::home, {}, SetRules::standard());
        try {
            (void)state.player(*TypedNumber::whole(typed), ScoutSide::away);
            answer("the opponent's player in a scout", std::nullopt);
        } catch (const ScoutingError&) {
            answer("the opponent's player in a scout", QStringLiteral("refused"));
        }
        for (auto& t : backend->world().teams)
            if (t.id == team)
                for (auto& m : t.members)
                    m.jerseyNumber.reset();
        const QJsonObject body{
            {"name", QStringLiteral("Typed ") + typed}, {"position", ""}, {"jerseyNumber", typed}};
        try {
            testsupport::await(store->api().send(QStringLiteral("teams/") + team + QStringLiteral("/members"),
                                                 QStringLiteral("POST"), QJsonDocument(body).toJson()));
            answer("the development backend's new player", std::nullopt);
        } catch (const APIError& error) {
            answer("the development backend's new player", error.errorDescription());
        }
        return answers;
    };
    const QString rallyOutside = QStringLiteral(" is no jersey number: jersey numbers go from 1 to 99.");
    for (const char* typed : {"0", "100", "1", "99"}) {
        SCOPED_TRACE(typed);
        const bool taken = std::string(typed) == "1" || std::string(typed) == "99";
        for (const auto& [path, answer] : paths(QString::fromLatin1(typed))) {
            QString expected = taken ? QStringLiteral("taken") : outside;
            if (!taken && std::string(path) == "a Rally Call")
                expected =
                    QStringLiteral("\u201c") + QString::fromLatin1(typed) + QStringLiteral("\u201d") + rallyOutside;
            if (!taken && std::string(path) == "the opponent's player in a scout")
                expected = QStringLiteral("refused");
            if (!taken && std::string(path) == "a match plan's card" && std::string(typed) == "100")
                expected =
                    QString::fromUtf8("Start each player with their jersey number (1–99), like “#15 Berg AA”.");
            EXPECT_EQ(answer.toStdString(), expected.toStdString()) << path;
        }
    }
}
