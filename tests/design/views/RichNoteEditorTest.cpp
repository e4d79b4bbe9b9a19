// The rich note editor: modes, emphasis, links, lists, undo, what is written back, paste,
// the disabled state, and preserved-markup editing.
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/views/RichNoteEditor.h"
#include "design/views/ViewsFixture.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <cmath>

namespace {

using testsupport::ui::settle;

// Drives the note editor with real keys and clicks, and now and then through its model, then
// compares two results: text(), the note as it would be written back, and shown(), the plain text
// on screen. Each test calls open() first, because the other helpers use the editor it creates.
// Positions given to select() and caret() count characters of the shown text, list markers and
// line breaks included. Notes with markup the editor cannot represent have no text view, so they
// are tested through separate plain fields instead.
class RichNoteEditorTest : public testsupport::ui::EnglishViewTest {
protected:
    // Replaced by each open(), which destroys the earlier editor. Pointers and references taken
    // from that one must not be used afterwards.
    std::unique_ptr<RichNoteEditor> editor;

    // Uses EXPECT and not ASSERT because a function that returns a value cannot use ASSERT. The
    // width of 480 is enough for the toolbar to stay on one row at the normal text size.
    RichNoteEditor& open(const QString& note) {
        editor = std::make_unique<RichNoteEditor>(note, "Coaching note", "block-note", 140);
        editor->resize(480, 300);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        settle();
        // A note with preserved markup has no text view, so there is nothing to focus.
        if (editor->textView())
            editor->textView()->setFocus();
        return *editor;
    }
    KeyboardNoteTextView* view() { return editor->textView(); }
    QString shown() { return view()->toPlainText(); }
    // The anchor is set at start and the caret moves to end. textCursor() returns a copy, so the
    // selection takes effect only when the cursor is set back on the view.
    void select(int start, int end) {
        QTextCursor cursor = view()->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        view()->setTextCursor(cursor);
    }
    // With both ends equal the selection is empty, which leaves a plain caret.
    void caret(int at) { select(at, at); }
    void press(const QString& suffix) { QTest::mouseClick(editor->toolbarButton(suffix), Qt::LeftButton); }
};

TEST_F(RichNoteEditorTest, ModeFollowsTheNote) {
    struct Row {
        const char* note;
        bool rich;
    };
    // A lone "&" does not make a note markup, and a bare <b> can be edited. A heading, or a class
    // attribute on an otherwise known tag, would be lost in rich editing, so those notes keep
    // their markup and get no text view.
    const Row rows[] = {{"", true},
                        {"Plain & simple", true},
                        {"<p><b>Warm</b> up</p>", true},
                        {"<h2>Plan</h2><p>Serve</p>", false},
                        {"<p class=\"x\">a</p>", false},
                        {"<a href=\"https://x.test\" class=\"c\">a</a>", false}};
    for (const Row& row : rows) {
        RichNoteEditor editor(row.note, "Note", "note", 96);
        EXPECT_EQ(editor.isRichMode(), row.rich) << row.note;
        EXPECT_EQ(editor.textView() != nullptr, row.rich) << row.note;
    }
}

TEST_F(RichNoteEditorTest, ToolbarControls) {
    open("");
    const std::pair<const char*, const char*> rows[] = {{"-bold", "Bold"},
                                                        {"-italic", "Italic"},
                                                        {"-underline", "Underline"},
                                                        {"-link", "Add or edit link"},
                                                        {"-bullets", "Bulleted list"},
                                                        {"-numbers", "Numbered list"}};
    for (const auto& [suffix, title] : rows) {
        BCButton* button = editor->toolbarButton(suffix);
        // Has to be an ASSERT, since the next lines use the button.
        ASSERT_NE(button, nullptr) << suffix;
        // Tooltip and accessible name carry the same words, because the button itself draws only a
        // symbol.
        EXPECT_EQ(button->toolTip(), title);
        EXPECT_EQ(button->accessibleName(), title);
    }
    EXPECT_EQ(view()->objectName(), "block-note");
    EXPECT_EQ(view()->accessibleName(), "Coaching note");
    EXPECT_TRUE(editor->isOneRowToolbar());
    editor->resize(120, 300);
    // Lets the new width reach the layout before the rows are checked.
    settle();
    EXPECT_FALSE(editor->isOneRowToolbar()) << "two rows where one does not fit";
}

// The toolbar's symbols grow with the text, opened at a size or changed while it shows.
TEST_F(RichNoteEditorTest, TheToolbarSymbolsGrowWithTheText) {
    open("");
    // What a button draws: its symbol's inked box (a ghost button draws no body at rest).
    const auto drawnSymbol = [](QWidget* button) {
        // The grabbed image is in device pixels. Joining a one-pixel rectangle for each pixel that
        // is more than half opaque gives the bounding box of the ink, without the faint edges of
        // smoothing, and dividing by the pixel ratio turns it into widget units.
        const QImage drawn = button->grab().toImage();
        QRect ink;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixelColor(x, y).alphaF() > 0.5)
                    ink |= QRect(x, y, 1, 1);
        return ink.size() / drawn.devicePixelRatio();
    };
    const QStringList suffixes{"-bold", "-italic", "-underline", "-link", "-bullets", "-numbers"};
    QHash<QString, QSize> normal;
    for (const QString& suffix : suffixes) {
        normal[suffix] = drawnSymbol(editor->toolbarButton(suffix));
        // An empty box would make the later comparison with twice its height pass for almost
        // anything.
        EXPECT_FALSE(normal[suffix].isEmpty()) << suffix.toStdString();
    }
    // Changes the size under the open editor. The second open() further down covers an editor
    // built at this size.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    QHash<QString, QSize> grownAt;
    for (const QString& suffix : suffixes) {
        BCButton* button = editor->toolbarButton(suffix);
        const QSize grown = drawnSymbol(button);
        grownAt[suffix] = grown;
        EXPECT_GT(grown.height(), normal[suffix].height() * 2) << suffix.toStdString();
        // The button has to grow along with its symbol, otherwise a larger symbol would be clipped
        // or spill over.
        EXPECT_GE(button->width(), grown.width()) << suffix.toStdString();
        EXPECT_GE(button->height(), grown.height()) << suffix.toStdString();
    }
    // However narrow the column, no button lies over another: the rows break as they must.
    const auto overlapping = [this] {
        QStringList pairs;
        // This finds buttons at any depth, including ones that are not showing at the moment,
        // which is why visibility is tested for each pair.
        const QList<BCButton*> buttons = editor->findChildren<BCButton*>();
        // Buttons may sit in different parents, so their rectangles are mapped to the editor
        // before they are compared.
        const auto placed = [this](const QWidget* button) {
            return QRect(button->mapTo(editor.get(), QPoint()), button->size());
        };
        // Starting j at i + 1 looks at each pair once and never compares a button with itself.
        for (qsizetype i = 0; i < buttons.size(); ++i)
            for (qsizetype j = i + 1; j < buttons.size(); ++j)
                if (buttons[i]->isVisible() && buttons[j]->isVisible() &&
                    placed(buttons[i]).intersects(placed(buttons[j])))
                    pairs << buttons[i]->objectName() + " " + buttons[j]->objectName();
        // Returning the names and not a flag makes a failure say which buttons collide. An empty
        // string means none do.
        return pairs.join(", ").toStdString();
    };
    for (const int width : {480, 300, 160}) {
        editor->resize(width, 300);
        settle();
        EXPECT_EQ(overlapping(), "") << width << " px, changed while shown";
    }
    open("");
    // Both routes must end at exactly the same symbol size, so a symbol scaled only on a change,
    // or only on creation, fails here. The helpers read the editor member when called and
    // therefore see the new editor.
    EXPECT_EQ(drawnSymbol(editor->toolbarButton("-bold")), grownAt["-bold"]) << "opened at the largest size";
    editor->resize(160, 300);
    settle();
    EXPECT_EQ(overlapping(), "") << "opened at the largest size";
}

TEST_F(RichNoteEditorTest, TypingWritesPlainTextUntilFormatted) {
    open("");
    QTest::keyClicks(view(), "Warm up");
    // A note without formatting is written back bare, with no paragraph tags around it.
    EXPECT_EQ(editor->text(), "Warm up");
    // Ctrl+B with a caret changes only what is typed next.
    QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "Warm up");
    // The text is unchanged, but the button already shows the style waiting for the next
    // character.
    EXPECT_TRUE(editor->toolbarButton("-bold")->isChecked());
    QTest::keyClicks(view(), " hard");
    // The first bold run turns the whole note into markup, so the text typed earlier gets its
    // paragraph tag too. The space typed after the shortcut belongs to the bold run.
    EXPECT_EQ(editor->text(), "<p>Warm up<strong> hard</strong></p>");
    // Other modifier combinations are not bold.
    QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(editor->model()->active().bold);
}

TEST_F(RichNoteEditorTest, TextThatLooksLikeATagIsWrittenEscaped) {
    open("");
    // Written bare, this would read as an opening tag the next time. The note is therefore written
    // as markup with the brackets escaped, although it has no formatting.
    QTest::keyClicks(view(), "Use <b> for bold");
    EXPECT_EQ(editor->text(), "<p>Use &lt;b&gt; for bold</p>");
    // And it opens again as that text.
    open(editor->text());
    EXPECT_EQ(shown(), "Use <b> for bold");
}

TEST_F(RichNoteEditorTest, BoldFollowsTheSelectionStart) {
    open("<p><strong>Warm</strong> up</p>");
    // Covers all seven characters of "Warm up", of which only the first four are bold. The bold
    // start decides, so the first press removes bold from everything, and the second, starting on
    // plain text, adds it to everything.
    select(0, 7);
    EXPECT_TRUE(editor->model()->active().bold);
    press("-bold");
    EXPECT_EQ(editor->text(), "<p>Warm up</p>") << "bold removed from the whole selection";
    select(0, 7);
    press("-bold");
    EXPECT_EQ(editor->text(), "<p><strong>Warm up</strong></p>");
    // Undo restores, redo applies again.
    view()->undo();
    // One undo takes back the whole button press, across both former runs.
    EXPECT_EQ(editor->text(), "<p>Warm up</p>");
    view()->redo();
    EXPECT_EQ(editor->text(), "<p><strong>Warm up</strong></p>");
}

TEST_F(RichNoteEditorTest, MarkupStaysMarkupInTheWritersSpelling) {
    open("<p><b>a</b></p>");
    select(0, 1);
    press("-bold");
    // Compare the typed "Warm up" above, which is written without tags: this note came in as
    // markup, so its paragraph tag remains even with no formatting left.
    EXPECT_EQ(editor->text(), "<p>a</p>") << "once markup, stays markup";
    open("<p><b>x</b>y</p>");
    select(1, 2);
    press("-italic");
    // Only "y" was changed, yet the untouched <b> is written as <strong> as well, because an edit
    // writes the whole note anew in the editor's own tags.
    EXPECT_EQ(editor->text(), "<p><strong>x</strong><em>y</em></p>");
}

TEST_F(RichNoteEditorTest, Lists) {
    open("Cones");
    // A list applies to whole lines, so a caret anywhere in the line is enough and the marker
    // still goes to its start.
    caret(2);
    press("-bullets");
    EXPECT_EQ(shown(), "• Cones");
    press("-bullets");
    EXPECT_EQ(shown(), "Cones");

    open("a\nb\nc");
    // "a\nb\nc" is five characters, three letters and two breaks, so all three lines are covered.
    select(0, 5);
    press("-numbers");
    EXPECT_EQ(shown(), "1. a\n2. b\n3. c");
    // The markers have made the text longer, so the end is taken from the text as it now is.
    // Choosing the other kind of list swaps each marker and does not add a second one.
    select(0, int(shown().size()));
    press("-bullets");
    EXPECT_EQ(shown(), "• a\n• b\n• c");

    // A typed dash counts as a bullet like "•". All selected lines are thus already bulleted, and
    // the press turns the list off. The seven characters are 3 + 1 + 3.
    open("- a\n• b");
    select(0, 7);
    press("-bullets");
    EXPECT_EQ(shown(), "a\nb") << "both markers removed";

    open("");
    press("-numbers");
    EXPECT_EQ(shown(), "1. ");
    // The marker "1. " is three characters long, so the caret stands behind it, ready for the
    // item's text.
    EXPECT_EQ(view()->textCursor().position(), 3);
}

TEST_F(RichNoteEditorTest, ReturnContinuesAndEndsLists) {
    open("<ol><li>a</li><li>b</li><li>c</li></ol>");
    caret(int(shown().size()));
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(shown(), "1. a\n2. b\n3. c\n4. ");
    QTest::keyClick(view(), Qt::Key_Return);
    // The second Return uses up the marker "4. " and adds no further break, leaving one blank line
    // with the caret on it.
    EXPECT_EQ(shown(), "1. a\n2. b\n3. c\n") << "an empty item ends the list";
    EXPECT_EQ(view()->textCursor().position(), int(shown().size()));

    open("<ul><li>warm up</li></ul>");
    // The marker "• " takes two characters, so 6 is just behind "warm". The rest moves down with
    // its leading space, which is why two spaces follow the new marker.
    caret(6);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(shown(), "• warm\n•  up");

    open("<ul><li>warm up</li></ul>");
    // Selects "wa". With a selection, Return does not continue the list, so "rm up" lands on a
    // line without a marker.
    select(2, 4);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(shown(), "• \nrm up") << "a selection is replaced by an ordinary break";
}

TEST_F(RichNoteEditorTest, NumberingFollowsEdits) {
    open("<ol><li>a</li></ol><p>b</p>");
    // "1. a" and its break fill positions 0 to 4, so 5 is the start of "b". The typed 7 becomes 2
    // because the line now follows item 1.
    caret(5);
    QTest::keyClicks(view(), "7. ");
    EXPECT_EQ(shown(), "1. a\n2. b");
    open("<ol><li>a</li><li>b</li><li>c</li></ol>");
    // Positions 4 to 9 hold the first break and "2. b". Deleting them joins nothing, but leaves
    // "3. c" directly after item 1, so it is renumbered to 2.
    select(4, 9);
    QTest::keyClick(view(), Qt::Key_Backspace);
    EXPECT_EQ(shown(), "1. a\n2. c");
    // The bullet between them separates the two numbered lists, so counting starts again at 1.
    open("<ol><li>a</li></ol><ul><li>x</li></ul><ol><li>b</li></ol>");
    EXPECT_EQ(shown(), "1. a\n• x\n1. b");
    open("<ol><li>a</li><li>b</li></ol><p>c</p>");
    caret(int(shown().size()));
    // The "c" is at 4 + 1 + 4 + 1 = 10. As a new item it continues the list above it and becomes
    // 3, not 1.
    select(10, 11);
    press("-numbers");
    EXPECT_EQ(shown(), "1. a\n2. b\n3. c");
}

TEST_F(RichNoteEditorTest, Links) {
    open("See the site");
    caret(3);
    press("-link");
    ASSERT_TRUE(editor->isEditingLink());
    EXPECT_EQ(editor->linkField()->text(), "");
    EXPECT_FALSE(editor->applyLinkButton()->isEnabled());
    EXPECT_TRUE(editor->linkError()->isHidden()) << "an empty field shows no message";
    // These fail in different ways: no scheme, a scheme that is not accepted, and two accepted
    // schemes with nothing behind them.
    for (const char* bad : {"example.test", "ftp://x.test", "https://", "mailto:"}) {
        editor->linkField()->setText(bad);
        EXPECT_FALSE(editor->applyLinkButton()->isEnabled()) << bad;
        // isHidden() reads the label's own state, so the result does not depend on whether its
        // parents are on screen.
        EXPECT_FALSE(editor->linkError()->isHidden()) << bad;
        EXPECT_EQ(editor->linkError()->text(), "Use an https, http or mailto address.");
    }
    // The scheme is accepted in capitals here, and the address is kept exactly as typed in both
    // the text and the href.
    editor->linkField()->setText("HTTPS://club.example.test");
    ASSERT_TRUE(editor->applyLinkButton()->isEnabled());
    QTest::mouseClick(editor->applyLinkButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isEditingLink());
    // Nothing was selected, so there are no words to link and the address serves as the text. It
    // goes in at position 3, directly behind "See", and no space is added.
    EXPECT_EQ(shown(), "SeeHTTPS://club.example.test the site") << "the address is inserted as linked text";
    EXPECT_EQ(editor->text(),
              "<p>See<a href=\"HTTPS://club.example.test\">HTTPS://club.example.test</a> the site</p>");

    open("<p>See <a href=\"https://a.test\">the <b>club</b></a> now</p>");
    // The link covers "the club", two runs because "club" is bold. A caret inside the first run is
    // enough to find the address, and removing the link later clears both runs while the bold
    // stays.
    caret(6);
    press("-link");
    EXPECT_EQ(editor->linkField()->text(), "https://a.test");
    // Removing takes the link off the whole linked run.
    editor->model()->setLink(std::nullopt);
    EXPECT_EQ(editor->text(), "<p>See the <strong>club</strong> now</p>");
}

TEST_F(RichNoteEditorTest, DisabledRefusesEveryEditButKeepsTheKeysHandled) {
    open("<p>Fixed</p>");
    editor->setEnabled(false);
    settle();
    caret(2);
    QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier);
    // These calls bypass keyboard and toolbar, so disabled controls alone would not stop them. The
    // model and the paste path have to refuse by themselves.
    editor->model()->toggleList(true);
    editor->model()->setLink(QStringLiteral("https://x.test"));
    QMimeData mime;
    mime.setText("pasted");
    view()->insertFromMimeData(&mime);
    EXPECT_EQ(editor->text(), "<p>Fixed</p>");
    // Checked next to text(), since the screen and the note to be written back could otherwise
    // drift apart.
    EXPECT_EQ(shown(), "Fixed");
    EXPECT_TRUE(view()->isReadOnly());
}

TEST_F(RichNoteEditorTest, PasteKeepsTextEmphasisAndCheckedLinksOnly) {
    QMimeData mime;
    mime.setHtml("<p><b>bold</b> <i>it</i> <span style=\"color:red;font-size:40px\">big</span>"
                 "<img src=\"file:///etc/hostname\"><a href=\"javascript:alert(1)\">bad</a> "
                 "<a href=\"https://ok.test\">ok</a></p>");
    const NoteText pasted = KeyboardNoteTextView::pastedContent(&mime);
    // The picture leaves nothing behind, so "big" and "bad" meet without a space. The refused link
    // loses its address but keeps its word.
    EXPECT_EQ(pasted.plain(), "bold it bigbad ok");
    const QList<NoteRun> runs = pasted.runs();
    EXPECT_TRUE(runs.first().attributes.bold);
    // Searches with contains() because "bad" may share a run with its neighbour once both have the
    // same attributes.
    for (const NoteRun& run : runs)
        if (run.text.contains("bad")) {
            EXPECT_FALSE(run.attributes.link) << "a refused link is dropped";
        }
    // An accepted address survives, which shows that links are checked one by one and not dropped
    // altogether.
    EXPECT_EQ(runs.last().attributes.link, QString("https://ok.test"));
}

TEST_F(RichNoteEditorTest, PreservedMarkupEditsTextRunsOnly) {
    const QString note = "<h2>Plan</h2><!-- keep --><p>Serve</p>";
    // This reference, and the fields found through it, stay valid only until open() is called
    // again at the end of the test.
    RichNoteEditor& e = open(note);
    ASSERT_FALSE(e.isRichMode());
    QWidget* disclosure = testsupport::ui::byAccessibleName(&e, "Edit note text");
    ASSERT_NE(disclosure, nullptr);
    // Fields are numbered by text run in document order. "Plan" is 1 and "Serve" is 2, and the
    // HTML comment between them gets no number.
    auto* second = qobject_cast<QPlainTextEdit*>(testsupport::ui::byAccessibleName(&e, "Text 2"));
    ASSERT_NE(second, nullptr);
    // isVisibleTo() asks whether the field would show along with the editor, so it reports the
    // collapsed section itself.
    EXPECT_FALSE(second->isVisibleTo(&e)) << "collapsed at first";
    EXPECT_EQ(second->toPlainText(), "Serve");
    second->setPlainText("Serve & pass");
    // The field holds plain text, so the ampersand is escaped on the way back. Heading and HTML
    // comment stay as they were.
    EXPECT_EQ(e.text(), "<h2>Plan</h2><!-- keep --><p>Serve &amp; pass</p>");
    // Clearing a field and typing again stays in the same run.
    auto* first = qobject_cast<QPlainTextEdit*>(testsupport::ui::byAccessibleName(&e, "Text 1"));
    first->setPlainText("");
    // The emptied heading keeps its tags, which leaves a place for the text typed next.
    EXPECT_EQ(e.text(), "<h2></h2><!-- keep --><p>Serve &amp; pass</p>");
    first->setPlainText("Match plan");
    EXPECT_EQ(e.text(), "<h2>Match plan</h2><!-- keep --><p>Serve &amp; pass</p>");

    // Markup that is not well-formed offers no fields and is never changed.
    open("<h2>only</h2><p>unclosed");
    EXPECT_FALSE(editor->isRichMode());
    EXPECT_TRUE(editor->findChildren<QPlainTextEdit*>().isEmpty());
    // No button of any kind exists, so not even the disclosure is offered when there is nothing to
    // edit.
    EXPECT_TRUE(editor->findChildren<QAbstractButton*>().isEmpty());
    EXPECT_EQ(editor->text(), "<h2>only</h2><p>unclosed");
}

} // namespace
