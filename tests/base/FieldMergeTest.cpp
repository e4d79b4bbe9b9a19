/*
 * Checks a three-way merge in two forms: a record merged field by field, and a text merged by its
 * lines. Both start from the opened value and set the edit made here (mine) against the one made
 * elsewhere (theirs). A place that both sides changed differently becomes a clash, which stands as
 * mine until answer() picks a side and takes it off the list. The tables pin the merged value and
 * the clashes, and for records also which fields count as changed here.
 */
#include "base/FieldMerge.h"

#include <gtest/gtest.h>

namespace {

struct Note {
    QString title;
    int amount = 0;
    bool operator==(const Note&) const = default;
};

// The position in this list is the field number that clashes, changedHere and changed() use: 0 is
// title, 1 is amount. The last argument turns a value into the text a clash shows, so a clashing
// title reads “Block” with its quotes.
QList<fieldmerge::Field<Note>> noteFields() {
    return {fieldmerge::member(QStringLiteral("title"), &Note::title, fieldmerge::quoted),
            fieldmerge::member(QStringLiteral("amount"), &Note::amount, [](int v) { return QString::number(v); })};
}

struct RecordCase {
    const char* name;
    Note opened, mine, theirs;
    Note merged;                   // with every clash kept as mine
    QList<int> clashes;
    // Fields where mine differs from opened, even if theirs made the very same change: "both
    // changed one field alike" still lists 0.
    QList<int> changedHere;
};

TEST(FieldMerge, RecordFieldsTable) {
    const Note opened{"Serve", 5};
    const QList<RecordCase> cases{
        {"different fields are both kept", opened, {"Serve", 7}, {"Serve deep", 5}, {"Serve deep", 7}, {}, {1}},
        {"nothing changed here undoes nothing", opened, opened, {"Block", 9}, {"Block", 9}, {}, {}},
        {"both changed one field alike", opened, {"Block", 5}, {"Block", 5}, {"Block", 5}, {}, {0}},
        {"both changed one field differently", opened, {"Block", 5}, {"Dig", 5}, {"Block", 5}, {0}, {0}},
        {"clash and a kept change", opened, {"Block", 6}, {"Dig", 5}, {"Block", 6}, {0}, {0, 1}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto merge = fieldmerge::merge(noteFields(), c.opened, c.mine, c.theirs);
        EXPECT_EQ(merge.merged, c.merged);
        // The merge hands back theirs unaltered next to the merged record.
        EXPECT_EQ(merge.saved, c.theirs);
        QList<int> clashes;
        for (const auto& clash : merge.clashes)
            clashes.append(clash.field);
        EXPECT_EQ(clashes, c.clashes);
        EXPECT_EQ(merge.changedHere, c.changedHere);
    }
}

TEST(FieldMerge, AnswersSettleClashes) {
    const Note opened{"Serve", 5};
    for (const auto keep : {fieldmerge::Keep::mine, fieldmerge::Keep::theirs}) {
        // Built anew in each round, because answer() changes the merge. The title clashes, while
        // the amount went from 5 to 6 on this side alone and so stays 6 whichever answer is given.
        auto merge = fieldmerge::merge(noteFields(), opened, Note{"Block", 6}, Note{"Dig", 5});
        ASSERT_EQ(merge.clashes.size(), 1);
        // A copy, since answer() removes the clash from the list it came from.
        const fieldmerge::Clash clash = merge.clashes.constFirst();
        EXPECT_EQ(clash.name, u"title");
        EXPECT_EQ(clash.mine, QString::fromUtf8("“Block”"));
        EXPECT_EQ(clash.theirs, QString::fromUtf8("“Dig”"));
        merge.answer(clash.field, keep);
        EXPECT_TRUE(merge.clashes.isEmpty());
        EXPECT_EQ(merge.merged, (Note{keep == fieldmerge::Keep::mine ? "Block" : "Dig", 6}));
        // Answering theirs gives up the title typed here, so field 0 no longer counts as changed.
        EXPECT_EQ(merge.changed(0), keep == fieldmerge::Keep::mine);
    }
}

struct TextCase {
    const char* name;
    QString opened, mine, theirs;
    QString merged; // clashes kept as mine
    // A clash shows its lines joined by a space, so "B mine\nC" reads “B mine C”. A side that
    // removed the line shows the bare word nothing, without quotes.
    QList<QPair<QString, QString>> clashes; // (mine, theirs) as quoted
    QString mergedTheirs; // every clash answered Keep theirs
};

// Lines that both sides add after an unchanged end do not clash: theirs come first, then mine. If
// both also changed the line just before, the added lines belong to that clash and are kept or
// dropped with it.
TEST(FieldMerge, TextsTable) {
    const QString q1 = QString::fromUtf8("“"), q2 = QString::fromUtf8("”");
    const auto quote = [&](const char* t) { return q1 + QString::fromUtf8(t) + q2; };
    const QList<TextCase> cases{
        {"both appended to the end", "Serve short", "Serve short\nMine", "Serve short\nTheirs",
         "Serve short\nTheirs\nMine", {}, "Serve short\nTheirs\nMine"},
        {"both appended to an empty text", "", "Mine", "Theirs", "Theirs\nMine", {}, "Theirs\nMine"},
        {"appended after a last line end", "Serve short\n", "Serve short\nMine\n", "Serve short\nTheirs\n",
         "Serve short\nTheirs\nMine\n", {}, "Serve short\nTheirs\nMine\n"},
        {"one appended, one changed another line", "A\nB", "A\nB\nC", "A2\nB", "A2\nB\nC", {}, "A2\nB\nC"},
        {"nothing changed here", "A\nB", "A\nB", "A\nB2", "A\nB2", {}, "A\nB2"},
        {"one side untouched takes the other's line", "A", "A grows", "A", "A grows", {}, "A grows"},
        {"neighbouring lines changed one each", "A\nB\nC", "A\nB2\nC", "A2\nB\nC", "A2\nB2\nC", {}, "A2\nB2\nC"},
        {"a line both appended to", "A", "A mine", "A theirs", "A mine", {{quote("A mine"), quote("A theirs")}},
         "A theirs"},
        {"a line both changed, lines added after it", "A\nB", "A\nB mine\nC", "A\nB theirs\nD",
         "A\nB mine\nC", {{quote("B mine C"), quote("B theirs D")}}, "A\nB theirs\nD"},
        {"a line removed here, changed there", "A\nB\nC", "A\nC", "A\nB2\nC", "A\nC", {{"nothing", quote("B2")}},
         "A\nB2\nC"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        fieldmerge::TextMerge merge(c.opened, c.mine, c.theirs, QStringLiteral("text"));
        EXPECT_EQ(merge.text(), c.merged);
        QList<QPair<QString, QString>> clashes;
        for (const auto& clash : merge.clashes())
            clashes.append({clash.mine, clash.theirs});
        EXPECT_EQ(clashes, c.clashes);
        for (const auto& clash : merge.clashes())
            merge.answer(clash.field, fieldmerge::Keep::theirs);
        EXPECT_TRUE(merge.clashes().isEmpty());
        EXPECT_EQ(merge.text(), c.mergedTheirs);
    }
}

} // namespace
