// A nearly full disk under the planner's draft: the whole file (and its temporary copy)
// no longer fits, the journal's small lines still do, and now and then one of them is
// refused halfway. Every edit still reaches the disk, and the next start reads them all.
#include "base/JsonFiles.h"
#include "planner/data/PlannerDraft.h"
#include "support/Await.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

FilePlannerDraftStorage plannerFullDiskStorage(const QString& folder) {
    return FilePlannerDraftStorage(folder, QStringLiteral("https://api.example.test"), QStringLiteral("a"),
                                   QStringLiteral("t1"), QStringLiteral("e1"));
}

// What the planner store keeps on a commit: the plan before goes on the undo list.
PlannerDraft plannerFullDiskCommit(PlannerDraft draft, const std::function<void(QList<TrainingBlock>&)>& change) {
    draft.undo.append(draft.current);
    draft.redo.clear();
    change(draft.current.blocks);
    draft.dirty = true;
    return draft;
}

} // namespace

TEST(PlannerDraftFile, OnANearlyFullDiskEveryEditReachesTheJournal) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FilePlannerDraftStorage storage = plannerFullDiskStorage(dir.path());
    PlannerDraft draft;
    for (int b = 0; b < 6; ++b) {
        TrainingBlock block = TrainingBlock::make(QStringLiteral("Block %1").arg(b));
        block.durationMin = 10;
        draft.current.blocks.append(block);
    }
    draft.base = draft.current;
    storage.save(draft);
    const QString journal = FilePlannerDraftStorage::journalPath(storage.path());

    // Room for less than the file: it only grows with its history, so it never fits again.
    const qint64 room = QFileInfo(storage.path()).size();
    auto refuseNext = std::make_shared<std::atomic<bool>>(false);
    auto refusedWhole = std::make_shared<std::atomic<int>>(0);
    storage.beforeWriteOf = [room, refuseNext, refusedWhole](const QString& path, qsizetype bytes) {
        const bool line = path.endsWith(QStringLiteral(".journal"));
        if (bytes > room) {
            if (!line)
                ++*refusedWhole;
            throw FileError(path, QStringLiteral("No space left on device"));
        }
        if (refuseNext->exchange(false)) {
            // The disk filled up for a moment: part of the line is in the file when the write fails.
            if (line) {
                QFile torn(path);
                if (torn.open(QIODevice::WriteOnly | QIODevice::Append))
                    torn.write("0123456789abcdef {\"undo\":[[0,");
            }
            throw FileError(path, QStringLiteral("No space left on device"));
        }
    };

    struct Edit {
        const char* name;
        std::function<void(QList<TrainingBlock>&)> change;
        bool refused = false;
    };
    QList<Edit> edits{
        {"the first line, refused", [](auto& b) { b[0].durationMin = 25; }, true},
        {"a length", [](auto& b) { b[3].durationMin = 40; }},
        {"a drill pinned, refused", [](auto& b) { b[2].sourceLibraryDrillId = QStringLiteral("drill-7"); }, true},
        {"a note typed", [](auto& b) { b[1].notes = QStringLiteral("Keep the platform still"); }},
        {"the note typed on", [](auto& b) { b[1].notes = QStringLiteral("Keep the platform still and low"); }},
    };
    // Past the length at which the journal is folded into a whole file, which no longer fits.
    for (int i = 0; i < FilePlannerDraftStorage::foldAfterChanges + 4; ++i)
        edits.append({"a length", [i](auto& b) { b[i % 6].durationMin = 11 + i; }, i == 20});

    int answers = 0;
    for (qsizetype i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "edit " << i << ": " << edits[i].name);
        *refuseNext = edits[i].refused;
        draft = plannerFullDiskCommit(draft, edits[i].change);
        std::exception_ptr failure;
        storage.saveInBackground(draft, [&answers, &failure](std::exception_ptr answer) {
            failure = answer;
            ++answers;
        });
        storage.waitForBackgroundWrites();
        ASSERT_TRUE(testsupport::spinUntil([&] { return answers == i + 1; }));
        EXPECT_EQ(bool(failure), edits[i].refused);
    }
    EXPECT_GT(refusedWhole->load(), 0);

    // The next start (nothing more written): every edit is there, the refused ones too, and
    // nothing of the journal is set aside.
    FilePlannerDraftStorage fresh = plannerFullDiskStorage(dir.path());
    const std::optional<PlannerDraft> read = fresh.load();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->current, draft.current);
    EXPECT_EQ(read->undo.size(), draft.undo.size());
    EXPECT_EQ(*read, draft);
    EXPECT_FALSE(fresh.journalSetAside());
    EXPECT_FALSE(QFileInfo::exists(journal)); // taken in
}
