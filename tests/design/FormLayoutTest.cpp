#include "design/BCFormLayout.h"

#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Asked for its height at its preferred width between measuring the width it is given and
// placing its rows, as a parent sizing itself may ask in a layout pass, a stock form placed
// its rows with the preferred width's heights: a wrapping field got the lines it takes there.
TEST(FormLayoutTest, RowsTakeTheHeightsOfTheWidthTheyAreGiven) {
    for (const QFormLayout::RowWrapPolicy policy : {QFormLayout::WrapAllRows, QFormLayout::DontWrapRows}) {
        SCOPED_TRACE(int(policy));
        QWidget host;
        auto* form = new BCFormLayout(&host);
        form->setRowWrapPolicy(policy);
        auto* text = new QLabel(QStringLiteral("Gold from six, Silver from three Benchmarks up since the last Test Day"));
        text->setWordWrap(true);
        form->addRow(QStringLiteral("Tiers"), text);
        form->addRow(QStringLiteral("Note"), new QLabel(QStringLiteral("Every player starts on Bronze.")));
        host.show();
        testsupport::ui::settle();
        const int narrow = form->sizeHint().width() / 2;
        form->invalidate();
        const int height = form->heightForWidth(narrow);
        (void)form->heightForWidth(form->sizeHint().width());
        form->setGeometry(QRect(0, 0, narrow, height));
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        EXPECT_GT(text->heightForWidth(text->width()), text->sizeHint().height()) << "the text wraps at that width";
    }
}

} // namespace
