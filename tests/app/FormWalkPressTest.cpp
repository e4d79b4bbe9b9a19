// The form walk presses a confirming button left on for a number the rule refuses: a form that
// says why only then (an alert, a reason appearing under the field) is a fault, one that greys
// its button while the text is typed is not, and a form that closes itself on the press does not
// take the walk down with it. A refused number says why beside its field as it is typed, on a
// form with a confirming button or without one.
#include "base/TypedNumber.h"
#include "design/BCAlert.h"
#include "design/BCCharacterLimit.h"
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
#include <QScrollArea>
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
    // Each box says why it refuses a text on the one line under them.
    auto* reason = new BCFieldMessage(std::nullopt, std::nullopt, &dialog);
    const auto says = [&](BCSpinBox* box) {
        QObject::connect(box->findChild<QLineEdit*>(), &QLineEdit::textChanged, reason, [=] {
            reason->setReason(BC::shownSpinValue(*box) ? std::nullopt : std::optional(BC::spinRangeText(*box)));
        });
    };
    auto* first = new BCSpinBox(&dialog);
    first->setRange(0, 99);
    says(first);
    layout->addWidget(first);
    QPointer<BCSpinBox> second = new BCSpinBox(&dialog);
    says(second);
    layout->addWidget(second);
    QObject::connect(first, &QSpinBox::textChanged, &dialog, [&] {
        delete second;
        second = new BCSpinBox(&dialog);
        says(second);
        layout->addWidget(second);
    });
    layout->addWidget(reason);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QStringList faults = testsupport::ui::numberRuleFaults(&dialog);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(second);
}

// A field of a form without a confirming button (an inspector's, a side panel's) commits as it
// goes: a number it refuses must say so beside it, as on a form with one.
TEST_F(FormWalkPressTest, ARefusedNumberSaysWhyBesideItsField) {
    enum class Says { nothing, reason, error, alwaysHint, scrolledAway, greyedUnseen };
    const struct {
        const char* what;
        bool line; // a number line rather than a spin box
        Says says;
        bool fault;
    } cases[] = {
        {"a spin box that says nothing", false, Says::nothing, true},
        {"a spin box with its reason beside it", false, Says::reason, false},
        {"a number line that says nothing", true, Says::nothing, true},
        {"a number line with its reason beside it", true, Says::reason, false},
        {"an error in place of a reason", true, Says::error, true},
        {"a hint shown for every text", true, Says::alwaysHint, true},
        {"a reason scrolled out of view", false, Says::scrolledAway, true},
        {"a greyed Save whose reason shows nowhere", false, Says::greyedUnseen, true},
    };
    const QString why = QStringLiteral("Enter a shirt number from 0 to 99.");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("shirt-panel"));
        auto* layout = new QVBoxLayout(&dialog);
        QWidget* field = nullptr;
        QLineEdit* editor = nullptr;
        if (c.line) {
            editor = new QLineEdit(QStringLiteral("7"), &dialog);
            BCCharacterLimit::markNumber(editor);
            field = editor;
        } else {
            auto* box = new BCSpinBox(&dialog);
            box->setRange(0, 99);
            box->setValue(7);
            field = box;
            editor = box->findChild<QLineEdit*>();
        }
        field->setObjectName(QStringLiteral("shirt-number"));
        layout->addWidget(field);
        auto* message = new BCFieldMessage(c.says == Says::alwaysHint ? std::optional(why) : std::nullopt, std::nullopt);
        if (c.says == Says::scrolledAway) {
            auto* scroll = new QScrollArea(&dialog);
            scroll->setFixedHeight(60);
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            auto* spacer = new QWidget(content);
            spacer->setFixedHeight(400);
            column->addWidget(spacer);
            column->addWidget(message);
            scroll->setWidget(content);
            scroll->setWidgetResizable(true);
            layout->addWidget(scroll);
        } else {
            layout->addWidget(message);
        }
        auto* save = new QPushButton(QStringLiteral("Save"), &dialog);
        save->setDefault(true);
        save->setVisible(c.says == Says::greyedUnseen);
        layout->addWidget(save);
        QObject::connect(editor, &QLineEdit::textChanged, &dialog, [&, field, editor, message, save] {
            const auto* box = qobject_cast<const QSpinBox*>(field);
            const bool number = box ? BC::shownSpinValue(*box).has_value() : TypedNumber::decimal(editor->text()).has_value();
            const std::optional<QString> refusal = number ? std::nullopt : std::optional(why);
            if (c.says == Says::reason || c.says == Says::scrolledAway)
                message->setReason(refusal);
            else if (c.says == Says::error)
                message->setMessages(std::nullopt, refusal);
            else if (c.says == Says::greyedUnseen)
                BCRefusal::apply(save, refusal);
        });
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        testsupport::ui::settle();
        const QStringList faults = testsupport::ui::numberRuleFaults(&dialog);
        const QString hex = QStringLiteral("shirt-number “0x10”: refused with no reason beside it");
        EXPECT_EQ(faults.contains(hex), c.fault) << faults.join(u'\n').toStdString();
        // A number read says nothing of its own.
        EXPECT_TRUE(faults.filter(QStringLiteral("“7”")).isEmpty()) << faults.join(u'\n').toStdString();
        if (!c.fault) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
        EXPECT_EQ(editor->text(), QStringLiteral("7")) << "the field gets its text back";
    }
}
