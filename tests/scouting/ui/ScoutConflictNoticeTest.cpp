// The scouting screen says when the scout open on it has versions of two computers that
// conflict: learnt from the answer to its own save (back from offline) or from the
// server's copy when another computer's version arrives.
#include "ScoutingScreenFixture.h"
#include "scouting/ui/ScoutConflictNotice.h"

using namespace scoutui;

namespace {

// Adds one reader to the shared screen fixture, so each check compares plain text.
class ScoutConflictNoticeTest : public ScoutingScreenTest {
protected:
    // Gives an empty string both when the label is absent and when it is hidden, so one comparison
    // covers "no notice". Visibility is asked relative to the screen, not the desktop.
    QString notice() const {
        auto* label = testsupport::ui::find<QLabel>(screen, QStringLiteral("scoutConflictNotice"));
        return label && label->isVisibleTo(screen) ? label->text() : QString();
    }
};

} // namespace

TEST_F(ScoutConflictNoticeTest, TheScreenSaysWhenItsScoutIsInConflict) {
    enum class Way { ownSaveAnswered, otherComputersVersionArrives, noConflict };
    const struct {
        const char* what;
        Way way;
    } cases[] = {
        {"its own save answered with another computer's version beside it", Way::ownSaveAnswered},
        {"another computer's version arrives while it is open", Way::otherComputersVersionArrives},
        {"one version", Way::noConflict},
    };
    serveDrafts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The server outlives each pass and the first case leaves this flag on; the first send
        // below has to go through without a conflict.
        server.conflictOnSave = false;
        MatchScoutDraft draft = newDraft();
        draft = library->queueSave(draft);
        ASSERT_FALSE(testsupport::await(library->send(draft, false)));
        show(open(stored(draft)));
        EXPECT_EQ(notice(), QString());

        switch (c.way) {
        case Way::ownSaveAnswered:
            server.conflictOnSave = true;
            // Both cases make the same save and differ only in the server's flag, so the last one
            // shows that saving alone brings up no notice.
            [[fallthrough]];
        case Way::noConflict:
            workspace->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
            ASSERT_TRUE(testsupport::ui::waitFor([&] {
                // Right after the first send nothing is pending either, so the revision above 1 is
                // what ties the wait to the save of the started set.
                const MatchScoutDraft d = stored(draft);
                return d.sync && d.sync->pending.isEmpty() && !library->syncing().contains(draft.id) &&
                       d.sync->server && d.sync->server->revision > 1;
            }));
            break;
        case Way::otherComputersVersionArrives: {
            PrivateMatchScout& onServer = server.drafts[draft.id];
            // The added version repeats the active document: the notice has to come from there
            // being a second version, not from differing content.
            onServer.alternatives.append(server.version(onServer.activeVersion.document, std::nullopt));
            onServer.hasConflicts = true;
            onServer.revision += 1;
            testsupport::await(library->refreshServerCopy(workspace->draft())); // what the channel's news asks
            break;
        }
        }
        testsupport::ui::settle();
        EXPECT_EQ(notice(), c.way == Way::noConflict ? QString() : ScoutConflictNotice::text);
        EXPECT_EQ(stored(draft).record.actions, workspace->session().actions()) << "the open scout goes on as it is";
        // The window goes before the workspace its screen works on, and both before the next case
        // opens its own.
        window.reset();
        workspace.reset();
        testsupport::ui::settle();
    }
}
