// Every free text of the coach's sheets keeps to a limit, against the development backend: a
// paste past it is cut in the field, or, where the sheet refuses it with a reason, kept and
// refused until it fits; and what the sheet then sends is what the field shows.
#include "ScoutFirstSet.h"
#include "support/devbackend/DevBackendViewTest.h"

#include "base/TypedNumber.h"
#include "design/BCCharacterLimit.h"
#include "design/BCSheet.h"
#include "events/EventDraft.h"
#include "events/TextLength.h"
#include "events/ui/AddGuestView.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/PointAwardSheet.h"
#include "api/contracts/TrainingPlayer.h"
#include "club/leagues/ui/LeagueLinkSheet.h"
#include "matches/MatchPlanContracts.h"
#include "matches/ui/MatchPlanEditSheets.h"
#include "matches/ui/StartMatchPlanSheet.h"
#include "members/DeletionPage.h"
#include "planner/data/PlannerContracts.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/store/DrillLibraryStore.h"
#include "playercards/DutyRewards.h"
#include "reports/ReportStore.h"
#include "reports/desktop/MyReportViews.h"
#include "scouting/MatchScoutDocument.h"
#include "scouting/library/MyReportsStore.h"
#include "scouting/lists/ui/NewMatchScoutView.h"
#include "scouting/ui/ScoutCorrectionSheet.h"
#include "scouting/ui/ScoutLineupText.h"
#include "scouting/ui/ScoutSetupSheet.h"
#include "scouting/ui/ScoutSubstitutionSheet.h"
#include "scouting/ui/ScoutVideoUpload.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "squad/ui/DutyRewardSheet.h"
#include "support/Await.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"
#include "video/MatchVideoBodies.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using testsupport::ui::settle;
using testsupport::ui::unlimitedFreeTexts;
using testsupport::ui::waitFor;

namespace {

// Opens one sheet after another from a table of cases, pastes an overlong text into each listed
// field, and compares what the field then shows with what reached the backend, a store or a
// callback. A case says how to open its sheet, which fields to test, what else to fill in and how
// to read back what was sent. Cases share the test's locals and build on each other: a plan
// started by one is renumbered by the next, a saved report is renamed and then shared, and a
// created scout feeds the lineup and substitution sheets. Their order therefore matters.
const QDateTime kTextLimitsNow(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC);

class TextLimitsTest : public devbackendtest::DevBackendViewTest {
protected:
    TextLimitsTest() : DevBackendViewTest(kTextLimitsNow) {}

    // The first events of the first team of this type from today on.
    QList<const Event*> nextEvents(const QString& type) const {
        QList<const Event*> found;
        const auto& world = backend->world();
        // Nothing is sorted: the result keeps the order of the world's list, and an event exactly
        // at the fixed time counts as coming.
        for (const Event& event : world.events)
            if (event.type == type && event.teamId == world.teams.first().id && event.date >= kTextLimitsNow)
                found << &event;
        return found;
    }
};

// How a field keeps to its limit.
enum class Keeps {
    cut,     // a paste past the limit is cut there
    refused, // kept whole, the sheet's button refusing it until it fits
    bounded, // a number field whose own rule takes no paste longer than the limit
};

struct LimitedField {
    QString name; // object name, accessible name, or object name of the field's holder
    qsizetype limit;
    Keeps keeps = Keeps::cut;
    // One character, so that repeating it limit times gives a text of exactly that length.
    // Different pieces tell the fields of a sheet apart, or a new value from an older one, and
    // number fields need digits.
    QString piece = QStringLiteral("w"); // what the paste repeats
};

// The line or text edit of this name, or the first inside the widget of this name.
QWidget* textLimitsField(QDialog* dialog, const QString& name) {
    const auto editable = [](QWidget* w) { return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w); };
    // Only visible widgets count. If the match is a holder, its first line edit is taken, then its
    // first text edit; a match with neither is passed over and the search goes on.
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (w->isVisible() && (w->objectName() == name || w->accessibleName() == name)) {
            if (editable(w))
                return w;
            if (auto* inner = w->findChild<QLineEdit*>())
                return inner;
            if (auto* inner = w->findChild<QPlainTextEdit*>())
                return inner;
        }
    return nullptr;
}

// Anything that is no line edit is taken for a text edit without a check, so pass only what
// textLimitsField returned.
QString textLimitsText(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    return static_cast<QPlainTextEdit*>(field)->toPlainText();
}

// Replaces what `field` holds with a paste of `text`, as a person would.
void textLimitsPaste(QWidget* field, const QString& text) {
    field->setFocus();
    // The field is emptied first, since text left in it would use up part of the limit and change
    // where the paste is cut.
    QTest::keySequence(field, QKeySequence::SelectAll);
    QTest::keyClick(field, Qt::Key_Delete);
    // Going through the clipboard and the paste key runs the field's own input handling. Setting
    // the text directly would not, for instance, make a line edit emit textEdited. The clipboard's
    // previous content is lost.
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(field, QKeySequence::Paste);
}

// An empty name means the sheet's own confirm button. Other names are compared with the object
// name and the label of the visible buttons, so a case may use either.
QAbstractButton* textLimitsButton(QDialog* dialog, const QString& name) {
    if (name.isEmpty())
        if (auto* sheet = qobject_cast<BCSheet*>(dialog))
            return sheet->confirmButton();
    for (auto* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && (button->objectName() == name || button->text() == name))
            return button;
    return nullptr;
}

} // namespace

TEST_F(TextLimitsTest, APastePastALimitNeverReachesWhatASheetSends) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const QList<const Event*> trainings = nextEvents(QStringLiteral("TRAINING"));
    const QList<const Event*> matches = nextEvents(QStringLiteral("GAME"));
    ASSERT_TRUE(!trainings.isEmpty() && !matches.isEmpty());
    const Event& training = *trainings.first();
    const Event& match = *matches.first();
    const auto& team = backend->world().teams.first();
    const TeamMember* player = nullptr;
    // There is no break, so the last active member who is not a coach is taken; the cases only
    // need one such player.
    for (const TeamMember& member : team.members)
        if (member.role != u"COACH" && member.status == u"ACTIVE")
            player = &member;
    ASSERT_TRUE(player);

    // What the sheets hand on, and what they need kept alive.
    QString sent;
    // These owners stand outside the cases because the sheets work on them after the opening
    // function has returned, and later cases use them again.
    std::unique_ptr<DesktopDrillCatalog> drills;
    std::shared_ptr<DrillLibraryStore> library;
    std::unique_ptr<SaveMyReportMenu> saveReport;
    std::shared_ptr<MyReportsStore> myReports;
    std::optional<MyReport> savedReport;
    std::unique_ptr<QWidget> reportHost;
    std::optional<MatchScoutDraft> newScout;
    std::shared_ptr<ScoutingWorkspace> scout;
    // Builds the workspace on first use from the scout that the "New match scout" case created,
    // and hands the same one to the later cases. Without a created scout or a current set it
    // returns null; the case then opens no dialog and fails at that check.
    const auto scoutWorkspace = [&]() -> ScoutingWorkspace* {
        if (!scout && newScout) {
            scout = std::make_shared<ScoutingWorkspace>(*newScout, *store->matchScouts());
            startScoutFirstSet(*scout);
        }
        return scout && scout->session().state().current ? scout.get() : nullptr;
    };
    // Reads through scout, so call it only after scoutWorkspace has returned a workspace.
    const auto opponent = [&] { return otherSide(scout->draft().record.ownSide); };
    // The written return type matters: without it the lambda would return a copy of the whole
    // world on each call.
    const auto world = [&]() -> const devbackend::DemoWorld& { return backend->world(); };
    const auto matchPlanOf = [&](const QString& eventID) {
        // Asks the server each time, so the answer is the stored plan and not what a sheet or the
        // store believes.
        return testsupport::await(store->api().get<MatchPlanContracts::Read>("events/" + eventID + "/match-plan")).plan;
    };
    // Jersey numbers typed for the candidates without one: a scout needs six.
    const auto giveNumbers = [](QDialog* dialog) {
        // The candidates arrive some time after the sheet opens, so wait for the first number
        // field before filling in any.
        ASSERT_TRUE(waitFor([&] {
            settle();
            return dialog->findChild<QLineEdit*>(QStringLiteral("scoutCandidateNumber")) != nullptr;
        }));
        int number = 30;
        for (auto* field : dialog->findChildren<QLineEdit*>(QStringLiteral("scoutCandidateNumber")))
            if (field->text().isEmpty()) {
                field->setFocus();
                // Counts up before typing, so the empty fields get 31, 32, 33 and so on, and no
                // typed number repeats. Numbers already there are left alone.
                QTest::keyClicks(field, QString::number(++number));
            }
    };
    // Two cases open this sheet. The first only tests the number field and never confirms, so it
    // is the second that sets newScout.
    const auto newScoutSheet = [&] {
        return new NewMatchScoutView(*store, match.id, std::nullopt,
                                     [&](const MatchScoutDraft& created) { newScout = created; });
    };
    const qsizetype number = TypedNumber::kLongestText;
    // A match without a plan, for the plan started here.
    const Event* unplanned = nullptr;
    // Once a match without a plan is found, the first condition stops further requests to the
    // server.
    for (const Event* game : matches)
        if (!unplanned && !matchPlanOf(game->id))
            unplanned = game;
    ASSERT_TRUE(unplanned);

    struct Case {
        const char* name;
        // Returns a new or already shown dialog; null means that an earlier case did not deliver
        // what this one needs.
        std::function<QDialog*()> open;
        QList<LimitedField> fields;
        std::function<void(QDialog*)> fill = {}; // what else the sheet needs before it sends
        // What the sheet sent, once it did, one text per field; none: nothing to send.
        std::function<QStringList()> sent = {};
        QString confirm = {}; // the sending button; "": the sheet's own
    };
    // The functions capture the test's locals by reference and run only in the loop below, so each
    // sees what the cases before it left there.
    const QList<Case> cases{
        {"Add guest", [&] { return new AddGuestView(*store, training); },
         {{"guest-name", kLongestGuestName, Keeps::refused}}, {},
         [&] {
             // The guest is recognised by the pasted letter. Until one is there the list is empty,
             // which keeps the loop below waiting.
             for (const TeamMember& member : world().teams.first().members)
                 if (member.status == u"GUEST" && member.user.name.value_or(QString()).startsWith(u'w'))
                     return QStringList{*member.user.name};
             return QStringList();
         }},
        {"New event", [&] { return EventEditorView::openNewEvent(*store, nullptr); },
         {{"event-title", EventDraft::longestTitle, Keeps::refused},
          {"event-location", EventDraft::longestLocation, Keeps::refused},
          {"event-description", EventDraft::longestDescription, Keeps::refused}},
         {},
         [&] {
             for (const Event& event : world().events)
                 if (event.title.startsWith(u'w'))
                     return QStringList{event.title, event.location.value_or(QString()),
                                        event.description.value_or(QString())};
             return QStringList();
         }},
        {"Deletion code",
         [&] {
             // This case has no function to read back what was sent, so the loop never presses the
             // button and no deletion is confirmed.
             return new ConfirmDeletionSheet(*store, QStringLiteral("Delete account"), QStringLiteral("delete your account"),
                                             [&](QString code) -> QCoro::Task<void> {
                                                 sent = code;
                                                 co_return;
                                             });
         },
         // A number field: a paste past the longest number goes no further, and is no code.
         {{"deletion-code", TypedNumber::kLongestText, Keeps::bounded, QStringLiteral("1")}},
         [&](QDialog* dialog) {
             ASSERT_TRUE(waitFor([&] { settle(); return static_cast<ConfirmDeletionSheet*>(dialog)->email().has_value(); }));
         }},
        {"Duty reward",
         [&] {
             DutyRewards::Duty duty;
             duty.id = QStringLiteral("d1");
             duty.title = QStringLiteral("Scoreboard");
             duty.at = kTextLimitsNow;
             duty.member = {player->userId, QStringLiteral("Ana")};
             return new DutyRewardSheet(duty, [&](PlayerCards::RewardKind, qint64, QString note) -> QCoro::Task<void> {
                 // The callback stands in for the server. An empty note would look like nothing
                 // sent, so it is the pasted text that ends the wait.
                 sent = note;
                 co_return;
             });
         },
         {{"duty-reward-note", DutyRewards::noteLimit}},
         [&](QDialog* dialog) { textLimitsButton(dialog, QStringLiteral("+5"))->click(); },
         [&] { return sent.isEmpty() ? QStringList() : QStringList{sent}; }, QStringLiteral("duty-reward-give")},
        {"League link", [&] {
             auto* sheet = new LeagueLinkSheet(*store);
             // Opened here already, so the loop finds it visible and does not open it again.
             sheet->open();
             return sheet;
         },
         {{"league-link-search", 100}}},
        {"New drill category",
         [&]() -> QDialog* {
             library = DrillLibraryStore::make(&store->api(), team.id, [] {});
             // The name dialog comes from this catalogue, which therefore has to be shown and kept
             // alive for as long as the dialog is used.
             drills = std::make_unique<DesktopDrillCatalog>(*store, library);
             drills->resize(900, 600);
             drills->show();
             drills->beginNewCategory();
             return drills->nameDialog();
         },
         {{"macDrillsCategoryNameField", PlannerContracts::kLongestCategoryLabel}},
         [&](QDialog*) {
             // The library of the training it plans for, as the drills screen loads it.
             const DrillLibraryStore::Training planned = std::make_pair(training, true);
             // Loaded before the paste and the confirmation; the new category is later looked up
             // in this same library.
             testsupport::await(library->load(planned));
             ASSERT_TRUE(library->loaded());
         },
         [&] {
             for (const auto& category : library->categories())
                 if (category.label.startsWith(u'w'))
                     return QStringList{category.label};
             return QStringList();
         },
         QStringLiteral("macDrillsCategoryConfirm")},
        {"Start match plan", [&] { return new StartMatchPlanSheet(*store, unplanned->id); },
         {{"matchPlanNewOpponent", MatchPlanContracts::kLongestOpponentName},
          {"matchPlanMatchNumber", MatchPlanContracts::kLongestMatchNumber}},
         [&](QDialog* dialog) {
             // The league's suggestion fills the number in once the options are loaded.
             waitFor([&] {
                 // Waiting for the suggestion first keeps it from arriving after the paste and
                 // changing the pasted number. The wait may also run out without failing the test.
                 settle();
                 QWidget* number = textLimitsField(dialog, "matchPlanMatchNumber");
                 return number && !textLimitsText(number).isEmpty();
             });
         },
         [&] {
             // Before the sheet has sent there is no plan, and the empty list keeps the loop
             // waiting.
             const std::optional<MatchPlan> plan = matchPlanOf(unplanned->id);
             return plan ? QStringList{plan->opponent.name, plan->matchNumber.value_or(QString())} : QStringList();
         },
         QStringLiteral("Start")},
        // Opened with the number the plan holds, as the plan screens open it.
        {"Match plan number",
         [&] {
             // Relies on the plan started by the case before; its number consists of the letter w.
             const std::optional<MatchPlan> plan = matchPlanOf(unplanned->id);
             return new MatchPlanNumberSheet(*store, unplanned->id, plan ? plan->matchNumber : std::nullopt);
         },
         {{"matchPlanMatchNumber", MatchPlanContracts::kLongestMatchNumber, Keeps::cut, QStringLiteral("x")}},
         [&](QDialog*) { testsupport::await(store->loadMatchPlan(unplanned->id)); },
         [&] {
             const std::optional<MatchPlan> plan = matchPlanOf(unplanned->id);
             const QString shown = plan ? plan->matchNumber.value_or(QString()) : QString();
             // The old number would also be a text that was sent, so only one beginning with x
             // proves that the change has arrived.
             return shown.startsWith(u'x') ? QStringList{shown} : QStringList();
         },
         QStringLiteral("Save")},
        {"Save as My Report",
         [&] {
             auto reports = std::make_shared<ReportStore>(team.id, &store->api(), Report::Kind::serve, nullptr);
             myReports = std::make_shared<MyReportsStore>(team.id, &store->api());
             // The callback fills savedReport, which the rename and share cases below depend on.
             saveReport = std::make_unique<SaveMyReportMenu>(*store, reports, myReports, std::nullopt,
                                                             [&](const MyReport& saved) { savedReport = saved; });
             saveReport->show();
             return saveReport->askName();
         },
         {{"myReportName", 80}}, {},
         [&] { return savedReport ? QStringList{savedReport->name} : QStringList(); },
         QStringLiteral("myReportNameConfirm")},
        {"Rename My Report",
         [&]() -> QDialog* {
             // The parent of the rename dialog is kept outside the case, since the share case uses
             // it as well.
             reportHost = std::make_unique<QWidget>();
             return savedReport ? MyReportActions::rename(*store, myReports, *savedReport, reportHost.get()) : nullptr;
         },
         {{"myReportRename", 80, Keeps::cut, QStringLiteral("r")}}, {},
         [&] {
             for (const MyReport& report : myReports->mine())
                 if (report.id == savedReport->id && report.name.startsWith(u'r'))
                     return QStringList{report.name};
             return QStringList();
         },
         QStringLiteral("myReportRenameConfirm")},
        {"Share My Report",
         [&]() -> QDialog* {
             // Needs both the saved report and the host widget made by the rename case.
             return savedReport ? MyReportActions::share(*store, myReports, *savedReport, reportHost.get()) : nullptr;
         },
         {{"myReportNote", 280}}, {},
         [&] {
             for (const MyReport& report : myReports->mine())
                 if (report.id == savedReport->id && report.sharedNote)
                     return QStringList{*report.sharedNote};
             return QStringList();
         },
         QStringLiteral("myReportNoteConfirm")},
        {"Award Team Points",
         [&] { return new PointAwardSheet(*store, training.id, TrainingPlayer{player->userId, QStringLiteral("Ana"), 0}); },
         {{"custom-team-points", number, Keeps::cut, QStringLiteral("7")}},
         [&](QDialog* dialog) {
             // The field for a custom number has to be brought up by this button before the loop
             // can look for it.
             textLimitsButton(dialog, QStringLiteral("More than 4 points"))->click();
             settle();
         }},
        {"New match scout's numbers", newScoutSheet,
         {{"scoutCandidateNumber", number, Keeps::cut, QStringLiteral("7")}},
         [&](QDialog* dialog) {
             // The number fields appear only once the candidates are loaded, and the loop looks
             // for the field without waiting.
             ASSERT_TRUE(waitFor([&] { settle(); return textLimitsField(dialog, "scoutCandidateNumber") != nullptr; }));
         }},
        {"New match scout", newScoutSheet,
         {{"scoutOwnName", kLongestScoutTeamName},
          {"scoutOpponentName", kLongestScoutTeamName, Keeps::cut, QStringLiteral("o")},
          {"scoutCompetition", kLongestScoutCompetition, Keeps::cut, QStringLiteral("c")}},
         giveNumbers,
         [&]() -> QStringList {
             if (!newScout)
                 return {};
             const ScoutRecord& record = newScout->record;
             // The sheet asks for own and opponent names while the record stores home and away. If
             // the own side is away, awayName comes first and homeName second, which matches the
             // field order; the letters w and o would reveal a swap.
             const bool home = record.ownSide == ScoutSide::home;
             return {home ? record.homeName : record.awayName, home ? record.awayName : record.homeName,
                     newScout->competition.value_or(QString())};
         },
         QStringLiteral("Create")},
        {"Opponent lineup fix",
         [&]() -> QDialog* {
             ScoutingWorkspace* ws = scoutWorkspace();
             // opponent() runs only when there is a workspace, since it reads through the same
             // scout.
             return ws ? new ScoutLineupFix(*ws, opponent()) : nullptr;
         },
         {{"Opponent " + courtPositionLabels()[0], number, Keeps::bounded, QStringLiteral("1")},
          {"Opponent " + courtPositionLabels()[1], number, Keeps::bounded, QStringLiteral("2")},
          {"Opponent " + courtPositionLabels()[2], number, Keeps::bounded, QStringLiteral("3")},
          {"Opponent " + courtPositionLabels()[3], number, Keeps::bounded, QStringLiteral("4")},
          {"Opponent " + courtPositionLabels()[4], number, Keeps::bounded, QStringLiteral("5")},
          {"Opponent " + courtPositionLabels()[5], number, Keeps::bounded, QStringLiteral("6")}}},
        {"Substitution of the opponent",
         [&]() -> QDialog* {
             ScoutingWorkspace* ws = scoutWorkspace();
             return ws ? new ScoutSubstitutionSheet(*ws) : nullptr;
         },
         {{"Comes on", number, Keeps::bounded, QStringLiteral("3")}},
         [&](QDialog* dialog) {
             // value(0) gives null on an empty list instead of reading past its end, so the next
             // line can report a missing control.
             auto* side = dialog->findChildren<ScoutSegmented*>().value(0);
             ASSERT_TRUE(side);
             // The second option switches the sheet over to the opponent; the number field tested
             // belongs to that side.
             QTest::mouseClick(side->option(1), Qt::LeftButton);
             settle();
         }},
        {"Video upload",
         [&]() -> QDialog* {
             // A job made by hand is enough, because this case only tests the field and never
             // confirms the sheet.
             MatchVideoJob job;
             job.id = QUuid::createUuid();
             job.accountID = store->bootstrap() ? store->bootstrap()->user.id : QString();
             job.teamID = team.id;
             job.eventID = match.id;
             job.createdAt = kTextLimitsNow;
             return new ScoutVideoUploadSheet(*store, job);
         },
         {{"scoutVideoCameraName", kLongestCameraLabel}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A text left by an earlier case would end the wait below before this sheet has sent
        // anything.
        sent.clear();
        // A failed ASSERT returns from the enclosing function only. Inside this lambda it ends the
        // one case, while the clean-up below and the remaining cases still run.
        [&] {
            // A sheet may close and be deleted once it has sent; the guarded pointer then turns
            // null instead of dangling.
            QPointer<QDialog> dialog = c.open();
            ASSERT_TRUE(dialog);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // Some opening functions have already shown their dialog.
            if (!dialog->isVisible())
                dialog->open();
            // Focus and the paste keys need an active window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            settle();
            // Runs before the pastes, as it may bring up the tested field or let in a late value
            // that would otherwise replace the pasted text.
            if (c.fill)
                c.fill(dialog);
            settle();
            // No other field of the sheet takes any length either.
            EXPECT_EQ(unlimitedFreeTexts(dialog), QStringList());
            QStringList shown;
            for (const LimitedField& f : c.fields) {
                SCOPED_TRACE(f.name.toStdString());
                QWidget* field = textLimitsField(dialog, f.name);
                ASSERT_TRUE(field);
                EXPECT_EQ(BCCharacterLimit::limitOf(field), f.limit);
                // Seven characters too many: with a limit of 80, 87 are pasted and a cutting field
                // has to keep exactly the first 80.
                const QString pasted = f.piece.repeated(f.limit + 7);
                textLimitsPaste(field, pasted);
                settle();
                const QString text = textLimitsText(field);
                switch (f.keeps) {
                case Keeps::cut:
                    EXPECT_EQ(text, f.piece.repeated(f.limit));
                    break;
                case Keeps::bounded:
                    // Only an upper bound, since such a field may stop earlier by its own rule or
                    // take nothing of the paste.
                    EXPECT_LE(BCCharacterLimit::count(text), f.limit);
                    break;
                case Keeps::refused: {
                    // The whole paste has to stay, so that the user can see and shorten it; the
                    // limit is enforced by the button alone.
                    EXPECT_EQ(text, pasted);
                    QAbstractButton* confirm = textLimitsButton(dialog, c.confirm);
                    ASSERT_TRUE(confirm);
                    EXPECT_FALSE(confirm->isEnabled()) << "a text past its limit goes out";
                    // Shortened to the limit, it goes.
                    textLimitsPaste(field, f.piece.repeated(f.limit));
                    settle();
                    break;
                }
                }
                // Read after the field's check, so it holds the final text, in the same order as
                // the texts read back.
                shown << textLimitsText(field);
            }
            // Cases that only test their fields end here; their dialog is closed by the loop
            // below.
            if (!c.sent)
                return;
            QAbstractButton* confirm = textLimitsButton(dialog, c.confirm);
            ASSERT_TRUE(confirm);
            // The button may become enabled only after loading or checks have finished, so it is
            // waited for and not tested at once.
            ASSERT_TRUE(waitFor([&] { settle(); return confirm->isEnabled(); })) << "the sheet does not send";
            QTest::mouseClick(confirm, Qt::LeftButton);
            EXPECT_TRUE(waitFor([&] { settle(); return !c.sent().isEmpty(); })) << "nothing was sent";
            // Compares whole lists, so a text cut again on the way, or two swapped fields, would
            // fail.
            EXPECT_EQ(c.sent(), shown);
        }();
        // Closes whatever is still open, including dialogs that a failed case or a sheet itself
        // left behind, so that the next case starts with an active window of its own.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                // The refusal to be dismissed is lifted first, because these sheets still hold
                // typed text.
                if (auto* sheet = qobject_cast<BCSheet*>(d))
                    sheet->setDismissRefused(false);
                d->done(QDialog::Rejected);
            }
        // Lets the closing and the deferred deletion run before the next sheet opens.
        settle();
    }
}
