// The planner's documents and bodies: the court diagram, the plan, the wire types,
// the library query string and the draft file.
#include "base/JsonFiles.h"
#include "planner/data/PlannerDraft.h"
#include "planner/diagram/CourtSpace.h"
#include "support/Await.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PlannerContracts;

namespace {

// Text that is not JSON, or whose top level is not an object, comes out as an empty object. A
// check that a key is absent would pass on that as well, so it proves something only for bytes
// known to be an object.
QJsonObject parsed(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

// Tests below cut and swap pieces of this text by exact match, so its spacing and key order matter
// to them. It mixes the ways to leave an optional out: "pinned" is given as null, while the
// phase's "label" and "transitionMs" are not there at all.
const char* kDiagram = R"({"version":2,"court":{"mode":"half","orientation":"DEFAULT","showPositionOverlay":false},
  "participantSlots":[{"id":"S1","position":"SETTER"}],
  "phases":[{"id":"P1","markers":[{"id":"M1","kind":"participant","participantSlotId":"S1","x":0.5,"y":1,"pinned":null}],
             "movementPaths":[],"inkStrokes":[]}],
  "playback":{"transitionMs":700}})";

// The extra text goes in after the last member and before the closing brace, so it has to bring
// its own leading comma, as in ,"focusCategoryId":null.
QByteArray blockJson(const QString& extra = {}) {
    return (QStringLiteral(R"({"id":"B1","drillContent":)") + QString::fromUtf8(kDiagram) +
            QStringLiteral(R"(,"playerAssignments":[])") + extra + QStringLiteral("}"))
        .toUtf8();
}

} // namespace

TEST(DrillContentCoding, ReadsOpenCodesAndWritesOptionalsOnlyWhenPresent) {
    const auto content = coding::decode<DrillContent>(kDiagram, coding::wire());
    EXPECT_EQ(content.court.mode, "half");
    EXPECT_FALSE(content.isHalfCourt()); // only "HALF" is a half court
    EXPECT_FALSE(content.phases[0].markers[0].pinned.has_value());
    EXPECT_FALSE(content.phases[0].label.has_value());
    const QJsonObject phase = parsed(coding::encode(content, coding::wire()))["phases"].toArray()[0].toObject();
    EXPECT_FALSE(phase.contains("label"));
    EXPECT_FALSE(phase.contains("transitionMs"));
    // The marker was read with "pinned":null and is written without the key: here null and absent
    // are the same value, and the written form is the shorter one.
    EXPECT_FALSE(phase["markers"].toArray()[0].toObject().contains("pinned"));
    EXPECT_EQ(coding::decode<DrillContent>(coding::encode(content, coding::wire()), coding::wire()), content);
}

TEST(DrillContentCoding, RequiredPartsFailTheDocument) {
    const QList<std::pair<QString, QString>> cuts = {
        {R"("movementPaths":[],)", ""},             // a phase without paths
        {R"("playback")", R"("playbackX")"},      // no playback
        {R"("version":2)", R"("version":2.5)"},      // a fractional version
        {R"("x":0.5)", R"("x":"0.5")"},              // a number as text
    };
    for (const auto& [from, to] : cuts) {
        // Each row starts from a fresh copy, so a document carries one fault at a time and a throw
        // can be put down to that row. If the searched text stopped matching the diagram, nothing
        // would be replaced, the document would decode and the row would fail.
        QString json = QString::fromUtf8(kDiagram);
        json.replace(from, to);
        EXPECT_THROW(coding::decode<DrillContent>(json.toUtf8(), coding::wire()), coding::DecodeError) << from.toStdString();
    }
}

TEST(DrillContentModel, NewDocumentsAndLabels) {
    const auto a = DrillContent::make();
    const auto b = DrillContent::make();
    EXPECT_NE(a, b); // each phase gets its own identifier
    EXPECT_EQ(a.version, 2);
    EXPECT_EQ(a.court.mode, "FULL");
    ASSERT_EQ(a.phases.size(), 1);
    EXPECT_EQ(a.phases[0].label, "Phase 1");
    // Comparing the identifier with its own upper-case form checks the letter case without knowing
    // the value, which differs from run to run.
    EXPECT_EQ(a.phases[0].id, a.phases[0].id.toUpper());
    EXPECT_EQ(a.playback.transitionMs, 700);

    DrillContent::MovementPath path;
    path.kind = "ball";
    path.ballAction = "set";
    EXPECT_EQ(path.displayLabel(), "Set");
    // A ball action of spaces counts as none, so the path falls back to its own label.
    path.ballAction = "   ";
    path.label = "Across";
    EXPECT_EQ(path.displayLabel(), "Across");
    // The ball action counts for a ball path only: a "run" with "serve" set and no label has
    // nothing to show.
    path.kind = "run";
    path.ballAction = "serve";
    path.label.reset();
    EXPECT_FALSE(path.displayLabel());
}

TEST(DrillContentModel, CourtModeClampsWithoutRescaling) {
    auto content = DrillContent::make();
    content.phases[0].markers.append({"M", "cone", std::nullopt, std::nullopt, 0.5, 1.3, std::nullopt});
    // The mode is set directly here, which leaves the marker at 1.3; the call after it then makes
    // a real change from HALF to FULL and pulls y down to the full court's limit of 7/6, about
    // 1.167.
    content.court.mode = "HALF";
    setCourtMode(content, "FULL");
    EXPECT_DOUBLE_EQ(content.phases[0].markers[0].y, 7.0 / 6.0);
    // 1.15 lies inside the limit of 7/6, so going to HALF must leave it exactly as it is. A
    // conversion that rescaled positions between the two courts would move it and fail here.
    content.phases[0].markers[0].y = 1.15;
    setCourtMode(content, "HALF");
    EXPECT_DOUBLE_EQ(content.phases[0].markers[0].y, 1.15);
}

TEST(TrainingBlockCoding, AbsentOptionalsAndNulls) {
    // One optional is given as null and the others are missing; both have to read as no value.
    const auto block = coding::decode<TrainingBlock>(blockJson(R"(,"focusCategoryId":null)"), coding::wire());
    EXPECT_FALSE(block.title || block.objective || block.durationMin || block.notes || block.focusCategoryId ||
                 block.groups || block.sourceLibraryDrillId);
    const QJsonObject written = parsed(coding::encode(block, coding::wire()));
    // QJsonObject gives its keys in sorted order, so the expected list is alphabetical and not in
    // the order of writing. The two keys that hold nothing, focusCategoryId and groups, are
    // written as null, while title, objective, durationMin, notes and sourceLibraryDrillId are
    // left out.
    EXPECT_EQ(written.keys(), (QStringList{"drillContent", "focusCategoryId", "groups", "id", "playerAssignments"}));
    EXPECT_TRUE(written["focusCategoryId"].isNull());
    EXPECT_TRUE(written["groups"].isNull());

    for (const char* cut : {R"("drillContent")", R"("playerAssignments")"}) {
        QJsonObject broken = parsed(blockJson());
        // The names in the loop carry their quotes: mid(1) drops the first and chopped(1) the
        // last, which turns "drillContent" with quotes into the bare key that remove needs.
        broken.remove(QString::fromLatin1(cut).mid(1).chopped(1));
        EXPECT_THROW(coding::decode<TrainingBlock>(QJsonDocument(broken).toJson(), coding::wire()), coding::DecodeError);
    }
    // The three identifiers are not enough: a plan without its blocks is refused and does not read
    // as an empty plan.
    EXPECT_THROW(coding::decode<TrainingPlan>(R"({"id":"p","eventId":"e","teamId":"t"})", coding::wire()),
                 coding::DecodeError);

    // An assignment differs from the block around it: its empty optionals leave no null behind, so
    // only the slot and the status are written.
    TrainingBlock::Assignment bare{"S1", std::nullopt, std::nullopt, "UNFILLED", std::nullopt};
    EXPECT_EQ(parsed(coding::encode(bare, coding::wire())).keys(), (QStringList{"participantSlotId", "status"}));
}

TEST(TrainingBlockModel, AssignmentsFitsAndGroupLabels) {
    TrainingBlock block = TrainingBlock::make();
    // The first assignment has an empty slot identifier, so a lookup for no slot would find it if
    // a missing value were treated as empty text. The other two share slot S, where the first in
    // the list wins and gives p1.
    block.playerAssignments = {{"", QString("p0"), {}, "MATCHED", {}}, {"S", QString("p1"), {}, "MATCHED", {}},
                               {"S", QString("p2"), {}, "MATCHED", {}}};
    EXPECT_FALSE(block.assignment(std::nullopt));
    EXPECT_EQ(block.assignment(QString("S"))->playerId, "p1");

    // The match on the fit is exact, letter case included: "RELATED" is loose and "related" is
    // not. A missing fit is not loose either.
    for (const auto& [fit, loose] : QList<std::pair<std::optional<QString>, bool>>{
             {QString("RELATED"), true}, {QString("ANY"), true}, {QString("related"), false},
             {QString("EXACT"), false}, {std::nullopt, false}}) {
        TrainingBlock::Assignment a{"S", {}, {}, "MATCHED", fit};
        EXPECT_EQ(a.isLooseFit(), loose);
    }

    // Builds groups of the given sizes, since the label depends on the sizes alone. A single group
    // of 2 reads "Pairs", equal sizes read as count times size (3, 3, 3, 3 gives 4 × 3), and mixed
    // sizes give the count only. With 2 and 3 the first size alone would suggest pairs, yet the
    // answer is "2 groups".
    auto groups = [](QList<int> sizes) {
        TrainingBlock::Groups g;
        for (int n : sizes)
            g.groups.append({"G", QList<QString>(n, "u")});
        return g.label();
    };
    EXPECT_EQ(groups({2}), "Pairs");
    EXPECT_EQ(groups({3, 3, 3, 3}), QStringLiteral("4 \u00D7 3"));
    EXPECT_EQ(groups({3, 3, 4}), "3 groups");
    EXPECT_EQ(groups({2, 3}), "2 groups");
    EXPECT_EQ(groups({}), "");
}

TEST(TrainingBlockModel, GeneratedGroupsAreNumberedInOrder) {
    QList<TrainingGroup> generated{{7, {{"a", "A", 0}, {"b", "B", 0}}}, {8, {{"c", "C", 0}}}};
    // The labels count from 1 by position in the list, whatever numbers the generated groups
    // carry: 7 and 8 become "Group 1" and "Group 2". Of each member only the identifier is kept.
    const auto groups = TrainingBlock::Groups::make(generated, 2, QDateTime(QDate(2025, 3, 1), QTime(18, 30), Qt::UTC));
    EXPECT_EQ(groups.generatedAt, "2025-03-01T18:30:00.000Z");
    EXPECT_EQ(groups.groups[0].label, "Group 1");
    EXPECT_EQ(groups.groups[1].label, "Group 2");
    EXPECT_EQ(groups.groups[0].userIds, (QList<QString>{"a", "b"}));
    // A group size that is not set is left out of the JSON, unlike the block's own groups, which
    // are written as null. The decode below shows that the missing key reads back as no size.
    TrainingBlock::Groups noSize = groups;
    noSize.groupSize.reset();
    EXPECT_FALSE(parsed(coding::encode(noSize, coding::wire())).contains("groupSize"));
    EXPECT_EQ(coding::decode<TrainingBlock::Groups>(coding::encode(noSize, coding::wire()), coding::wire()), noSize);
}

TEST(PlannerContractsCoding, OptionalListsStayApartFromEmptyOnes) {
    // The object is left open on purpose: each case adds its own members and then the closing
    // brace.
    const QString drill = QStringLiteral(R"({"id":"d","name":"N","scope":"TEAM","categoryTags":[],"drillContent":)") +
                          QString::fromUtf8(kDiagram);
    const auto without = coding::decode<LibraryDrill>((drill + "}").toUtf8(), coding::wire());
    const auto empty = coding::decode<LibraryDrill>((drill + R"(,"categories":[]})").toUtf8(), coding::wire());
    EXPECT_FALSE(without.categories.has_value());
    EXPECT_TRUE(empty.categories && empty.categories->isEmpty());
    EXPECT_FALSE(parsed(coding::encode(without, coding::wire())).contains("categories"));
    EXPECT_TRUE(parsed(coding::encode(empty, coding::wire()))["categories"].isArray());
    EXPECT_NO_THROW(coding::decode<LibraryDrill>((drill + R"(,"lastRunAt":"2026-03-01T10:00:00.250Z"})").toUtf8(),
                                                  coding::wire()));
    // The time has to be complete: a date alone fails the whole drill, while the time with a
    // fraction of a second above is accepted.
    EXPECT_THROW(coding::decode<LibraryDrill>((drill + R"(,"lastRunAt":"2026-03-01"})").toUtf8(), coding::wire()),
                 coding::DecodeError);
    QString noTags = drill;
    noTags.replace(R"("categoryTags":[],)", "");
    // categoryTags has to be there even when it is empty, whereas categories may be missing.
    EXPECT_THROW(coding::decode<LibraryDrill>((noTags + "}").toUtf8(), coding::wire()), coding::DecodeError);

    EXPECT_FALSE(coding::decode<Participant>(R"({"id":"p","secondaryPositions":null})", coding::wire())
                     .secondaryPositions.has_value());
    EXPECT_FALSE(coding::decode<Plan>(R"({"canManage":true})", coding::wire()).plan.has_value());
    EXPECT_THROW(coding::decode<Plan>(R"({"plan":null})", coding::wire()), coding::DecodeError);
    EXPECT_NO_THROW(coding::decode<DrillFit>(R"({"status":"ok","missing":[],"slots":6,"going":8})", coding::wire()));
    // The same document as the line above without "missing": an empty list may be sent, but it may
    // not be left out.
    EXPECT_THROW(coding::decode<DrillFit>(R"({"status":"ok","slots":6,"going":8})", coding::wire()), coding::DecodeError);

    DrillCategory a{"c", "SKILL", "skill.serve", "Serve", std::nullopt, 1};
    DrillCategory b = a;
    b.sortOrder = 2;
    // Only sortOrder differs, so equality and the hash both have to take it in.
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

TEST(PlannerContractsQuery, QueryStrings) {
    // The search text is trimmed at its ends and percent-encoded as UTF-8, so Ü becomes the two
    // bytes %C3%9C, and a plus becomes %2B because many servers read a bare one as a space. Commas
    // between categories stay as they are. Text of blanks alone gives an empty string, without
    // even the question mark.
    const QList<std::pair<LibraryQuery, QString>> rows = {
        {{"  back row  ", {}, {}}, "?query=back%20row"},
        {{"", {"a", "b"}, {"mine"}}, "?categories=a,b&sources=mine"},
        {{" \n ", {}, {}}, ""},
        {{"a&b=c/d+e?", {}, {}}, "?query=a%26b%3Dc%2Fd%2Be%3F"},
        {{QStringLiteral("\u00DCbung"), {}, {}}, "?query=%C3%9Cbung"},
    };
    for (const auto& [query, expected] : rows)
        EXPECT_EQ(query.queryString(), expected) << expected.toStdString();
}

TEST(PlannerDraftFile, NamesLoadsAndSaves) {
    QTemporaryDir dir;
    FilePlannerDraftStorage storage(dir.path(), "https://api.example.test", "acc?>", "team", "event");
    // "acc?>" is YWNjPz4= in base64: "=" stays; "???" gives "Pz8_" with "/" as "_".
    EXPECT_TRUE(storage.path().endsWith("/TrainingPlanner/aHR0cHM6Ly9hcGkuZXhhbXBsZS50ZXN0-YWNjPz4=-dGVhbQ==-ZXZlbnQ=.json"));
    FilePlannerDraftStorage other(dir.path(), "https://api.example.test", "???", "team", "event2");
    EXPECT_TRUE(other.path().contains("-Pz8_-"));
    // No file yet is an ordinary start: load answers with nothing and does not throw.
    EXPECT_FALSE(storage.load().has_value());

    PlannerDraft draft;
    draft.current.blocks = {TrainingBlock::make()};
    draft.undo = {{}};
    draft.dirty = true;
    storage.save(draft); // creates the folder
    const QString leftover = storage.path() + ".Rt5Gh2"; // an interrupted write's copy
    // Asserted, because without the copy in place the later check that load removed it would pass
    // for nothing.
    ASSERT_TRUE(QFile(storage.path()).copy(leftover));
    EXPECT_EQ(storage.load(), draft);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    // The draft holds a team's drills and players: the file and the folder are the user's alone.
    EXPECT_EQ(QFile::permissions(storage.path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QFile::permissions(QFileInfo(storage.path()).absolutePath()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser | QFileDevice::ExeUser);
    // A draft without a base leaves the key out. The file written next gives it as null instead,
    // and both have to read as no base.
    EXPECT_FALSE(parsed(*readWholeFile(storage.path())).contains("base"));

    writeFileAtomically(storage.path(), R"({"current":{"blocks":[]},"undo":[],"redo":[],"dirty":false,"base":null})");
    EXPECT_FALSE(storage.load()->base.has_value());
    // "dirty" is what makes this one fail: "base" is missing too, but the draft saved above was
    // without it and loaded well.
    writeFileAtomically(storage.path(), R"({"current":{"blocks":[]},"undo":[],"redo":[]})");
    // One that does not decode is set aside, kept as it was, and the next write starts afresh.
    try {
        storage.load();
        ADD_FAILURE() << "an undecodable draft was taken";
    } catch (const PlannerDraftSetAside& aside) {
        // The file has to be gone from its own path, not just copied. Otherwise the next load
        // would meet the same bytes and throw again instead of answering with nothing.
        EXPECT_FALSE(QFileInfo::exists(storage.path()));
        EXPECT_TRUE(QFileInfo(aside.keptAt).fileName().contains(".damaged-"));
        EXPECT_EQ(readWholeFile(aside.keptAt).value_or(QByteArray()),
                  QByteArray(R"({"current":{"blocks":[]},"undo":[],"redo":[]})"));
    }
    EXPECT_FALSE(storage.load().has_value());

    // A name longer than the file system allows fails the write; nothing claims it saved.
    FilePlannerDraftStorage tooLong(dir.path(), "https://api.example.test", "a", "t", QString(300, 'e'));
    // Base64 turns the 300 letters into 400 characters, beyond the 255 bytes that common file
    // systems allow for one name.
    EXPECT_THROW(tooLong.save(draft), FileError);
}

namespace {

// A plan of `count` blocks, each with a few phases of markers (the size of a real one).
QList<TrainingBlock> plannerJournalBlocks(int count) {
    QList<TrainingBlock> blocks;
    for (int b = 0; b < count; ++b) {
        TrainingBlock block = TrainingBlock::make(QStringLiteral("Block %1").arg(b));
        block.durationMin = 10;
        for (int m = 0; m < 10; ++m)
            block.drillContent.participantSlots.append(
                {QStringLiteral("slot-%1-%2").arg(b).arg(m), QStringLiteral("OUTSIDE"), std::nullopt});
        blocks.append(block);
    }
    return blocks;
}

// What the planner store does on a commit: the plan before goes on the undo list.
PlannerDraft plannerJournalCommit(PlannerDraft draft, const std::function<void(QList<TrainingBlock>&)>& change) {
    // The plan has to go on the list before change runs, since change edits draft.current in
    // place; the other way round, undo would bring back the edited plan.
    draft.undo.append(draft.current);
    // At the limit the list grows to 101 for a moment and the oldest plan goes, so it holds 100
    // again.
    if (draft.undo.size() > 100)
        draft.undo.removeFirst();
    draft.redo.clear();
    change(draft.current.blocks);
    draft.dirty = true;
    return draft;
}

} // namespace

// Each kind of change the planner makes to its draft reads back the same from its journal
// line, and a commit's line holds about one block, whatever the history's length.
TEST(PlannerDraftChange, EveryKindOfChangeReadsBackTheSameAndACommitIsSmall) {
    PlannerDraft draft;
    draft.current.blocks = plannerJournalBlocks(8);
    draft.base = draft.current;
    // A hundred commits fill the undo list exactly, so the first step below already drops the
    // oldest plan. The lengths run from 11 to 110 and the blocks start at 10, so even the first
    // commit changes something.
    for (int i = 0; i < 100; ++i)
        draft = plannerJournalCommit(draft, [i](QList<TrainingBlock>& b) { b[i % 8].durationMin = 11 + i; });
    struct Step {
        const char* name;
        std::function<PlannerDraft(PlannerDraft)> change;
    };
    // The steps run in this order, each on the draft the one before left. Two undos put two plans
    // on the redo list and the redo takes one back, so the commit that adds a block still has one
    // to clear.
    const QList<Step> steps{
        {"a commit at the undo limit (the oldest goes)",
         [](PlannerDraft d) { return plannerJournalCommit(d, [](auto& b) { b[3].title = QStringLiteral("Serve"); }); }},
        {"undo", [](PlannerDraft d) { d.redo.append(d.current); d.current = d.undo.takeLast(); return d; }},
        {"undo again", [](PlannerDraft d) { d.redo.append(d.current); d.current = d.undo.takeLast(); return d; }},
        {"redo", [](PlannerDraft d) { d.undo.append(d.current); d.current = d.redo.takeLast(); return d; }},
        {"a block added", [](PlannerDraft d) { return plannerJournalCommit(d, [](auto& b) { b.append(TrainingBlock::make()); }); }},
        {"a block moved to the front", [](PlannerDraft d) { return plannerJournalCommit(d, [](auto& b) { b.move(5, 0); }); }},
        {"a block deleted", [](PlannerDraft d) { return plannerJournalCommit(d, [](auto& b) { b.removeAt(2); }); }},
        {"saved on the server", [](PlannerDraft d) { d.base = d.current; d.dirty = false; return d; }},
        {"the server's plan taken, history kept", [](PlannerDraft d) {
             d.current.blocks = plannerJournalBlocks(2);
             d.base = d.current;
             return d;
         }},
        {"no server plan", [](PlannerDraft d) { d.base.reset(); d.undo.clear(); return d; }},
    };
    for (const Step& step : steps) {
        const PlannerDraft next = step.change(draft);
        const QByteArray change = PlannerDraftChange::encode(draft, next);
        // The journal holds one change to a line, so a line break inside a change would split it
        // in two for a reader.
        EXPECT_FALSE(change.contains('\n')) << step.name;
        EXPECT_EQ(PlannerDraftChange::apply(draft, change), next) << step.name;
        draft = next;
    }
    // A commit of one block in a long history.
    PlannerDraft history;
    history.current.blocks = plannerJournalBlocks(8);
    for (int i = 0; i < 100; ++i)
        history = plannerJournalCommit(history, [i](QList<TrainingBlock>& b) { b[i % 8].durationMin = 11 + i; });
    // The last of the hundred edits to block 0 was i = 96, which set 107, so 90 is a real change
    // to one block of the eight.
    const PlannerDraft next = plannerJournalCommit(history, [](auto& b) { b[0].durationMin = 90; });
    const QByteArray change = PlannerDraftChange::encode(history, next);
    const QByteArray oneBlock = coding::encode(next.current.blocks[0], coding::file());
    // The 200 bytes are room for what surrounds the block: the references to plans and blocks that
    // the draft before already holds. A change that wrote a second block or an older plan in full
    // would go past it.
    EXPECT_LT(change.size(), oneBlock.size() + 200);
    EXPECT_GT(FilePlannerDraftStorage::encode(next).size(), 50 * change.size());
    // A change read against another draft than its own is refused, never half applied.
    EXPECT_ANY_THROW(PlannerDraftChange::apply(PlannerDraft{}, change));
}

// A change builds lists and plans by pointing at the draft before; one that would make a
// history longer than the store keeps, or a plan of more of the plan's blocks than it has,
// is refused: a few bytes of a journal never make a draft file of megabytes.
TEST(PlannerDraftChange, AChangeThatWouldBuildMoreThanADraftHoldsIsRefused) {
    PlannerDraft before;
    before.current.blocks = plannerJournalBlocks(3);
    before.base = before.current; // the pool: current (0) and base (1)
    // Each entry takes both plans of the pool, so a list of n entries stands for 2n plans. Half of
    // listLimit entries therefore reach the limit exactly, and the single 0 added to pastLimit
    // goes one beyond.
    const auto runs = [](int count) {
        QJsonArray out;
        for (int i = 0; i < count; ++i)
            out.append(QJsonArray{0, 2});
        return out;
    };
    // Writes a change by hand, which allows shapes that encode might not produce. A bare number
    // names a plan of the pool, so the base is 1, the same plan as before.
    const auto change = [](const QJsonValue& undo, const QJsonValue& current) {
        return QJsonDocument(QJsonObject{{"undo", undo}, {"current", current}, {"redo", QJsonArray{}},
                                         {"base", 1}, {"dirty", true}})
            .toJson(QJsonDocument::Compact);
    };
    struct Case {
        const char* name;
        QByteArray change;
        qsizetype undo; // -1: refused
        qsizetype blocks;
    };
    QJsonArray pastLimit = runs(int(PlannerDraftChange::listLimit / 2));
    pastLimit.append(0);
    const QList<Case> cases{
        {"a history at the limit", change(runs(int(PlannerDraftChange::listLimit / 2)), 0),
         PlannerDraftChange::listLimit, 3},
        {"a history one past it", change(pastLimit, 0), -1, 0},
        {"a plan of its blocks moved", change(QJsonArray{}, QJsonObject{{"blocks", QJsonArray{2, 0, 1}}}), 0, 3},
        {"a plan of more of its blocks than it has",
         change(QJsonArray{}, QJsonObject{{"blocks", QJsonArray{0, 1, 2, 0}}}), -1, 0},
    };
    for (const Case& c : cases) {
        if (c.undo < 0) {
            EXPECT_THROW(PlannerDraftChange::apply(before, c.change), std::runtime_error) << c.name;
            continue;
        }
        const PlannerDraft after = PlannerDraftChange::apply(before, c.change);
        EXPECT_EQ(after.undo.size(), c.undo) << c.name;
        EXPECT_EQ(after.current.blocks.size(), c.blocks) << c.name;
    }
    // A plan that holds the blocks before twice is written with the copies in full, and reads back.
    PlannerDraft twice = before;
    twice.current.blocks += before.current.blocks;
    EXPECT_EQ(PlannerDraftChange::apply(before, PlannerDraftChange::encode(before, twice)), twice);
}

// Commits are appended to the journal, not written whole: the file stays as it was until the
// journal is folded, a fresh reader finds every change, and a reader takes the journal in
// (written whole again). A journal of an older file is passed over; one cut off or damaged
// gives what it holds up to there, and the whole lines that could not be read are set aside
// and said. A last line cut off is a write a kill stopped before it was synced and answered:
// no change kept is lost, and nothing is set aside.
TEST(PlannerDraftFile, CommitsGoToTheJournalAndAReaderFindsEachOne) {
    QTemporaryDir dir;
    // Each call gives a new storage on the same path, with nothing remembered from the one that
    // wrote, as after a restart.
    const auto storageAt = [&] {
        return FilePlannerDraftStorage(dir.path(), "https://api.example.test", "a", "t1", "e1");
    };
    FilePlannerDraftStorage storage = storageAt();
    PlannerDraft draft;
    draft.current.blocks = plannerJournalBlocks(8);
    draft.base = draft.current;
    storage.save(draft); // as a draft stored before: the whole file, no journal
    EXPECT_EQ(storage.load(), draft);
    const PlannerDraft stored = draft;
    // These exact bytes are needed later: the journal's header is made from them, and each damaged
    // case puts them back.
    const QByteArray whole = readWholeFile(storage.path()).value_or(QByteArray());
    const QString journal = FilePlannerDraftStorage::journalPath(storage.path());
    QList<PlannerDraft> kept;
    // Answers come on the event loop after the write: counted here, where they outlive the loop's turn.
    int answers = 0;
    for (int i = 0; i < 10; ++i) {
        draft = plannerJournalCommit(draft, [i](QList<TrainingBlock>& b) { b[i % 8].durationMin = 20 + i; });
        storage.saveInBackground(draft, [&answers](std::exception_ptr failure) {
            EXPECT_FALSE(failure);
            ++answers;
        });
        // The write is finished when this returns, but its answer still has to come through the
        // event loop, which the next line runs. Waiting for both in each round gives every commit
        // a line of its own, so kept[i] is the draft after line i + 1 of the journal.
        storage.waitForBackgroundWrites();
        ASSERT_TRUE(testsupport::spinUntil([&] { return answers == i + 1; })) << "commit " << i << " was not answered";
        kept.append(draft);
        EXPECT_TRUE(readWholeFile(storage.path()) == whole) << "commit " << i << " rewrote the whole file";
        // What a run killed now would find.
        QTemporaryDir copy;
        // A load takes the journal in and removes it, so the check works on copies in another
        // folder and the journal under test goes on growing. This storage serves only to give the
        // path there, and its folder is made first because QFile::copy does not create one.
        const FilePlannerDraftStorage there(copy.path(), "https://api.example.test", "a", "t1", "e1");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(there.path()).absolutePath()));
        ASSERT_TRUE(QFile::copy(storage.path(), there.path()));
        ASSERT_TRUE(QFile::copy(journal, FilePlannerDraftStorage::journalPath(there.path())));
        EXPECT_EQ(FilePlannerDraftStorage(copy.path(), "https://api.example.test", "a", "t1", "e1").load(), draft)
            << "commit " << i;
    }
    EXPECT_LT(QFileInfo(journal).size(), whole.size());
    const QByteArray text = readWholeFile(journal).value_or(QByteArray());
    const auto rewrite = [&](const QByteArray& bytes) {
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    struct Case {
        const char* name;
        QByteArray journal;
        PlannerDraft expected;
        std::optional<std::pair<int, int>> setAside; // lost of total changes
    };
    QByteArray damaged = text;
    // The text ends in a line break, so the search starts one character before it and finds the
    // break that ends the ninth change; three further on is the third character of the tenth.
    // Flipping one bit leaves the length and the line breaks alone.
    damaged[damaged.lastIndexOf('\n', damaged.size() - 2) + 3] ^= 1;
    QByteArray damagedEarlier = text;
    // The header includes its own line break, so its size is where the first change begins.
    damagedEarlier[FilePlannerDraftStorage::journalHeader(whole).size() + 3] ^= 1;
    // kept counts from 0, so kept[8] is the draft after nine commits, the last one a reader can
    // reach when the tenth line is bad. Each change builds on the one before, so a bad first line
    // loses 10 of 10. With the tenth cut off as well it is 9 of 9, since a line cut off is not
    // counted.
    const QList<Case> cases{
        {"the last line cut off", text.left(text.size() - 30), kept[8], std::nullopt},
        {"the last line damaged", damaged, kept[8], std::pair{1, 10}},
        {"the first line damaged, and every change after it", damagedEarlier, stored, std::pair{10, 10}},
        {"the first line damaged and the last cut off", damagedEarlier.left(damagedEarlier.size() - 30), stored,
         std::pair{9, 9}},
        {"the first write cut off in its header", text.left(20), stored, std::nullopt},
        {"a journal of another file", FilePlannerDraftStorage::journalHeader("older") + text.mid(text.indexOf('\n') + 1),
         stored, std::nullopt},
    };
    for (const Case& c : cases) {
        // The reader of the case before wrote its result into the whole file and removed the
        // journal. Without the original bytes back in place, the journal's header would belong to
        // another file and the journal would be passed over.
        writeFileAtomically(storage.path(), whole);
        rewrite(c.journal);
        // Copies set aside in earlier cases go first, or the check for none below would find them.
        for (const QString& name : QDir(QFileInfo(journal).absolutePath()).entryList({"*.damaged-*"}, QDir::Files))
            QFile::remove(QFileInfo(journal).absoluteDir().filePath(name));
        FilePlannerDraftStorage reader = storageAt();
        EXPECT_EQ(reader.load(), c.expected) << c.name;
        const auto aside = reader.journalSetAside();
        EXPECT_EQ(aside.has_value(), c.setAside.has_value()) << c.name;
        if (!c.setAside) {
            const QStringList names = QDir(QFileInfo(journal).absolutePath()).entryList({"*.damaged-*"}, QDir::Files);
            EXPECT_TRUE(names.isEmpty()) << c.name << ": set aside " << names.join(u' ').toStdString();
        }
        // A mismatch between the two is already reported above; this only keeps an empty one from
        // being read.
        if (aside && c.setAside) {
            EXPECT_EQ(std::pair(aside->lost, aside->total), *c.setAside) << c.name;
            EXPECT_TRUE(isSetAsideName(QFileInfo(aside->keptAt).fileName())) << aside->keptAt.toStdString();
            // The whole journal is kept, with its header and the lines that could be read, not
            // just the lost ones.
            EXPECT_EQ(readWholeFile(aside->keptAt), c.journal) << c.name << ": kept as it was";
        }
        // Taken in: the whole file holds it, and the journal is gone.
        EXPECT_FALSE(QFileInfo::exists(journal)) << c.name;
        // The second load has only the rewritten file to go by, so it shows that the changes taken
        // in were really stored and not just returned.
        EXPECT_EQ(reader.load(), c.expected) << c.name;
        EXPECT_FALSE(reader.journalSetAside()) << c.name << ": said once";
    }
}
