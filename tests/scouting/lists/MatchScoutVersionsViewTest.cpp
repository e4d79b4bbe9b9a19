// The saved-versions sheet: its rows from the draft's server copy, the review-copy label,
// continuing (handed on only without conflicts or sync errors), discarding after a
// confirmation, and failures.
#include "ScoutListViewFixture.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCTextLabel.h"
#include "scouting/lists/ui/MatchScoutVersionsView.h"

#include <QRegularExpression>
#include <QTest>

namespace {

using namespace listviewtest;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::waitFor;

// Drives the sheet through real button clicks against the fixture's scripted server. A test builds
// a draft, passes it to showSheet, finds widgets by object name and then checks what the sheet
// shows, what it handed on and which calls reached the server.
class MatchScoutVersionsViewTest : public ScoutListViewTest {
protected:
    std::unique_ptr<MatchScoutVersionsView> sheet;
    // Filled by the callback that showSheet gives the sheet, so an empty list after an action
    // means the sheet kept the draft to itself.
    QList<MatchScoutDraft> continued;

    // A synchronised draft whose server copy holds `alternatives` more versions.
    MatchScoutDraft conflicted(int alternatives, bool conflicts = true) {
        MatchScoutDraft draft = localDraft();
        // The reference lets the lines below change the server's own record, so a later continue
        // or discard works on the same versions that the draft shows.
        PrivateMatchScout& copy = server.make(draft.id, "t1", "e1", draft.document());
        // The flag is set apart from the number of alternatives: conflicted(0, false) gives one
        // version at peace, conflicted(2) gives three versions in conflict.
        copy.hasConflicts = conflicts;
        for (int i = 0; i < alternatives; ++i)
            copy.alternatives.append(server.version(draft.document(), std::nullopt));
        MatchScoutDraftSync sync;
        // The draft gets its own copy of the record, so later changes to the draft's side do not
        // reach the server.
        sync.server = copy;
        draft.sync = sync;
        return scouts().store().write(draft);
    }

    MatchScoutVersionsView& showSheet(const MatchScoutDraft& draft) {
        // The new sheet is built before the assignment destroys an old one. Tests that show
        // several sheets therefore reset the pointer first, so that two never exist together.
        sheet = std::make_unique<MatchScoutVersionsView>(*store, draft,
                                                         [this](const MatchScoutDraft& d) { continued.append(d); });
        sheet->open();
        testsupport::ui::settle();
        return *sheet;
    }
    QString explanation() const { return find<BCTextLabel>(sheet.get(), "scoutVersionsExplanation")->text(); }
    void TearDown() override {
        // The sheet was built on the fixture's store and would otherwise live until the fixture's
        // members are destroyed, after the base teardown has run.
        sheet.reset();
        ScoutListViewTest::TearDown();
    }
};

TEST_F(MatchScoutVersionsViewTest, WithoutAServerCopyOnlyTheExplanationShows) {
    showSheet(localDraft());
    EXPECT_EQ(explanation(), "Saved alternatives remain here. Continuing one keeps the other version.");
    EXPECT_TRUE(findAll(sheet.get(), "scoutContinue").isEmpty());
}

TEST_F(MatchScoutVersionsViewTest, RowsFollowTheServerCopy) {
    showSheet(conflicted(0, false));
    // A single version without conflict reads the same as a draft with no server copy at all; the
    // text about devices appears for conflicts.
    EXPECT_EQ(explanation(), "Saved alternatives remain here. Continuing one keeps the other version.");
    EXPECT_EQ(findAll(sheet.get(), "scoutContinueActive").size(), 1);
    EXPECT_TRUE(findAll(sheet.get(), "scoutDiscardAlternative").isEmpty());
    sheet.reset();

    showSheet(conflicted(2));
    EXPECT_TRUE(explanation().startsWith("One device saved different versions.")) << explanation().toStdString();
    EXPECT_EQ(findAll(sheet.get(), "scoutContinueAlternative").size(), 2);
    // Three versions but two discard buttons: the active version can be continued, not discarded.
    EXPECT_EQ(findAll(sheet.get(), "scoutDiscardAlternative").size(), 2);
    const QList<QWidget*> summaries = findAll(sheet.get(), "scoutVersionSummary");
    // One active version plus two alternatives. The assertion stops the test before the list is
    // indexed.
    ASSERT_EQ(summaries.size(), 3);
    EXPECT_EQ(qobject_cast<QLabel*>(summaries[0])->text(), QString::fromUtf8("0 Touches · Home vs Away"));
    EXPECT_EQ(qobject_cast<QLabel*>(findAll(sheet.get(), "scoutVersionDevice")[0])->text(), "Mac");
}

// Who saved the versions, as the sheet says it: several devices, another device alone, or this
// computer alone; a version of this computer is "This computer", another keeps its name.
TEST_F(MatchScoutVersionsViewTest, TheExplanationAndRowsNameTheDevicesThatSaved) {
    const QString here = scouts().store().sourceDevice().id;
    struct Case {
        QList<QString> devices; // the active version's, then the alternatives'
        const char* explained;
        // Expected row labels, in the same order as the devices: active version first.
        QList<const char*> names;
    } const cases[] = {
        {{"other", "other"}, "One device saved different versions.", {"Mac", "Mac"}},
        {{here, here}, "This computer saved different versions.", {"This computer", "This computer"}},
        {{here, "other"}, "Your devices saved different versions.", {"This computer", "Mac"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.explained);
        // The first device belongs to the active version, so two devices need one alternative.
        MatchScoutDraft draft = conflicted(int(c.devices.size()) - 1);
        // Each version is named "Mac", even those saved here. "This computer" can therefore come
        // only from matching the device id, not from the name.
        draft.sync->server->activeVersion.sourceDevice = {c.devices.first(), QStringLiteral("Mac")};
        for (int i = 1; i < c.devices.size(); ++i)
            draft.sync->server->alternatives[i - 1].sourceDevice = {c.devices.at(i), QStringLiteral("Mac")};
        // The devices were changed after conflicted had stored the draft, so it is written again
        // before it is shown.
        showSheet(scouts().store().write(draft));
        EXPECT_TRUE(explanation().startsWith(QString::fromLatin1(c.explained))) << explanation().toStdString();
        const QList<QWidget*> rows = findAll(sheet.get(), "scoutVersionDevice");
        // The loop below reads both lists by the same index, so unequal sizes must end the test
        // here.
        ASSERT_EQ(rows.size(), c.names.size());
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_EQ(qobject_cast<QLabel*>(rows[i])->text(), QString::fromLatin1(c.names.at(i)));
        sheet.reset();
    }
}

TEST_F(MatchScoutVersionsViewTest, TheSavedTimeIsAnAbbreviatedDateWithItsTime) {
    // A default-constructed QLocale is the current default. It is kept because setDefault changes
    // the whole process and would leak into later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    showSheet(conflicted(0, false));
    // Saved on 2026-03-01 at 10:00 UTC.
    const QString saved = qobject_cast<QLabel*>(findAll(sheet.get(), "scoutVersionSaved")[0])->text();
    EXPECT_TRUE(saved.contains("Mar") && saved.contains("2026")) << saved.toStdString();
    // Only the shape of a time is required, so "10:00" and "5:00 AM" both pass.
    EXPECT_TRUE(saved.contains(QRegularExpression("\\d:\\d\\d"))) << saved.toStdString();
    QLocale::setDefault(before);
}

TEST_F(MatchScoutVersionsViewTest, ReviewCopyLabelAndSetLineFollowTheVersion) {
    // The label needs a video and a status other than exactly "READY". A missing status or
    // lower-case "ready" still shows it, while "PENDING" without a video does not.
    struct Row {
        std::optional<QString> video;
        std::optional<QString> status;
        bool label;
    };
    const Row rows[] = {{std::nullopt, std::nullopt, false}, {std::nullopt, QString("PENDING"), false},
                        {QString("v1"), QString("READY"), false}, {QString("v1"), std::nullopt, true},
                        {QString("v1"), QString("ready"), true}};
    for (const Row& row : rows) {
        MatchScoutDraft draft = localDraft();
        // This copy is put together by hand and never stored, neither on the server nor in the
        // store; the sheet shows the draft just as it is passed in.
        PrivateMatchScout copy;
        copy.activeVersion = server.version(draft.document(), row.video);
        copy.activeVersion.videoStatus = row.status;
        // Two sets, so the expected "Set 2: 18:25" proves that the line takes the second and not
        // the first.
        copy.activeVersion.document.setScores = QList<PlayerMatch::SetScore>{{1, 25, 20}, {2, 18, 25}};
        MatchScoutDraftSync sync;
        sync.server = copy;
        draft.sync = sync;
        showSheet(draft);
        EXPECT_EQ(findAll(sheet.get(), "scoutVideoPending").size(), row.label ? 1 : 0);
        EXPECT_EQ(find<BCTextLabel>(sheet.get(), "scoutVersionSet")->text(), "Set 2: 18:25");
        sheet.reset();
    }
}

TEST_F(MatchScoutVersionsViewTest, ContinuingWithoutConflictHandsTheDraftOn) {
    const MatchScoutDraft draft = conflicted(1);
    showSheet(draft);
    QTest::mouseClick(qobject_cast<BCButton*>(findAll(sheet.get(), "scoutContinueAlternative")[0]), Qt::LeftButton);
    // The choice is answered asynchronously, so the test waits for the callback before it reads
    // the first entry.
    ASSERT_TRUE(waitFor([&] { return !continued.isEmpty(); }));
    EXPECT_EQ(continued[0].id, draft.id);
    // The draft went in with this flag set, so a cleared flag shows that the handed-on draft
    // carries the outcome of the choice.
    EXPECT_FALSE(continued[0].sync->server->hasConflicts);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(MatchScoutVersionsViewTest, AContinueThatStillConflictsStaysOpen) {
    const MatchScoutDraft draft = conflicted(1);
    // The server answers the choice with its conflict still standing.
    server.scripted.push_back(libfx::DraftServer::reply([&] {
        // The lambda runs at once, so this copies the record as it stands now, conflict flag
        // included. Only the revision moves on.
        PrivateMatchScout still = server.drafts[draft.id];
        still.revision += 1;
        return still;
    }()));
    showSheet(draft);
    QTest::mouseClick(find<BCButton>(sheet.get(), "scoutContinueActive"), Qt::LeftButton);
    // Not being busy could also hold before the request starts. The emptied script shows that the
    // answer was really taken.
    ASSERT_TRUE(waitFor([&] { return !sheet->isBusy() && server.scripted.empty(); }));
    testsupport::ui::settle();
    EXPECT_TRUE(continued.isEmpty());
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(MatchScoutVersionsViewTest, DiscardAsksFirstAndARefusalShowsItsText) {
    const MatchScoutDraft draft = conflicted(1);
    showSheet(draft);
    QTest::mouseClick(find<BCButton>(sheet.get(), "scoutDiscardAlternative"), Qt::LeftButton);
    ASSERT_TRUE(sheet->confirmation());
    EXPECT_EQ(sheet->confirmation()->text(), "Discard this saved version?");
    BCAlert::button(sheet->confirmation(), "Cancel")->click();
    testsupport::ui::settle();
    // Cancelling must leave the server untouched: no recorded call mentions "versions".
    EXPECT_EQ(server.calls.filter("versions").size(), 0);

    QTest::mouseClick(find<BCButton>(sheet.get(), "scoutDiscardAlternative"), Qt::LeftButton);
    BCAlert::button(sheet->confirmation(), "Discard version")->click();
    // Exactly one call, from the confirmed discard; the cancelled attempt added none.
    ASSERT_TRUE(waitFor([&] { return !sheet->isBusy() && server.calls.filter("versions").size() == 1; }));
    testsupport::ui::settle();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(continued.isEmpty());
    // The draft had a single alternative, so its discard button disappears while the sheet stays
    // open.
    EXPECT_TRUE(findAll(sheet.get(), "scoutDiscardAlternative").isEmpty());

    // A draft that must first recover its access is refused with the access text.
    MatchScoutDraft locked = conflicted(1);
    locked.sync->requiresAccessRecovery = true;
    // The flag was set after conflicted had stored the draft, so the store needs this second write
    // to know about it.
    locked = scouts().store().write(locked);
    sheet.reset();
    showSheet(locked);
    QTest::mouseClick(find<BCButton>(sheet.get(), "scoutContinueActive"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheet->failure().has_value(); }));
    EXPECT_EQ(*sheet->failure(), QString::fromUtf8("You don’t have access to this action. Refresh and try again."));
    testsupport::ui::settle();
    // Asks whether the label is shown within the sheet, whatever the state of the sheet's own
    // window.
    EXPECT_TRUE(find<BCTextLabel>(sheet.get(), "scoutVersionsFailure")->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->isBusy());
}

TEST_F(MatchScoutVersionsViewTest, AContinueThatCouldNotBeSentShowsTheSyncError) {
    const MatchScoutDraft draft = conflicted(1);
    server.scripted.push_back(storetest::serverError(500, "Broken"));
    showSheet(draft);
    QTest::mouseClick(find<BCButton>(sheet.get(), "scoutContinueActive"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet->isBusy() && server.scripted.empty(); }));
    testsupport::ui::settle();
    // Without this check the comparison below would also pass with both values empty, that is,
    // with no error reported at all.
    ASSERT_TRUE(sheet->draft().lastSyncError);
    EXPECT_EQ(sheet->failure(), sheet->draft().lastSyncError);
    EXPECT_TRUE(continued.isEmpty());
    EXPECT_TRUE(sheet->isVisible());
}

} // namespace
