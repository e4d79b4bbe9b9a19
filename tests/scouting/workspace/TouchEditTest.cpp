// Touch edits, player suggestions and choices, lineups and the rally check of a
// scout read from video.
#include "WorkspaceFixture.h"

using namespace wsfx;
using TouchEdit = ScoutingWorkspace::TouchEdit;

namespace {

// Each row types its digits one after another into a fresh edit. The last three fields describe
// the edit once the whole sequence is typed, not after each digit. For {1, 5, 7} that means number
// 15, text "15" and the refused digit 7.
struct DigitRow {
    const char* name;
    ScoutSide side;
    QList<qint64> registered; // own players; the opponent has none
    QList<qint64> digits;
    std::optional<qint64> number;
    QString typed;
    std::optional<qint64> unknown; // the digit refused last
};

// Replaces the fixture's roster, so that a row's list holds all the own numbers a digit can match.
// The players carry no member id, since the rows compare numbers alone.
ScoutRecord editRecord(const QList<qint64>& numbers) {
    ScoutRecord r = workspaceRecord();
    r.roster.clear();
    for (qint64 n : numbers)
        r.roster.append(ScoutRosterEntry{ScoutPlayer{n, std::nullopt}, QStringLiteral("N%1").arg(n), {}, {}});
    return r;
}

} // namespace

// The parameter is an index into digitRows(), not a row. A new row joins the run by itself,
// because the range below is taken from the size of the table.
class TouchEditDigits : public WorkspaceTest, public ::testing::WithParamInterface<int> {};

// The table is built on the first call and kept, so the range below and the test body read the
// same rows.
static const QList<DigitRow>& digitRows() {
    // On the own side a number counts once it is on the roster, and a digit is accepted only if
    // some registered number can still come of it. With {1, 12}, typing 1 gives player 1 at once
    // and a following 2 extends it to 12. With {12, 15}, typing 1 gives no player yet. Two digits
    // fill a number, so the next one begins a new number: 1, 5, 1 ends at "1" with 15 dropped.
    static const QList<DigitRow> rows{
        {"1 waits for 12 and 15", ScoutSide::home, {12, 15}, {1}, std::nullopt, "1", std::nullopt},
        {"1 then 5 gives 15", ScoutSide::home, {12, 15}, {1, 5}, 15, "15", std::nullopt},
        {"a third digit starts again", ScoutSide::home, {12, 15}, {1, 5, 1}, std::nullopt, "1", std::nullopt},
        {"no number begins with 7", ScoutSide::home, {12, 15}, {1, 5, 7}, 15, "15", 7},
        {"an exact number wins at once", ScoutSide::home, {1, 12}, {1}, 1, "1", std::nullopt},
        {"then 2 gives 12", ScoutSide::home, {1, 12}, {1, 2}, 12, "12", std::nullopt},
        {"opponent numbers need no roster", ScoutSide::away, {1}, {4, 5}, 45, "45", std::nullopt},
        {"opponent third digit", ScoutSide::away, {1}, {4, 5, 6}, 6, "6", std::nullopt},
        // A jersey number goes from 1 to 99: the opponent's leading zero waits for its next digit.
        {"opponent 0 waits", ScoutSide::away, {1}, {0}, std::nullopt, "0", std::nullopt},
        {"opponent 07 is 7", ScoutSide::away, {1}, {0, 7}, 7, "07", std::nullopt},
        {"opponent 99", ScoutSide::away, {1}, {9, 9}, 99, "99", std::nullopt},
        {"0 begins no own number", ScoutSide::home, {12, 15}, {0}, std::nullopt, "", 0},
    };
    return rows;
}

// The edit is built by hand and passed to typeJerseyDigit, so neither a set nor a logged touch is
// needed to test the digit rules.
TEST_P(TouchEditDigits, TypedShirtNumbers) {
    const DigitRow& row = digitRows().at(GetParam());
    SCOPED_TRACE(row.name);
    auto ws = open(newDraft(editRecord(row.registered)));
    TouchEdit edit;
    // The side must be set before the first digit, because it decides whether the digits are held
    // against the roster (home) or taken as they come (away).
    edit.choice.side = row.side;
    std::optional<qint64> refused;
    for (qint64 d : row.digits) {
        try {
            // A refused digit throws and leaves the edit as it was. The exception is caught inside
            // the loop, so the checks after it see what survived: 15 is still chosen after the
            // refused 7.
            ws->typeJerseyDigit(d, edit);
        } catch (const ScoutingError& e) {
            // The error names the single digit just typed, not the number it would have made: 7
            // after "15", not 157.
            EXPECT_EQ(e, ScoutingError::unknownPlayer(d));
            refused = d;
        }
    }
    EXPECT_EQ(edit.choice.number, row.number);
    EXPECT_EQ(edit.jerseyDigits, row.typed);
    EXPECT_EQ(refused, row.unknown);
    // A number that was typed is a choice, so it must not be marked as a suggestion.
    EXPECT_FALSE(edit.playerIsSuggested);
}

// The end of Range is exclusive, so the size of the table covers the last row too.
INSTANTIATE_TEST_SUITE_P(Rows, TouchEditDigits, ::testing::Range(0, int(digitRows().size())));

// Two edits of the same kind of touch: the first is lost with an undo, the second is confirmed and
// rewrites the action in the log.
TEST_F(WorkspaceTest, EditingATouchRewritesItsActionAndSaves) {
    auto ws = started();
    // The started set has #1 ready to serve, so a quality and a confirm are enough to log "Sh1!".
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    ws->input(ScoutingInput::confirm());
    enter(*ws, ScoutSide::away, ScoutSkill::attack, 14, ScoutQuality::positive);
    // Index 0 is the serve; the attack by their #14 is index 1.
    const QUuid attack = ws->session().state().touches.at(1).id;
    ws->editTouch(attack);
    ASSERT_TRUE(ws->touchEdit());
    EXPECT_EQ(ws->selectedTouchID(), attack);
    // The logged touch already has a side, skill, player and quality, so nothing is left to ask
    // for.
    EXPECT_EQ(ws->step(), ScoutingStep::confirm);
    // Zones alternate; 0 is no zone.
    ws->input(ScoutingInput::digit(3));
    EXPECT_EQ(ws->touchEdit()->digits, TouchEdit::Digits::player); // digits go to the number first
    // Choosing a start zone turns the digits over to the end zone. The same digit keys that gave a
    // shirt number a moment ago now give a zone.
    ws->input(ScoutingInput::startZone(4));
    EXPECT_EQ(ws->touchEdit()->digits, TouchEdit::Digits::endZone);
    ws->input(ScoutingInput::digit(5));
    EXPECT_EQ(ws->touchEdit()->choice.endZone, 5);
    // As the digits still go to a zone, 0 is refused here with a zone message and not read as part
    // of a shirt number.
    ws->input(ScoutingInput::digit(0));
    EXPECT_EQ(ws->failure(), QStringLiteral("Zone 0 doesn’t exist."));
    ws->input(ScoutingInput::skill(ScoutSkill::dig)); // no zones for a dig
    // 0 stands for no zone: changing the skill to a dig drops the 4 chosen above, and the digits
    // go back to the player.
    EXPECT_EQ(ws->touchEdit()->choice.startZone, 0);
    EXPECT_EQ(ws->touchEdit()->digits, TouchEdit::Digits::player);
    ws->input(ScoutingInput::side(ScoutSide::away)); // the same side changes nothing
    // The "3" typed at the start is still there, which shows that choosing the side already set
    // does not restart the player entry.
    EXPECT_EQ(ws->touchEdit()->jerseyDigits, "3");
    ws->input(ScoutingInput::undo()); // undo goes to the log, not the edit
    // The unconfirmed edit had not reached the log, so undo takes away the last logged action, the
    // attack itself.
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1!");
    EXPECT_FALSE(ws->touchEdit()); // its touch went with the undo
    EXPECT_EQ(ws->selectedTouchID(), std::nullopt);

    enter(*ws, ScoutSide::away, ScoutSkill::attack, 14, ScoutQuality::positive);
    // The attack was entered anew, so its id is read again; the one held in attack is gone from
    // the log.
    ws->editTouch(ws->session().state().touches.at(1).id);
    ws->input(ScoutingInput::side(ScoutSide::home));
    // Their #14 is no player of ours, so changing the side drops the player and the step goes back
    // to choosing one.
    EXPECT_EQ(ws->step(), ScoutingStep::player);
    // An own touch cannot be confirmed without a player. The refusal keeps the edit open, so the
    // next input can still supply one.
    ws->input(ScoutingInput::confirm());
    EXPECT_EQ(ws->failure(), QStringLiteral("Choose the player first."));
    ws->input(ScoutingInput::player(4));
    // An own player is stored with the member id from the roster, not only with the number.
    EXPECT_EQ(ws->pending().player, (ScoutPlayer{4, QStringLiteral("m4")}));
    ws->input(ScoutingInput::confirm());
    EXPECT_EQ(ws->failure(), std::nullopt);
    EXPECT_FALSE(ws->touchEdit());
    // The action is rewritten in its place: "Aa14+" becomes "Ah4+", with the skill and quality
    // that were not touched.
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Ah4+");
    EXPECT_EQ(stored(ws->draft()).record.actions, ws->session().actions());
}

// playerForRole is static and works only on its arguments, so no workspace is opened here.
TEST_F(WorkspaceTest, PlayerForRole) {
    // The list is in rotation order: the first player serves, and the second to fourth stand in
    // the front row.
    QList<ScoutPlayer> court;
    for (qint64 n : {1, 2, 3, 4, 5, 6})
        court.append(ScoutPlayer{n, std::nullopt});
    // 1 setter (serving), 2 outside front, 3 middle front, 4 opposite, 5 outside back, 6 middle back.
    const QMap<qint64, QString> roles{{1, "SETTER"}, {2, "OUTSIDE"}, {3, "MIDDLE"},
                                      {4, "OPPOSITE"}, {5, "OUTSIDE"}, {6, "MIDDLE"}};
    // An empty onCourt stands for the full court above, so this helper cannot ask about an empty
    // court.
    auto pick = [&](ScoutSkill skill, std::optional<ScoutPlayer> excluding = std::nullopt,
                    QList<ScoutPlayer> onCourt = {}) -> std::optional<qint64> {
        const auto p = ScoutingWorkspace::playerForRole(skill, excluding, onCourt.isEmpty() ? court : onCourt, roles);
        return p ? std::optional(p->number) : std::nullopt;
    };
    EXPECT_EQ(pick(ScoutSkill::serve), 1);
    // The row matters as well as the role: of the two outsides, reception takes #5 in the back row
    // and attack takes #2 in the front row.
    EXPECT_EQ(pick(ScoutSkill::reception), 5);
    EXPECT_EQ(pick(ScoutSkill::set), 1);
    EXPECT_EQ(pick(ScoutSkill::attack), 2);
    EXPECT_EQ(pick(ScoutSkill::block), 3);
    // With the front-row middle excluded there is no suggestion, rather than the middle in the
    // back row, #6.
    EXPECT_EQ(pick(ScoutSkill::block, ScoutPlayer{3, std::nullopt}), std::nullopt);
    EXPECT_EQ(pick(ScoutSkill::dig), std::nullopt);
    EXPECT_EQ(pick(ScoutSkill::freeball), std::nullopt);
    // An incomplete court gives no suggestion, even for a serve, where the first player is known.
    EXPECT_EQ(pick(ScoutSkill::serve, std::nullopt, court.first(5)), std::nullopt);
    // Two setters, one in the front row: that one.
    const QMap<qint64, QString> twoSetters{{1, "SETTER"}, {2, "SETTER"}};
    EXPECT_EQ(ScoutingWorkspace::playerForRole(ScoutSkill::set, std::nullopt, court, twoSetters)->number, 2);
    QList<ScoutPlayer> placeholders = court;
    placeholders[0].number = -1;
    // A negative number is a placeholder for an unknown player, so it is not suggested even in the
    // serving slot.
    EXPECT_EQ(pick(ScoutSkill::serve, std::nullopt, placeholders), std::nullopt);
}

TEST_F(WorkspaceTest, ChoicePlayersOfTheRoster) {
    ScoutRecord record = workspaceRecord();
    // The leading space is on purpose: names are not trimmed in the label, which is why "#1  Ann*"
    // below has two spaces.
    record.roster.first().firstName = QStringLiteral(" Ann");
    // A first name of spaces alone counts as missing, so the label is "#2 Berg" without a gap.
    record.roster[1].firstName = QStringLiteral("  ");
    record.roster[1].lastName = QStringLiteral("Berg");
    ScoutRosterEntry twin;
    twin.player = ScoutPlayer{3, std::nullopt};
    record.roster.append(twin); // a later entry without names removes the name
    auto ws = open(newDraft(record));
    // #3 and #8 stay off the court. They therefore come after the six on court in the list, and #3
    // appears once although the roster holds it twice.
    ws->startSet({1, 2, 4, 5, 6, 7}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
    QStringList labels;
    for (const auto& c : ws->playerChoices())
        labels.append(c.label + (c.onCourt ? "*" : ""));
    EXPECT_EQ(labels, (QStringList{"#1  Ann*", "#2 Berg*", "#4 P4*", "#5 P5*", "#6 P6*", "#7 P7*", "#3", "#8 P8"}));

    // Their #30 is not in the lineup, but a logged touch names it, so it is offered after the six
    // on court. The dig entered with 0 adds no choice "0".
    enter(*ws, ScoutSide::away, ScoutSkill::dig, 30, ScoutQuality::ok);
    enter(*ws, ScoutSide::away, ScoutSkill::dig, 0, ScoutQuality::ok);
    ws->input(ScoutingInput::side(ScoutSide::away));
    QStringList opponent;
    for (const auto& c : ws->playerChoices())
        opponent.append(c.identity() + (c.onCourt ? "*" : ""));
    EXPECT_EQ(opponent, (QStringList{"11*", "12*", "13*", "14*", "15*", "16*", "30", "none"}));
}

// One video draft goes through the whole check: finding the uncertain touches, settling a quality
// and a winner, moving a touch to the other side and removing a rally. Each part builds on the log
// the one before it left.
TEST_F(WorkspaceTest, VideoDraftCheckRallyByRally) {
    ScoutRecord record = workspaceRecord();
    record.readFromVideo = true;
    record.actions.append(ScoutingAction::startSet(lineupOf(1), lineupOf(11), ScoutSide::home));
    // Appends a touch straight to the record, so the calls must stand in the order of play. Own
    // players get a member id, and a touch with nothing guessed leaves the field unset instead of
    // storing an empty list.
    auto touch = [&](ScoutSide side, ScoutSkill skill, std::optional<qint64> player, ScoutQuality quality,
                     QList<GuessedField> guessed, qint64 time) {
        ScoutTouchInput input;
        input.id = QUuid::createUuid();
        input.side = side;
        if (player)
            input.player = ScoutPlayer{*player, side == ScoutSide::home ? std::optional(QStringLiteral("m%1").arg(*player)) : std::nullopt};
        input.skill = skill;
        input.quality = quality;
        input.videoTimeMs = time;
        if (!guessed.isEmpty())
            input.guessed = guessed;
        record.actions.append(ScoutingAction::touch(input));
        return input.id;
    };
    touch(ScoutSide::home, ScoutSkill::serve, 1, ScoutQuality::ok, {}, 10000);
    const QUuid reception = touch(ScoutSide::away, ScoutSkill::reception, 12, ScoutQuality::ok, {GuessedField::quality}, 11000);
    touch(ScoutSide::away, ScoutSkill::attack, 14, ScoutQuality::positive, {GuessedField::pointWinner}, 12500);
    // This point ends the first rally, so the serve at 20000 opens the second.
    record.actions.append(ScoutingAction::awardPoint(ScoutSide::away, std::nullopt, true));
    touch(ScoutSide::away, ScoutSkill::serve, 11, ScoutQuality::ok, {}, 20000);
    const QUuid own = touch(ScoutSide::home, ScoutSkill::reception, std::nullopt, ScoutQuality::ok, {GuessedField::player}, 21000);
    touch(ScoutSide::home, ScoutSkill::attack, 2, ScoutQuality::perfect, {}, 22000);
    auto ws = open(newDraft(record));
    ASSERT_EQ(describe(ws->session().actions()), "set Sh1! Ra12!? Aa14+? pt:a(held) Sa11! Rh!? Ah2#");
    ASSERT_TRUE(ws->isCheckingDraft());

    const auto rallies = ws->rallyChecks();
    ASSERT_EQ(rallies.size(), 2);
    EXPECT_EQ(rallies.at(0).identity(), "1.1");
    // The reception has a guessed quality and the attack a guessed point winner; the serve is
    // certain.
    EXPECT_EQ(rallies.at(0).uncertainTouchCount(), 2);
    EXPECT_EQ(rallies.at(0).videoRange(), (std::pair<qint64, qint64>{10000, 12500}));
    // The first rally needed an awarded point, while the second ends with a perfect attack, which
    // settles the point by itself.
    EXPECT_FALSE(rallies.at(0).isDecidedByLastTouch());
    EXPECT_TRUE(rallies.at(1).isDecidedByLastTouch());
    EXPECT_EQ(ws->currentRallyCheck()->identity(), "1.1");
    EXPECT_TRUE(ws->currentRallyHasGuessedWinner());
    // The own reception at 21000 has no player, and that is what stands in the way of finishing.
    EXPECT_EQ(ws->doneCheck()->kind, ScoutingWorkspace::DoneCheck::Kind::touchesWithoutPlayer);

    // The first uncertain touch: its guessed quality must be chosen; choosing it
    // confirms and moves on to the next uncertain touch.
    QList<qint64> plays;
    ws->playVideo = [&](qint64 t) { plays.append(t); };
    ws->checkRally(rallies.at(0));
    ASSERT_TRUE(ws->touchEdit());
    EXPECT_EQ(ws->touchEdit()->touchID, reception);
    // The reception does have a quality, but a guessed one, so the edit asks for it again instead
    // of going to confirm.
    EXPECT_EQ(ws->step(), ScoutingStep::quality);
    ws->input(ScoutingInput::quality(ScoutQuality::positive));
    EXPECT_EQ(ws->failure(), std::nullopt);
    ASSERT_TRUE(ws->touchEdit());
    EXPECT_NE(ws->touchEdit()->touchID, reception);
    // Playback begins 3000 ms ahead of each touch that opens: 11000 gives 8000 and 12500 gives
    // 9500.
    EXPECT_EQ(plays, (QList<qint64>{8000, 9500}));

    // Settling the winner from an agreement of the players.
    ws->bindableRallyAgreements().setValue(
        {RallyAgreement{RallyCheck::Question::winner, 11001, ScoutSide::home, std::nullopt, 3},
         RallyAgreement{RallyCheck::Question::winner, 9000, ScoutSide::away, std::nullopt, 2}});
    // The rally starts at 10000. The agreement at 9000 is 1000 ms away and still matches, while
    // the one at 11001 is 1001 ms away and does not, although more players gave it.
    EXPECT_EQ(ws->agreement(RallyCheck::Question::winner, ws->rallyChecks().at(0))->answers, 2);
    ws->closeTouchEdit();
    ws->applyRallyAgreements();
    // The agreed winner is the side that already has the point, so the point stays and only the
    // "?" on the attack goes.
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Ra12+ Aa14+ pt:a(held) Sa11! Rh!? Ah2#");

    // The own touch without a player: given to the other team it needs none.
    ws->moveTouchToOtherSide(own);
    ASSERT_TRUE(ws->touchEdit());
    EXPECT_EQ(ws->session().state().touches.at(4).side, ScoutSide::away);
    // An opponent touch may lack a player, so with the move nothing holds the scout back any more.
    EXPECT_EQ(ws->doneCheck(), std::nullopt);
    ws->closeTouchEdit();

    // Removing a rally deletes its touches.
    ws->removeRally(ws->rallyChecks().at(1));
    // Only the second rally goes; the first keeps its touches and its point.
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Ra12+ Aa14+ pt:a(held)");
    EXPECT_EQ(stored(ws->draft()).record.actions, ws->session().actions());
}

TEST_F(WorkspaceTest, LineupAtARallyIsShownAndConfirmed) {
    auto ws = started();
    ws->input(ScoutingInput::quality(ScoutQuality::perfect)); // an ace: home serves again
    ws->input(ScoutingInput::confirm());
    // The libero #7 comes in for #5 before the serve, so the court of the second rally differs
    // from the lineup that started the set.
    ws->liberoIn(ScoutSide::home, 7, 5);
    ASSERT_EQ(ws->failure(), std::nullopt);
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    ws->input(ScoutingInput::confirm());
    ASSERT_EQ(ws->failure(), std::nullopt);
    const ScoutingWorkspace::RallyCheck rally = ws->rallyChecks().last();
    const auto shown = ws->lineupState(rally);
    EXPECT_TRUE(shown.fromState);
    EXPECT_EQ(shown.numbers, (QList<std::optional<qint64>>{1, 2, 3, 4, 5, 6})); // the libero's slot given back
    EXPECT_EQ(shown.roles.value(1), "SETTER");

    // Only #1 and #2 are given a role, although #3 to #6 are in the lineup as well. The roster
    // checks below depend on that difference.
    const QMap<qint64, QString> roles{{2, "SETTER"}, {1, "OUTSIDE"}};
    ws->confirmLineup({2, 1, 3, 4, 5, 6}, roles, rally);
    ASSERT_EQ(ws->failure(), std::nullopt);
    ws->confirmLineup({2, 1, 3, 4, 5, 6}, roles, rally); // replaces, never adds
    // The confirmed lineup becomes a "rot" action just before the serve of its rally. Confirming
    // twice leaves one, and the serve stays with #1 although #2 now holds the first slot.
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1# libIn rot Sh1!");
    const ScoutRecord saved = stored(ws->draft()).record;
    EXPECT_EQ(saved.roster.at(1).position, QStringLiteral("SETTER"));
    EXPECT_EQ(saved.roster.at(2).position, std::nullopt); // in the lineup, left out of the roles
    EXPECT_EQ(saved.roster.at(6).position, QStringLiteral("LIBERO")); // outside the lineup
    // An unknown own number is refused here with the same message as at the start of a set.
    ws->confirmLineup({2, 1, 3, 4, 5, 99}, roles, rally);
    EXPECT_EQ(ws->failure(), QStringLiteral("No player of your team wears #99."));
}

TEST_F(WorkspaceTest, RallyAgreementsAreLoadedForVideoDraftsOnly) {
    int requests = 0;
    QByteArray reply = R"({"agreements":[{"question":"end","rallyStartMs":5,"endMs":null,"answers":2}]})";
    // The handler holds reply by reference, so assigning it further down changes the next answer
    // without a new route.
    transport->on("GET", kApi + "match-scout-drafts/*", [&](const HTTPRequest& r) {
        ++requests;
        EXPECT_TRUE(r.url.path().endsWith("/rally-agreements"));
        return FakeReply::text(200, reply);
    });
    auto plain = open(newDraft());
    testsupport::await(plain->refreshRallyAgreements());
    // A draft not read from video returns without asking the server at all.
    EXPECT_EQ(requests, 0);

    ScoutRecord record = workspaceRecord();
    record.readFromVideo = true;
    auto ws = open(newDraft(record));
    testsupport::await(ws->refreshRallyAgreements());
    EXPECT_EQ(requests, 1);
    ASSERT_EQ(ws->rallyAgreements().size(), 1);
    // A null end is valid and reads as absent; it does not spoil the agreement around it.
    EXPECT_EQ(ws->rallyAgreements().first().endMs, std::nullopt);
    EXPECT_EQ(ws->rallyAgreements().first().question, RallyCheck::Question::end);
    // An answer that does not decode keeps what was loaded, without a message.
    reply = R"({"agreements":[{"question":"winner"}]})";
    testsupport::await(ws->refreshRallyAgreements());
    // The second answer lacks the start and the number of answers, so it is dropped whole and the
    // agreement from the first answer stays.
    EXPECT_EQ(ws->rallyAgreements().size(), 1);
    EXPECT_EQ(ws->failure(), std::nullopt);
}
