// The trainings list and the training preview, with a scripted plan store behind the
// planner seam.
#include "DesktopFixture.h"
#include "base/DateFieldFormat.h"
#include "design/BCDateTile.h"
#include "design/BCEnvironment.h"
#include <QTest>

#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "events/desktop/DesktopEventModels.h"
#include "events/desktop/DesktopTrainingPreview.h"
#include "events/desktop/DesktopTrainingsView.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/HallClosureNoteView.h"
#include "support/ui/PageChecks.h"
#include "support/ui/TextChecks.h"

#include <QCoro/QCoroSignal>
#include <QListWidget>
#include <QScopeGuard>
#include <QMessageBox>
#include <QPushButton>

using namespace desktoptest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// A plan store whose load, save and autosave the test drives.
class ScriptedPlanner : public TrainingPlanner {
    Q_OBJECT
public:
    ScriptedPlanner(QString eventID, QList<QString>* log) : TrainingPlanner(std::move(eventID)), m_log(log) {}

    bool autosavePending = false;
    bool unsaved = false;
    bool holdSave = false;
    bool holdLoad = false;
    bool manage = true;
    QList<Block> plan;
    std::optional<QString> loadError;

    bool hasPendingAutosave() const override { return autosavePending; }
    void cancelAutosave() override {
        if (autosavePending)
            m_log->append("cancelAutosave " + eventID());
        autosavePending = false;
    }
    QCoro::Task<void> load() override {
        if (suspended() || loaded())
            co_return;
        m_log->append("load " + eventID());
        if (holdLoad)
            co_await waitUntilReleased();
        setCanManage(manage);
        setError(loadError);
        if (!loadError) {
            setBlocks(plan);
            setLoaded(true);
        }
    }
    QCoro::Task<void> saveNow() override {
        if (suspended() || !unsaved)
            co_return;
        m_log->append("save " + eventID());
        if (holdSave)
            co_await waitUntilReleased();
        if (!suspended()) {
            unsaved = false;
            m_log->append("saved " + eventID());
        }
    }
    void suspend() override {
        if (!suspended())
            m_log->append("suspend " + eventID());
        setSuspended(true);
    }
    void release() {
        holdSave = holdLoad = false;
        emit released();
    }
    void setPlanLoaded() { setLoaded(true); }

private:
    QCoro::Task<void> waitUntilReleased() {
        while (holdSave || holdLoad)
            co_await qCoro(this, &ScriptedPlanner::released);
    }
    QList<QString>* m_log;

signals:
    void released();
};

class DesktopTrainingsViewTest : public DesktopTest {
protected:
    QList<QString> log;
    QHash<QString, std::shared_ptr<ScriptedPlanner>> made;
    std::function<void(ScriptedPlanner&)> prepare = [](ScriptedPlanner&) {};
    std::unique_ptr<DesktopTrainingsView> view;

    void SetUp() override {
        DesktopTest::SetUp();
        // now: Monday 2 March 2026.
        upcoming = {dated("t-b", "2026-03-05T18:00:00Z"), dated("m", "2026-03-04T18:00:00Z", "GAME"),
                    dated("t-a", "2026-03-03T18:00:00Z")};
    }
    void TearDown() override {
        view.reset();
        settle();
        DesktopTest::TearDown();
    }
    PlannerSeam seam() {
        PlannerSeam s;
        s.makeTrainingPlanner = [this](AppStore& st, const Event& training) -> std::shared_ptr<TrainingPlanner> {
            if (!mayPlanTraining(st, training))
                return nullptr;
            auto planner = std::make_shared<ScriptedPlanner>(training.id, &log);
            prepare(*planner);
            made[training.id] = planner;
            return planner;
        };
        s.plannerView = [this](std::shared_ptr<TrainingPlanner> planner, const Event& training,
                               std::function<void()> leave, QWidget* parent) -> QWidget* {
            log << "planner " + training.id;
            auto* page = new QPushButton("Back to trainings", parent);
            page->setObjectName("fakePlanner");
            QObject::connect(page, &QPushButton::clicked, page, [planner, leave] {
                planner->suspend();
                leave();
            });
            return page;
        };
        return s;
    }
    void show() {
        view = std::make_unique<DesktopTrainingsView>(*store, seam());
        view->resize(1100, 800);
        view->show();
        settle();
    }
    bool previewFor(const QString& id) {
        settle();
        return view->preview() && view->preview()->event().id == id && view->planner() &&
               view->planner()->loaded();
    }
    QStringList listTexts() const {
        QStringList texts;
        for (int i = 0; i < view->list()->count(); ++i) {
            const QListWidgetItem* item = view->list()->item(i);
            texts << (item->text().isEmpty() ? item->data(Qt::AccessibleTextRole).toString() : item->text());
        }
        return texts;
    }
};

TEST_F(DesktopTrainingsViewTest, ListsWeeksAndPastSelectsTheSoonestAndPreviewsItsPlan) {
    pastPages[""] = page({dated("old", "2026-02-24T18:00:00Z")});
    prepare = [](ScriptedPlanner& p) {
        p.plan = {{"b1", QString("  "), QString("Serve receive"), 0, "HALF", std::nullopt, {}}, {"b2", QString("Sixes"), std::nullopt, std::nullopt, "FULL", std::nullopt, {}}};
    };
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    EXPECT_EQ(view->selection(), "t-a");
    const Qt::DayOfWeek firstDay = QLocale().firstDayOfWeek();
    const QString week = desktopevents::weekTitle(desktopevents::weekStart(listed("t-a").date, firstDay),
                                                  QDateTime::currentDateTime(), firstDay, QLocale());
    EXPECT_EQ(listTexts(), (QStringList{week, "Event t-a", "Event t-b", "Past", "Event old"}));
    // Week headers stand in from the edge, in line with the rows' date tiles (the design
    // system's), and rows keep room around them.
    const auto headers = view->list()->findChildren<QLabel*>("macTrainings-header");
    const auto tiles = view->list()->findChildren<BCDateTile*>("macTrainings-tile");
    ASSERT_EQ(headers.size(), 2);
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(headers.first()->mapTo(view->list(), QPoint(headers.first()->contentsMargins().left(), 0)).x(),
              tiles.first()->mapTo(view->list(), QPoint(0, 0)).x());
    EXPECT_GE(tiles.first()->mapTo(view->list(), QPoint(0, 0)).x(), 12);
    EXPECT_EQ(tiles.first()->size(), tiles.first()->sizeHint());
    EXPECT_GE(tiles.first()->parentWidget()->height(), tiles.first()->height() + 12);
    EXPECT_TRUE(find<QWidget>(view.get(), "macTrainings-newTraining")->isVisibleTo(view.get()));
    // A screen's creating button is drawn as every other one ("New event", "Add member"): the
    // small primary button with its plus.
    auto* create = find<BCButton>(view.get(), "macTrainings-newTraining");
    EXPECT_EQ(create->variant(), BCButton::Variant::primary);
    EXPECT_EQ(create->buttonSize(), BCButton::Size::small);

    DesktopTrainingPreview* preview = view->preview();
    auto* open = find<QAbstractButton>(preview, "openTrainingPlanner");
    const auto blockTitles = [&] {
        QStringList titles;
        for (QLabel* label : preview->findChildren<QLabel*>("macTrainingPreview-blockTitle"))
            titles << label->text();
        return titles;
    };
    // The preview shows the plan with its render after the planner has loaded it.
    ASSERT_TRUE(waitFor([&] { settle(); return open->isEnabled() && blockTitles().size() == 2; }))
        << open->text().toStdString() << " " << blockTitles().join(", ").toStdString();
    EXPECT_EQ(open->text(), "Open planner");
    EXPECT_EQ(blockTitles(), (QStringList{"1. Untitled block", "2. Sixes"}));
    const auto minutes = preview->findChildren<QLabel*>("macTrainingPreview-blockMinutes");
    ASSERT_EQ(minutes.size(), 1);
    EXPECT_EQ(minutes.first()->text(), "0 min");
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("t-a"); }));
    settle();
    EXPECT_EQ(find<QLabel>(preview, "macTrainingPreview-answers")->text(), "1 going");

    // Opening the planner hands it the same store; leaving makes a fresh one.
    QTest::mouseClick(open, Qt::LeftButton);
    settle();
    EXPECT_TRUE(view->isPlanning());
    EXPECT_TRUE(log.contains("planner t-a"));
    auto first = made["t-a"];
    QTest::mouseClick(find<QPushButton>(view.get(), "fakePlanner"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a") && view->planner().get() != first.get(); }));
    EXPECT_TRUE(first->suspended());
}

TEST_F(DesktopTrainingsViewTest, AnotherSelectionSavesTheOldPlanEvenWhenSelectedAgainMeanwhile) {
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    auto old = made["t-a"];
    old->autosavePending = true;
    old->unsaved = true;
    old->holdSave = true;
    view->select("t-b");
    settle();
    EXPECT_TRUE(find<QWidget>(view.get(), "macTrainings-loadingPlan")->isVisibleTo(view.get()));
    ASSERT_TRUE(waitFor([&] { settle(); return log.contains("save t-a"); }));
    // A newer choice cancels the waiting preview task, but not the save of the old plan.
    view->select("t-a");
    settle();
    old->release();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a") && view->planner().get() != old.get(); }));
    EXPECT_GE(log.indexOf("cancelAutosave t-a"), 0);
    EXPECT_LT(log.indexOf("cancelAutosave t-a"), log.indexOf("save t-a"));
    EXPECT_TRUE(log.contains("saved t-a"));
    EXPECT_LT(log.indexOf("saved t-a"), log.indexOf("suspend t-a"));
    EXPECT_TRUE(old->suspended());

    // Clicking nothing keeps the selection.
    view->select(std::nullopt);
    EXPECT_EQ(view->selection(), "t-a");
}

TEST_F(DesktopTrainingsViewTest, ATeamSwitchLeavesThePlannerAndSelectsTheNewTeamsTraining) {
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    view->setPlanning(true);
    settle();
    auto planner = made["t-a"];
    planner->unsaved = true;
    upcoming = {dated("u1", "2026-03-06T18:00:00Z", "TRAINING", "t2")};
    await(store->selectTeam(teamNamed("t2")));
    EXPECT_FALSE(view->isPlanning());
    EXPECT_TRUE(planner->suspended());
    ASSERT_TRUE(waitFor([&] { return previewFor("u1"); }));
    EXPECT_EQ(view->selection(), "u1");
}

// The planner's back button reads "Trainings": the title over it names the training, and
// says "Trainings" again once the list is back.
TEST_F(DesktopTrainingsViewTest, ThePlannerIsTitledWithItsTraining) {
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    EXPECT_EQ(view->property("navigationTitle").toString(), "Trainings");
    view->setPlanning(true);
    ASSERT_TRUE(view->isPlanning());
    EXPECT_EQ(view->property("navigationTitle").toString(), "Event t-a");
    view->setPlanning(false);
    EXPECT_EQ(view->property("navigationTitle").toString(), "Trainings");
}

// A page taken off the screen reads the screen's store: it goes with the screen, never
// after it, even before the loop has had a turn to delete it.
TEST_F(DesktopTrainingsViewTest, APageTakenOffTheScreenGoesWithIt) {
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    view->setPlanning(true);
    const QPointer<QWidget> plannerPage = view->findChild<QWidget*>("fakePlanner");
    ASSERT_TRUE(plannerPage);
    view->setPlanning(false);
    ASSERT_TRUE(plannerPage);
    EXPECT_EQ(plannerPage->parent(), nullptr);
    EXPECT_TRUE(plannerPage->isHidden());
    view.reset();
    EXPECT_FALSE(plannerPage);
}

TEST_F(DesktopTrainingsViewTest, LeavingTheScreenSendsTheUnsavedPlan) {
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    auto planner = made["t-a"];
    planner->unsaved = true;
    view.reset();
    ASSERT_TRUE(waitFor([&] { settle(); return planner->suspended(); }));
    EXPECT_TRUE(log.contains("saved t-a"));
}

TEST_F(DesktopTrainingsViewTest, PlayersSeeNoNewTrainingAndAViewOnlyPlan) {
    prepare = [](ScriptedPlanner& p) { p.manage = false; };
    signIn("PLAYER");
    show();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    EXPECT_FALSE(find<QWidget>(view.get(), "macTrainings-newTraining")->isVisibleTo(view.get()));
    EXPECT_EQ(find<QAbstractButton>(view->preview(), "openTrainingPlanner")->text(), "View plan");
    auto* empty = find<BCEmptyState>(view->preview(), "macTrainingPreview-empty");
    EXPECT_EQ(empty->messageLabel()->text(), QString::fromUtf8("Your coach hasn’t added a plan for this training."));
    EXPECT_EQ(pastRequests("t1"), 0);
}

TEST_F(DesktopTrainingsViewTest, APlanThatFailedToLoadOffersTryAgain) {
    prepare = [](ScriptedPlanner& p) { p.loadError = QString("The plan couldn’t load."); };
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { settle(); return view->preview() && view->preview()->findChild<QLabel*>("macTrainingPreview-planError"); }));
    EXPECT_FALSE(find<QAbstractButton>(view->preview(), "openTrainingPlanner")->isEnabled());
    made["t-a"]->loadError.reset();
    QTest::mouseClick(find<BCButton>(view->preview(), "macTrainingPreview-retryPlan"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    EXPECT_TRUE(find<QAbstractButton>(view->preview(), "openTrainingPlanner")->isEnabled());
}

TEST_F(DesktopTrainingsViewTest, ABlockCardCutsALongObjectiveToTwoLinesAndShowsItWholeAsItsToolTip) {
    const QString longer = QStringLiteral("Pass high to the setter's spot from every zone, call the ball early, "
                                          "cover the hitter and reset before the next serve comes over the net");
    prepare = [longer](ScriptedPlanner& p) {
        p.plan = {{"b1", QString("Serve receive"), longer, 20, "HALF", std::nullopt, {}}, {"b2", QString("Sixes"), QString("Win two"), 10, "FULL", std::nullopt, {}}};
    };
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    const auto objectives = view->preview()->findChildren<QLabel*>("macTrainingPreview-objective");
    ASSERT_EQ(objectives.size(), 2);
    QLabel* cut = objectives[0]->text().startsWith(QStringLiteral("Pass")) ? objectives[0] : objectives[1];
    QLabel* whole = cut == objectives[0] ? objectives[1] : objectives[0];
    ASSERT_TRUE(waitFor([&] { settle(); return cut->toolTip() == longer; }));
    EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().toStdString();
    EXPECT_TRUE(longer.startsWith(cut->text().chopped(1).trimmed()));
    // What it shows takes no more than its two lines, all of it within the label.
    const int twoLines = QFontMetrics(cut->font()).lineSpacing() * 2 + 2;
    EXPECT_LE(cut->heightForWidth(cut->width()), twoLines);
    EXPECT_TRUE(testsupport::ui::labelTextFits(cut));
    EXPECT_EQ(whole->text(), "Win two");
    EXPECT_TRUE(whole->toolTip().isEmpty());
}

// The preview beside the list in the smallest window, at the largest text size: its header,
// its facts, the session line and each block's title go one under another, so its page keeps
// to the little width it has.
TEST_F(DesktopTrainingsViewTest, ThePreviewFitsBesideTheListAtTheLargestTextSize) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    view->resize(612, 540);
    settle();
    DesktopTrainingPreview* preview = view->preview();
    EXPECT_EQ(testsupport::ui::widePages(preview).join(", ").toStdString(), "");
    auto* open = preview->findChild<QWidget*>("openTrainingPlanner");
    auto* title = preview->findChild<QWidget*>("macTrainingPreview-title");
    ASSERT_TRUE(open && title);
    EXPECT_GE(open->geometry().top(), title->geometry().bottom()) << "the planner's button under the title";
}

// Beside the list in the smallest window (the Trainings screen about 760 wide): the date,
// the hall and the answers beside "Open planner" each keep to one line, the facts to at most
// two lines.
TEST_F(DesktopTrainingsViewTest, TheHeaderFactsKeepToOneLineEachBesideTheList) {
    QJsonObject training = dated("t-a", "2026-03-03T18:00:00Z");
    training.insert("location", "Riverside Sports Hall");
    upcoming = {training, dated("t-b", "2026-03-05T18:00:00Z")};
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    view->resize(760, 560);
    DesktopTrainingPreview* preview = view->preview();
    auto* answers = preview->findChild<QLabel*>("macTrainingPreview-answers");
    ASSERT_TRUE(answers);
    ASSERT_TRUE(waitFor([&] { settle(); return answers->isVisible() && !answers->text().isEmpty(); }));
    for (const char* name : {"macTrainingPreview-date", "macTrainingPreview-location", "macTrainingPreview-answers"}) {
        auto* fact = preview->findChild<QLabel*>(name);
        ASSERT_TRUE(fact && fact->isVisible()) << name;
        const int line = QFontMetrics(fact->font()).lineSpacing();
        EXPECT_LT(fact->height(), line * 2) << name << " \"" << fact->text().toStdString() << "\" " << fact->width()
                                            << " wide";
    }
    auto* date = preview->findChild<QLabel*>("macTrainingPreview-date");
    const int line = QFontMetrics(date->font()).lineSpacing();
    auto* facts = date->parentWidget()->parentWidget();
    EXPECT_LT(facts->height(), line * 3 + 12) << "the facts in one or two lines";
}

// The hall closure banner in the preview beside the list: its message and its two buttons
// show whole and the buttons stand under the message, one under the other in the smallest
// window at the largest text size (the buttons were cut at their sides and the message lost
// its last line), and side by side again where they fit, the text size and the width changed
// while it shows.
TEST_F(DesktopTrainingsViewTest, TheHallClosureBannerShowsItsMessageAndButtonsWhole) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    QJsonObject closed = dated("t-a", "2026-03-03T18:00:00Z");
    closed["hallClosure"] = QJsonObject{{"id", "h1"}, {"place", "Riverside Sports Hall"}, {"reason", "Floor repairs"},
                                        {"startsOn", "2026-03-03"}, {"endsOn", "2026-03-03"}};
    upcoming = {closed};
    signIn("COACH");
    show();
    ASSERT_TRUE(waitFor([&] { return previewFor("t-a"); }));
    const struct {
        BC::DynamicTypeSize size;
        int width; // the view's: 600 is what the smallest window leaves it
        bool beside;
    } cases[] = {{BC::DynamicTypeSize::large, 1100, true},
                 {BC::DynamicTypeSize::accessibility5, 600, false},
                 {BC::DynamicTypeSize::large, 1100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " at " + std::to_string(c.width));
        BCEnvironment::instance().setTypeSize(c.size);
        view->resize(c.width, 540);
        settle();
        auto* banner = view->preview()->findChild<BCBanner*>("hallClosureNote");
        ASSERT_TRUE(banner);
        BCTextLabel* message = banner->messageLabel();
        EXPECT_TRUE(testsupport::ui::labelTextFits(message));
        EXPECT_EQ(testsupport::ui::cutTexts(message).join('\n').toStdString(), "");
        QList<QAbstractButton*> buttons;
        for (const char* title : {"Move…", "Cancel Training…"}) {
            auto* button = qobject_cast<QAbstractButton*>(testsupport::ui::byAccessibleName(banner, QString::fromUtf8(title)));
            ASSERT_TRUE(button) << title;
            buttons << button;
            const QRect inBanner(button->mapTo(banner, QPoint()), button->size());
            EXPECT_TRUE(banner->rect().contains(inBanner)) << title;
            EXPECT_GE(inBanner.top(), message->geometry().bottom()) << title;
            EXPECT_GE(button->width(), button->minimumSizeHint().width()) << title;
            EXPECT_GE(button->height(), button->heightForWidth(button->width())) << title;
            EXPECT_EQ(testsupport::ui::cutTexts(button).join('\n').toStdString(), "") << title;
        }
        EXPECT_EQ(buttons.at(0)->y() == buttons.at(1)->y(), c.beside);
        EXPECT_EQ(testsupport::ui::widePages(view->preview()).join(", ").toStdString(), "");
    }
}

class DesktopTrainingPreviewTest : public DesktopTrainingsViewTest {};

TEST_F(DesktopTrainingPreviewTest, OtherTimeOrPlaceWaitsForTheDetailAndCancelReportsRefusals) {
    // The listed training lies in a closed hall.
    for (QJsonObject& e : upcoming)
        if (e["id"] == "t-a")
            e.insert("hallClosure", QJsonObject{{"id", "h1"}, {"place", "Main hall"}, {"reason", "Floor works"},
                                                {"startsOn", "2026-03-03"}, {"endsOn", "2026-03-03"}});
    signIn("COACH");
    const Event training = listed("t-a");
    ASSERT_TRUE(training.hallClosure);
    auto planner = std::make_shared<ScriptedPlanner>("t-a", &log);
    planner->setPlanLoaded();
    // The detail stays away at first (the one the list brought is gone).
    failingDetails.insert("t-a");
    testsupport::await(store->loadEventDetail("t-a"));
    DesktopTrainingPreview preview(*store, training, planner, [] {});
    preview.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->detailErrors().contains("t-a"); }));

    // Cancelling before the detail is loaded is refused by the store, and says so.
    preview.confirmCancel();
    ASSERT_TRUE(preview.cancelQuestion());
    EXPECT_EQ(preview.cancelQuestion()->text(), "Cancel this training?");
    BCAlert::button(preview.cancelQuestion(), "Cancel Training")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return preview.cancelError().has_value(); }));
    // The store's own refusal text.
    ASSERT_TRUE(preview.cancelError());
    EXPECT_FALSE(preview.cancelError()->isEmpty());
    EXPECT_TRUE(find<QLabel>(&preview, "macTrainingPreview-cancelError")->isVisibleTo(&preview));

    // Another time or place: no editor until the detail is there.
    failingDetails.clear();
    preview.otherTimeOrPlace();
    EXPECT_TRUE(preview.waitsForDetailToEdit() || preview.editor());
    ASSERT_TRUE(waitFor([&] { settle(); return preview.editor() != nullptr; }));
    EXPECT_TRUE(store->details().contains("t-a"));
    EXPECT_EQ(preview.editor()->draft().eventID, "t-a");
    preview.editor()->close();
    settle();

    // With the detail loaded the cancel deletes the training and no text remains.
    transport->on("DELETE", kApi + "events/*", [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"success", true}}); });
    preview.confirmCancel();
    BCAlert::button(preview.cancelQuestion(), "Cancel Training")->click();
    EXPECT_FALSE(preview.cancelError());
    ASSERT_TRUE(waitFor([&] { settle(); return !store->details().contains("t-a"); }));
    EXPECT_FALSE(preview.cancelError());
}

// The coach moves the training shown out of its closed hall: the preview shows its new start
// and hall, and the closure's choices go with the closure.
TEST_F(DesktopTrainingPreviewTest, APreviewFollowsItsTrainingMovedOutOfTheClosedHall) {
    QJsonObject closed = dated("t-a", "2026-03-03T18:00:00Z");
    closed.insert("location", "Main hall");
    closed.insert("hallClosure", QJsonObject{{"id", "h1"}, {"place", "Main hall"}, {"reason", "Floor works"},
                                             {"startsOn", "2026-03-03"}, {"endsOn", "2026-03-03"}});
    upcoming = {closed};
    signIn("COACH");
    auto planner = std::make_shared<ScriptedPlanner>("t-a", &log);
    planner->setPlanLoaded();
    DesktopTrainingPreview preview(*store, listed("t-a"), planner, [] {});
    preview.resize(900, 700);
    preview.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->details().contains("t-a"); }));
    const auto shown = [&](const char* name) {
        const auto* label = preview.findChild<QLabel*>(name);
        return label && label->isVisibleTo(&preview) ? label->text() : QString("(not shown)");
    };
    const auto closureShown = [&] {
        const auto* note = preview.findChild<BCBanner*>("hallClosureNote");
        return note && note->isVisibleTo(&preview);
    };
    EXPECT_EQ(shown("macTrainingPreview-location"), "Main hall");
    EXPECT_TRUE(closureShown());

    QJsonObject moved = dated("t-a", "2026-03-03T20:30:00Z");
    moved.insert("location", "School Gym");
    upcoming = {moved};
    await(store->loadEvents());
    await(store->loadEventDetail("t-a"));
    const QString when = weekdayDayMonthShortTimeText(listed("t-a").date);
    ASSERT_TRUE(waitFor([&] { settle(); return shown("macTrainingPreview-date") == when; }))
        << shown("macTrainingPreview-date").toStdString();
    EXPECT_EQ(shown("macTrainingPreview-location"), "School Gym");
    EXPECT_FALSE(closureShown());
    EXPECT_EQ(preview.event().date, listed("t-a").date);
}

} // namespace

#include "DesktopTrainingsViewTest.moc"

namespace {

// A title too long for the list's width is elided and carries its whole text as its tool tip
// ("First Tean" was cut at the list's edge) at the normal text size; at the largest, where the
// list's line holds little more than a word ("First T…"), it wraps onto the lines it needs and
// the row is as tall as they are.
TEST_F(DesktopTrainingsViewTest, ALongTitleIsElidedAtTheNormalSizeAndWrapsAtTheLargest) {
    QJsonObject longOne = dated("t-long", "2026-03-03T18:00:00Z");
    longOne["title"] = QStringLiteral("First Team evening training with the whole squad and guests");
    upcoming = {longOne};
    signIn("COACH");
    const struct {
        BC::DynamicTypeSize size;
        bool wraps;
    } cases[] = {{BC::DynamicTypeSize::large, false}, {BC::DynamicTypeSize::accessibility5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.size));
        BCEnvironment::instance().setTypeSize(c.size);
        show();
        ASSERT_TRUE(waitFor([&] { return previewFor("t-long"); }));
        settle();
        QLabel* title = nullptr;
        for (auto* label : view->list()->findChildren<QLabel*>("macTrainings-title"))
            if (label->isVisible())
                title = label;
        ASSERT_TRUE(title);
        if (c.wraps) {
            EXPECT_EQ(title->text(), longOne["title"].toString());
            EXPECT_GE(title->height(), title->heightForWidth(title->width())) << "every line shows";
            EXPECT_GT(title->height(), 2 * title->fontMetrics().height()) << "on more lines than one";
        } else {
            EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
            EXPECT_EQ(title->toolTip(), longOne["title"].toString());
        }
        // Whole inside the list's viewport.
        const QRect shown(title->mapTo(view->list()->viewport(), QPoint()), title->size());
        EXPECT_TRUE(view->list()->viewport()->rect().contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " in "
            << view->list()->viewport()->width() << "x" << view->list()->viewport()->height();
        const QStringList cut = testsupport::ui::cutTexts(title);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        view.reset();
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

} // namespace
