// Where the keyboard goes on an event's screen once the response sheet or the match rating
// sheet closes.
#include "EventViewFixture.h"

#include "design/BCRSVPGroup.h"
#include "events/ui/EventDetailView.h"
#include "events/ui/ResponseControls.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

using namespace eventviewtest;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Opens a sheet from an event's answer controls with the keyboard, has the screen rebuild those
// controls underneath, then closes the sheet and checks which widget holds the focus. The rebuild
// is caused by editing the event in the store, and is noticed when a QPointer to the old controls
// turns null. Since the old buttons are gone by then, the tests look up the current ones by object
// name at every step. A focusable sidebar button stands beside the screen as the wrong place to
// land.
class EventDetailFocusTest : public EventViewTest {
protected:
    // The event the server returns. The handler reads it when asked, so a case must set it before
    // building its view.
    QJsonObject shown;
    void SetUp() override {
        EventViewTest::SetUp();
        details = [this](const HTTPRequest& r) {
            const QString path = r.url.path();
            if (path.endsWith("/attendance") || path.endsWith("/attendees"))
                return FakeReply::json(200, QJsonObject{{"attendees", QJsonArray{}}, {"noResponse", QJsonArray{}}});
            return FakeReply::json(200, detail(shown, viewerStatus));
        };
        signInAs("PLAYER");
        // Drops details held since signing in, so that a new view shows what the handler returns.
        store->setDetails({});
    }
};

// Names the focused widget in failure messages: its object name, or its accessible name when that
// is empty.
QString eventDetailFocusName(const QWidget* w) {
    if (!w)
        return QStringLiteral("(nowhere)");
    return w->objectName().isEmpty() ? w->accessibleName() : w->objectName();
}

// The screen rebuilds its answer controls while the sheet is up (the event turned into another
// kind, or moved to another team): closed, the sheet gives the keyboard to the rebuilt controls'
// same answer, never to the sidebar.
TEST_F(EventDetailFocusTest, TheResponseSheetGivesTheKeyboardBackToTheRebuiltAnswer) {
    // A case is the event's first type and the type and team it changes to. The last case keeps
    // GAME and changes only the team, so a new team alone must also cause a rebuild.
    struct Case {
        const char* name;
        const char* type;
        const char* changedType;
        const char* changedTeam;
    };
    const Case cases[] = {
        {"a match turned into a training", "GAME", "TRAINING", "t1"},
        {"a training turned into a match", "TRAINING", "GAME", "t1"},
        {"a match moved to another team", "GAME", "GAME", "t2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store and one event identifier, so the event the previous case
        // edited must not carry over.
        store->setDetails({});
        shown = event("e1", "t1", "2026-03-03T18:00:00Z", c.type);
        QWidget window;
        auto* split = new QSplitter(Qt::Horizontal, &window);
        (new QVBoxLayout(&window))->addWidget(split);
        // Added before the view, so it comes first in the window and could take the focus if the
        // closing sheet gave it to nobody.
        auto* sidebar = new QPushButton("Team");
        sidebar->setObjectName("team-switcher");
        split->addWidget(sidebar);
        auto* view = new EventDetailView(*store, "e1");
        split->addWidget(view);
        window.resize(900, 700);
        window.show();
        // Keyboard focus follows the active window, so the key press waits until this one is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const auto controls = [&] { return find<ResponseControls>(view, "response-controls"); };
        // Looks the option up afresh on each call and returns null when the controls or their
        // group are not there, as can happen halfway through a rebuild.
        const auto maybe = [&]() -> QAbstractButton* {
            ResponseControls* now = view->findChild<ResponseControls*>("response-controls");
            auto* group = now ? now->findChild<BCRSVPGroup*>("response-options") : nullptr;
            return group ? group->option(ResponseStatus::maybe) : nullptr;
        };
        // Waiting for the details load to end as well keeps a late reply from replacing the event
        // the test is about to edit.
        ASSERT_TRUE(waitFor([&] {
            settle();
            QAbstractButton* option = maybe();
            return option && option->isVisible() && option->isEnabled() && !store->loadingDetails().contains("e1");
        }));
        // A QPointer clears itself when its object is destroyed; this is how the rebuild is seen
        // below.
        QPointer<ResponseControls> before = controls();
        maybe()->setFocus();
        QTest::keyClick(maybe(), Qt::Key_Space);
        QPointer<QDialog> sheet = before->presentedSheet();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));

        // Works on a copy of the stored event, so everything but the type and team stays as
        // loaded.
        Event changed = store->details().value("e1").event;
        changed.type = c.changedType;
        changed.teamId = c.changedTeam;
        store->editDetails([&](auto& map) { map[changed.id].event = changed; });
        ASSERT_TRUE(waitFor([&] { settle(); return !before; })) << "the controls are rebuilt";
        // The sheet must outlive the controls that opened it; had it been deleted with them, this
        // pointer would be null.
        ASSERT_TRUE(sheet) << "the open sheet stays up";
        EXPECT_TRUE(sheet->isVisible());

        sheet->reject();
        EXPECT_TRUE(waitFor([&] { settle(); return maybe() && window.focusWidget() == maybe(); }))
            << eventDetailFocusName(window.focusWidget()).toStdString();
        // Counts the options the Tab key can reach. StrongFocus includes the TabFocus bit and adds
        // 1, while ClickFocus lacks it and adds 0.
        int stops = 0;
        for (ResponseStatus status : ResponseStatuses::allCases)
            stops += (controls()->answerButton(status)->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        EXPECT_EQ(stops, 1) << "the options stay one Tab stop";
        EXPECT_FALSE(controls()->draft()) << "closing the sheet ends the draft";
    }
}

// The rating sheet "Rate match" opened stays up while the screen rebuilds the answer controls
// underneath (the training turned into a match, and maybe back), and closed gives the keyboard
// to the rebuilt controls: their "Rate match" while the rating still holds the answer back,
// else their answer row; never to the sidebar.
TEST_F(EventDetailFocusTest, TheRatingSheetGivesTheKeyboardBackToTheRebuiltControls) {
    // A case lists the types the event goes through in turn, and where the keyboard lands:
    // "answer" stands for the answer row, and another value is an object name.
    struct Case {
        const char* name;
        QStringList turnsInto;
        const char* lands;
    };
    const QList<Case> cases{
        {"a training turned into a match", {"GAME"}, "answer"},
        {"a training turned into a match and back", {"GAME", "TRAINING"}, "match-rating-gate"},
    };
    // Filled in by the builder below, and cleared by itself when a dialog is deleted, so the cases
    // can share it.
    QPointer<QDialog> sheet;
    ResponseControls::setRatingSheetBuilder([&](const MatchRatingTarget&) -> QDialog* {
        auto* dialog = new QDialog;
        dialog->setObjectName("rating-sheet");
        (new QVBoxLayout(dialog))->addWidget(new QPushButton("Save", dialog));
        sheet = dialog;
        return dialog;
    });
    // The builder is static and refers to the local sheet pointer, so it must be removed before
    // that goes out of scope. The guard does so even when an ASSERT leaves the test early.
    const auto unset = qScopeGuard([] { ResponseControls::setRatingSheetBuilder({}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->setDetails({});
        // A match from the day before, still unrated and marked as blocking, makes the training
        // show "Rate match".
        PendingMatchRating pending;
        pending.event = {"m9", "U18 vs. Falcons", store->now().addDays(-1), std::nullopt, "t1"};
        pending.blocking = true;
        store->setPendingMatchRatings({pending});
        shown = event("e1", "t1", "2026-03-03T18:00:00Z", "TRAINING");
        QWidget window;
        auto* split = new QSplitter(Qt::Horizontal, &window);
        (new QVBoxLayout(&window))->addWidget(split);
        auto* sidebar = new QPushButton("Team");
        sidebar->setObjectName("team-switcher");
        split->addWidget(sidebar);
        auto* view = new EventDetailView(*store, "e1");
        split->addWidget(view);
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const auto controls = [&] { return view->findChild<ResponseControls*>("response-controls"); };
        // Null when the controls are being rebuilt or show no gate, so callers test it before use.
        const auto rate = [&]() -> QAbstractButton* {
            ResponseControls* now = controls();
            return now ? now->findChild<QAbstractButton*>("match-rating-gate") : nullptr;
        };
        ASSERT_TRUE(waitFor([&] {
            settle();
            return rate() && rate()->isVisible() && !store->loadingDetails().contains("e1");
        }));
        QPointer<ResponseControls> before = controls();
        rate()->setFocus();
        QTest::keyClick(rate(), Qt::Key_Space);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));

        // Each change waits for its own rebuild, with the old controls gone and new ones found.
        // The second case thus rebuilds twice while the sheet stays open.
        for (const QString& type : c.turnsInto) {
            QPointer<ResponseControls> last = controls();
            Event changed = store->details().value("e1").event;
            changed.type = type;
            store->editDetails([&](auto& map) { map[changed.id].event = changed; });
            ASSERT_TRUE(waitFor([&] { settle(); return !last && controls(); })) << "the controls are rebuilt";
        }
        ASSERT_FALSE(before);
        ASSERT_TRUE(sheet) << "the open sheet stays up";
        EXPECT_TRUE(sheet->isVisible());

        // Worked out anew on every poll, as the target belongs to the newest controls. After the
        // change to a match it is the not-going option; after the change back it is the gate.
        const auto expected = [&]() -> QWidget* {
            ResponseControls* now = controls();
            if (!now)
                return nullptr;
            if (QString(c.lands) == "answer")
                return now->answerButton(ResponseStatus::notGoing);
            return now->findChild<QAbstractButton*>(c.lands);
        };
        sheet->reject();
        EXPECT_TRUE(waitFor([&] {
            settle();
            return expected() && expected()->isVisible() && window.focusWidget() == expected();
        })) << eventDetailFocusName(window.focusWidget()).toStdString();
        // With the sheet closed, the rebuilt controls must not go on reporting a rating in
        // progress.
        EXPECT_FALSE(controls()->rating()) << "closing the sheet ends the rating";
    }
}

} // namespace
