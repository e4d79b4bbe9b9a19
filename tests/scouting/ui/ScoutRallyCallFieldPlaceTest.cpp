// The Rally Call field under the pointer: it keeps its place when the winner question
// appears beside it, and a click on it (its text or the row around it) gives it the keys.
#include "ScoutingScreenFixture.h"

#include "scouting/rally/RallyCallField.h"
#include "scouting/voice/VoiceInput.h"

#include <QLineEdit>
#include <QPushButton>

using namespace scoutui;
using testsupport::ui::find;
using testsupport::ui::settle;

namespace {

struct FieldPlaceCase {
    const char* name;
    QSize window; // side by side, or the entry pane under the video
};

struct FieldClickCase {
    const char* name;
    // Where on the field the click lands, in the field's own coordinates.
    std::function<QPoint(const RallyCallField&)> at;
};

QRect fieldPlaceIn(const QWidget* window, const QWidget* field) {
    return QRect(field->mapTo(window, QPoint(0, 0)), field->size());
}

} // namespace

TEST_F(ScoutingScreenTest, TheRallyCallFieldKeepsItsPlaceAndTakesTheKeysWhenTheWinnerIsAsked) {
    const QList<FieldPlaceCase> places{{"side by side", QSize(1300, 800)}, {"stacked", QSize(820, 1200)}, {"smallest window", QSize(1000, 640)}, {"stacked in the smallest window", QSize(780, 600)}};
    const QList<FieldClickCase> clicks{
        {"on its text", [](const RallyCallField& f) { return f.textField()->geometry().center(); }},
        {"on its row beside the text",
         [](const RallyCallField& f) {
             return QPoint(f.textField()->geometry().right() + 3, f.textField()->geometry().center().y());
         }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        parts = ScoutingScreenParts::standard();
        show(started());
        window->resize(place.window);
        settle();
        auto* field = find<RallyCallField>(screen, "scoutRallyCallField");
        ASSERT_TRUE(field->isVisibleTo(window.get()));

        // A Rally Call that never reached the reader leaves its rally waiting for its point.
        rallyCallReplies.push_back(FakeReply::json(502, QJsonObject{{"error", "Nope"}}));
        rallyCallReplies.push_back(FakeReply::json(502, QJsonObject{{"error", "Nope"}}));
        workspace->closeRallyCall({TimedWord{"Aufschlag", 10000}, TimedWord{"mumble", 11000}});
        testsupport::await(workspace->waitForRallyCalls());
        ASSERT_TRUE(workspace->failedRallyCallAwaitingPoint());
        settle();
        const QRect before = fieldPlaceIn(window.get(), field);
        ASSERT_FALSE(before.isEmpty());
        // Where the coach aims, on the field as it stands before the question.
        QList<QPoint> aims;
        for (const auto& click : clicks)
            aims << field->mapTo(window.get(), click.at(*field));

        // The next key asks who won: the question appears, the field stays where it was.
        workspace->input(ScoutingInput::side(ScoutSide::home));
        settle();
        ASSERT_TRUE(workspace->winnerQuestion());
        ASSERT_TRUE(find<QWidget>(screen, "scoutWinnerQuestion")->isVisibleTo(window.get()));
        EXPECT_EQ(fieldPlaceIn(window.get(), field), before);

        const QString log = this->log();
        for (qsizetype i = 0; i < clicks.size(); ++i) {
            SCOPED_TRACE(clicks[i].name);
            screen->setFocus();
            field->textField()->clear();
            settle();
            const QPoint point = aims[i];
            QWidget* under = window->childAt(point);
            ASSERT_TRUE(under);
            QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(window.get(), point));
            settle();
            EXPECT_TRUE(field->textField()->hasFocus());
            // Theater's and voice's keys, then Backspace (undo among the scouting keys).
            key('t');
            key('v');
            key(Qt::Key_Backspace);
            settle();
            EXPECT_EQ(field->textField()->text(), "t");
            EXPECT_FALSE(screen->theater());
            EXPECT_EQ(screen->voice().state().kind, VoiceInput::State::Case::off);
            EXPECT_EQ(this->log(), log);
        }
        window.reset();
        workspace.reset();
        settle();
    }
}

// Answered with the pointer, the winner question goes with the button that held the keyboard:
// the keyboard goes back to the Rally Call field, where the next call is typed, or in theater
// mode (no field) to the screen's scouting keys; never on to the sidebar's team switcher.
TEST_F(ScoutingScreenTest, AfterTheWinnerIsChosenByPointerTheKeyboardStaysOnTheScout) {
    struct Case {
        const char* name;
        bool theater;
        const char* button;
    };
    const QList<Case> cases{{"beside the video, own team", false, "scoutWinnerOwn"},
                            {"beside the video, other team", false, "scoutWinnerOther"},
                            {"theater", true, "scoutWinnerOwn"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts = ScoutingScreenParts::standard();
        show(started());
        window->resize(1300, 800);
        settle();
        // Something beside the screen to take the keyboard along the focus chain.
        auto* beside = new QPushButton("Team", window.get());
        beside->show();
        if (c.theater) {
            screen->setFocus();
            key('t');
            settle();
            ASSERT_TRUE(screen->theater());
        }
        // A call that never reached the reader: its rally's winner is asked.
        rallyCallReplies.push_back(FakeReply::json(502, QJsonObject{{"error", "Nope"}}));
        rallyCallReplies.push_back(FakeReply::json(502, QJsonObject{{"error", "Nope"}}));
        workspace->closeRallyCall({TimedWord{"Aufschlag", 10000}, TimedWord{"mumble", 11000}});
        testsupport::await(workspace->waitForRallyCalls());
        workspace->input(ScoutingInput::side(ScoutSide::home));
        settle();
        ASSERT_TRUE(workspace->winnerQuestion());

        QWidget* choice = nullptr;
        for (auto* button : screen->findChildren<QWidget*>(c.button))
            if (button->isVisibleTo(window.get()))
                choice = button;
        ASSERT_TRUE(choice);
        QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, choice->rect().center());
        settle();
        ASSERT_FALSE(workspace->winnerQuestion());
        QWidget* focused = QApplication::focusWidget();
        if (c.theater) {
            EXPECT_EQ(focused, screen);
        } else {
            auto* field = find<RallyCallField>(screen, "scoutRallyCallField");
            EXPECT_EQ(focused, field->textField());
            key('s');
            EXPECT_EQ(field->textField()->text(), "s");
        }
        window.reset();
        workspace.reset();
        settle();
    }
}
