#include "design/BCAccessible.h"
#include "design/BCCharacterLimit.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCEnvironment.h"
#include "design/BCHeroField.h"
#include "design/BCOneLine.h"
#include "design/BCRefusal.h"
#include "base/OneLineText.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;

class TextFieldTest : public ViewTest {};

TEST_F(TextFieldTest, ChromeTable) {
    namespace C = BC::Colors;
    struct Row {
        bool focused, invalid, enabled;
        BCColor fill, border;
        std::optional<BCColor> ring;
    };
    const Row rows[] = {
        {false, false, true, C::inset, C::lineStrong, std::nullopt},
        {false, false, false, C::inset, C::line, std::nullopt},
        {true, false, true, C::surface, C::focus, C::focus.withOpacity(0.24)},
        {false, true, true, C::inset, C::danger, std::nullopt},
        {true, true, true, C::surface, C::danger, C::danger.withOpacity(0.24)},
        {false, true, false, C::inset, C::danger, std::nullopt},
    };
    for (const auto& r : rows) {
        const auto c = BC::fieldChrome(r.focused, r.invalid, r.enabled);
        EXPECT_EQ(c.fill, r.fill);
        EXPECT_EQ(c.border, r.border);
        EXPECT_EQ(c.ring, r.ring);
    }
}

TEST_F(TextFieldTest, ErrorBeforeHintAndAnEmptyErrorStillCounts) {
    BCTextField field(QStringLiteral("Email"), QString(), QStringLiteral("you@example.com"),
                      QStringLiteral("We never share it."), QString());
    EXPECT_TRUE(field.isInvalid());
    EXPECT_TRUE(field.message()->showsError());
    EXPECT_TRUE(field.message()->icon()->isVisibleTo(&field));
    EXPECT_EQ(field.message()->textLabel()->text(), QString());
    EXPECT_EQ(field.input()->accessibleDescription(), QString());

    field.setError(QStringLiteral("Enter a valid address."));
    EXPECT_EQ(field.message()->textLabel()->text(), QStringLiteral("Enter a valid address."));
    EXPECT_EQ(BCAccessible::hint(field.input()), QStringLiteral("Enter a valid address."));

    field.setError(std::nullopt);
    EXPECT_FALSE(field.message()->showsError());
    EXPECT_EQ(field.message()->textLabel()->text(), QStringLiteral("We never share it."));
    EXPECT_FALSE(field.message()->icon()->isVisibleTo(&field));
    EXPECT_EQ(BCAccessible::hint(field.input()), QStringLiteral("We never share it."));

    field.setHint(std::nullopt);
    // The line that showed keeps its room, empty, so what stands below doesn't move up.
    EXPECT_EQ(field.message()->shownText(), QString());
    EXPECT_FALSE(field.message()->textLabel()->isVisibleTo(&field));
    EXPECT_GT(field.message()->minimumHeight(), 0);
    BCTextField bare(QStringLiteral("Name"));
    EXPECT_FALSE(bare.message()->isVisibleTo(&bare)) << "a line that never showed takes no room";
    EXPECT_EQ(BCAccessible::label(field.input()), QStringLiteral("Email"));
    EXPECT_TRUE(BCAccessible::isHidden(field.labelLine()));
}

TEST_F(TextFieldTest, OptionalMarkerAndTextBinding) {
    BCTextField field(QStringLiteral("Nickname"), QStringLiteral("Ace"), std::nullopt, std::nullopt, std::nullopt,
                      std::nullopt, true);
    EXPECT_EQ(field.labelLine()->displayText(), QStringLiteral("Nickname (optional)"));
    EXPECT_EQ(field.text(), QStringLiteral("Ace"));
    QString seen;
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(&field, &BCTextField::textChanged, &context, [&](const QString& t) { seen = t; });
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    auto* edit = qobject_cast<QLineEdit*>(field.input());
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("Bo"));
    EXPECT_EQ(seen, QStringLiteral("Bo"));
    EXPECT_EQ(edit->x(), 14) << "no symbol: the input starts 14 points in";
}

// A label's height follows its text, its width and the text size, however often it is asked
// (its layouts are kept): a longer text wraps taller at a narrow width, a larger text size
// makes every label taller, and a label without text takes the height of a line of it.
TEST_F(TextFieldTest, ALabelsHeightFollowsItsTextWidthAndTextSize) {
    const QString longText = QStringLiteral("The name the team knows this player by on the court");
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    BCFieldLabel empty(QString(), false), short_(QStringLiteral("Email"), false), long_(longText, false),
        optional(QStringLiteral("Email"), true);
    struct Row {
        const BCFieldLabel* label;
        int width;
    };
    const Row rows[] = {{&empty, 40}, {&empty, 300}, {&short_, 300}, {&long_, 300}, {&long_, 120}, {&optional, 300}};
    QList<int> large;
    for (const Row& row : rows)
        large.append(row.label->heightForWidth(row.width));
    EXPECT_EQ(large.at(0), large.at(2)) << "no text: one line's height";
    EXPECT_EQ(large.at(0), large.at(1));
    EXPECT_GT(large.at(4), large.at(3)) << "a long text wraps taller at a narrow width";
    EXPECT_EQ(large.at(3), long_.heightForWidth(300)) << "asked again";
    EXPECT_GT(optional.sizeHint().width(), short_.sizeHint().width());
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility3);
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_GT(rows[i].label->heightForWidth(rows[i].width), large.at(qsizetype(i))) << "row " << i << " at a larger text size";
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(rows[i].label->heightForWidth(rows[i].width), large.at(qsizetype(i))) << "row " << i << " back at the size before";
}

TEST_F(TextFieldTest, FocusDrivesChromeAndDisabledBorder) {
    QWidget host;
    auto* field = new BCTextField(QStringLiteral("Team name"), QString(), std::nullopt, std::nullopt, std::nullopt,
                                  QStringLiteral("person.3"), false, false, &host);
    auto* other = new QLineEdit(&host);
    other->move(0, 200);
    host.resize(320, 260);
    field->resize(320, field->sizeHint().height());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    other->setFocus();
    QApplication::processEvents();
    QWidget* body = field->body();
    EXPECT_EQ(body->height(), 44);
    const QPoint edge(body->width() / 2, 0);
    const auto border = [&] { return body->grab().toImage().pixel(edge) & 0xFFFFFF; };
    EXPECT_EQ(border(), 0x7A87A2u) << "lineStrong at rest";

    field->input()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(border(), 0x6345FFu) << "focus border";
    const QImage withRing = field->grab().toImage();
    const QPoint outside = body->geometry().topLeft() + QPoint(body->width() / 2, -3);
    EXPECT_GT(qAlpha(withRing.pixel(outside)), 0) << "ring outside the body";

    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(field->isFocused());
    field->setEnabled(false);
    EXPECT_EQ(border(), 0xE4E9F2u) << "disabled: line border";
}

TEST_F(TextFieldTest, MultilineReservesFourLinesAndPutsTheSymbolAtTheTop) {
    BCTextField field(QStringLiteral("Notes"), QStringLiteral("One line"), std::nullopt, std::nullopt, std::nullopt,
                      QStringLiteral("note.text"), false, true);
    field.resize(320, field.sizeHint().height());
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    auto* edit = qobject_cast<QPlainTextEdit*>(field.input());
    ASSERT_NE(edit, nullptr);
    EXPECT_GE(field.body()->height(), 96);
    EXPECT_GE(edit->height(), QFontMetrics(edit->font()).lineSpacing() * 4);
    EXPECT_EQ(edit->y(), 10) << "10 points of input padding";
    auto* symbol = field.body()->findChild<BCSymbolLabel*>();
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->y(), 12);
}

} // namespace

namespace {

// One-line fields: whatever comes in with a break (typed, pasted, set by code) is kept as a
// space in the field itself, the text the form then saves. The design kit's fields and every
// plain line edit (through the environment) follow the same rule.
TEST_F(TextFieldTest, AOneLineFieldKeepsOneLineWhateverComesIn) {
    BCTextField field(QStringLiteral("Name"));
    BCHeroField hero(QStringLiteral("Team name"), QString(), QStringLiteral("e.g. Damen 1"), std::nullopt, std::nullopt);
    QWidget host;
    auto* plain = new QLineEdit(&host);
    host.show();
    settle();
    auto* fieldInput = qobject_cast<QLineEdit*>(field.input());
    ASSERT_TRUE(fieldInput);
    for (QLineEdit* edit : {fieldInput, hero.input(), plain}) {
        SCOPED_TRACE(edit->metaObject()->className());
        QStringList reported;
        QObject::connect(edit, &QLineEdit::textChanged, edit, [&](const QString& t) { reported << t; });
        edit->setText(QStringLiteral("Damen\r\n1"));
        EXPECT_EQ(edit->text(), "Damen 1");
        edit->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("Herren\n2\tU18") + QChar(0x2029));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("A "));
        QTest::keySequence(edit, QKeySequence::Paste);
        EXPECT_EQ(edit->text(), "A Herren 2 U18 ");
        EXPECT_EQ(edit->cursorPosition(), edit->text().size());
        for (const QString& t : reported)
            EXPECT_TRUE(isOneLineText(t)) << t.toStdString();
    }
    EXPECT_EQ(field.text(), "A Herren 2 U18 ");
    // A number field keeps its own validator.
    QSpinBox spin(&host);
    settle();
    EXPECT_FALSE(BCOneLine::isAttached(spin.findChild<QLineEdit*>()));
}

// A limited field stops at its limit (counted as people count characters) and shows how much
// of it is used.
TEST_F(TextFieldTest, ALimitedFieldStopsAtItsLimitAndCountsWhatIsUsed) {
    for (const bool multiline : {false, true}) {
        SCOPED_TRACE(multiline ? "multiline" : "one line");
        BCTextField field(QStringLiteral("Reason"), QString(), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          true, multiline);
        field.setCharacterLimit(5);
        ASSERT_TRUE(field.counter());
        EXPECT_EQ(field.counter()->text(), "0/5");
        field.setText(QStringLiteral("ab"));
        EXPECT_EQ(field.counter()->text(), "2/5");
        // An accented letter and a flag count once each; what passes the limit is not taken.
        const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
        field.setText(QStringLiteral("e\u0301") + flag + QStringLiteral("cdefgh"));
        EXPECT_EQ(field.text(), QStringLiteral("e\u0301") + flag + QStringLiteral("cde"));
        EXPECT_EQ(field.counter()->text(), "5/5");
    }
}

// A refusal shows in the message line in place of the hint; an error still comes first.
// The error's symbol, made when an error first shows, stands before the text at its own size,
// in either direction, and hides again with the error.
TEST_F(TextFieldTest, AnErrorThatComesLaterShowsItsSymbolBeforeTheText) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        QWidget host;
        host.setLayoutDirection(direction);
        auto* message = new BCFieldMessage(QStringLiteral("Shown to players."), std::nullopt, &host);
        message->resize(300, 40);
        host.resize(320, 60);
        host.show();
        settle();
        EXPECT_TRUE(!message->icon() || !message->icon()->isVisibleTo(&host));

        message->setMessages(QStringLiteral("Shown to players."), QStringLiteral("Taken."));
        settle();
        BCSymbolLabel* icon = message->icon();
        ASSERT_TRUE(icon);
        EXPECT_TRUE(icon->isVisibleTo(&host));
        EXPECT_EQ(icon->size(), icon->sizeHint());
        EXPECT_FALSE(icon->sizeHint().isEmpty());
        const QRect text = message->textLabel()->geometry();
        if (direction == Qt::LeftToRight)
            EXPECT_LE(icon->geometry().right(), text.left());
        else
            EXPECT_GE(icon->geometry().left(), text.right());
        EXPECT_EQ(icon->y(), text.y()) << "at the top of the text";

        message->setMessages(QStringLiteral("Shown to players."), std::nullopt);
        settle();
        EXPECT_FALSE(icon->isVisibleTo(&host));
        EXPECT_EQ(message->shownText(), "Shown to players.");
    }
}

TEST_F(TextFieldTest, ARefusalShowsInPlaceOfTheHint) {
    BCTextField field(QStringLiteral("Name"), QString(), std::nullopt, QStringLiteral("Shown to players."));
    field.setRefusal(QStringLiteral("Enter a name."));
    EXPECT_EQ(field.message()->shownText(), "Enter a name.");
    EXPECT_FALSE(field.message()->showsError());
    EXPECT_EQ(field.input()->accessibleDescription(), "Enter a name.");
    field.setError(QStringLiteral("Taken."));
    EXPECT_EQ(field.message()->shownText(), "Taken.");
    field.setError(std::nullopt);
    field.setRefusal(std::nullopt);
    EXPECT_EQ(field.message()->shownText(), "Shown to players.");

    QPushButton button;
    BCRefusal::apply(&button, QStringLiteral("Enter a name."));
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(BCRefusal::reason(&button), "Enter a name.");
    EXPECT_EQ(button.accessibleDescription(), "Enter a name.");
    BCRefusal::apply(&button, std::nullopt, true);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(BCRefusal::isBusy(&button));
    BCRefusal::apply(&button, std::nullopt);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.accessibleDescription(), "");
}

} // namespace

namespace {

// A stock field with a limit (a sheet's own reason or note) stops there as the kit's field does:
// a paste keeps what fits, text set by the program is cut after the limit, and its counter shows
// what is used.
TEST_F(TextFieldTest, AStockFieldWithALimitStopsThereAndCounts) {
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    QWidget host;
    auto* line = new QLineEdit(&host);
    auto* lines = new QPlainTextEdit(&host);
    QLabel lineCount, linesCount;
    BCCharacterLimit::attach(line, 5, &lineCount);
    BCCharacterLimit::attach(lines, 5, &linesCount);
    host.show();
    settle();
    const auto text = [&](QWidget* edit) {
        return edit == line ? line->text() : lines->toPlainText();
    };
    for (QWidget* edit : {static_cast<QWidget*>(line), static_cast<QWidget*>(lines)}) {
        SCOPED_TRACE(edit->metaObject()->className());
        QLabel& counter = edit == line ? lineCount : linesCount;
        EXPECT_EQ(counter.text(), "0/5");
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("ab"));
        EXPECT_EQ(counter.text(), "2/5");
        // A paste at the end keeps its first characters; a flag counts once.
        QGuiApplication::clipboard()->setText(flag + QStringLiteral("cdefgh"));
        QTest::keySequence(edit, QKeySequence::Paste);
        EXPECT_EQ(text(edit), QStringLiteral("ab") + flag + QStringLiteral("cd"));
        EXPECT_EQ(counter.text(), "5/5");
        EXPECT_EQ(counter.accessibleName(), "5 of 5 characters");
        // Full: a key typed in the middle is not taken, the rest stays.
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClicks(edit, QStringLiteral("X"));
        EXPECT_EQ(text(edit), QStringLiteral("ab") + flag + QStringLiteral("cd"));
    }
    // Set by the program, wherever the caret stands: the text after the limit goes.
    line->setText(QStringLiteral("0123456789"));
    lines->setPlainText(QStringLiteral("0123456789"));
    EXPECT_EQ(line->text(), "01234");
    EXPECT_EQ(lines->toPlainText(), "01234");
    EXPECT_EQ(BCCharacterLimit::count(QStringLiteral("e\u0301") + flag), 2);
}

} // namespace

namespace {

// A form that reads a limited field, whenever it connected to it, never meets more than the
// field shows: not in what its signals carry while a paste is cut, nor when the program sets
// the text. The field still folds breaks to spaces and keeps a validator of its own.
TEST_F(TextFieldTest, AFormReadingALimitedFieldNeverMeetsMoreThanItShows) {
    QWidget host;
    auto* line = new QLineEdit(&host);
    auto* lines = new QPlainTextEdit(&host);
    QStringList changed, edited, plain;
    // One reader before the limit is attached, one after it, as forms do.
    QObject::connect(line, &QLineEdit::textChanged, &host, [&](const QString& t) { changed << t; });
    QObject::connect(lines, &QPlainTextEdit::textChanged, &host, [&] { plain << lines->toPlainText(); });
    BCCharacterLimit::attach(line, 5, nullptr);
    BCCharacterLimit::attach(lines, 5, nullptr);
    QObject::connect(line, &QLineEdit::textChanged, &host, [&](const QString& t) { changed << t; });
    QObject::connect(line, &QLineEdit::textEdited, &host, [&](const QString& t) { edited << t; });
    QObject::connect(lines, &QPlainTextEdit::textChanged, &host, [&] { plain << lines->toPlainText(); });
    host.show();
    settle();
    const auto longest = [](const QStringList& seen) {
        qsizetype most = 0;
        for (const QString& t : seen)
            most = std::max(most, BCCharacterLimit::count(t));
        return most;
    };

    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("ab"));
    QGuiApplication::clipboard()->setText(QStringLiteral("cd\nefghij"));
    QTest::keySequence(line, QKeySequence::Paste);
    EXPECT_EQ(line->text(), "abcd ");
    EXPECT_EQ(changed.last(), "abcd ");
    EXPECT_EQ(edited.last(), "abcd ");
    EXPECT_EQ(longest(changed), 5) << changed.join(u'|').toStdString();
    EXPECT_EQ(longest(edited), 5) << edited.join(u'|').toStdString();
    line->setText(QStringLiteral("0123456789"));
    EXPECT_EQ(line->text(), "01234");
    EXPECT_EQ(changed.last(), "01234");
    EXPECT_EQ(longest(changed), 5);

    lines->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("abcdefghij"));
    QTest::keySequence(lines, QKeySequence::Paste);
    EXPECT_EQ(lines->toPlainText(), "abcde");
    EXPECT_EQ(plain.last(), "abcde");

    // A number field keeps its own validator under the limit.
    QLineEdit number(&host);
    number.setValidator(new QIntValidator(0, 999999, &number));
    BCCharacterLimit::attach(&number, 3, nullptr);
    number.setFocus();
    QTest::keyClicks(&number, QStringLiteral("12x3456"));
    EXPECT_EQ(number.text(), "123");
    EXPECT_EQ(BCCharacterLimit::limitOf(&number), 3);
}

} // namespace
