// The audit's check of texts shortened alike, against a list of rows shortened as a narrow
// sidebar shortens them: rows that still differ pass, rows that read the same fail.
#include "ScreenAuditCase.h"

#include "design/BCElidedLabel.h"
#include "design/BCFeedback.h"
#include "design/BrindleTokens.h"
#include "support/ui/ViewFixture.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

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

// A name elided to a few letters faults where its row leaves room beside it, and not where
// the row is full, where it keeps six letters, or where its whole text is a short word.
TEST_F(ScreenAuditElided, FaultsANameCutToAFewLettersBesideUnusedRoom) {
    struct Case {
        const char* name;
        QString whole;
        int width;   // the label's
        bool filled; // a widget beside it takes the rest of the row
        QString faultHolds;
    };
    const Case cases[] = {
        {"room-beside", QStringLiteral("Sara Lindqvist"), 30, false, QStringLiteral("of \"Sara Lindqvist\" with")},
        {"row-full", QStringLiteral("Sara Lindqvist"), 30, true, {}},
        {"six-letters", QStringLiteral("Sara Lindqvist"), 0, false, {}},
        {"short-word", QStringLiteral("Bench"), 20, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        window->resize(400, 80);
        auto* row = new QHBoxLayout(window.get());
        auto* label = new BCElidedLabel(c.whole, &BC::Typography::body, BC::Desktop::Colors::text);
        const QFontMetrics metrics(label->font());
        label->setFixedWidth(c.width > 0 ? c.width : metrics.horizontalAdvance(c.whole.left(7) + QChar(0x2026)) + 2);
        row->addWidget(label);
        if (c.filled) {
            auto* beside = new QLabel(QStringLiteral("Setter"));
            beside->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            row->addWidget(beside);
        } else {
            row->addStretch(1);
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        testsupport::ui::settle();
        ASSERT_TRUE(label->isElided());

        screenaudit::expectCaseFault(window.get(), QSize(1280, 800), c.name,
                                     [](const screenaudit::Fault& f) { return f.detail.contains(QLatin1String("letters of")); },
                                     c.faultHolds);
    }
}

// A table's cell elided to a few letters while its columns leave the view's right side empty,
// or while a pane beside it shows nothing but an empty state ("No member selected").
TEST_F(ScreenAuditElided, FaultsACellCutToAFewLettersBesideEmptyColumnsOrAnEmptyPane) {
    enum class Beside { nothing, emptyState, form };
    struct Case {
        const char* name;
        bool stretched; // the last column fills the view
        Beside beside;
        bool fault;
    };
    const Case cases[] = {
        {"roomy", false, Beside::nothing, true},
        {"full", true, Beside::nothing, false},
        {"beside-empty-pane", true, Beside::emptyState, true},
        {"beside-a-form", true, Beside::form, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(window.get());
        auto* model = new QStandardItemModel(2, 2, window.get());
        model->setItem(0, 0, new QStandardItem(QStringLiteral("Sara Lindqvist")));
        model->setItem(1, 0, new QStandardItem(QStringLiteral("Ben")));
        model->setItem(0, 1, new QStandardItem(QStringLiteral("Setter")));
        model->setItem(1, 1, new QStandardItem(QStringLiteral("Libero")));
        auto* table = new QTableView;
        table->setModel(model);
        table->setWordWrap(false);
        table->setColumnWidth(0, table->fontMetrics().horizontalAdvance(QStringLiteral("Sar")) + 20);
        table->horizontalHeader()->setStretchLastSection(c.stretched);
        table->setFixedSize(420, 160);
        row->addWidget(table);
        if (c.beside != Beside::nothing) {
            auto* pane = new QWidget;
            pane->setFixedSize(300, 160);
            auto* column = new QVBoxLayout(pane);
            if (c.beside == Beside::emptyState)
                column->addWidget(new BCEmptyState(QStringLiteral("No member selected"), std::nullopt,
                                                   QStringLiteral("person.crop.circle")));
            else
                column->addWidget(new QLineEdit);
            row->addWidget(pane);
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        testsupport::ui::settle();

        screenaudit::expectCaseFault(window.get(), QSize(1280, 800), c.name,
                                     [](const screenaudit::Fault& f) { return f.detail.contains(QLatin1String("letters of")); },
                                     c.fault ? QStringLiteral("of \"Sara Lindqvist\" with") : QString());
    }
}

} // namespace
