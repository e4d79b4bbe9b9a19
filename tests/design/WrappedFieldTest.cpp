// The wrapping one-line field keeps its height to its lines whatever lays them out again: a font
// set on it straight (not through its font function) wraps the text onto more lines without a
// resize, and the field must grow to them rather than cut them.
#include "support/ui/ViewFixture.h"

#include "design/BCWrappedField.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

class WrappedFieldTest : public ViewTest {};

TEST_F(WrappedFieldTest, AFontThatWrapsTheTextOntoMoreLinesGrowsTheFieldWithoutAResize) {
    BCWrappedField field;
    field.setText(QStringLiteral("#9 Berg OH, #4 Nowak S, #7 Okafor MB, #12 Lindqvist L"));
    field.resize(320, field.height());
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    settle();
    const int lines = field.lineCount();
    QFont larger = field.font();
    larger.setPixelSize(larger.pixelSize() * 3);
    field.setFont(larger);
    settle();
    ASSERT_GT(field.lineCount(), lines) << "the larger font wraps the text onto more lines";
    EXPECT_GE(field.height(), field.lineCount() * field.fontMetrics().lineSpacing()) << "as tall as its lines";
}

} // namespace
