// The form walk presses a confirming button left on for a number the rule refuses: a form that
// says why only then (an alert, a reason appearing under the field) is a fault, one that greys
// its button while the text is typed is not, and a form that closes itself on the press does not
// take the walk down with it.
#include "design/BCAlert.h"
#include "design/BCRefusal.h"
#include "design/BCSpinEntry.h"
#include "design/BCTextField.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

class FormWalkPressTest : public testsupport::ui::ViewTest {};

enum class FormWalkPressForm { alertsOnSave, reasonOnSave, refusesWhileTyping, closesOnSave };

// A small form: a shirt number (0 to 99) and Save, answering as `form` says.
QDialog* formWalkPressMake(FormWalkPressForm form) {
    auto* dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("shirt-form"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* box = new BCSpinBox(dialog);
    box->setObjectName(QStringLiteral("shirt-number"));
    box->setRange(0, 99);
    box->setValue(7);
    layout->addWidget(box);
    auto* reason = new BCFieldMessage(std::nullopt, std::nullopt, dialog);
    layout->addWidget(reason);
    auto* save = new QPushButton(QStringLiteral("Save"), dialog);
    save->setObjectName(QStringLiteral("save"));
    save->setDefault(true);
    layout->addWidget(save);
    const QString why = QStringLiteral("Enter a shirt number from 0 to 99.");
    if (form == FormWalkPressForm::refusesWhileTyping)
        QObject::connect(box->findChild<QLineEdit*>(), &QLineEdit::textChanged, dialog, [=] {
            const std::optional<QString> refusal =
                BC::shownSpinValue(*box) ? std::nullopt : std::optional<QString>(why);
            reason->setReason(refusal);
            BCRefusal::apply(save, refusal);
        });
    QObject::connect(save, &QPushButton::clicked, dialog, [=] {
        const bool number = BC::shownSpinValue(*box).has_value();
        if (form == FormWalkPressForm::alertsOnSave && !number)
            BCAlert::make(dialog, QStringLiteral("Couldn't save"), why, {{QStringLiteral("OK"), BCAlert::Role::cancel, {}}})->open();
        else if (form == FormWalkPressForm::reasonOnSave && !number)
            reason->setReason(why);
        else
            dialog->accept();
    });
    return dialog;
}

} // namespace

TEST_F(FormWalkPressTest, AFormThatRefusesOnlyOncePressedIsFound) {
    const struct {
        const char* what;
        FormWalkPressForm form;
        QString refusal; // what the walk reports the press showed, "" for nothing
    } cases[] = {
        {"an alert after Save", FormWalkPressForm::alertsOnSave, QStringLiteral("an alert “Couldn't save: Enter a shirt number from 0 to 99.”")},
        {"a reason after Save", FormWalkPressForm::reasonOnSave, QStringLiteral("“Enter a shirt number from 0 to 99.”")},
        {"greyed while typing", FormWalkPressForm::refusesWhileTyping, QString()},
        {"closes on Save", FormWalkPressForm::closesOnSave, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ui::FormWatch watch;
        watch.setTypesNumbers(true);
        watch.setPressesConfirm(true);
        QPointer<QDialog> dialog = formWalkPressMake(c.form);
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        testsupport::ui::settle();
        watch.walkNow();
        const QStringList faults = watch.faults();
        const QStringList pressed = faults.filter(QStringLiteral("refused only once pressed"));
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(pressed.isEmpty()) << faults.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(pressed.size(), 1) << faults.join(u'\n').toStdString();
            EXPECT_TRUE(pressed.first().startsWith(QStringLiteral("shirt-form: shirt-number")))
                << pressed.first().toStdString();
            EXPECT_TRUE(pressed.first().endsWith(QStringLiteral("save “Save” on, refused only once pressed: ") + c.refusal))
                << pressed.first().toStdString();
            // The alert was answered: none is left over the form.
            for (QWidget* w : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible());
        }
        // The form that kept to the rule stays as it was.
        if (c.form == FormWalkPressForm::refusesWhileTyping) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->findChild<QSpinBox*>()->value(), 7);
        }
        if (dialog)
            dialog->done(QDialog::Rejected);
        testsupport::ui::settle();
        EXPECT_FALSE(dialog);
    }
}

// A form that builds its number fields again while one is typed into: the walk goes on with the
// fields that stand, instead of typing into one that is gone.
TEST_F(FormWalkPressTest, AFormThatBuildsItsFieldsAgainKeepsTheWalkStanding) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* first = new BCSpinBox(&dialog);
    first->setRange(0, 99);
    layout->addWidget(first);
    QPointer<BCSpinBox> second = new BCSpinBox(&dialog);
    layout->addWidget(second);
    QObject::connect(first, &QSpinBox::textChanged, &dialog, [&] {
        delete second;
        second = new BCSpinBox(&dialog);
        layout->addWidget(second);
    });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QStringList faults = testsupport::ui::numberRuleFaults(&dialog);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(second);
}
