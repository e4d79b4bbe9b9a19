// A confirming button greyed because nothing is chosen or typed yet says what to do first (its
// accessible description and tooltip), and says nothing once the form can go on.
#include "support/devbackend/DevBackendViewTest.h"

#include "app/ui/OnboardingView.h"
#include "design/BCButton.h"
#include "design/BCRefusal.h"
#include "support/ui/ViewFixture.h"
#include "video/ui/MatchVideoImportView.h"

#include <QLineEdit>
#include <QTest>

using testsupport::ui::settle;

namespace {

// Opens forms on the test backend, signed in as the coach, and checks that a greyed confirming
// button gives the same hint as its refusal reason and its accessible description. A table drives
// the one test: `open` builds a form, `button` finds the button in it and `mend` types what is
// missing. Where a case can be mended, the tooltip is checked as well, and then the same button
// must be on with its reason and tooltip gone.
class GreyedButtonHintsTest : public devbackendtest::DevBackendViewTest {
protected:
    GreyedButtonHintsTest() : DevBackendViewTest(QDateTime(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC)) {}
    void SetUp() override {
        DevBackendViewTest::SetUp();
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    }
};

// The name may belong to the line edit itself or to a widget around it, so the direct lookup comes
// first and the holder's first line edit second. ASSERT_TRUE leaves only this helper; the caller
// goes on and its own check of the button fails too.
void greyedButtonHintsType(QWidget* root, const char* name, const QString& text) {
    auto* line = root->findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!line)
        if (QWidget* holder = root->findChild<QWidget*>(QString::fromLatin1(name)))
            line = holder->findChild<QLineEdit*>();
    ASSERT_TRUE(line) << name;
    line->setFocus();
    QTest::keyClicks(line, text);
}

} // namespace

TEST_F(GreyedButtonHintsTest, AGreyedButtonSaysWhatToDoFirst) {
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        std::function<QAbstractButton*(QWidget*)> button;
        QString hint;
        std::function<void(QWidget*)> mend; // leaves the button on
    };
    const QList<Case> cases{
        {"Onboarding",
         [&] { return new OnboardingView(*store); },
         [](QWidget* w) { return w->findChild<QAbstractButton*>(QStringLiteral("onboarding-create-team")); },
         QString::fromUtf8("Enter your team’s name first."),
         [](QWidget* w) { greyedButtonHintsType(w, "onboarding-team-name", QStringLiteral("Damen 1")); }},
        {"Match video import",
         [&] { return new MatchVideoImportView(*store, backend->world().events.first().id); },
         [](QWidget* w) { return w->findChild<QAbstractButton*>(QStringLiteral("matchVideoImport-start")); },
         QStringLiteral("Add a video file and name the camera to prepare the upload."), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> form(c.open());
        form->resize(700, 800);
        form->show();
        settle();
        QAbstractButton* button = c.button(form.get());
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(BCRefusal::reason(button), std::optional(c.hint));
        EXPECT_EQ(button->accessibleDescription(), c.hint);
        // A case with no `mend` stops here, so its tooltip and its enabled state are not checked.
        if (!c.mend)
            continue;
        EXPECT_EQ(button->toolTip(), c.hint);
        c.mend(form.get());
        settle();
        // The pointer found before the typing is used again, so the form has to keep the same
        // button when it turns on.
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(BCRefusal::reason(button), std::nullopt);
        EXPECT_EQ(button->toolTip(), QString());
    }
}
