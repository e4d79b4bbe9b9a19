// A question's keys: the ring stays on the button Return presses, and a destructive answer is
// pressed by Alt and its underlined letter or a click, never by Tab and Return.
#include "design/BCAlert.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

using testsupport::ui::settle;
using testsupport::ui::waitFor;

class AlertKeysTest : public testsupport::ui::ViewTest {};

using AlertKeysRole = BCAlert::Role;

struct AlertKeysCase {
    const char* name;
    QList<std::pair<const char*, AlertKeysRole>> buttons;
    const char* returnPresses; // the default: the confirming answer, else Cancel
    const char* destructive;
    Qt::Key letter;      // Alt and this presses the destructive answer
    qsizetype underlined; // where its letter sits in its title
};

const AlertKeysCase kAlertKeysCases[] = {
    {"cancel and delete", {{"Cancel", AlertKeysRole::cancel}, {"Delete event", AlertKeysRole::destructive}}, "Cancel",
     "Delete event", Qt::Key_D, 0},
    {"delete beside a confirm", {{"Delete", AlertKeysRole::destructive}, {"Keep", AlertKeysRole::confirm}}, "Keep",
     "Delete", Qt::Key_D, 0},
    // The box adds its own Cancel, which keeps the C.
    {"destructive only", {{"Cancel Training", AlertKeysRole::destructive}}, "Cancel", "Cancel Training", Qt::Key_A, 1},
    {"a letter another answer starts with",
     {{"Cancel", AlertKeysRole::cancel}, {"Discard", AlertKeysRole::destructive}, {"Done", AlertKeysRole::confirm}},
     "Done", "Discard", Qt::Key_I, 1},
};

struct AlertKeysBox {
    QMessageBox* box = nullptr;
    QString pressed; // the title of the button that closed it
};

void openAlertKeysBox(QWidget* parent, const AlertKeysCase& c, AlertKeysBox& out) {
    QList<BCAlert::Button> buttons;
    for (const auto& [title, role] : c.buttons)
        buttons.append({QString::fromUtf8(title), role, {}});
    out.box = BCAlert::make(parent, QStringLiteral("Delete this?"), QStringLiteral("You can’t undo this."), buttons);
    QObject::connect(out.box, &QDialog::finished, out.box, [&out] {
        if (QAbstractButton* clicked = out.box->clickedButton())
            out.pressed = clicked->text();
    });
    out.box->open();
    out.box->activateWindow();
}

TEST_F(AlertKeysTest, TheRingStaysOnTheDefaultAndAltPressesTheDestructiveAnswer) {
    for (const AlertKeysCase& c : kAlertKeysCases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        parent.show();
        AlertKeysBox alert;
        openAlertKeysBox(&parent, c, alert);
        ASSERT_TRUE(QTest::qWaitForWindowActive(alert.box));
        QAbstractButton* preferred = BCAlert::button(alert.box, QString::fromUtf8(c.returnPresses));
        QAbstractButton* destroy = BCAlert::button(alert.box, QString::fromUtf8(c.destructive));
        ASSERT_TRUE(preferred && destroy);
        EXPECT_EQ(alert.box->defaultButton(), preferred);
        ASSERT_TRUE(waitFor([&] { return preferred->hasFocus(); })) << "opens with the ring on the default";

        // Tab and Shift+Tab go round every other button, never onto the destructive one.
        const int rounds = 2 * int(alert.box->buttons().size());
        for (const Qt::KeyboardModifier direction : {Qt::NoModifier, Qt::ShiftModifier})
            for (int i = 0; i < rounds; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, direction);
                EXPECT_FALSE(destroy->hasFocus()) << "Tab " << i;
                EXPECT_TRUE(alert.box->isAncestorOf(QApplication::focusWidget())) << "Tab " << i;
            }

        // Its letter is shown underlined: painted as a stock button marking that letter is.
        QString marked = destroy->text();
        marked.insert(c.underlined, u'&');
        auto* stock = new QPushButton(marked, alert.box); // in the same window, so drawn alike
        stock->setAutoDefault(false);
        stock->setFocusPolicy(Qt::NoFocus);
        stock->setGeometry(destroy->geometry());
        stock->hide();
        EXPECT_EQ(destroy->shortcut(), QKeySequence(Qt::ALT | c.letter));
        EXPECT_TRUE(destroy->grab().toImage() == stock->grab().toImage());
        delete stock;

        QTest::keyClick(QApplication::focusWidget(), c.letter, Qt::AltModifier);
        EXPECT_TRUE(waitFor([&] { return !alert.pressed.isEmpty(); }));
        EXPECT_EQ(alert.pressed, QString::fromUtf8(c.destructive));
        EXPECT_TRUE(waitFor([&] { return !alert.box->isVisible(); }));
        delete alert.box;
        settle();
    }
}

TEST_F(AlertKeysTest, ReturnPressesTheDefaultWhereverTabLeftTheRing) {
    for (const AlertKeysCase& c : kAlertKeysCases)
        for (int tabs = 0; tabs < 4; ++tabs) {
            SCOPED_TRACE(std::string(c.name) + ", Tab " + std::to_string(tabs));
            QWidget parent;
            parent.show();
            AlertKeysBox alert;
            openAlertKeysBox(&parent, c, alert);
            ASSERT_TRUE(QTest::qWaitForWindowActive(alert.box));
            QAbstractButton* preferred = BCAlert::button(alert.box, QString::fromUtf8(c.returnPresses));
            ASSERT_TRUE(waitFor([&] { return preferred->hasFocus(); }));
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The button with the ring is the one Return presses.
            auto* ringed = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            ASSERT_TRUE(ringed);
            QTest::keyClick(ringed, Qt::Key_Return);
            EXPECT_TRUE(waitFor([&] { return !alert.pressed.isEmpty(); }));
            EXPECT_EQ(alert.pressed, ringed->text());
            EXPECT_NE(alert.pressed, QString::fromUtf8(c.destructive));
            delete alert.box;
            settle();
        }
}

} // namespace
