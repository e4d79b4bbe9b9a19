// The list of a match's scouts, offscreen by identifier: its sections, opening (from the
// draft on disk, conflicts to the versions sheet), creating, importing, editing,
// deleting, and loads that overlap.
#include "ScoutListViewFixture.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "scouting/library/DraftJournal.h"
#include "scouting/lists/ui/MatchScoutListView.h"
#include "scouting/lists/ui/MatchScoutVersionsView.h"
#include "scouting/lists/ui/NewMatchScoutView.h"
#include "support/ui/FormChecks.h"
#include "scouting/lists/ui/ScoutListRows.h"
#include "support/ui/FileDialogDriver.h"
#include "support/ui/FocusRingChecks.h"
#include "support/ui/RowMenuChecks.h"
#include "support/ui/TextChecks.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUuid>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

using namespace listviewtest;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::waitFor;

class MatchScoutListViewTest : public ScoutListViewTest {
protected:
    std::unique_ptr<MatchScoutListView> view;

    MatchScoutListView& showList() {
        view = std::make_unique<MatchScoutListView>(*store, "e1", parts);
        view->resize(700, 900);
        view->show();
        EXPECT_TRUE(waitFor([&] { return view->overview().has_value(); }));
        testsupport::ui::settle();
        return *view;
    }

    QList<ScoutDraftRow*> draftRows() const { return view->findChildren<ScoutDraftRow*>(); }
    QList<TeamScoutRow*> teamRows() const { return view->findChildren<TeamScoutRow*>(); }
    QString failureText() const { return find<BCTextLabel>(view.get(), "scoutListFailure")->text(); }
    void TearDown() override {
        view.reset();
        ScoutListViewTest::TearDown();
    }
};

TEST_F(MatchScoutListViewTest, AnEventWithoutScoutsShowsTheButtonsAndTheSettingSection) {
    showList();
    EXPECT_TRUE(find<QWidget>(view.get(), "scoutHeader")->isVisibleTo(view.get()));
    EXPECT_EQ(find<BCTextLabel>(view.get(), "scoutEventTitle")->text(), "Lions vs Ridge Hawks");
    EXPECT_TRUE(find<BCButton>(view.get(), "scoutNew")->isVisibleTo(view.get()));
    EXPECT_TRUE(find<BCButton>(view.get(), "scoutImportAIDraft")->isVisibleTo(view.get()));
    EXPECT_FALSE(find<QWidget>(view.get(), "scoutLoading")->isVisibleTo(view.get()));
    EXPECT_FALSE(find<QWidget>(view.get(), "scoutPrivateScouts")->isVisibleTo(view.get()));
    EXPECT_FALSE(find<QWidget>(view.get(), "scoutTeamScouts")->isVisibleTo(view.get()));
    EXPECT_TRUE(find<QWidget>(view.get(), "scoutCheckingSection")->isVisibleTo(view.get()));
    EXPECT_TRUE(find<QWidget>(view.get(), "scoutVideoReviews")->isVisibleTo(view.get()));
    EXPECT_FALSE(find<QWidget>(view.get(), "scoutTeamError")->isVisibleTo(view.get()));
    EXPECT_FALSE(find<QWidget>(view.get(), "scoutUnreadableDrafts")->isVisibleTo(view.get()));
}

TEST_F(MatchScoutListViewTest, SectionsListPrivateAndTeamScoutsOnce) {
    MatchScoutDraft mine = localDraft();
    mine.remoteScoutID = QStringLiteral("s-app-1");
    mine = scouts().store().write(mine);
    published = {teamScout("s-app-1", PlayerMatch::Source::app), teamScout("s-app-2", PlayerMatch::Source::app),
                 teamScout("s-dvw", PlayerMatch::Source::dvw, {}),
                 teamScout("s-vsm", PlayerMatch::Source::vsm, {{1, 25, 20}})};
    showList();

    ASSERT_EQ(draftRows().size(), 1);
    EXPECT_EQ(draftRows()[0]->draft().id, mine.id);
    EXPECT_EQ(draftRows()[0]->symbol(), "pencil.circle");
    EXPECT_TRUE(draftRows()[0]->statusLine().startsWith(QString::fromUtf8("Saved locally · waiting to synchronize · ")));
    EXPECT_EQ(draftRows()[0]->accessibleDescription(), "Opens the scout");

    QStringList teamIDs;
    for (TeamScoutRow* row : teamRows())
        teamIDs << row->scout().id;
    EXPECT_EQ(teamIDs, (QStringList{"s-app-2", "s-dvw", "s-vsm"}));
    EXPECT_TRUE(teamRows()[0]->editButton());
    EXPECT_FALSE(teamRows()[1]->editButton());
    EXPECT_EQ(teamRows()[1]->detailLine(), QString::fromUtf8("DataVolley · no score"));
    EXPECT_EQ(teamRows()[2]->detailLine(), QString::fromUtf8("VolleyStation · 25:20"));

    // The reviews get every in-app scout, also the one a private draft stands for.
    QWidget* reviews = find<QWidget>(view.get(), "scoutVideoReviewsSection");
    EXPECT_EQ(reviews->property("scoutIDs").toStringList(), (QStringList{"s-app-1", "s-app-2"}));
}

// A scout marked done and saved for the team is listed with the team's scouts, beside its
// private row; one still being worked on (reopened, or done and not yet sent) stands in for
// the team's older copy, which stays out of the list.
TEST_F(MatchScoutListViewTest, AScoutSavedForTheTeamShowsWithTheTeamsScouts) {
    struct Row {
        MatchScoutDraft::Status status;
        QStringList listed;
    };
    for (const Row& row : {Row{MatchScoutDraft::Status::synced, {"s-app-1", "s-app-2"}},
                           Row{MatchScoutDraft::Status::queued, {"s-app-2"}},
                           Row{MatchScoutDraft::Status::draft, {"s-app-2"}}}) {
        SCOPED_TRACE(int(row.status));
        for (const MatchScoutDraft& old : scouts().store().drafts("t1", "e1"))
            scouts().store().remove(old);
        MatchScoutDraft mine = localDraft();
        mine.remoteScoutID = QStringLiteral("s-app-1");
        mine.status = row.status;
        mine = scouts().store().write(mine);
        published = {teamScout("s-app-1", PlayerMatch::Source::app), teamScout("s-app-2", PlayerMatch::Source::app)};
        showList();
        ASSERT_EQ(draftRows().size(), 1);
        EXPECT_EQ(draftRows()[0]->draft().id, mine.id);
        QStringList teamIDs;
        for (TeamScoutRow* team : teamRows())
            teamIDs << team->scout().id;
        EXPECT_EQ(teamIDs, row.listed);
    }
}

// A private scout's row says how long ago it changed, and keeps saying it truly while the
// list stays open: "now" becomes "15 minutes ago" without a reload.
TEST_F(MatchScoutListViewTest, APrivateRowsAgeMovesOnWhileTheListIsOpen) {
    const MatchScoutDraft mine = localDraft();
    QDateTime now = mine.updatedAt.addSecs(5);
    view = std::make_unique<MatchScoutListView>(*store, "e1", parts);
    view->setNow([&now] { return now; });
    view->resize(700, 900);
    view->show();
    ASSERT_TRUE(waitFor([&] { return view->overview().has_value(); }));
    ASSERT_EQ(draftRows().size(), 1);
    EXPECT_TRUE(draftRows()[0]->statusLine().endsWith(QString::fromUtf8(" · now"))) << draftRows()[0]->statusLine().toStdString();
    now = mine.updatedAt.addSecs(15 * 60 + 5);
    view->ageTimer()->setInterval(10);
    EXPECT_TRUE(waitFor([&] {
        return draftRows().size() == 1 && draftRows()[0]->statusLine().endsWith(QString::fromUtf8(" · 15 minutes ago"));
    })) << draftRows()[0]->statusLine().toStdString();
}

// A scout file that can no longer be read is set aside beside the drafts, and named with
// where it is kept; it no longer hides the server's copy of that scout, nor the match's
// other sections. Cut short, or not JSON at all.
TEST_F(MatchScoutListViewTest, ADamagedScoutFileIsSetAsideAndTheMatchShowsAsUsual) {
    for (const QByteArray& damaged : {QByteArray("{\"id\": "), QByteArray("\x00\x17garbage", 9)}) {
        SCOPED_TRACE(damaged.toStdString());
        const MatchScoutDraft good = localDraft();
        // The server keeps a copy of the damaged scout, and the team has a published one.
        const MatchScoutDraft lost = scouts().store().create("t1", "e1", libfx::scoutRecord(3), std::nullopt,
                                                             std::nullopt);
        server.make(lost.id, "t1", "e1", lost.document());
        published = {teamScout("s-app-2", PlayerMatch::Source::app)};
        const QString broken = scouts().store().fileURL(lost);
        const QDir folder = QFileInfo(broken).dir();
        {
            QFile file(broken);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }
        showList();
        QStringList shownIDs;
        for (ScoutDraftRow* row : draftRows())
            shownIDs << row->draft().id.toString();
        EXPECT_EQ(shownIDs.size(), 2);
        EXPECT_TRUE(shownIDs.contains(good.id.toString()));
        EXPECT_TRUE(shownIDs.contains(lost.id.toString())) << "the server's copy takes the damaged file's place";
        EXPECT_TRUE(find<QWidget>(view.get(), "scoutTeamScouts")->isVisibleTo(view.get()));
        EXPECT_EQ(teamRows().size(), 1);
        EXPECT_TRUE(find<QWidget>(view.get(), "scoutVideoReviews")->isVisibleTo(view.get()));
        EXPECT_FALSE(find<QWidget>(view.get(), "scoutTeamError")->isVisibleTo(view.get()));

        // Kept beside the drafts under a name that says so, the user's alone, never listed as a draft.
        const QStringList aside = folder.entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << folder.entryList(QDir::Files).join(' ').toStdString();
        EXPECT_TRUE(aside.first().startsWith(QFileInfo(broken).completeBaseName() + ".damaged-"));
        EXPECT_TRUE(aside.first().endsWith(".json"));
        const QString kept = folder.filePath(aside.first());
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), damaged);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        const QString told =
            QString::fromUtf8("A scout saved on this computer can’t be read. Its file was set aside as “") +
            aside.first() +
            QString::fromUtf8("”. The server’s copy, if there is one, shows in its place. Delete the file once you "
                              "no longer need it.");
        auto* line = find<BCTextLabel>(view.get(), "scoutUnreadableDrafts");
        EXPECT_TRUE(line->isVisibleTo(view.get()));
        EXPECT_EQ(line->text(), told);
        // Said again when the match is shown again, until the user removes the file, which
        // the line offers to show and to delete.
        showList();
        EXPECT_EQ(draftRows().size(), 2);
        EXPECT_EQ(find<BCTextLabel>(view.get(), "scoutUnreadableDrafts")->text(), told);
        QList<QUrl> shown;
        view->setOpenURL([&](const QUrl& url) { shown << url; });
        find<BCButton>(view.get(), "scoutShowSetAside")->click();
        EXPECT_EQ(shown, QList<QUrl>{QUrl::fromLocalFile(folder.absolutePath())});
        find<BCButton>(view.get(), "scoutDeleteSetAside")->click();
        auto* confirm = qobject_cast<QMessageBox*>(view->currentDialog());
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->text(), "Delete the file set aside?");
        BCAlert::button(confirm, "Cancel")->click();
        testsupport::ui::settle();
        EXPECT_TRUE(QFileInfo::exists(kept)) << "kept when the question is turned down";
        find<BCButton>(view.get(), "scoutDeleteSetAside")->click();
        confirm = qobject_cast<QMessageBox*>(view->currentDialog());
        ASSERT_TRUE(confirm);
        BCAlert::button(confirm, "Delete File")->click();
        ASSERT_TRUE(waitFor([&] {
            return !find<QWidget>(view.get(), "scoutUnreadableDrafts")->isVisibleTo(view.get());
        }));
        EXPECT_FALSE(QFileInfo::exists(kept));
        EXPECT_FALSE(find<QWidget>(view.get(), "scoutSetAsideActions")->isVisibleTo(view.get()));
        EXPECT_EQ(draftRows().size(), 2);
        // Every load of the list adopts the server's drafts as they were answered, also one
        // that ends after a later load has been shown: the folder is emptied once none of them
        // is left to write the damaged scout's copy into it. The drafts go through the store,
        // which would otherwise fold the changes it still holds back into their files.
        auto* tasks = view->findChild<BCViewTasks*>();
        ASSERT_TRUE(tasks);
        ASSERT_TRUE(waitFor([&] {
            return !tasks->isRunning(QStringLiteral("appear")) && scoutlists::listTasks().runningCount() == 0;
        }));
        view.reset();
        for (const MatchScoutDraft& draft : scouts().store().drafts("t1", "e1"))
            scouts().store().remove(draft);
        for (const QString& name : folder.entryList(QDir::Files))
            QFile::remove(folder.filePath(name));
        server.drafts.clear();
    }
}

// One damaged line in the middle of a scout's journal: the scout opens with what stands
// before it, the line says how many changes were lost, and the journal as it was is kept
// aside (the journal itself goes on from what was read) until the user deletes it.
TEST_F(MatchScoutListViewTest, ChangesLostToADamagedJournalLineAreToldAndKeptAside) {
    MatchScoutDraftStore& drafts = scouts().store();
    ASSERT_TRUE(drafts.journal());
    MatchScoutDraft draft = localDraft();
    const qsizetype first = draft.record.actions.size();
    for (int n = 0; n < 6; ++n) {
        draft.record.actions.append(ScoutingAction::awardPoint(n % 2 ? ScoutSide::home : ScoutSide::away));
        draft = drafts.write(draft);
    }
    drafts.journal()->waitForAll();
    const QString path = drafts.fileURL(draft);
    const QString journal = DraftJournal::journalPath(path);
    QFile journalFile(journal);
    ASSERT_TRUE(journalFile.open(QIODevice::ReadOnly));
    QByteArray damaged = journalFile.readAll();
    journalFile.close();
    ASSERT_EQ(damaged.count('\n'), 7) << "a header and six changes";
    // One byte of the third change.
    qsizetype at = 0;
    for (int line = 0; line < 3; ++line)
        at = damaged.indexOf('\n', at) + 1;
    damaged[at + 30] = damaged[at + 30] == 'x' ? 'y' : 'x';
    ASSERT_TRUE(journalFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    journalFile.write(damaged);
    journalFile.close();
    {   // As after a restart: the file is read from disk again.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    showList();
    ASSERT_EQ(draftRows().size(), 1);
    EXPECT_EQ(draftRows()[0]->draft().record.actions.size(), first + 2) << "the two changes before the damaged one";
    const QDir folder = QFileInfo(path).dir();
    const QStringList aside = folder.entryList({QStringLiteral("*.damaged-*.journal")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << folder.entryList(QDir::Files).join(' ').toStdString();
    QFile keptFile(folder.filePath(aside.first()));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), damaged);
    const QString told =
        QString::fromUtf8("Part of a scout saved on this computer couldn’t be read: its last 4 of 6 saved changes "
                          "are missing, so what was typed last may be gone from it. If the server has a later "
                          "version, open the scout and choose it. The part that couldn’t be read was set aside as “") +
        aside.first() + QString::fromUtf8("”.");
    EXPECT_EQ(find<BCTextLabel>(view.get(), "scoutUnreadableDrafts")->text(), told);
    EXPECT_TRUE(find<QWidget>(view.get(), "scoutSetAsideActions")->isVisibleTo(view.get()));

    // Shown again the next time, until deleted.
    showList();
    EXPECT_EQ(find<BCTextLabel>(view.get(), "scoutUnreadableDrafts")->text(), told);
    EXPECT_EQ(draftRows()[0]->draft().record.actions.size(), first + 2);
    find<BCButton>(view.get(), "scoutDeleteSetAside")->click();
    auto* confirm = qobject_cast<QMessageBox*>(view->currentDialog());
    ASSERT_TRUE(confirm);
    BCAlert::button(confirm, "Delete File")->click();
    ASSERT_TRUE(waitFor([&] { return !find<QWidget>(view.get(), "scoutUnreadableDrafts")->isVisibleTo(view.get()); }));
    EXPECT_TRUE(folder.entryList({QStringLiteral("*.damaged-*")}, QDir::Files).isEmpty());
    EXPECT_EQ(draftRows().size(), 1);
}

TEST_F(MatchScoutListViewTest, TeamScoutsThatFailShowTheirLineAndKeepThePrivateScouts) {
    localDraft();
    publishedReply = storetest::serverError(500, "Broken");
    showList();
    EXPECT_EQ(draftRows().size(), 1);
    EXPECT_TRUE(teamRows().isEmpty());
    auto* line = find<BCTextLabel>(view.get(), "scoutTeamError");
    EXPECT_TRUE(line->isVisibleTo(view.get()));
    EXPECT_TRUE(line->text().startsWith(QString::fromUtf8("The team’s scouts couldn’t load. ")));
    EXPECT_FALSE(find<QWidget>(view.get(), "scoutVideoReviews")->isVisibleTo(view.get()));
}

TEST_F(MatchScoutListViewTest, OpeningUsesTheDraftAsStoredNow) {
    const MatchScoutDraft listed = localDraft();
    showList();
    // Another window changed the scout after the list was read.
    MatchScoutDraft changed = listed;
    changed.record.actions.append(ScoutingAction::awardPoint(ScoutSide::away));
    scouts().store().write(changed);
    QTest::mouseClick(draftRows()[0], Qt::LeftButton);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].record.actions, changed.record.actions);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(view->failure());
}

TEST_F(MatchScoutListViewTest, AScoutThatDoesNotReplayShowsWhyItCannotOpen) {
    localDraft(libfx::brokenRecord());
    showList();
    QTest::mouseClick(draftRows()[0], Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(view->failure());
    EXPECT_TRUE(failureText().startsWith(QString::fromUtf8("This scout couldn’t be opened. ")));
    EXPECT_NE(failureText(), QString::fromUtf8("This scout couldn’t be opened. Please try again."));
    EXPECT_TRUE(find<BCTextLabel>(view.get(), "scoutListFailure")->isVisibleTo(view.get()));
}

TEST_F(MatchScoutListViewTest, AConflictOpensTheVersionsSheetInstead) {
    MatchScoutDraft draft = localDraft();
    PrivateMatchScout& copy = server.make(draft.id, "t1", "e1", draft.document());
    copy.hasConflicts = true;
    copy.alternatives = {server.version(draft.document(), QString("video-1"))};
    MatchScoutDraftSync sync;
    sync.server = copy;
    draft.sync = sync;
    draft.lastSyncError = QStringLiteral("Offline");
    scouts().store().write(draft);
    showList();
    EXPECT_TRUE(draftRows()[0]->statusLine().startsWith(QString::fromUtf8("Choose a version · both are kept · ")));
    QMenu* menu = view->contextMenuFor(draftRows()[0]->draft());
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("Recover saved versions…"), "Retry synchronization", "Delete scout"}));
    EXPECT_FALSE(menu->actions().last()->icon().isNull()) << "the trash symbol";
    delete menu;
    QTest::mouseClick(draftRows()[0], Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(made.isEmpty());
    auto* versions = qobject_cast<MatchScoutVersionsView*>(view->currentDialog());
    ASSERT_TRUE(versions);

    // Continuing with a version settles the conflict; that draft opens once the sheet is gone.
    int reloads = 0;
    QObject::connect(view.get(), &MatchScoutListView::overviewChanged, view.get(), [&reloads] { ++reloads; });
    QTest::mouseClick(find<BCButton>(versions, "scoutContinueAlternative"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
    EXPECT_FALSE(view->currentDialog());
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].id, draft.id);
    EXPECT_FALSE(made[0].sync->server->hasConflicts);
    EXPECT_TRUE(waitFor([&] { return reloads >= 1; })) << "the list reloads when the sheet closes";
}

// A number field whose text is no jersey number ("12,5") greys Create with the reason, so the
// player is never left out of the scout without a word; mended or emptied, Create is back.
TEST_F(MatchScoutListViewTest, ANumberThatIsNoJerseyNumberHoldsCreateBack) {
    showList();
    QTest::mouseClick(find<BCButton>(view.get(), "scoutNew"), Qt::LeftButton);
    auto* sheet = qobject_cast<NewMatchScoutView*>(view->currentDialog());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->candidates().size() == 7; }));
    testsupport::ui::settle();
    auto* create = find<BCButton>(sheet, "scoutCreate");
    QLineEdit* number = sheet->findChildren<QLineEdit*>(QStringLiteral("scoutCandidateNumber")).first();
    const QString held = number->text();
    // A text that is no number, and a number outside 1 to 99, as the team's roster says it.
    for (const char* typed : {"12,5", "12.5", "+7", "1e3", "0x10", "0", "00", "100"}) {
        SCOPED_TRACE(typed);
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, typed);
        testsupport::ui::settle();
        EXPECT_FALSE(create->isEnabled());
        EXPECT_EQ(testsupport::ui::shownRefusal(sheet, create), "Jersey number must be between 1 and 99.");
    }
    number->selectAll();
    QTest::keyClicks(number, held.isEmpty() ? QStringLiteral("42") : held);
    testsupport::ui::settle();
    EXPECT_TRUE(create->isEnabled());
    sheet->reject();
    testsupport::ui::settle();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MatchScoutListViewTest, ACreatedScoutOpensOnlyAfterTheSheetCloses) {
    showList();
    QTest::mouseClick(find<BCButton>(view.get(), "scoutNew"), Qt::LeftButton);
    auto* sheet = qobject_cast<NewMatchScoutView*>(view->currentDialog());
    ASSERT_TRUE(sheet);
    sheet->reject();
    testsupport::ui::settle();
    EXPECT_TRUE(opened.isEmpty());

    QTest::mouseClick(find<BCButton>(view.get(), "scoutNew"), Qt::LeftButton);
    sheet = qobject_cast<NewMatchScoutView*>(view->currentDialog());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->candidates().size() == 7; }));
    QTest::mouseClick(find<BCButton>(sheet, "scoutCreate"), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return opened.size() == 1; }));
    EXPECT_FALSE(view->currentDialog());
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].record.roster.size(), 6);
    EXPECT_EQ(scouts().store().drafts("t1", "e1").size(), 1);
}

TEST_F(MatchScoutListViewTest, ImportRefusesAFileWithoutSkilledTouchesAndOpensTheSheetForAGoodOne) {
    showList();
    QTemporaryDir dir;
    const auto write = [&](const QString& name, bool skill) {
        QJsonObject touch{{"setNumber", 1}, {"rallyIndex", 1}, {"touchIndex", 0}, {"side", "home"}};
        if (skill)
            touch.insert("skill", "S");
        const QJsonObject document{{"version", 1},
                                   {"ownSide", "away"},
                                   {"teams", QJsonObject{{"home", QJsonObject{{"name", "Ridge"}, {"players", QJsonArray()}}},
                                                         {"away", QJsonObject{{"name", "Lions"}, {"players", QJsonArray()}}}}},
                                   {"touches", QJsonArray{touch}}};
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(document).toJson());
        return file.fileName();
    };
    testsupport::await(view->importVideoRead(write("none.json", false)));
    EXPECT_EQ(failureText(), QString::fromUtf8("This file isn’t a Match Scout document from the scout engine."));
    EXPECT_FALSE(view->currentDialog());
    testsupport::await(view->importVideoRead(std::nullopt));
    EXPECT_TRUE(view->failure());

    testsupport::await(view->importVideoRead(write("good.json", true)));
    EXPECT_FALSE(view->failure());
    auto* sheet = qobject_cast<NewMatchScoutView*>(view->currentDialog());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(find<BCTextLabel>(sheet, "scoutVideoReadSummary")->text(), QString::fromUtf8("1 Rally · 1 Touch"));
    ASSERT_TRUE(waitFor([&] { return sheet->isLoaded() && sheet->candidates().size() == 7; }));
    // The event's title names the opponent, so the video read's name is not taken.
    EXPECT_EQ(find<QLineEdit>(sheet, "scoutOpponentName")->text(), "Ridge Hawks");

    // The same file chosen in the real chooser opens the sheet again.
    QTest::mouseClick(find<BCButton>(view.get(), "scoutImportAIDraft"), Qt::LeftButton);
    auto* chooser = qobject_cast<QFileDialog*>(view->currentDialog());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(testsupport::ui::shownFileDialog("scoutVideoReadChooser"), chooser);
    ASSERT_TRUE(testsupport::ui::chooseInFileDialog(chooser, {dir.filePath("good.json")}));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<NewMatchScoutView*>(view->currentDialog()) != nullptr; }));
    EXPECT_EQ(find<BCTextLabel>(view->currentDialog(), "scoutVideoReadSummary")->text(),
              QString::fromUtf8("1 Rally · 1 Touch"));
}

TEST_F(MatchScoutListViewTest, EditStartsOnceAndExplainsAScoutThatCannotBeEdited) {
    published = {teamScout("s-app-1", PlayerMatch::Source::app), teamScout("s-app-2", PlayerMatch::Source::app)};
    reopenReply = storetest::held(storetest::serverError(404, "NotFound"));
    showList();
    transport->requests.clear();
    QTest::mouseClick(teamRows()[0]->editButton(), Qt::LeftButton);
    EXPECT_TRUE(view->isBusy());
    EXPECT_FALSE(teamRows()[1]->editButton()->isEnabled());
    QTest::mouseClick(teamRows()[1]->editButton(), Qt::LeftButton);
    EXPECT_EQ(sentStartingWith("GET", "match-scouts/"), 1);
    transport->release();
    ASSERT_TRUE(waitFor([&] { return !view->isBusy(); }));
    ASSERT_TRUE(view->failure());
    EXPECT_TRUE(opened.isEmpty());

    // A scout without an in-app record cannot be taken back.
    QJsonObject detail = coding::encodeJson(published[0], coding::wire()).toObject();
    detail.insert("source", "dvw");
    reopenReply = FakeReply::json(200, detail);
    testsupport::await(view->edit(published[0]));
    EXPECT_EQ(failureText(), QString::fromUtf8("Only the Coach’s own in-app scouts can be edited."));
}

TEST_F(MatchScoutListViewTest, DeletingAPrivateScoutAsksFirstAndReloads) {
    localDraft();
    showList();
    ASSERT_EQ(draftRows().size(), 1);
    EXPECT_TRUE(BCAccessible::actionNames(draftRows()[0]).contains("Delete scout"));
    QMenu* menu = view->contextMenuFor(draftRows()[0]->draft());
    menu->actions().last()->trigger();
    auto* box = qobject_cast<QMessageBox*>(view->currentDialog());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Delete this scout?");
    BCAlert::button(box, "Delete scout")->click();
    ASSERT_TRUE(waitFor([&] { return draftRows().isEmpty(); }));
    EXPECT_FALSE(view->failure());
    EXPECT_TRUE(scouts().store().drafts("t1", "e1").isEmpty());
}

// The team's rows by keys, with an Edit button or without: each row takes the keyboard with its
// ring, the Menu key and Shift+F10 open its menu below it, and Return edits an in-app scout.
TEST_F(MatchScoutListViewTest, TheTeamsRowsTakeTheKeyboardAndOpenTheirMenuAtTheRow) {
    published = {teamScout("s-app-2", PlayerMatch::Source::app), teamScout("s-dvw", PlayerMatch::Source::dvw, {})};
    showList();
    ASSERT_EQ(teamRows().size(), 2);
    const struct {
        int row;
        int edits;
    } cases[] = {{0, 1}, {1, 0}};
    for (const auto& c : cases) {
        TeamScoutRow* row = teamRows()[c.row];
        EXPECT_TRUE(testsupport::ui::showsFocusRingOutside(row)) << row->scout().id.toStdString();
        for (const bool shiftF10 : {false, true}) {
            SCOPED_TRACE(row->scout().id.toStdString() + (shiftF10 ? ", Shift+F10" : ", Menu key"));
            EXPECT_TRUE(row->focusPolicy() & Qt::TabFocus) << "the row takes the keyboard";
            const auto menu = testsupport::ui::openRowMenuByKey(row, shiftF10);
            EXPECT_TRUE(testsupport::ui::opensBelowRow(menu, row));
            EXPECT_EQ(menu.items, QStringList{"Delete scout"});
        }
        int edits = 0;
        QObject::connect(row, &TeamScoutRow::editRequested, row, [&edits] { ++edits; });
        QTest::keyClick(row, Qt::Key_Return);
        EXPECT_EQ(edits, c.edits) << row->scout().id.toStdString();
    }
}

TEST_F(MatchScoutListViewTest, DeletingATeamScoutRemovesItForTheTeam) {
    published = {teamScout("s-app-2", PlayerMatch::Source::app)};
    showList();
    QMenu* menu = view->contextMenuFor(teamRows()[0]->scout());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Delete scout");
    EXPECT_FALSE(menu->actions()[0]->icon().isNull()) << "the trash symbol";
    delete menu;
    // Assistive technologies reach the same confirmation through the row's named action.
    ASSERT_TRUE(BCAccessible::performAction(teamRows()[0], "Delete scout"));
    auto* box = qobject_cast<QMessageBox*>(view->currentDialog());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QString::fromUtf8("Delete the team’s scout?"));
    BCAlert::button(box, "Delete scout")->click();
    ASSERT_TRUE(waitFor([&] { return teamRows().isEmpty(); }));
    EXPECT_EQ(sent("DELETE", "match-scouts/s-app-2"), 1);
}

TEST_F(MatchScoutListViewTest, AFailedDeletionSaysWhyAndACancelledOneSaysNothing) {
    published = {teamScout("s-app-2", PlayerMatch::Source::app)};
    // Shared with the route, which the transport keeps beyond this test's body.
    auto reply = std::make_shared<FakeReply>(storetest::serverError(500, "Broken"));
    FakeReply& deleteReply = *reply;
    transport->on("DELETE", storetest::kApi + "match-scouts/*", [reply](const HTTPRequest&) { return *reply; });
    showList();
    testsupport::await(view->deleteTeamScout(published[0]));
    ASSERT_TRUE(view->failure());
    EXPECT_TRUE(failureText().startsWith(QString::fromUtf8("The scout wasn’t deleted. ")));
    EXPECT_EQ(teamRows().size(), 1) << "the list was read again and still holds the scout";

    deleteReply = FakeReply::json(200, QJsonObject{{"success", true}});
    testsupport::await(view->deleteTeamScout(published[0]));
    EXPECT_FALSE(view->failure()) << "a deletion that worked clears the line";

    // The session ends while the request is out: the request is cancelled, which is no failure.
    deleteReply = storetest::held(FakeReply::json(200, QJsonObject{{"success", true}}));
    auto deletion = view->deleteTeamScout(published[0]);
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() >= 1; }));
    store->api().resetSession();
    transport->release();
    testsupport::await(std::move(deletion));
    EXPECT_FALSE(view->failure());
}

TEST_F(MatchScoutListViewTest, AnOlderLoadThatEndsLastDoesNotWin) {
    showList();
    published = {teamScout("old", PlayerMatch::Source::app)};
    publishedReply = storetest::held(FakeReply::json(
        200, QJsonObject{{"scouts", QJsonArray{coding::encodeJson(published[0], coding::wire())}}}));
    auto first = view->load();
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() >= 1; }));
    publishedReply.reset();
    published = {teamScout("new", PlayerMatch::Source::app)};
    testsupport::await(view->load());
    EXPECT_EQ(teamRows()[0]->scout().id, "new");
    transport->release();
    testsupport::await(std::move(first));
    testsupport::ui::settle();
    ASSERT_EQ(teamRows().size(), 1);
    EXPECT_EQ(teamRows()[0]->scout().id, "new");
}

// The lists' tasks outlive their view; one still waiting for the server when the store
// lets the scout library go (signing out, the window closing) neither keeps the library
// nor takes the server's scouts into its folder afterwards.
TEST_F(MatchScoutListViewTest, ALoadWaitingForTheServerKeepsNoScoutLibraryOnceTheStoreLetsItGo) {
    showList();
    const MatchScoutDraft elsewhere = localDraft(libfx::scoutRecord(), QStringLiteral("e2"));
    MatchScoutDraft arriving = elsewhere;
    arriving.id = QUuid::createUuid();
    arriving.eventID = QStringLiteral("e1");
    server.make(arriving.id, "t1", "e1", elsewhere.document());
    const QString arrivingFile = scouts().store().fileURL(arriving);
    server.scripted.push_back(storetest::held(server.listReply()));

    scoutlists::listTasks().keep(view->load());
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    const std::weak_ptr<MatchScoutLibrary> library = store->matchScouts();
    view.reset();
    store.reset();
    EXPECT_TRUE(library.expired()) << "a list task still holds the scout library";

    transport->release();
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 0; }));
    testsupport::ui::settle();
    EXPECT_FALSE(QFileInfo::exists(arrivingFile)) << "written after the store let the library go";
}

} // namespace

namespace {

// A redraw with the same in-app scouts keeps the reviews section, so a review it is starting
// still opens; other scouts make a new one.
TEST_F(MatchScoutListViewTest, TheReviewsSectionOutlivesARedrawWithTheSameScouts) {
    MatchScoutDraft draft = localDraft();
    published = {teamScout("s-app-1", PlayerMatch::Source::app)};
    showList();
    QPointer<QWidget> reviews = find<QWidget>(view.get(), "scoutVideoReviewsSection");
    int reloads = 0;
    QObject::connect(view.get(), &MatchScoutListView::overviewChanged, view.get(), [&reloads] { ++reloads; });
    draft = scouts().queueSave(draft);
    EXPECT_FALSE(testsupport::await(scouts().send(draft, false)));
    ASSERT_TRUE(waitFor([&] { return reloads >= 1; }));
    testsupport::ui::settle();
    EXPECT_TRUE(reviews);
    EXPECT_EQ(findAll(view.get(), "scoutVideoReviewsSection").size(), 1);

    published.append(teamScout("s-app-2", PlayerMatch::Source::app));
    testsupport::await(view->load());
    testsupport::ui::settle();
    ASSERT_EQ(findAll(view.get(), "scoutVideoReviewsSection").size(), 1);
    EXPECT_EQ(find<QWidget>(view.get(), "scoutVideoReviewsSection")->property("scoutIDs").toStringList(),
              (QStringList{"s-app-1", "s-app-2"}));
}

TEST_F(MatchScoutListViewTest, TheListReloadsWhenSendingEnds) {
    MatchScoutDraft draft = localDraft();
    showList();
    EXPECT_TRUE(draftRows()[0]->statusLine().startsWith(QString::fromUtf8("Saved locally · waiting to synchronize")));
    int reloads = 0;
    QObject::connect(view.get(), &MatchScoutListView::overviewChanged, view.get(), [&reloads] { ++reloads; });
    draft = scouts().queueSave(draft);
    EXPECT_FALSE(testsupport::await(scouts().send(draft, false)));
    ASSERT_TRUE(waitFor([&] { return reloads >= 1; }));
    testsupport::ui::settle();
    EXPECT_TRUE(draftRows()[0]->statusLine().startsWith(QString::fromUtf8("Private · synchronized on your devices")));
}

// What this computer sent is in its own drafts: the list shows them as stored, and asks the
// server nothing for a save of its own; hidden under an open scout it does nothing until it
// shows again. A scout that reached the team is the team's news: then the list loads.
TEST_F(MatchScoutListViewTest, ItsOwnSavesReloadNothing) {
    const struct {
        const char* what;
        bool hidden;
        bool published;
        int reads; // of the drafts and of the team's scouts each
    } cases[] = {
        {"a save, the list shown", false, false, 0},
        {"a save, the list under an open scout", true, false, 0},
        {"a scout saved for the team", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchScoutDraft draft = scouts().queueSave(localDraft());
        EXPECT_FALSE(testsupport::await(scouts().send(draft, false)));
        showList();
        const int drafts = sentStartingWith("GET", "events/e1/match-scout-drafts");
        const int teams = sentStartingWith("GET", "events/e1/match-scouts");
        if (c.hidden)
            view->hide();
        MatchScoutDraft changed;
        for (const MatchScoutDraft& d : scouts().store().drafts("t1", "e1"))
            if (d.id == draft.id)
                changed = d;
        changed.record.actions.append(ScoutingAction::awardPoint(ScoutSide::away));
        if (c.published)
            testsupport::await(scouts().markDone(changed));
        else
            EXPECT_FALSE(testsupport::await(scouts().send(scouts().queueSave(scouts().store().save(changed)), false)));
        testsupport::ui::settle();
        waitFor([&] { return sentStartingWith("GET", "events/e1/match-scouts") - teams >= c.reads; });
        EXPECT_EQ(sentStartingWith("GET", "events/e1/match-scout-drafts") - drafts, c.reads);
        EXPECT_EQ(sentStartingWith("GET", "events/e1/match-scouts") - teams, c.reads);
        if (!c.hidden) {
            ASSERT_TRUE(waitFor([&] {
                const auto rows = draftRows();
                return std::any_of(rows.cbegin(), rows.cend(), [&](ScoutDraftRow* row) {
                    return row->draft().id == draft.id && row->draft().record.actions == changed.record.actions;
                });
            })) << "the list shows the draft as sent";
        }
        view.reset();
        testsupport::ui::settle();
    }
}

} // namespace

namespace {

TEST_F(MatchScoutListViewTest, RetryingSendsAgainAndListsTheOutcome) {
    MatchScoutDraft draft = scouts().queueSave(localDraft());
    draft.lastSyncError = QStringLiteral("The connection was lost.");
    scouts().store().write(draft);
    showList();
    EXPECT_TRUE(draftRows()[0]->statusLine().startsWith(QString::fromUtf8("Saved locally · The connection was lost.")));
    QMenu* menu = view->contextMenuFor(draftRows()[0]->draft());
    QAction* retry = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "Retry synchronization")
            retry = action;
    ASSERT_TRUE(retry);
    retry->trigger();
    delete menu;
    ASSERT_TRUE(waitFor([&] {
        return draftRows().size() == 1 &&
               draftRows()[0]->statusLine().startsWith(QString::fromUtf8("Private · synchronized on your devices"));
    }));
    EXPECT_GE(sentStartingWith("POST", "events/e1/match-scout-drafts"), 1);
}

} // namespace

// At the largest text size in a pane as narrow as the smallest window leaves beside the
// matches: the page asks no more than the pane's width (a private scout's grown symbol goes
// above its texts), and the scout rows' texts show whole.
TEST_F(MatchScoutListViewTest, TheScoutsFitANarrowPaneAtTheLargestTextSize) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    scouts().store().write(localDraft());
    published = {teamScout("s-app-2", PlayerMatch::Source::app)};
    showList();
    view->resize(389, 900);
    testsupport::ui::settle();
    auto* area = view->findChild<QScrollArea*>();
    ASSERT_TRUE(area && area->widget());
    EXPECT_LE(area->widget()->minimumSizeHint().width(), area->viewport()->width());
    ASSERT_EQ(draftRows().size(), 1);
    for (QWidget* row : std::initializer_list<QWidget*>{draftRows()[0], teamRows().value(0)}) {
        ASSERT_TRUE(row);
        EXPECT_LE(row->width(), area->viewport()->width());
        for (QLabel* label : row->findChildren<QLabel*>())
            if (label->isVisibleTo(row)) {
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
            }
    }
}
