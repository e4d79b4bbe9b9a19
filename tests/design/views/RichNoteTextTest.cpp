// Read-only note text: which reading shows, the styles of its runs, links, and that no
// markup is ever interpreted by Qt's own readers.
#include "design/views/RichNoteText.h"
#include "design/views/ViewsFixture.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Reads notes through a view that picks one of three readings: rich for plain text and simple
// markup, markdown for well-formed markup beyond that, and a fixed notice for the rest. The tests
// compare the reading, the shown text and the character formats in the view's document. formatOf()
// links the last two, by looking up a word and returning the style it is drawn with.
class RichNoteTextTest : public testsupport::ui::EnglishViewTest {
protected:
    // The character format at the first occurrence of `word`.
    static QTextCharFormat formatOf(const RichNoteText& view, const QString& word) {
        // The search gives a null cursor when the word is missing, so a misspelt word fails here
        // and not as a wrong style later.
        QTextCursor found = view.document()->find(word);
        EXPECT_FALSE(found.isNull()) << word.toStdString();
        QTextCursor at(view.document());
        // charFormat() describes the character before the cursor. One step past the start
        // therefore reads the word's first letter; at the start itself it would read whatever
        // precedes the word.
        at.setPosition(found.selectionStart() + 1);
        return at.charFormat();
    }
};

TEST_F(RichNoteTextTest, ReadingChosenPerNote) {
    struct Row {
        const char* note;
        RichNoteText::Reading reading;
        QString shown;
    };
    // "<3" cannot begin a tag, so the first note still counts as plain text. The heading moves the
    // third note to the markdown reading, where its stars must stay visible. An unclosed paragraph
    // cannot be read reliably, so the notice replaces all of its text.
    const Row rows[] = {
        {"Plain text\nwith <3 and a line", RichNoteText::Reading::rich, "Plain text\nwith <3 and a line"},
        {"<p>One</p><ul><li>a</li><li>b</li></ul><ol><li>c</li></ol>", RichNoteText::Reading::rich,
         "One\n• a\n• b\n1. c"},
        {"<h2>Plan</h2><p>Serve *hard*</p>", RichNoteText::Reading::markdown, "Plan\n\n\n\nServe *hard*"},
        {"<p>unclosed", RichNoteText::Reading::notice,
         "This note’s formatting is preserved. Open it in the web planner to read it."},
    };
    for (const Row& row : rows) {
        RichNoteText view(QString::fromUtf8(row.note));
        EXPECT_EQ(view.reading(), row.reading) << row.note;
        EXPECT_EQ(view.shownText(), row.shown) << row.note;
    }
}

TEST_F(RichNoteTextTest, RichRunsCarryTheirStyles) {
    RichNoteText view("<p><strong>bold</strong> <em>tilt</em> <u>line</u> "
                      "<a href=\"https://ex.test/x\">site</a> plain</p>");
    EXPECT_TRUE(formatOf(view, "bold").font().bold());
    EXPECT_FALSE(formatOf(view, "bold").font().italic());
    EXPECT_TRUE(formatOf(view, "tilt").font().italic());
    EXPECT_TRUE(formatOf(view, "line").fontUnderline());
    EXPECT_EQ(formatOf(view, "site").anchorHref(), "https://ex.test/x");
    EXPECT_TRUE(formatOf(view, "site").isAnchor());
    const QTextCharFormat plain = formatOf(view, "plain");
    // Guards against a style running on past its closing tag into the text that follows.
    EXPECT_FALSE(plain.font().bold() || plain.font().italic() || plain.fontUnderline() || plain.isAnchor());
    EXPECT_EQ(plain.font().pixelSize(), BC::Typography::body().pixelSize());
    EXPECT_TRUE(view.textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(RichNoteTextTest, MarkdownReadingAppliesOnlyInlineStyles) {
    RichNoteText view("<h1>Title</h1><blockquote>quote</blockquote><p><code>x</code> "
                      "<s>old</s> <a href=\"https://ex.test\">go</a> <a href=\"javascript:x()\">no</a> a*b</p>");
    ASSERT_EQ(view.reading(), RichNoteText::Reading::markdown);
    EXPECT_TRUE(formatOf(view, "Title").font().bold());
    EXPECT_TRUE(formatOf(view, "old").font().strikeOut());
    EXPECT_EQ(formatOf(view, "go").anchorHref(), "https://ex.test");
    // The word of the refused link is still shown, since formatOf() has to find it, but it leads
    // nowhere.
    EXPECT_FALSE(formatOf(view, "no").isAnchor());
    // The quotation is marked with a literal "> " in the text, not with a block style.
    EXPECT_TRUE(view.shownText().contains("> quote"));
    EXPECT_TRUE(view.shownText().contains("a*b")) << "an escaped star is text";
}

TEST_F(RichNoteTextTest, TagLikeTextIsNeverInterpreted) {
    // Plain text holding HTML is shown as written, even where Qt's readers would style it.
    RichNoteText view("Use **this** and <b>that");
    EXPECT_EQ(view.reading(), RichNoteText::Reading::notice) << "tag-like text outside the subset";
    RichNoteText escaped("<p>Use &lt;b&gt; for **bold**</p>");
    // The entities are decoded exactly once: they show as brackets and are not read again as a
    // tag. The stars stay too, as the rich reading knows no markdown.
    EXPECT_EQ(escaped.shownText(), "Use <b> for **bold**");
    // "for" comes after the shown "<b>", where an HTML reader would have turned bold on. The next
    // check covers the word between the stars, where a markdown reader would.
    EXPECT_FALSE(formatOf(escaped, "for").font().bold());
    EXPECT_FALSE(formatOf(escaped, "bold").font().bold());
}

} // namespace
