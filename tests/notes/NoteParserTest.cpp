// The Markdown reading of notes the rich reader refuses, and editing their text runs with
// every tag kept byte for byte.
#include "notes/NoteParser.h"

#include <gtest/gtest.h>

namespace {

TEST(NoteParserTest, MarkdownReading) {
    // Nullopt stands for input that yields no Markdown, an image with no text beside it among
    // them. In the link with parentheses only the closing one becomes %29, since it would end the
    // Markdown target early; a link with a script or relative address keeps just its text.
    // Underscores and tildes pass unescaped, unlike asterisks, brackets, backslashes and
    // backticks.
    const std::pair<const char*, std::optional<QString>> rows[] = {
        {"<p>Warm up</p><p>Serve</p>", QString("Warm up\n\n\n\nServe")},
        {"<strong>a</strong> <em>b</em>", QString("**a** *b*")},
        {"<h2>Title</h2>", QString("**Title**")},
        {"<blockquote>q</blockquote>", QString("> q")},
        {"a<br>b", QString("a  \nb")},
        {"a<hr>b", QString("a\n\n\u2014\n\nb")},
        {"<ul><li>x<ol><li>y</li><li>z</li></ol></li></ul>", QString("\u2022 x\n1. y\n2. z")},
        {"<a href=\"javascript:x()\">t</a> <a href=\"rel/x\">r</a>", QString("t r")},
        {"<a href=\"https://ex.test/a(b)\">t</a>", QString("[t](https://ex.test/a(b%29)")},
        {"<a href=\"mailto:c@ex.test\">m</a>", QString("[m](mailto:c@ex.test)")},
        {"<p>a*b [c] \\ `d` _e_ ~f~</p>", QString("a\\*b \\[c\\] \\\\ \\`d\\` _e_ ~f~")},
        {"<p>keep</p><SCRIPT>alert(1)</script><p>on<svg><text>x</text></svg>ly</p>", QString("keep\n\n\n\nonly")},
        {"&nbsp; a &nbsp;", QString("a")},
        {"<p>unclosed", std::nullopt},
        {"<p>caf&eacute;</p>", std::nullopt},
        {"<img src=\"x\">", std::nullopt},
    };
    for (const auto& [html, expected] : rows)
        EXPECT_EQ(NoteParser::markdown(QString::fromUtf8(html)), expected) << html;
}

TEST(NoteParserTest, FragmentsOfTextRuns) {
    const auto edits = PlannerNoteEdits::fromHTML("<p>Warm up</p>\n<p>Serve</p>");
    ASSERT_TRUE(edits);
    ASSERT_EQ(edits->fragments.size(), 2);
    // Id 0, then the place in the source: the text begins at 3, right behind the three characters
    // of the opening tag, and runs for 7, the length of its words. The newline between the
    // paragraphs yields no fragment.
    EXPECT_EQ(edits->fragments.at(0), (PlannerNoteEdits::Fragment{0, 3, 7, "Warm up"}));
    EXPECT_EQ(edits->fragments.at(1).id, 1);
    EXPECT_EQ(edits->fragments.at(1).text, "Serve");

    // The ampersand without its semicolon in the last paragraph is enough to lose every fragment.
    const auto spaced = PlannerNoteEdits::fromHTML("<p>&nbsp;</p><p>a&nbsp;b</p><!-- <p>c</p> --><script>x</script>"
                                                   "<p title='a>b'>t</p><p>bad &amp d</p>");
    ASSERT_FALSE(spaced) << "not well-formed as a whole";
    // With that paragraph gone two fragments remain. The lone no-break space, the commented-out
    // paragraph and the script give none, and the angle bracket in the quoted title does not end
    // the tag.
    const auto kept = PlannerNoteEdits::fromHTML("<p>&nbsp;</p><p>a&nbsp;b</p><!-- <p>c</p> --><Script>x</script>"
                                                 "<p title='a>b'>t</p>");
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->fragments.size(), 2);
    EXPECT_EQ(kept->fragments.at(0).text, QString("a") + QChar(0xA0) + "b");
    EXPECT_EQ(kept->fragments.at(1).text, "t");
    EXPECT_FALSE(PlannerNoteEdits::fromHTML("<p>unclosed"));
}

TEST(NoteParserTest, RebuildKeepsEverythingButTheEditedText) {
    const QString html = "<h1 class=\"t\">One</h1><!-- keep --><p>Two</p><p>Three &amp; more</p>";
    auto edits = PlannerNoteEdits::fromHTML(html);
    ASSERT_TRUE(edits);
    ASSERT_EQ(edits->fragments.size(), 3);
    EXPECT_EQ(edits->html(), html) << "unchanged fragments write back what was read, entities aside";
    // Plain characters go in here and html() escapes them, so text escaped beforehand would be
    // escaped twice.
    edits->fragments[1].text = "a < b & c";
    EXPECT_EQ(edits->html(), "<h1 class=\"t\">One</h1><!-- keep --><p>a &lt; b &amp; c</p><p>Three &amp; more</p>");
    // A no-break space stays a literal character.
    auto spaced = PlannerNoteEdits::fromHTML("<p>a&nbsp;b</p>");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->html(), QString("<p>a") + QChar(0xA0) + "b</p>");
    // A cleared fragment leaves nothing at its place; the next reading drops it.
    edits->fragments[1].text.clear();
    // The middle paragraph is now an empty element, so three fragments become two.
    const auto again = PlannerNoteEdits::fromHTML(edits->html());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fragments.size(), 2);
}

} // namespace
