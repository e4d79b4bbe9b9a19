// A number field is wide enough for the longest text a person plausibly types into it and it
// refuses: "0x10" in a box of 0 to 8 is not left showing "10".
#include "design/BCSpinEntry.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

namespace {

class NumberFieldWidthTest : public testsupport::ui::ViewTest {};

// Each box laid out as the forms lay theirs (beside a label, a stretch between), typed by key.
TEST_F(NumberFieldWidthTest, ASpinBoxShowsTheLongestRefusedTextWhole) {
    struct Case {
        int minimum;
        int maximum;
        QString suffix;
        QString typed;
    };
    const Case cases[] = {
        {0, 8, {}, "0x10"},          // a league's table zones
        {0, 8, {}, "-8.5"},
        {0, 20, {}, "+7"},           // the duties everyone takes
        {0, 20, {}, "-20.5"},
        {0, 20, {}, "1e3"},
        {1, 1000, {}, "-1000.5"},
        {0, 365, " days", "-365.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        auto* box = new BCSpinBox;
        box->setRange(c.minimum, c.maximum);
        box->setSuffix(c.suffix);
        layout->addStretch(1);
        layout->addWidget(box);
        row.resize(400, 60);
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
        box->setFocus();
        QLineEdit* editor = box->findChild<QLineEdit*>();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, c.typed);
        EXPECT_EQ(editor->text(), c.typed + c.suffix);
        EXPECT_TRUE(testsupport::ui::showsTextWhole(*editor)) << box->width();
    }
}

// A line edit made as wide as numberFieldWidth asks keeps the text whole also while a
// refusal's mark stands at its end.
TEST_F(NumberFieldWidthTest, ALineEditKeepsItsTextWholeBesideItsMark) {
    for (const QString& widest : {QStringLiteral("-1000.5"), QString(), QStringLiteral("-1000.55")}) {
        SCOPED_TRACE(widest.toStdString());
        QLineEdit field;
        field.setAlignment(Qt::AlignRight);
        field.setFixedWidth(BC::numberFieldWidth(field, widest));
        field.addAction(new QAction(&field), QLineEdit::TrailingPosition);
        field.setText(widest.isEmpty() ? QStringLiteral("000000") : widest);
        field.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
        EXPECT_TRUE(testsupport::ui::showsTextWhole(field)) << field.width();
    }
}

} // namespace
