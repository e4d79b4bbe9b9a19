// The audit's check of texts shortened alike, against a list of rows shortened as a narrow
// sidebar shortens them: rows that still differ pass, rows that read the same fail.
#include "ScreenAuditCase.h"

#include "support/ui/ViewFixture.h"

#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

class ScreenAuditElided : public ViewTest {};

TEST_F(ScreenAuditElided, FaultsRowsShortenedToTheSameText) {
    struct Row {
        QString shown;
        QString whole; // the accessible name
    };
    struct Case {
        const char* name;
        QList<Row> rows;
        QString faultHolds; // empty: no fault
    };
    const QString e(QChar(0x2026));
    const Case cases[] = {
        {"alike",
         {{"Rece" + e, "Receptions last match"}, {"Rece" + e, "Reception"}, {"Box score", "Box score"}},
         QStringLiteral("\"Rece…\" stands for 2 items alike: \"Reception\", \"Receptions last match\"")},
        {"still-differ", {{"Receptions l" + e, "Receptions last match"}, {"Reception", "Reception"}}, {}},
        // Elided in the middle, their ends keep them apart.
        {"middle-differ", {{"Side" + e + "acks", "Side-out attacks"}, {"Side" + e + "tion", "Side-out by rotation"}}, {}},
        {"middle-alike",
         {{"Side" + e + "ion", "Side-out in rotation"}, {"Side" + e + "ion", "Side-out by rotation"}},
         QStringLiteral("\"Side…ion\" stands for 2 items alike")},
        // The same item shortened once is no choice to guess at.
        {"one-shortened", {{"Side" + e, "Side-out by rotation"}, {"Serve", "Serve"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        for (const Row& row : c.rows) {
            auto* button = new QToolButton;
            button->setText(row.shown);
            button->setAccessibleName(row.whole);
            column->addWidget(button);
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        testsupport::ui::settle();

        screenaudit::expectCaseFault(window.get(), QSize(1280, 800), c.name,
                                     [](const screenaudit::Fault& f) { return f.detail.contains(QLatin1String("items alike")); },
                                     c.faultHolds);
    }
}

} // namespace
