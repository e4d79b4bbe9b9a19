// The audit's drawn rows check against a small surface on the kit's base for drawn rows, with
// nothing of it taught to the audit: one that rings the row it reports current and names every
// row passes; one that rings another row than it reports, one that draws its ring elsewhere than
// it says, and one with an unnamed row are faulted.
#include "ScreenAuditCase.h"

#include "design/BCDrawnRows.h"
#include "support/ui/ViewFixture.h"

#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;

class ScreenAuditRows : public ViewTest {};

// Three rows one under the other; the keyboard on the second. Where it draws its ring, where it
// says it rings and which row has no name are the case's.
struct RowsShape {
    int drawsRingOn = 1;
    int saysRingOn = 1;
    int unnamed = -1;
};

class AuditRowsSurface : public QWidget, public BCDrawnRows {
public:
    explicit AuditRowsSurface(RowsShape shape) : BCDrawnRows(this), m_shape(shape) {
        setObjectName(QStringLiteral("auditRows"));
        setAccessibleName(QStringLiteral("Blocks"));
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(240, 3 * 40);
    }
    ~AuditRowsSurface() override { retireDrawnRows(); }

    int drawnRowCount() const override { return 3; }
    QString drawnRowKey(int row) const override { return QString::number(row); }
    QRect drawnRowRect(int row) const override { return QRect(0, row * 40, width(), 40); }
    int currentDrawnRow() const override { return 1; }
    QRect drawnRingRect() const override { return hasFocus() ? drawnRowRect(m_shape.saysRingOn) : QRect(); }
    QString drawnRowName(int row) const override {
        return row == m_shape.unnamed ? QString() : QStringLiteral("Block %1").arg(row + 1);
    }
    void walkToDrawnRow(int, Qt::FocusReason) override {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        for (int row = 0; row < 3; ++row)
            painter.drawText(drawnRowRect(row), Qt::AlignCenter, QStringLiteral("Block %1").arg(row + 1));
        if (hasFocus())
            painter.fillRect(drawnRowRect(m_shape.drawsRingOn).adjusted(2, 2, -2, -2), QColor(0, 90, 200));
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    const RowsShape m_shape;
};

TEST_F(ScreenAuditRows, FaultsASurfaceThatRingsAnotherRowOrLeavesOneUnnamed) {
    struct Case {
        const char* name;
        RowsShape shape;
        const char* fault; // empty: none
    };
    const Case cases[] = {
        {"ringsItsCurrentRow", {}, ""},
        {"ringsAnotherRow", {2, 2, -1}, "rings row 3 (\"Block 3\") while it reports its row 2 (\"Block 2\") current"},
        {"drawsItsRingElsewhere", {2, 1, -1}, "but says it rings row 2"},
        {"leavesARowUnnamed", {1, 1, 0}, "1 of its 3 rows have no accessible name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Rows"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new AuditRowsSurface(c.shape));
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        screenaudit::expectCaseFault(&window, QSize(1600, 1000), c.name,
                                     [](const screenaudit::Fault& f) { return f.check == screenaudit::Check::drawnRows; },
                                     QString::fromUtf8(c.fault));
    }
}

} // namespace
