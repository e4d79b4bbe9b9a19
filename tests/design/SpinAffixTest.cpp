// A spin box's prefix and suffix ("Due after ", " days") are no text a person edits: clearing
// the number and typing another leaves them once, where they were.
#include "design/BCSpinEntry.h"
#include "support/ui/ViewFixture.h"

#include <QLineEdit>
#include <QTest>

namespace {

class SpinAffixTest : public testsupport::ui::ViewTest {};

TEST_F(SpinAffixTest, ClearingAndTypingKeepsThePrefixAndSuffixOnce) {
    struct Case {
        QString prefix;
        QString suffix;
    };
    const Case cases[] = {{"First Team: ", ""}, {"Due after ", " days"}, {"", " days"}, {"Amount: ", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.prefix + u'|' + c.suffix).toStdString());
        BCSpinBox box;
        box.setRange(0, 365);
        box.setPrefix(c.prefix);
        box.setSuffix(c.suffix);
        box.setValue(14);
        box.show();
        box.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // Backspace past the number, Delete past its end, and the Home/End keys.
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_End);
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClick(&box, Qt::Key_Home);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, QStringLiteral("7"));
        EXPECT_EQ(box.text(), c.prefix + QStringLiteral("7") + c.suffix);
        EXPECT_EQ(BC::shownSpinValue(box), std::optional<int>(7));
        QTest::keyClick(&box, Qt::Key_Up);
        EXPECT_EQ(box.text(), c.prefix + QStringLiteral("8") + c.suffix);
    }
}

TEST_F(SpinAffixTest, ATextWithoutItsPrefixOrSuffixIsNoValue) {
    BCSpinBox box;
    box.setRange(0, 365);
    box.setPrefix(QStringLiteral("Due after "));
    box.setSuffix(QStringLiteral(" days"));
    for (const QString& text : {QStringLiteral("Due after 7"), QStringLiteral("7 days"), QStringLiteral("Due after7 days")}) {
        SCOPED_TRACE(text.toStdString());
        QString typed = text;
        int position = 0;
        EXPECT_EQ(static_cast<const QAbstractSpinBox&>(box).validate(typed, position), QValidator::Invalid);
    }
}

} // namespace
