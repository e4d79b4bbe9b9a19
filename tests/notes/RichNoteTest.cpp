// The rich note reader and writer: what is read, what is refused as a whole, round trips,
// escaping (text that looks like a tag stays text), lists, links and renumbering.
#include "notes/RichNoteParser.h"
#include "notes/RichNoteWriter.h"

#include <gtest/gtest.h>

namespace {

// What a line break inside a paragraph reads as. A newline separates paragraphs instead, so the
// two stay apart when the text is written back.
constexpr QChar lineSeparator(0x2028);

// The fields are bold, italic, underline and link, in that order; a link of nullopt means the run
// is not linked.
NoteAttributes richNoteBold() { return NoteAttributes{true, false, false, std::nullopt}; }
NoteAttributes richNoteLink(const QString& to) { return NoteAttributes{false, false, false, to}; }

// Entities are decoded only in notes that hold markup, so the text with a literal amp entity comes
// back as typed. Lone angle brackets do not make a note markup, and an empty note reads as empty
// text rather than as a refusal.
TEST(RichNoteReaderTest, PlainTextReadsBackUnchanged) {
    for (const QString& plain : {QString("Warm up & serve"), QString("Tom &amp; Jerry"), QString("a < b > c"),
                                 QString("line one\nline two"), QString()}) {
        const auto read = RichNoteParser::attributedString(plain);
        ASSERT_TRUE(read) << plain.toStdString();
        EXPECT_EQ(read->plain(), plain);
        EXPECT_FALSE(read->hasAttributes());
    }
}

TEST(RichNoteReaderTest, AcceptedMarkup) {
    struct Row {
        const char* markup;
        QString plain;
    };
    // List markers become characters of the text: a bullet and a space, or a number counted from
    // 1. White space between two paragraphs is dropped, a break at the end of a paragraph is kept,
    // and an item reads the same with or without a paragraph inside it.
    const Row rows[] = {
        {"<p>Warm up</p>\n  <p>Serve</p>", "Warm up\nServe"},
        {"<p>a<br>b<BR/>c<br />d<Br   /></p>", QString("a") + lineSeparator + "b" + lineSeparator + "c" + lineSeparator + "d" + lineSeparator},
        {"<p>a&nbsp;b</p>", QString("a") + QChar(0xA0) + "b"},
        {"<ul><li>one</li><li>two</li></ul><p>after</p>", "• one\n• two\nafter"},
        {"<ol><li><p>one</p></li><li>two</li></ol>", "1. one\n2. two"},
        {"<li>loose</li>", "• loose"},
        {"<p>x &amp; y &lt;b&gt; &#65;</p>", "x & y <b> A"},
        {"<P>Upper</P>", "Upper"},
    };
    for (const Row& row : rows) {
        const auto read = RichNoteParser::attributedString(QString::fromUtf8(row.markup));
        ASSERT_TRUE(read) << row.markup;
        EXPECT_EQ(read->plain(), row.plain) << row.markup;
    }
}

TEST(RichNoteReaderTest, RefusedAsAWhole) {
    // One piece outside the subset refuses the whole note, even when the rest could be read. The
    // last row would balance if the reader put the note inside a root element of that name, so it
    // guards against markup that closes such a wrapper and opens it again.
    const char* rows[] = {
        "<p>a</p><h1>b</h1>",                              // element outside the subset
        "<p class=\"x\">a</p>",                            // attribute on a paragraph
        "<a href=\"https://x.test\" style=\"c\">a</a>",    // link attribute outside href/target/rel
        "<a>a</a>",                                        // link without href
        "<a href=\"javascript:alert(1)\">a</a>",           // scheme outside the three
        "<a href=\"http:///path\">a</a>",                  // http without a host
        "<ul><li>a<ul><li>b</li></ul></li></ul>",          // nested list
        "<ul><li><p>a</p><p>b</p></li></ul>",              // item with two paragraphs
        "<p>unclosed",                                     // not well-formed
        "<p>a & b</p>",                                    // bare ampersand in markup
        "<p>caf&eacute;</p>",                              // undeclared entity
        "<p>a&NBSP;b</p>",                                 // entity in capitals
        "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><p>&e;</p>", // declared external entity
        "<p><span>a</span></p>",
        "<x:p xmlns:x=\"urn:x\">a</x:p>",
        "<p>a</p></root><root>",
    };
    for (const char* markup : rows)
        EXPECT_FALSE(RichNoteParser::attributedString(QString::fromUtf8(markup))) << markup;
}

TEST(RichNoteReaderTest, FormattingAndLinks) {
    const auto read = RichNoteParser::attributedString(
        "<p><strong>b<em>bi</em></strong>n <u>u</u> <a href=\" https://ex.test/a \" target=\"_blank\" rel=\"x\">l</a></p>");
    ASSERT_TRUE(read);
    const QList<NoteRun> runs = read->runs();
    // The runs are b, bi, n with its space, u, the single space before the link, and l.
    // Neighbouring text with different attributes is split, which is why that space is a run of
    // its own at index 4.
    ASSERT_EQ(runs.size(), 6);
    EXPECT_EQ(runs.at(0), (NoteRun{"b", richNoteBold()}));
    EXPECT_EQ(runs.at(1), (NoteRun{"bi", NoteAttributes{true, true, false, std::nullopt}}));
    EXPECT_EQ(runs.at(2), (NoteRun{"n ", {}}));
    EXPECT_EQ(runs.at(3), (NoteRun{"u", NoteAttributes{false, false, true, std::nullopt}}));
    // The address loses the spaces around it. The target and rel attributes are accepted but leave
    // no trace in the run.
    EXPECT_EQ(runs.at(5), (NoteRun{"l", richNoteLink("https://ex.test/a")}));
}

TEST(RichNoteWriterTest, WritesMarkupOnlyWhenNeeded) {
    struct Row {
        const char* what;
        NoteText text;
        // Whether the note was stored as markup before. It decides the form only for text that
        // could also be stored plain; formatting or text that looks like a tag leads to markup
        // either way.
        bool hadMarkup;
        QString stored;
    };
    NoteText bold("Hello");
    // The arguments are a start and a length, so 0 and 5 cover the whole word.
    bold.editAttributes(0, 5, [](NoteAttributes& a) { a.bold = true; });
    NoteText mixed("ab");
    // All four attributes on one letter fix the nesting the writer uses: link outermost, then
    // strong, em and u.
    mixed.editAttributes(0, 1, [](NoteAttributes& a) { a.bold = a.italic = a.underline = true; a.link = "https://x.test"; });
    NoteText badLink("go");
    // The attribute is set on the text directly, so it is the writer that has to turn the address
    // down. The text is kept and, having carried an attribute, is still written as a paragraph.
    badLink.editAttributes(0, 2, [](NoteAttributes& a) { a.link = "javascript:alert(1)"; });
    // In the last row bullet and hyphen lines share one list, while a change of marker kind or a
    // plain line closes it. The typed markers are not written; the list elements stand for them.
    const Row rows[] = {
        {"empty", NoteText(), true, ""},
        {"plain stays plain", NoteText("Warm up\nServe"), false, "Warm up\nServe"},
        {"once markup, stays markup", NoteText("Warm up\nServe"), true, "<p>Warm up</p><p>Serve</p>"},
        {"text that looks like a tag is escaped", NoteText("Use <b> for bold"), false, "<p>Use &lt;b&gt; for bold</p>"},
        {"escaping", NoteText(QString("a&b \"q\"") + lineSeparator + "c"), true, "<p>a&amp;b &quot;q&quot;<br>c</p>"},
        {"bold", bold, false, "<p><strong>Hello</strong></p>"},
        {"nesting order", mixed, false, "<p><a href=\"https://x.test\"><strong><em><u>a</u></em></strong></a>b</p>"},
        {"a refused link is dropped", badLink, false, "<p>go</p>"},
        {"lists", NoteText("• a\n- b\n1. c\n2. d\ntext\n• e"), false,
         "<ul><li><p>a</p></li><li><p>b</p></li></ul><ol><li><p>c</p></li><li><p>d</p></li></ol><p>text</p>"
         "<ul><li><p>e</p></li></ul>"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RichNoteWriter::noteMarkup(row.text, row.hadMarkup), row.stored) << row.what;
}

TEST(RichNoteWriterTest, RoundTrips) {
    // The bullets here have to be the round sign: a hyphen item is written to the same list
    // element and would read back as a bullet, so the comparison below would fail.
    NoteText formatted("Warm up, then serve\n• left\n• right\n1. one\n2. two\nUse <b> & <i>");
    formatted.editAttributes(0, 7, [](NoteAttributes& a) { a.bold = true; });
    // Start 9 and length 4 cover the word then. The ampersand in the address has to be escaped in
    // the attribute and decoded again on reading.
    formatted.editAttributes(9, 4, [](NoteAttributes& a) { a.italic = true; a.link = "https://ex.test/x?a=1&b=2"; });
    // Each row can get lost on the way: an empty paragraph between two others, a line separator,
    // an entity typed as text, a character beyond the basic plane. An XML reader turns a literal
    // carriage return into a line feed, so in markup it needs another form.
    const QStringList plains = {"Use <b> for bold", "a\n\nb", QString("x") + lineSeparator + "y", "Tom &amp; Jerry",
                                "carriage\rreturn", "emoji 🏐 and é"};
    for (bool hadMarkup : {false, true}) {
        for (const QString& plain : plains) {
            const QString stored = RichNoteWriter::noteMarkup(NoteText(plain), hadMarkup);
            const auto read = RichNoteParser::attributedString(stored);
            ASSERT_TRUE(read) << stored.toStdString();
            EXPECT_EQ(read->plain(), plain) << stored.toStdString();
            EXPECT_FALSE(read->hasAttributes());
        }
        const QString stored = RichNoteWriter::noteMarkup(formatted, hadMarkup);
        const auto read = RichNoteParser::attributedString(stored);
        ASSERT_TRUE(read) << stored.toStdString();
        // Compares the runs with their attributes as well as the characters.
        EXPECT_EQ(*read, formatted) << stored.toStdString();
    }
    // Characters XML cannot carry are left out rather than making the note unreadable.
    NoteText control(QString("a") + QChar(0x01) + "b");
    // Bold forces the note into markup, where the control character matters; as plain text it
    // would not pass through XML at all.
    control.editAttributes(0, 1, [](NoteAttributes& a) { a.bold = true; });
    const auto read = RichNoteParser::attributedString(RichNoteWriter::noteMarkup(control, false));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->plain(), "ab");
}

TEST(RichNoteLinkTest, SanitizedLink) {
    // White space at the ends is trimmed and the host is put in lower case, while the scheme keeps
    // the case it was typed in. Web addresses need a host and mail addresses something after the
    // colon; everything else gives nullopt.
    const std::pair<const char*, std::optional<QString>> rows[] = {
        {"https://example.test/a?b=1", QString("https://example.test/a?b=1")},
        {"  http://example.test \n", QString("http://example.test")},
        {"HTTPS://Example.test/x", QString("HTTPS://example.test/x")},
        {"mailto:coach@example.test", QString("mailto:coach@example.test")},
        {"mailto:", std::nullopt},
        {"example.test", std::nullopt},
        {"ftp://example.test", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"https://", std::nullopt},
        {"http:/path", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(sanitizedLink(QString::fromUtf8(text)), expected) << text;
}

TEST(RichNoteListTest, ListMarkers) {
    // The number is the length of the marker with its space, so cutting that many characters
    // leaves the item text: 2 for a bullet, 4 for the twelfth item. The space is required, and
    // digits outside ASCII do not count.
    const std::pair<const char*, std::optional<ListMarker>> rows[] = {
        {"• item", ListMarker{"ul", 2}}, {"- item", ListMarker{"ul", 2}}, {"12. item", ListMarker{"ol", 4}},
        {"1.5 kg", std::nullopt},        {"1.item", std::nullopt},       {"•item", std::nullopt},
        {"٣. item", std::nullopt},       {"", std::nullopt},
    };
    for (const auto& [line, expected] : rows)
        EXPECT_EQ(listMarker(QString::fromUtf8(line)), expected) << line;
}

TEST(RichNoteListTest, Renumbering) {
    struct Row {
        const char* text;
        NoteSelection selection;
        const char* expected;
        NoteSelection moved;
    };
    // Each unbroken run of numbered lines counts from 1, and a plain line or a bullet ends the
    // run. Selections are a start and a length. In the fourth row the second marker spans 5 to 8,
    // so a cursor at 6 lands at 8, where the item text begins. In the fifth, 10 shrinks to 2, one
    // character less, so 13 becomes 12.
    const Row rows[] = {
        {"1. a\n1. b\n5. c", {0, 0}, "1. a\n2. b\n3. c", {0, 0}},
        {"1. a\nplain\n3. b", {0, 0}, "1. a\nplain\n1. b", {0, 0}},
        {"1. a\n• x\n7. b", {0, 0}, "1. a\n• x\n1. b", {0, 0}},
        {"1. a\n7. b", {6, 0}, "1. a\n2. b", {8, 0}},        // inside the replaced number: after the new one
        {"1. a\n10. b\nzz", {13, 1}, "1. a\n2. b\nzz", {12, 1}}, // after it: shifted
        {"1. a\n2. b", {3, 2}, "1. a\n2. b", {3, 2}},         // nothing to do
    };
    for (const Row& row : rows) {
        const RenumberedNote result = renumberLists(NoteText(row.text), row.selection);
        EXPECT_EQ(result.text.plain(), QString::fromUtf8(row.expected)) << row.text;
        EXPECT_EQ(result.selection, row.moved) << row.text;
    }
}

} // namespace
