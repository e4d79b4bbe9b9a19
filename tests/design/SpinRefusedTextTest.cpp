// A number field keeps a text it refuses as typed whichever way the person leaves it: the window
// losing the activation, the focus going elsewhere, its page going and coming back. Neither the
// value it held before nor the number a digit of another script reads as elsewhere ("٧" as 7)
// takes the typed text's place.
#include "design/BCSpinEntry.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace {

class SpinRefusedTextTest : public testsupport::ui::ViewTest {};

// Types `text` as a person does: ASCII by its keys, any other character as the text alone, as
// an input method gives it.
void typeInto(QLineEdit* editor, const QString& text) {
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(editor, char(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(editor, &press);
        QCoreApplication::sendEvent(editor, &release);
    }
    QCoreApplication::processEvents();
}

// Pastes `text` over all that the field holds.
void pasteInto(QLineEdit* editor, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

struct Form {
    QWidget window;
    BCSpinBox* box = new BCSpinBox;
    QLineEdit* next = new QLineEdit;
    QWidget elsewhere;
    // What the box last told its form: its value, none while its text is refused.
    std::optional<int> told = 7;

    Form() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        box->setRange(0, 20);
        box->setValue(7);
        BC::onShownSpinValue(box, &window, [this](std::optional<int> value) { told = value; });
        elsewhere.setGeometry(300, 300, 120, 40);
    }
    QLineEdit* editor() const { return box->findChild<QLineEdit*>(); }
};

TEST_F(SpinRefusedTextTest, ARefusedTextStaysAsTypedWhenTheFieldIsLeft) {
    struct Way {
        const char* name;
        std::function<void(Form&, const QString&)> leave;
    };
    const Way ways[] = {
        {"the window loses the activation and gets it back",
         [](Form& f, const QString&) {
             f.elsewhere.show();
             f.elsewhere.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&f.elsewhere));
             ASSERT_FALSE(f.box->isActiveWindow());
             f.window.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
         }},
        {"typed while another window has the activation, which then comes back",
         [](Form& f, const QString& typed) {
             f.elsewhere.show();
             f.elsewhere.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&f.elsewhere));
             f.box->setFocus(Qt::TabFocusReason);
             typeInto(f.editor(), typed);
             f.window.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
         }},
        {"Tab to the next field and back",
         [](Form& f, const QString&) {
             QTest::keyClick(f.editor(), Qt::Key_Tab);
             ASSERT_TRUE(f.next->hasFocus());
             QTest::keyClick(f.next, Qt::Key_Backtab, Qt::ShiftModifier);
         }},
        {"its page goes and comes back",
         [](Form& f, const QString&) {
             f.box->hide();
             f.box->show();
         }},
        {"the focus goes and comes back with the activation",
         [](Form& f, const QString&) {
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QCoreApplication::sendEvent(f.box, &out);
             QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
             QCoreApplication::sendEvent(f.box, &in);
         }},
        {"Return", [](Form& f, const QString&) { QTest::keyClick(f.editor(), Qt::Key_Return); }},
    };
    for (const QString& typed : {QStringLiteral("\u0667"), QStringLiteral("\uff17"), QStringLiteral("\u0661\u0662")}) {
        for (const auto enter : {&typeInto, &pasteInto}) {
            for (const Way& way : ways) {
                SCOPED_TRACE(typed.toStdString() + (enter == &typeInto ? " typed / " : " pasted / ") + way.name);
                Form f;
                f.window.show();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
                f.box->setFocus(Qt::TabFocusReason);
                enter(f.editor(), typed);
                ASSERT_EQ(f.editor()->text(), typed);
                way.leave(f, typed);
                QCoreApplication::processEvents();
                EXPECT_EQ(f.editor()->text(), typed);
                EXPECT_EQ(f.box->value(), 7);
                EXPECT_EQ(BC::shownSpinValue(*f.box), std::nullopt);
                EXPECT_EQ(f.told, std::nullopt);
            }
        }
    }
}

// A text the program left (none yet, before the box first shows) is no typed text to keep: the
// box shows its value as it shows, also again on a page that goes and comes back.
TEST_F(SpinRefusedTextTest, ABoxShowsItsValueOnceShown) {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* box = new BCSpinBox;
    box->setRange(0, 8);
    layout->addWidget(box);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(box->text(), QStringLiteral("0"));
    page.hide();
    page.show();
    EXPECT_EQ(box->text(), QStringLiteral("0"));
    EXPECT_EQ(BC::shownSpinValue(*box), std::optional(0));
}

// The arrows step on from the value the box held before the refused text, as they would from
// a text read as that value; and the number the box shows then is its value.
TEST_F(SpinRefusedTextTest, AnArrowStepsOnFromTheValueHeldBefore) {
    for (const QString& typed : {QStringLiteral("\u0667"), QStringLiteral("\uff17"), QStringLiteral("\u0661\u0662")}) {
        SCOPED_TRACE(typed.toStdString());
        Form f;
        f.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
        f.box->setFocus(Qt::TabFocusReason);
        typeInto(f.editor(), typed);
        QTest::keyClick(f.editor(), Qt::Key_Up);
        EXPECT_EQ(f.editor()->text(), QStringLiteral("8"));
        EXPECT_EQ(f.box->value(), 8);
        EXPECT_EQ(f.told, std::optional(8));
    }
}

} // namespace

namespace {

// A text typed key by key passes through numbers the box takes ("100" on the way to "1000"):
// an arrow on the refused text steps from the value shown before it was typed, never from one
// of those parts; and the value the box then shows and reads is the one it steps to.
TEST_F(SpinRefusedTextTest, AnArrowOnARefusedTextNeverStepsFromAPartOfIt) {
    struct Case {
        int maximum;
        const char* typed;
        Qt::Key key;
        int shown;
    };
    const Case cases[] = {
        {999, "1000", Qt::Key_Up, 8}, {999, "1000", Qt::Key_Down, 6}, {365, "366", Qt::Key_Up, 8},
        {999, "1.5", Qt::Key_Up, 8},  {999, "15x", Qt::Key_PageUp, 17}, {20, "-3", Qt::Key_Down, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " then key " + std::to_string(int(c.key)));
        Form f;
        f.box->setRange(0, c.maximum);
        f.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
        f.box->setFocus(Qt::TabFocusReason);
        typeInto(f.editor(), QString::fromLatin1(c.typed));
        ASSERT_EQ(BC::shownSpinValue(*f.box), std::nullopt);
        QTest::keyClick(f.editor(), c.key);
        EXPECT_EQ(f.editor()->text(), QString::number(c.shown));
        EXPECT_EQ(f.box->value(), c.shown);
        EXPECT_EQ(f.told, std::optional(c.shown));
    }
}

} // namespace
