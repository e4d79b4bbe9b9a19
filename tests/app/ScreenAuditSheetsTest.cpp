// The audit's check of a sheet's fields against its edge, on a sheet kept narrow over a wide
// window: a field or its label laid out past the sheet's edge, or in a page that scrolls
// sideways, is faulted; one that fits, or a sheet as wide as the window it sits on, is not.
#include "ScreenAuditCase.h"

#include "support/ui/ViewFixture.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

class ScreenAuditSheets : public ViewTest {};

TEST_F(ScreenAuditSheets, FaultsAFieldPastTheSheetsEdgeWhereItHadRoomToGrow) {
    struct Case {
        const char* name;
        int windowWidth;
        int fieldWidth;     // the field's least width
        int labelWidth;     // its label's
        bool scrolls;       // the form is a page in a scroll area
        bool sheetAudited;  // the audit is of the sheet itself, else of the window under it
        QString faultHolds; // empty: no fault
    };
    const Case cases[] = {
        {"fits", 1000, 200, 80, false, false, {}},
        {"field past the edge", 1000, 600, 80, false, false, QStringLiteral("a field runs to 620 of the 420 px sheet")},
        {"audited as its own window", 1000, 600, 80, false, true, QStringLiteral("a field runs to 620")},
        {"label past the edge", 1000, 20, 520, false, false, QStringLiteral("a field's label runs to")},
        {"scrolls sideways", 1000, 600, 80, true, false, QStringLiteral("a sideways scroll bar shows it")},
        {"fits in its page", 1000, 200, 80, true, false, {}},
        // The sheet is as wide as the window it sits on: it has no room to grow.
        {"no room to grow", 420, 600, 80, false, false, {}},
        {"no room to grow, audited as its own window", 420, 600, 80, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        window->resize(c.windowWidth, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

        auto* sheet = new QDialog(window.get());
        sheet->setObjectName(QStringLiteral("narrowSheet"));
        auto* column = new QVBoxLayout(sheet);
        auto* form = new QWidget;
        auto* rows = new QFormLayout(form);
        // The label above its field, as the sheets lay out their forms.
        rows->setRowWrapPolicy(QFormLayout::WrapAllRows);
        auto* label = new QLabel(QStringLiteral("Opponent"));
        label->setMinimumWidth(c.labelWidth);
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("opponent"));
        field->setMinimumWidth(c.fieldWidth);
        rows->addRow(label, field);
        if (c.scrolls) {
            auto* page = new QScrollArea;
            page->setWidgetResizable(true);
            page->setWidget(form);
            column->addWidget(page);
        } else {
            column->addWidget(form);
        }
        // Kept at the width it was given, whatever its content asks.
        sheet->setFixedWidth(420);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        testsupport::ui::settle();
        ASSERT_EQ(sheet->width(), 420);

        screenaudit::expectCaseFault(c.sheetAudited ? static_cast<QWidget*>(sheet) : window.get(), QSize(1280, 800), c.name,
                                     [](const screenaudit::Fault& f) { return f.check == screenaudit::Check::sheetEdge; },
                                     c.faultHolds);
        window.reset();
    }
}

} // namespace
