// Rally Calls through the scouting screen's own parts: typed into the Rally Call field, pasted
// into it or heard by the voice input, read by the development backend's reader, entered by the
// workspace and listed by the touch log. Each case reads what the log's rows show and the score.
#include "RallyWorkspaceFixture.h"

#include "RallyCallReading.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyCallField.h"
#include "scouting/rally/ScoutTouchLog.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace testsupport::ui;
using namespace rallytest;
using Kind = ScoutTouchLogModel::Kind;

namespace {

// One thing the coach does: type, paste or say a call, type a touch by keyboard ("h S 1 #":
// side, skill, player, quality), give a point by keyboard ("point h"), undo.
struct RallyCallStep {
    enum class How { type, paste, hear, key, point, undo } how;
    QString text;
};

RallyCallStep typed(const char* text) {
    return {RallyCallStep::How::type, QString::fromUtf8(text)};
}
RallyCallStep pasted(QString text) {
    return {RallyCallStep::How::paste, std::move(text)};
}
RallyCallStep heard(const char* text) {
    return {RallyCallStep::How::hear, QString::fromUtf8(text)};
}
RallyCallStep keyed(const char* touch) {
    return {RallyCallStep::How::key, QString::fromUtf8(touch)};
}
RallyCallStep pointTo(const char* side) {
    return {RallyCallStep::How::point, QString::fromUtf8(side)};
}
RallyCallStep undone() {
    return {RallyCallStep::How::undo, {}};
}

struct RallyCallRowsCase {
    const char* name;
    QList<RallyCallStep> steps;
    QStringList rows; // newest first; "*": read by the test itself
    const char* score;
    std::optional<QString> failure = std::nullopt;
};

class RallyCallRowsTest : public RallyWorkspaceTest {
protected:
    std::unique_ptr<QWidget> screen;
    ScoutTouchLog* log = nullptr;
    RallyCallField* field = nullptr;
    bool holdCalls = false;

    // The field and the log go before the workspace they show.
    void TearDown() override {
        screen.reset();
        RallyWorkspaceTest::TearDown();
    }

    // The recognition route answers as the development backend does: its reader's touches, or
    // 422 with its sentence.
    void routeReader() {
        transport->on("POST", "/api/mobile/match-scout-drafts/*", [this](const HTTPRequest& request) {
            if (!request.url.path().endsWith(QStringLiteral("/rally-calls"))) {
                FakeReply held = FakeReply::json(503, QJsonObject{{"error", "Held"}});
                held.hold = true;
                return held;
            }
            QList<QString> words;
            for (const QJsonValue& word : FakeTransport::bodyObject(request).value("words").toArray())
                words.append(word.toString());
            const devbackend::RallyCallReading reading = devbackend::readRallyCall(words);
            FakeReply reply = reading.refusal
                                  ? FakeReply::json(422, QJsonObject{{"error", *reading.refusal}})
                                  : FakeReply::json(200, coding::encodeJson(reading.result, coding::wire()));
            reply.hold = holdCalls;
            return reply;
        });
    }

    void show(ScoutingWorkspace& ws) {
        routeReader();
        screen = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(screen.get());
        field = new RallyCallField(ws, screen.get());
        log = new ScoutTouchLog(ws, screen.get());
        column->addWidget(field);
        column->addWidget(log);
        screen->resize(460, 900);
        screen->show();
        settle();
    }

    void run(const RallyCallStep& step) {
        auto* text = find<QLineEdit>(field, "scoutRallyCall");
        switch (step.how) {
        case RallyCallStep::How::type:
            text->setFocus();
            QTest::keyClicks(text, step.text);
            QTest::keyClick(text, Qt::Key_Return);
            break;
        case RallyCallStep::How::paste:
            text->setFocus();
            QApplication::clipboard()->setText(step.text);
            text->paste();
            QTest::keyClick(text, Qt::Key_Return);
            break;
        case RallyCallStep::How::hear: {
            QList<TimedWord> words;
            for (const QString& word : step.text.split(u' ', Qt::SkipEmptyParts))
                words.append(TimedWord{word, 2000});
            workspace->hearWords(words);
            workspace->closeOpenRallyCall();
            break;
        }
        case RallyCallStep::How::key: {
            const QStringList parts = step.text.split(u' ');
            workspace->input(ScoutingInput::side(parts.at(0) == u"h" ? ScoutSide::home : ScoutSide::away));
            static const QHash<QString, ScoutSkill> skills{{"S", ScoutSkill::serve},
                                                           {"R", ScoutSkill::reception},
                                                           {"E", ScoutSkill::set},
                                                           {"A", ScoutSkill::attack}};
            workspace->input(ScoutingInput::skill(skills.value(parts.at(1))));
            if (parts.at(2) != u"-")
                workspace->input(ScoutingInput::player(parts.at(2).toInt()));
            static const QHash<QString, ScoutQuality> qualities{{"#", ScoutQuality::perfect},
                                                                {"+", ScoutQuality::positive},
                                                                {"!", ScoutQuality::ok},
                                                                {"-", ScoutQuality::negative},
                                                                {"=", ScoutQuality::error}};
            workspace->input(ScoutingInput::quality(qualities.value(parts.at(3))));
            workspace->input(ScoutingInput::confirm());
            break;
        }
        case RallyCallStep::How::point:
            workspace->appendPoint(step.text == u"h" ? ScoutSide::home : ScoutSide::away);
            break;
        case RallyCallStep::How::undo:
            workspace->undo();
            break;
        }
        settle();
        testsupport::await(workspace->waitForRallyCalls());
        settle();
    }

    // What the log shows, newest first: a touch row as its code and player line, a call row as
    // its words and status line as drawn.
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < log->model()->rowCount(); ++i) {
            const QModelIndex index = log->model()->index(i);
            if (index.data(ScoutTouchLogModel::KindRole).toInt() == int(Kind::touch)) {
                out << index.data().toString() + QStringLiteral(" ") +
                           log->model()->row(i).texts().playerLine;
                continue;
            }
            QWidget* widget = log->list()->indexWidget(index);
            if (!widget || !widget->isVisibleTo(log) ||
                log->list()->visualRect(index).height() < widget->height()) {
                out << QStringLiteral("(a call row not drawn)");
                continue;
            }
            auto* words = widget->findChild<BCTextLabel*>("scoutRallyCallWordsText");
            auto* status = widget->findChild<BCTextLabel*>("scoutRallyCallStatus");
            QString shown = words ? words->text() : QStringLiteral("(no words)");
            if (status && status->isVisibleTo(widget) && !status->text().isEmpty())
                shown += QStringLiteral(" | ") + status->text();
            out << shown;
        }
        return out;
    }

    void runCases(const QList<RallyCallRowsCase>& cases, bool withoutTheirLineup = false) {
        for (const RallyCallRowsCase& c : cases) {
            SCOPED_TRACE(c.name);
            if (workspace)
                workspace->close();
            screen.reset();
            workspace.reset();
            ScoutRecord record = rallyRecord();
            open({}, record, std::nullopt, MatchScoutDraft::Status::draft, false);
            QList<qint64> away{11, 12, 13, 14, 15, 16};
            if (withoutTheirLineup)
                away.clear();
            workspace->startSet({1, 2, 3, 4, 5, 6}, away, ScoutSide::home);
            show(*workspace);
            for (const RallyCallStep& step : c.steps)
                run(step);
            if (c.rows != QStringList{QStringLiteral("*")}) {
                EXPECT_EQ(rows().join(QStringLiteral("\n")).toStdString(),
                          c.rows.join(QStringLiteral("\n")).toStdString());
            }
            EXPECT_EQ(score().toStdString(), c.score);
            if (c.failure) {
                EXPECT_EQ(workspace->failure().value_or(QString()).toStdString(), c.failure->toStdString());
            }
        }
    }

    QString score() const {
        const auto& current = workspace->session().state().current;
        return current ? QStringLiteral("%1:%2").arg(current->homeScore).arg(current->awayScore)
                       : QStringLiteral("-");
    }
};

} // namespace

// Every call has its row from the moment it is entered, whatever it did: a point without a
// touch, touches taken back by undo, touches typed after it; typed, pasted or heard.
TEST_F(RallyCallRowsTest, EveryCallHasItsRowAtOnce) {
    const QList<RallyCallRowsCase> cases{
        {"a typed point only", {typed("point us")}, {"\u201cpoint us\u201d | Point to Lions"}, "1:0"},
        {"a heard point only", {heard("point them")}, {"\u201cpoint them\u201d | Point to Bears"}, "0:1"},
        {"a pasted point only", {pasted("Punkt wir")}, {"\u201cPunkt wir\u201d | Point to Lions"}, "1:0"},
        // A call that made no touch stands above the touches typed after it.
        {"a point only, then a touch by keyboard",
         {typed("point us"), keyed("h S 1 !")},
         {"\u201cpoint us\u201d | Point to Lions", "S! Lions #1"},
         "1:0"},
        {"a point only after a keyboard rally's point",
         {keyed("h S 1 !"), pointTo("h"), typed("point them")},
         {"\u201cpoint them\u201d | Point to Bears", "S! Lions #1"},
         "1:1"},
        // Touches typed after it relist only the rows above the touches kept: the point-only
        // call stays among them.
        {"a point only after a call's rally, then a touch by keyboard",
         {typed("1 serve ace"), typed("point them"), keyed("a S 11 !"), keyed("h R 2 +")},
         {"\u201cpoint them\u201d | Point to Bears", "R+ Lions #2", "S! Bears #11", "\u201c1 serve ace\u201d",
          "S# Lions #1"},
         "1:1"},
        {"two points only",
         {typed("point us"), typed("point them")},
         {"\u201cpoint them\u201d | Point to Bears", "\u201cpoint us\u201d | Point to Lions"},
         "1:1"},
        {"undo takes back the call's only touch",
         {typed("1 serve ace"), undone()},
         {"\u201c1 serve ace\u201d | Its Touch was deleted."},
         "0:0"},
    };
    runCases(cases);
}

// A call still on its way has its row at once, and keeps it as it is entered.
TEST_F(RallyCallRowsTest, APendingCallHasItsRowAtOnce) {
    open({}, rallyRecord(), std::nullopt, MatchScoutDraft::Status::draft, true);
    holdCalls = true;
    show(*workspace);
    auto* text = find<QLineEdit>(field, "scoutRallyCall");
    text->setFocus();
    QTest::keyClicks(text, "point us");
    QTest::keyClick(text, Qt::Key_Return);
    settle();
    EXPECT_EQ(rows(), (QStringList{"\u201cpoint us\u201d | Turning into Touches\u2026"}));
    holdCalls = false;
    transport->release();
    testsupport::await(workspace->waitForRallyCalls());
    settle();
    EXPECT_EQ(rows(), (QStringList{"\u201cpoint us\u201d | Point to Lions"}));
    EXPECT_EQ(score(), "1:0");
}

// A call continues the open rally as any touch does, whether a call, the keyboard or the
// remote opened it; a point word without a side takes the point the touches give.
TEST_F(RallyCallRowsTest, ACallContinuesTheOpenRally) {
    const QList<RallyCallRowsCase> cases{
        {"a call into a rally an earlier call opened",
         {typed("1 serve, them pass good, 4 set"), typed("them 14 attack zone 4 to 6 kill")},
         {"\u201cthem 14 attack zone 4 to 6 kill\u201d", "A# Bears #14",
          "\u201c1 serve them pass good 4 set\u201d", "E! Lions #4", "R+ Bears", "S! Lions #1"},
         "0:1"},
        {"a point word into a rally an earlier call opened",
         {typed("1 serve, 4 set"), typed("point us")},
         {"\u201cpoint us\u201d | Point to Lions", "\u201c1 serve 4 set\u201d", "E! Lions #4", "S! Lions #1"},
         "1:0"},
        {"a call into a rally the keyboard opened",
         {keyed("h S 1 !"), typed("them 14 attack kill")},
         {"\u201cthem 14 attack kill\u201d", "A# Bears #14", "S! Lions #1"},
         "0:1"},
        {"the field's own example",
         {typed("Aufschlag gut, Annahme Gegner schlecht, Punkt")},
         {"\u201cAufschlag gut Annahme Gegner schlecht Punkt\u201d", "R- Bears", "S+ Lions #1"},
         "1:0"},
        {"a point word after the opponent's attack",
         {typed("1 serve"), typed("Gegner 14 Angriff Punkt")},
         {"\u201cGegner 14 Angriff Punkt\u201d", "A! Bears #14", "\u201c1 serve\u201d", "S! Lions #1"},
         "0:1"},
    };
    runCases(cases);
    EXPECT_EQ(workspace->winnerQuestion(), std::nullopt);
}

// A call that can't be read is refused with its reason and gives no point: neither to the team
// that serves next nor by a question, unless the coach gives it.
TEST_F(RallyCallRowsTest, ARefusedCallGivesNoPoint) {
    // A failed call stays on top of the log, where it can be corrected.
    const QList<RallyCallRowsCase> cases{
        {"words with nothing in them",
         {typed("xyzzy blah blah"), typed("them serve error")},
         {"\u201cxyzzy blah blah\u201d | Couldn\u2019t turn into Touches. Nothing in \u201cxyzzy blah "
          "blah\u201d "
          "names a Touch or a point.",
          "\u201cthem serve error\u201d", "S= Bears"},
         "1:0"},
        {"a zone outside the court",
         {typed("serve zone 12"), typed("1 serve ace")},
         {"\u201cserve zone 12\u201d | Couldn\u2019t turn into Touches. \u201czone 12\u201d is no court "
          "zone: zones "
          "go from 1 to 9.",
          "\u201c1 serve ace\u201d", "S# Lions #1"},
         "1:0"},
        {"a player's number outside 1 to 99",
         {typed("them zero attack kill"), typed("1 serve ace")},
         {"\u201cthem zero attack kill\u201d | Couldn\u2019t turn into Touches. \u201czero\u201d is no jersey "
          "number: jersey numbers go from 1 to 99.",
          "\u201c1 serve ace\u201d", "S# Lions #1"},
         "1:0"},
        {"a point word nothing decides",
         {typed("1 serve, them pass ok, point")},
         {"\u201c1 serve them pass ok point\u201d | Couldn\u2019t turn into Touches. \u201cpoint\u201d "
          "doesn\u2019t "
          "say who won the point: \u201cpass ok\u201d gives it to neither team."},
         "0:0"},
        {"the coach gives the point after a refused call",
         {typed("xyzzy"), pointTo("a")},
         {"\u201cxyzzy\u201d | Couldn\u2019t turn into Touches. Nothing in \u201cxyzzy\u201d names a Touch "
          "or a "
          "point."},
         "0:1"},
    };
    runCases(cases);
    EXPECT_EQ(workspace->winnerQuestion(), std::nullopt);
    EXPECT_FALSE(workspace->failedRallyCallAwaitingPoint());
}

// A number the scout can't keep is left out, and the call's row says which and why; a player the
// coach named is not marked as the program's guess. One rule for both teams.
TEST_F(RallyCallRowsTest, ANumberTheScoutCantKeepIsNamedInTheRow) {
    runCases(
        {{"their number without their lineup",
          {typed("them 5 attack kill")},
          {"\u201cthem 5 attack kill\u201d | Bears #5 not kept: their lineup isn\u2019t known in this set.",
           "A# Bears"},
          "0:1"}},
        true);
    ASSERT_FALSE(touches().isEmpty());
    EXPECT_FALSE(touches().last().guessed.has_value()) << "the program guessed nothing";
    runCases(
        {{"their number outside their lineup",
          {typed("them 25 attack kill")},
          {"\u201cthem 25 attack kill\u201d | Bears #25 not kept: no such player in this scout.", "A# Bears"},
          "0:1"},
         {"our number outside the roster",
          {typed("99 serve ace")},
          {"\u201c99 serve ace\u201d | Lions #99 not kept: no such player in this scout.", "S# Lions #1"},
          "1:0"},
         {"their player of the lineup",
          {typed("them 14 attack kill")},
          {"\u201cthem 14 attack kill\u201d", "A# Bears #14"},
          "0:1"}});
    runCases({{"our player off court",
               {typed("1 serve, 7 attack kill")},
               {"\u201c1 serve 7 attack kill\u201d", "A# Lions #7", "S! Lions #1"},
               "1:0"}});
    ASSERT_FALSE(touches().isEmpty());
    EXPECT_FALSE(touches().last().guessed.has_value()) << "#7 was named, not guessed";
}

// Words are kept as every stored text is: a pasted control or text direction override keeps
// nothing of the call and says why; a call beyond the touch limit says the limit.
TEST_F(RallyCallRowsTest, WordsFollowTheStoredTextRule) {
    const QString unkept = QStringLiteral(
        "A Rally Call can\u2019t keep control characters or text direction overrides: type its words again.");
    runCases({{"a pasted override and NUL",
               {pasted(QStringLiteral("7 serve \u202Eace") + QChar(0) + QStringLiteral(" kill"))},
               {},
               "0:0",
               unkept},
              {"a pasted isolate", {pasted(QStringLiteral("1 serve ace\u2066"))}, {}, "0:0", unkept},
              {"letters of any script",
               {pasted(QStringLiteral("1 serve ace \u00e9quipe"))},
               {"\u201c1 serve ace \u00e9quipe\u201d", "S# Lions #1"},
               "1:0"}});
    ASSERT_TRUE(workspace->draft().rallyCalls.value_or(QList<RallyCall>{}).size() == 1);
    QStringList many;
    for (int i = 0; i < 666; ++i)
        many << QStringLiteral("dig");
    runCases(
        {{"within the touch limit",
          {pasted(many.mid(0, 3).join(u' '))},
          {"\u201cdig dig dig\u201d", "D! Lions, no player", "D! Lions, no player", "D! Lions, no player"},
          "0:0"}});
    runCases({{"beyond the touch limit", {pasted(many.join(u' '))}, {"*"}, "0:0"}});
    ASSERT_EQ(log->model()->rowCount(), 1);
    QWidget* row = log->list()->indexWidget(log->model()->index(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<BCTextLabel*>("scoutRallyCallStatus")->text().toStdString(),
              "Couldn\u2019t turn into Touches. 666 Touches; a Rally Call holds at most 100.");
}
