// The audit's naming check against small windows of the shapes screens had: a field with no
// label, a combo box named by its choice, a field that exposes another text than it shows and a
// drawn table that reports one cell focused while it rings another are faulted; fields a form
// row names, the kit's number, date and multi-line fields and a table that rings its current
// cell pass.
#include "ScreenAuditCase.h"

#include "design/BCAccessible.h"
#include "design/BCComboBox.h"
#include "design/BCDateTimeEdit.h"
#include "design/BCFormLayout.h"
#include "design/BCSpinEntry.h"
#include "support/ui/ViewFixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

class ScreenAuditNames : public ViewTest {};

// A three by three grid whose current cell is (1, 1) and which rings, while it has the
// keyboard, its current cell or a mark of its own that its arrows move (the current cell left
// where it was).
class NamesGrid : public QTableView {
public:
    NamesGrid(QWidget* parent, std::optional<QPoint> mark) : QTableView(parent), m_mark(mark) {
        setAccessibleName(QStringLiteral("Benchmarks"));
        auto* model = new QStandardItemModel(3, 3, this);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                model->setItem(r, c, new QStandardItem(QStringLiteral("%1·%2").arg(r).arg(c)));
        setModel(model);
        setSelectionMode(QAbstractItemView::NoSelection);
        setItemDelegate(new Delegate(this));
        selectionModel()->setCurrentIndex(model->index(1, 1), QItemSelectionModel::NoUpdate);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!m_mark)
            return QTableView::keyPressEvent(event);
        const int step = event->key() == Qt::Key_Right ? 1 : event->key() == Qt::Key_Left ? -1 : 0;
        m_mark->setX(std::clamp(m_mark->x() + step, 0, 2));
        viewport()->update();
    }

private:
    class Delegate : public QStyledItemDelegate {
    public:
        explicit Delegate(NamesGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
        void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
            QStyleOptionViewItem plain = option;
            plain.state &= ~QStyle::State_HasFocus;
            QStyledItemDelegate::paint(p, plain, index);
            const QModelIndex ringed = m_grid->m_mark ? index.model()->index(m_grid->m_mark->y(), m_grid->m_mark->x())
                                                      : m_grid->currentIndex();
            if (m_grid->hasFocus() && index == ringed) {
                p->setPen(QPen(Qt::blue, 2));
                p->drawRect(option.rect.adjusted(1, 1, -2, -2));
            }
        }

    private:
        NamesGrid* m_grid;
    };
    std::optional<QPoint> m_mark;
};

// A row of `form` labelled `label` holding `field`.
template <class Field>
Field* namesRow(BCFormLayout* form, const QString& label, Field* field) {
    form->addRow(new QLabel(label), field);
    return field;
}

} // namespace

TEST_F(ScreenAuditNames, FaultsStopsReadWithoutTheirNameTextOrRingedCell) {
    struct Case {
        const char* name;
        std::function<void(QWidget* pane, BCFormLayout* form)> make;
        QString faultHolds;
    };
    const QStringList choices{QStringLiteral("Choose…"), QStringLiteral("Setter")};
    const Case cases[] = {
        {"a search field with only a placeholder",
         [](QWidget* pane, BCFormLayout* form) {
             auto* search = new QLineEdit(pane);
             search->setPlaceholderText(QStringLiteral("Search"));
             form->addRow(search);
         },
         QStringLiteral("no accessible name")},
        {"a combo box named by its prompt",
         [&](QWidget* pane, BCFormLayout* form) {
             auto* combo = new QComboBox(pane);
             combo->addItems(choices);
             combo->setAccessibleName(QStringLiteral("Choose…"));
             form->addRow(combo);
         },
         QStringLiteral("named \"Choose…\", the text it shows")},
        {"a field that exposes another text than it shows",
         [](QWidget* pane, BCFormLayout* form) {
             auto* position = namesRow(form, QStringLiteral("Position"), new BCComboBox(pane));
             position->addItems({QStringLiteral("Setter"), QStringLiteral("Libero")});
             BCAccessible::setValue(position, QStringLiteral("Libero"));
         },
         QStringLiteral("shows \"Setter\" but exposes \"Libero\"")},
        {"a grid that rings another cell than it reports",
         [](QWidget* pane, BCFormLayout* form) { form->addRow(new NamesGrid(pane, QPoint(2, 0))); },
         QStringLiteral("reports \"1·1\" focused at")},
        {"a grid whose arrows move its ring and not the cell it reports",
         [](QWidget* pane, BCFormLayout* form) { form->addRow(new NamesGrid(pane, QPoint(1, 1))); },
         QStringLiteral("still reports \"1·1\" focused")},
        // Named by the rows they stand in, and reading out what they show.
        {"fields a form names",
         [&](QWidget* pane, BCFormLayout* form) {
             namesRow(form, QStringLiteral("Objective"), new QLineEdit(pane))->setText(QStringLiteral("Serve"));
             namesRow(form, QStringLiteral("Position"), new QComboBox(pane))->addItems(choices);
             namesRow(form, QStringLiteral("Level"), new BCComboBox(pane))->addItems(choices);
             namesRow(form, QStringLiteral("Period:"), new BCSpinBox(pane))->setValue(3);
             namesRow(form, QStringLiteral("Starts"), new BCDateTimeEdit(QDateTime(QDate(2027, 1, 2), QTime(18, 30)), pane));
             namesRow(form, QStringLiteral("Reason"), new QPlainTextEdit(QStringLiteral("Ill"), pane));
             // A box holding one field names it by its row.
             auto* box = new QWidget(pane);
             auto* boxRow = new QVBoxLayout(box);
             boxRow->setContentsMargins(0, 0, 0, 0);
             boxRow->addWidget(new BCSpinBox(box));
             namesRow(form, QStringLiteral("Amount"), box);
         },
         {}},
        // The style makes a pane that scrolls with no stop inside a stop: it reads as its screen.
        {"a pane that scrolls, a stop of its own",
         [](QWidget* pane, BCFormLayout* form) {
             pane->setProperty("navigationTitle", QStringLiteral("Ranks"));
             auto* scroll = new QScrollArea(pane);
             auto* page = new QWidget;
             page->setMinimumHeight(2000);
             scroll->setWidget(page);
             scroll->setFixedHeight(200);
             form->addRow(scroll);
         },
         {}},
        {"a grid that rings the cell it reports",
         [](QWidget* pane, BCFormLayout* form) { form->addRow(new NamesGrid(pane, std::nullopt)); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        auto* form = new BCFormLayout(window.get());
        c.make(window.get(), form);
        window->resize(560, 420);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        testsupport::ui::settle();
        screenaudit::expectCaseFault(
            window.get(), QSize(1280, 800), c.name,
            [](const screenaudit::Fault& f) { return f.check == screenaudit::Check::named; }, c.faultHolds);
    }
}
