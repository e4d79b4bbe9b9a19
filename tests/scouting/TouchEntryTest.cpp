// Entering touches input by input, and typing them on the keyboard.
#include "ScoutFixtures.h"
#include "scouting/ScoutingSession.h"
#include "scouting/ScoutingShortcut.h"
#include <memory>

using namespace scoutfx;
using Act = ScoutingAction;
using E = ScoutingError;
using In = ScoutingInput;

namespace {

// Tests call start() before they use session, which is null until then. session is declared after
// nextId and so is destroyed first: its id callback, which reaches nextId through this, never
// outlives the counter.
struct Entry : testing::Test {
    // Raised before use, so the first touch logged gets touchId(1). start() does not reset it: in
    // a test that starts several sessions the ids run on.
    int nextId = 0;
    std::unique_ptr<ScoutingSession> session;

    void start(QList<qint64> roster, ScoutSide firstServer = H) {
        session = std::make_unique<ScoutingSession>(fresh(H, roster), [this] { return touchId(++nextId); });
        // Home's lineup comes from the roster where it can.
        QList<qint64> six = roster.mid(0, 6);
        // Fills the lineup up to six with numbers from 50: roster {1, 12} gives 1, 12, 50, 51, 52,
        // 53. A roster shorter than six should keep clear of 50 to 55, or one shirt could stand in
        // the lineup twice.
        for (qint64 n = 50; six.size() < 6; ++n)
            six.append(n);
        ScoutLineup home;
        // A roster player goes in with the member id the session's state holds; a filler falls
        // back to a bare number without one.
        for (qint64 n : six)
            home.slots_.append(session->state().players.value(H).value(n, ScoutPlayer{n, {}}));
        // Slot order decides who serves: with roster 1 to 6 and home serving first, shirt 1 is
        // proposed at once. A test that wants no proposed player has to clear it or change side.
        session->append(Act::startSet(home, awaySix(), firstServer));
    }

    // Types text on the keyboard; returns the first refusal.
    std::optional<ScoutingError> type(const QString& keys) {
        for (QChar c : keys) {
            const auto in = In::fromCharacter(c);
            // Characters that stand for no input are skipped, so a test can put spaces between
            // touches to make the text readable.
            if (!in)
                continue;
            try {
                session->input(*in, 1000);
            } catch (const ScoutingError& e) {
                // The rest of the text is not typed after a refusal. An exception of another type
                // is not caught here and fails the test.
                return e;
            }
        }
        return std::nullopt;
    }
};

// Two digits are first tried as one number; when that neither names a player nor begins a roster
// number, the last digit is tried alone. Roster {7, 4}, keys 7 4: 74 fits nothing, so 4 is chosen.
// Roster {12, 45}, keys 1 4: 14 fits nothing, and 4 waits as the beginning of 45 with no player
// set.
TEST_F(Entry, ShirtNumberDigits) {
    struct Row {
        const char* name;
        QList<qint64> roster;
        ScoutSide side;
        QList<qint64> digits;
        std::optional<qint64> player; // after the last digit
        const char* jersey;
        std::optional<ScoutingError> error;
    } rows[] = {
        {"1 then 12", {1, 12}, H, {1}, 1, "1", {}},
        {"12 after 1", {1, 12}, H, {1, 2}, 12, "12", {}},
        {"third digit starts a new number", {1, 12, 3}, H, {1, 2, 3}, 3, "3", {}},
        {"third digit that names nobody", {1, 12}, H, {1, 2, 3}, 12, "12", E::unknownPlayer(3)},
        {"a prefix waits", {12, 15}, H, {1}, {}, "1", {}},
        {"then completes", {12, 15}, H, {1, 5}, 15, "15", {}},
        {"no number begins with 7", {4, 12}, H, {7}, {}, "", E::unknownPlayer(7)},
        {"74 falls back to 4", {7, 4}, H, {7, 4}, 4, "4", {}},
        {"a digit after a waiting prefix that fits nothing", {12, 15, 3}, H, {1, 3}, 3, "3", {}},
        {"prefix of the digit alone", {12, 21}, H, {1, 2}, 12, "12", {}},
        {"digit alone only as a prefix", {12, 45}, H, {1, 4}, {}, "4", {}},
        {"other side takes any number", {}, A, {1, 7}, 17, "17", {}},
        {"other side restarts after two digits", {}, A, {1, 7, 3}, 3, "3", {}},
        // A jersey number goes from 1 to 99: a leading zero waits for the digit after it.
        {"other side zero waits", {}, A, {0}, {}, "0", {}},
        {"other side 07 is 7", {}, A, {0, 7}, 7, "7", {}},
        {"other side 00 is no number", {}, A, {0, 0}, {}, "00", {}},
        {"other side 99", {}, A, {9, 9}, 99, "99", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        start(r.roster);
        session->input(In::side(r.side));
        // Choosing home while home is already up changes nothing, so the server proposed by
        // start() would still stand there. Choosing away drops the player by itself.
        if (r.side == H)
            session->clearPlayer();
        std::optional<ScoutingError> error;
        for (qint64 d : r.digits) {
            // A refused digit must leave both the pending touch and the typed digits as they were.
            // Roster {1, 12}, keys 1 2 3: the 3 is refused and 12 stays chosen.
            const auto before = std::pair{session->pending(), session->jerseyDigits()};
            try {
                session->input(In::digit(d));
            } catch (const ScoutingError& e) {
                error = e;
                // The extra parentheses keep the comma inside the braces from splitting the
                // macro's arguments.
                EXPECT_EQ((std::pair{session->pending(), session->jerseyDigits()}), before);
            }
        }
        EXPECT_EQ(error, r.error);
        const auto player = session->pending().player;
        EXPECT_EQ(player ? std::optional(player->number) : std::nullopt, r.player);
        EXPECT_EQ(session->jerseyDigits(), QString::fromLatin1(r.jersey));
        EXPECT_FALSE(session->pending().playerIsPredicted);
        if (player && r.side == A && !r.roster.contains(player->number)) {
            EXPECT_EQ(player->teamMemberID, std::nullopt);
        }
    }
}

TEST_F(Entry, DigitsAfterTheQualityAreZonesForServeAndAttackOnly) {
    start({1, 2, 3, 4, 5, 6});
    // No skill was entered: the proposed serve is still up, and once it has a quality, digits go
    // to the zones instead of the shirt number.
    session->input(In::quality(ScoutQuality::positive));
    EXPECT_EQ(session->step(), ScoutingStep::startZone);
    session->input(In::digit(1));
    EXPECT_EQ(session->step(), ScoutingStep::endZone);
    session->input(In::digit(5));
    // With both zones filled, a further digit replaces the end zone: 1, 5, 6 ends as zone 1 to
    // zone 6.
    session->input(In::digit(6));
    EXPECT_EQ(session->pending().startZone, 1);
    EXPECT_EQ(session->pending().endZone, 6);
    EXPECT_EQ(session->step(), ScoutingStep::confirm);
    try {
        session->input(In::digit(0));
        // Reached when 0 was accepted. The catch gives the error's value to compare, where
        // EXPECT_THROW would check its type alone.
        FAIL();
    } catch (const ScoutingError& e) {
        EXPECT_EQ(e, E::invalidZone(0));
    }
    EXPECT_EQ(session->pending().endZone, 6);

    // Changing to reception drops the zones, and the 3 typed next must not land in the start zone
    // again.
    session->input(In::skill(ScoutSkill::reception));
    EXPECT_EQ(session->pending().startZone, std::nullopt);
    session->input(In::digit(3));
    EXPECT_EQ(session->pending().startZone, std::nullopt);
    EXPECT_EQ(session->step(), ScoutingStep::player);
}

TEST_F(Entry, ZoneInputsAreChecked) {
    start({1, 2, 3, 4, 5, 6});
    // Zones run from 1 to 9: 0 and 10 are the nearest values outside, 9 and 1 below the outermost
    // inside. These inputs name their zone, so they work before a quality is set, where a plain
    // digit is a shirt number.
    for (qint64 z : {0, 10, -1}) {
        EXPECT_THROW(session->input(In::startZone(z)), ScoutingError);
        EXPECT_THROW(session->input(In::endZone(z)), ScoutingError);
    }
    session->input(In::startZone(9));
    session->input(In::endZone(1));
    EXPECT_EQ(session->pending().startZone, 9);
    EXPECT_EQ(session->pending().endZone, 1);
}

TEST_F(Entry, SkillSideAndPlayerInputs) {
    start({1, 2, 3, 4, 5, 6});
    // ASSERT, because the next checks follow a proposed player: serve keeps shirt 1, while
    // reception drops it.
    ASSERT_TRUE(session->pending().playerIsPredicted);
    session->input(In::skill(ScoutSkill::serve));
    EXPECT_EQ(session->pending().player, (ScoutPlayer{1, QStringLiteral("member-1")}));
    session->input(In::skill(ScoutSkill::reception));
    EXPECT_EQ(session->pending().player, std::nullopt);

    session->input(In::skill(ScoutSkill::attack));
    // A player entered by hand outlasts a change of skill, unlike the proposed one above. The
    // attack's zones 4 and 5 do not carry over to the dig.
    session->input(In::player(3));
    session->input(In::startZone(4));
    session->input(In::endZone(5));
    session->input(In::skill(ScoutSkill::dig));
    EXPECT_EQ(session->pending().startZone, std::nullopt);
    EXPECT_EQ(session->pending().endZone, std::nullopt);
    EXPECT_EQ(session->pending().player, (ScoutPlayer{3, QStringLiteral("member-3")}));

    session->input(In::quality(ScoutQuality::ok));
    // Choosing the side already up must change nothing, or a repeated key would wipe the player
    // entered. A real change of side clears the player and the typed digits but keeps skill and
    // quality.
    const auto before = session->pending();
    session->input(In::side(H));
    EXPECT_EQ(session->pending(), before);
    session->input(In::side(A));
    EXPECT_EQ(session->pending().player, std::nullopt);
    EXPECT_EQ(session->pending().skill, ScoutSkill::dig);
    EXPECT_EQ(session->pending().quality, ScoutQuality::ok);
    EXPECT_EQ(session->jerseyDigits(), "");

    // Shirt 99 is not on home's roster: away takes it as a bare number, home refuses it.
    session->input(In::player(99));
    EXPECT_EQ(session->pending().player, (ScoutPlayer{99, {}}));
    session->input(In::side(H));
    EXPECT_THROW(session->input(In::player(99)), ScoutingError);
}

TEST_F(Entry, Confirmation) {
    start({1, 2, 3, 4, 5, 6});
    session->input(In::quality(ScoutQuality::positive));
    session->input(In::digit(1)); // start zone only
    session->confirm(81250, {});
    const ScoutTouch serve = session->state().touches.last();
    EXPECT_EQ(serve.startZone, 1);
    EXPECT_EQ(serve.endZone, std::nullopt);
    EXPECT_EQ(serve.videoTimeMs, 81250);
    EXPECT_EQ(serve.player, (ScoutPlayer{1, QStringLiteral("member-1")}));
    // Starting the set used up no touch id, so the serve gets the first one.
    EXPECT_EQ(serve.id, touchId(1));
    // Next: away's reception, nobody proposed.
    EXPECT_EQ(session->pending(), (PendingTouch{A, std::nullopt, ScoutSkill::reception, {}, {}, {}, false}));

    EXPECT_THROW(session->confirm({}, {}), ScoutingError); // no quality yet
    session->input(In::quality(ScoutQuality::ok));
    session->confirm({}, {}); // the other side needs no player
    EXPECT_EQ(session->state().touches.last().player, std::nullopt);

    session->input(In::side(H));
    session->input(In::quality(ScoutQuality::ok));
    try {
        session->confirm({}, {});
        FAIL();
    } catch (const ScoutingError& e) {
        EXPECT_EQ(e, E::missingPlayer());
    }
    // The refused touch is still open, so it needs no new input: marking the player as guessed is
    // enough to let it through. The marks are stored without the duplicate and with player first,
    // though they came in the other way round.
    session->confirm({}, {GuessedField::pointWinner, GuessedField::player, GuessedField::player});
    EXPECT_EQ(session->state().touches.last().guessed,
              (QList{GuessedField::player, GuessedField::pointWinner}));
}

TEST_F(Entry, ADecidingTouchEndsTheRallyAndTheNextServeIsProposed) {
    start({1, 2, 3, 4, 5, 6}, A);
    // Away serves, home passes, sets and attacks, away digs it into the floor.
    ASSERT_EQ(type(QStringLiteral("+\r 4-\r 2!\r 3!\r =\r")), std::nullopt);
    const auto& touches = session->state().touches;
    // ASSERT, since at(3) and at(4) below need five touches.
    ASSERT_EQ(touches.size(), 5);
    EXPECT_EQ(touches.at(3).quality, ScoutQuality::perfect); // the attack became a kill
    EXPECT_EQ(touches.at(4).side, A);
    EXPECT_EQ(session->state().current->homeScore, 1);
    // Side-out: home's player from position 2 serves now.
    EXPECT_EQ(
        session->pending(),
        (PendingTouch{H, ScoutPlayer{2, QStringLiteral("member-2")}, ScoutSkill::serve, {}, {}, {}, true}));
}

TEST_F(Entry, StepIsSetupWithoutARunningSet) {
    start({1, 2, 3, 4, 5, 6});
    // The set is ended at 0:0, right after its start. A quality is still accepted then, but the
    // step is setup and confirm refuses.
    session->append(Act::endSet(H));
    session->input(In::quality(ScoutQuality::ok));
    EXPECT_EQ(session->step(), ScoutingStep::setup);
    EXPECT_THROW(session->confirm({}, {}), ScoutingError);
}

// Key sequences and the touches they log.
TEST_F(Entry, KeyboardSequences) {
    struct Row {
        const char* keys;
        QStringList touches; // side, skill, quality, player, zones of each logged touch
        std::optional<ScoutingError> error;
    } rows[] = {
        {"#\r", {"home S# 1 - -"}, {}},
        {"+15\r", {"home S+ 1 1 5"}, {}},
        {"+156\r", {"home S+ 1 1 6"}, {}},
        {"2+\r", {"home S+ 2 - -"}, {}},
        {"S+\rR4!\r", {"home S+ 1 - -", "away R! 4 - -"}, {}},
        {"S+\rR0!\r", {"home S+ 1 - -", "away R! - - -"}, {}},
        {"S+\rR09!\r", {"home S+ 1 - -", "away R! 9 - -"}, {}},
        {"+\r14R!\rxyz", {"home S+ 1 - -", "away R! 14 - -"}, {}},
        {"+\r!\r\x7f", {"home S+ 1 - -"}, {}},
        {"=\r\b\b", {}, {}},
        {"+\r!\rE+\rA#\r", {"home S+ 1 - -", "away R! - - -", "away E+ - - -", "away A# - - -"}, {}},
        {"d", {}, {}},
        {"+0", {}, E::invalidZone(0)},
        {"r", {}, {}},
        {"7", {}, E::unknownPlayer(7)},
        {"r+\r", {}, E::missingPlayer()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.keys);
        start({1, 2, 3, 4, 5, 6, 12, 14});
        // In +156\r the digits are start zone 1, end zone 5, then 6 in place of 5. In 2+\r the
        // digit comes before the quality and so replaces the proposed shirt 1. r+\r is refused
        // because reception drops the proposed server and home needs a player. In =\r\b\b the
        // first undo takes the touch back and the second passes without a refusal.
        EXPECT_EQ(type(QString::fromLatin1(r.keys)), r.error);
        QStringList logged;
        for (const auto& t : session->state().touches) {
            const auto text = [](std::optional<qint64> v) {
                return v ? QString::number(*v) : QStringLiteral("-");
            };
            // %2 and %3 stand together to give one mark such as S+. A missing player or zone shows
            // as a dash, so shirt 2 serving without zones reads home S+ 2 - -.
            logged << QStringLiteral("%1 %2%3 %4 %5 %6")
                          .arg(rawValue(t.side), rawValue(t.skill), rawValue(t.quality),
                               text(t.player ? std::optional(t.player->number) : std::nullopt),
                               text(t.startZone), text(t.endZone));
        }
        EXPECT_EQ(logged, r.touches);
    }
}

// Digits must be the ASCII ones. QChar::isDigit() also accepts the Arabic-Indic three and the
// fullwidth seven, so a reading built on it would break those two rows.
TEST(ScoutingKeyboard, CharactersReadAsInputs) {
    struct Row {
        QChar c;
        std::optional<ScoutingInput> input;
    } rows[] = {
        {u'a', In::skill(ScoutSkill::attack)},
        {u'A', In::skill(ScoutSkill::attack)},
        {u's', In::skill(ScoutSkill::serve)},
        {u'E', In::skill(ScoutSkill::set)},
        {u'f', In::skill(ScoutSkill::freeball)},
        {u'x', std::nullopt},
        {u'-', In::quality(ScoutQuality::negative)},
        {u'=', In::quality(ScoutQuality::error)},
        {u'#', In::quality(ScoutQuality::perfect)},
        {u'/', In::quality(ScoutQuality::poor)},
        {u'7', In::digit(7)},
        {u'0', In::digit(0)},
        {QChar(0x0663), std::nullopt}, // Arabic-Indic three
        {QChar(0xFF17), std::nullopt}, // fullwidth seven
        {u'\r', In::confirm()},
        {u'\n', In::confirm()},
        {QChar(127), In::undo()},
        {QChar(8), In::undo()},
        {u' ', std::nullopt},
        {u'?', std::nullopt},
        {QChar(0xE9), std::nullopt},
        {u'\t', std::nullopt},
    };
    // The code point is printed as a number because some rows hold control characters, which would
    // not show in a failure message.
    for (const auto& r : rows)
        EXPECT_EQ(In::fromCharacter(r.c), r.input) << int(r.c.unicode());
}

TEST(ScoutingKeyboard, ShortcutTables) {
    const auto& video = ScoutingShortcut::video();
    ASSERT_EQ(video.size(), 5);
    EXPECT_EQ(video.at(0).id(), "space");
    EXPECT_EQ(video.at(1).id(), "leftArrow");
    EXPECT_EQ(video.at(3).id(), "leftArrow-shift");
    // Shift is part of the id, so the same arrow key can stand in the table twice without the ids
    // clashing.
    EXPECT_EQ(video.at(3).action.videoValue, ScoutingVideoCommand::skip(-10));
    EXPECT_EQ(video.at(2).action.videoValue, ScoutingVideoCommand::skip(2));
    EXPECT_EQ(video.at(0).action.videoValue, ScoutingVideoCommand::togglePlayback());

    QStringList ids;
    for (const auto* table : {&ScoutingShortcut::video(), &ScoutingShortcut::digits(),
                              &ScoutingShortcut::skills(), &ScoutingShortcut::qualities()})
        for (const auto& s : *table)
            ids << s.id();
    EXPECT_EQ(ids.size(), 5 + 10 + 7 + 6);
    // A set drops repeats, so a size below the 28 ids collected means two shortcuts share one,
    // even if they are in different tables.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << "ids must be unique";
    // The id is the word character followed by the key itself, here r.
    EXPECT_EQ(ScoutingShortcut::skills().at(1).id(), "characterr");
    EXPECT_EQ(ScoutingShortcut::skills().at(1).action,
              ScoutingShortcut::Action::of(In::skill(ScoutSkill::reception)));
    EXPECT_EQ(ScoutingShortcut::digits().at(9).action, ScoutingShortcut::Action::of(In::digit(9)));
    ScoutingShortcut withCommand{ScoutingShortcut::Key::of(u'z'), true, true,
                                 ScoutingShortcut::Action::of(ScoutingShortcut::Action::toggleVoice)};
    EXPECT_EQ(withCommand.id(), "characterz-shift-command");

    // The space and the x stand for no input and get no shortcut, so five characters give three:
    // a, 7 and the confirm.
    const auto built = ScoutingShortcut::inputs(QStringLiteral("a x7\r"));
    ASSERT_EQ(built.size(), 3);
    EXPECT_EQ(built.at(0).key, ScoutingShortcut::Key::of(u'a'));
    EXPECT_EQ(built.at(1).action, ScoutingShortcut::Action::of(In::digit(7)));
    EXPECT_EQ(built.at(2).action, ScoutingShortcut::Action::of(In::confirm()));
}

} // namespace
