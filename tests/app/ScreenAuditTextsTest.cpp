// The audit's painted-text checks against small windows with planted faults: texts that run
// into each other, a text cut at its side without an ellipsis, a text that loses its bottom;
// and against windows that show every text whole (elided, wrapped, scrolled half away).
#include "ScreenAudit.h"

#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditTexts : public ViewTest {};

// A widget that paints what it is given, as a custom-drawn grid or chart does.
class Painted : public QWidget {
public:
    Painted(QSize size, std::function<void(QPainter&, const QWidget*)> paint) : m_size(size), m_paint(std::move(paint)) {}
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_paint(p, this);
    }

private:
    QSize m_size;
    std::function<void(QPainter&, const QWidget*)> m_paint;
};

double lineHeight(const QWidget* w) {
    return QFontMetricsF(w->font()).height();
}

double advance(const QWidget* w, const QString& text) {
    return QFontMetricsF(w->font()).horizontalAdvance(text);
}

const QString kHeader = QStringLiteral("Perfect passes");

// The faults of `check` on the widget named `name`.
QStringList faultsOn(const screenaudit::Auditor& auditor, Check check, const char* name) {
    QStringList lines;
    for (const screenaudit::Fault& f : auditor.faults)
        if (f.check == check && f.widget.startsWith(QString::fromLatin1(name) + QLatin1Char(' ')))
            lines << f.line();
    return lines;
}

TEST_F(ScreenAuditTexts, FaultsPaintedTextsThatOverlapOrAreCutAndNoWholeOnes) {
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        QList<Check> faults; // the painted-text checks that fault it
    };
    const auto painted = [](std::function<void(QPainter&, const QWidget*)> paint) {
        return [paint] { return new Painted(QSize(300, 60), paint); };
    };
    const Case cases[] = {
        {"whole", painted([](QPainter& p, const QWidget* w) { p.drawText(w->rect(), Qt::AlignLeft | Qt::AlignVCenter, kHeader); }),
         {}},
        // Column headers in cells narrower than their titles: drawText clips each to its cell.
        {"narrow-cells",
         painted([](QPainter& p, const QWidget* w) {
             const double cell = advance(w, kHeader) / 2;
             for (int i = 0; i < 3; ++i)
                 p.drawText(QRectF(i * cell, 0, cell, lineHeight(w) + 4), Qt::AlignCenter, kHeader);
         }),
         {Check::unelided}},
        // The same cells, their titles elided: nothing is lost without a mark.
        {"elided-cells",
         painted([](QPainter& p, const QWidget* w) {
             const double cell = advance(w, kHeader) / 2;
             const QString elided = QFontMetricsF(w->font()).elidedText(kHeader, Qt::ElideRight, cell);
             for (int i = 0; i < 3; ++i)
                 p.drawText(QRectF(i * cell, 0, cell, lineHeight(w) + 4), Qt::AlignCenter, elided);
         }),
         {}},
        // Unclipped titles in narrow cells run into each other ("SASETA").
        {"run-together",
         painted([](QPainter& p, const QWidget* w) {
             const QStringList titles{kHeader, QStringLiteral("Positive passes"), QStringLiteral("Reception errors")};
             const double cell = advance(w, kHeader) / 2;
             for (int i = 0; i < 3; ++i)
                 p.drawText(QRectF((i + 1) * cell, 0, cell, lineHeight(w) + 4), Qt::AlignCenter | Qt::TextDontClip,
                            titles.at(i));
         }),
         {Check::overlap}},
        // A row that keeps its height while the text grows: the line loses its descenders.
        {"short-row",
         painted([](QPainter& p, const QWidget* w) {
             p.drawText(QRectF(0, 0, 280, lineHeight(w) * 0.6), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Gym, playing"));
         }),
         {Check::cutBottom}},
        // A text painted past the widget's own edge is cut by the widget.
        {"past-edge",
         [] {
             auto* w = new Painted(QSize(40, 30), [](QPainter& p, const QWidget* self) {
                 p.drawText(QPointF(4, 4 + QFontMetricsF(self->font()).ascent()), kHeader);
             });
             w->setFixedSize(40, 30);
             return w;
         },
         {Check::unelided}},
    };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    for (const Case& c : cases) {
        QWidget* w = c.make();
        w->setObjectName(QString::fromLatin1(c.name));
        layout->addWidget(w);
    }
    layout->addStretch(1);
    window.resize(600, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("painted"));
    EXPECT_GT(auditor.counts.drawnTexts, 6);
    for (const Case& c : cases)
        for (Check check : {Check::overlap, Check::unelided, Check::cutBottom}) {
            const QStringList faults = faultsOn(auditor, check, c.name);
            EXPECT_EQ(!faults.isEmpty(), c.faults.contains(check))
                << c.name << " " << screenaudit::checkName(check).toStdString() << ": "
                << faults.join(QLatin1Char('\n')).toStdString();
        }
}

// Two labels laid over each other by hand overlap; the same labels side by side do not.
TEST_F(ScreenAuditTexts, FaultsWidgetsWhoseTextsOverlap) {
    QWidget window;
    window.resize(400, 200);
    const auto label = [&](const char* name, const QString& text, QPoint at) {
        auto* l = new QLabel(text, &window);
        l->setObjectName(QString::fromLatin1(name));
        l->adjustSize();
        l->move(at);
        return l;
    };
    QLabel* first = label("first", QStringLiteral("Team points"), QPoint(10, 10));
    label("second", QStringLiteral("System"), QPoint(10 + first->width() / 2, 10 + first->height() / 4));
    QLabel* left = label("left", QStringLiteral("Team points"), QPoint(10, 100));
    label("right", QStringLiteral("System"), QPoint(10 + left->width() + 8, 100));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("labels"));
    QStringList overlaps;
    for (const screenaudit::Fault& f : auditor.faults)
        if (f.check == Check::overlap)
            overlaps << f.line();
    ASSERT_EQ(overlaps.size(), 1) << overlaps.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(overlaps.first().contains(QLatin1String("Team points")) && overlaps.first().contains(QLatin1String("System")))
        << overlaps.first().toStdString();
}

// Two buttons laid over each other overlap; buttons side by side, and a field with a button of
// its own inside it, do not.
TEST_F(ScreenAuditTexts, FaultsControlsLaidOverEachOther) {
    QWidget window;
    window.resize(500, 200);
    const auto button = [&](const char* name, QPoint at) {
        auto* b = new QPushButton(QStringLiteral("Warm-up"), &window);
        b->setObjectName(QString::fromLatin1(name));
        b->adjustSize();
        b->move(at);
        return b;
    };
    QPushButton* first = button("first", QPoint(10, 10));
    button("second", QPoint(10 + first->width() / 2, 10));
    QPushButton* left = button("left", QPoint(10, 80));
    button("right", QPoint(10 + left->width() + 6, 80));
    auto* field = new QLineEdit(&window);
    field->setObjectName(QStringLiteral("field"));
    field->setGeometry(10, 140, 200, 30);
    auto* clear = new QToolButton(field);
    clear->setObjectName(QStringLiteral("clear"));
    clear->setGeometry(170, 3, 24, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("controls"));
    QStringList overlaps;
    for (const screenaudit::Fault& f : auditor.faults)
        if (f.check == Check::overlap && f.detail.startsWith(QLatin1String("the control")))
            overlaps << f.line();
    ASSERT_EQ(overlaps.size(), 1) << overlaps.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(overlaps.first().contains(QLatin1String("first")) && overlaps.first().contains(QLatin1String("second")))
        << overlaps.first().toStdString();
}

// A button standing nearly whole below its pane's bottom edge, in a pane that scrolls under a
// title, is cut off by the pane wherever the scroll stands: with the pane's edge in view (the
// button's middle over the part under the pane) and scrolled above the area (its middle over
// the title), as below the window; its whole twin beside it never is.
TEST_F(ScreenAuditTexts, FaultsAButtonCutByItsPaneWhereverItsAreaIsScrolled) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Session plan")));
    auto* scroll = new QScrollArea;
    scroll->setFixedSize(320, 90);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("pane"));
    pane->setFixedHeight(200);
    const auto button = [&](const char* name, int x, int y) {
        auto* b = new QToolButton(pane);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("Next"));
        b->setGeometry(x, y, 90, 60);
    };
    button("cut", 10, 192); // 8 of its 60 rows inside the pane: less than its title's line
    button("whole", 110, 130);
    pageLayout->addWidget(pane);
    auto* below = new QLabel(QStringLiteral("Attendance"));
    below->setFixedHeight(400);
    pageLayout->addWidget(below);
    scroll->setWidget(page);
    layout->addWidget(scroll);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();

    // Where the area's top stands in the page.
    for (const int at : {0, 150, 500}) {
        SCOPED_TRACE(at);
        scroll->verticalScrollBar()->setValue(at);
        testsupport::ui::settle();
        ASSERT_EQ(scroll->verticalScrollBar()->value(), at);
        screenaudit::Auditor auditor;
        auditor.audit(&window, QStringLiteral("test"), QStringLiteral("scrolled"));
        const QStringList cut = faultsOn(auditor, Check::text, "pane/cut");
        ASSERT_EQ(cut.size(), 1) << cut.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(cut.first().contains(QLatin1String("cut off by pane"))) << cut.first().toStdString();
        EXPECT_EQ(faultsOn(auditor, Check::text, "pane/whole").join(QLatin1Char('\n')).toStdString(), "");
    }
}

// What a scroll area or a table's viewport hides is scrolled away, not cut.
TEST_F(ScreenAuditTexts, TextsScrolledHalfAwayAreNotCut) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scroll"));
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    for (int i = 0; i < 30; ++i)
        pageLayout->addWidget(new QLabel(QStringLiteral("Training %1, gym, playing").arg(i)));
    scroll->setWidget(page);
    scroll->setFixedHeight(100);
    layout->addWidget(scroll);
    auto* model = new QStandardItemModel(40, 3, &window);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 3; ++c)
            model->setItem(r, c, new QStandardItem(QStringLiteral("Row %1 column %2").arg(r).arg(c)));
    auto* table = new QTableView;
    table->setObjectName(QStringLiteral("table"));
    table->setModel(model);
    table->resizeColumnsToContents();
    table->setFixedSize(260, 130);
    layout->addWidget(table);
    // A text field with more text than it shows, which clips its painter to its viewport.
    auto* field = new QTextEdit;
    field->setObjectName(QStringLiteral("field"));
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("Serve deep to zone %1, then block the line").arg(i);
    field->setPlainText(lines.join(QLatin1Char('\n')));
    field->setFixedSize(260, 100);
    layout->addWidget(field);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();
    // Half a line scrolled away at the top of each.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->singleStep() / 2 + 3);
    table->verticalScrollBar()->setValue(1);
    table->horizontalScrollBar()->setValue(7);
    field->verticalScrollBar()->setValue(field->fontMetrics().height() / 2 + 1);
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("scrolled"));
    EXPECT_GT(auditor.counts.drawnTexts, 20);
    for (const screenaudit::Fault& f : auditor.faults)
        EXPECT_TRUE(f.check != Check::overlap && f.check != Check::unelided && f.check != Check::cutBottom)
            << f.line().toStdString();
}

TEST_F(ScreenAuditTexts, ACellScrolledHalfOutSideways) {
    // A table scrolls sideways in its frame: a right-aligned figure in a column cut at the
    // frame's edge lies in the part scrolled away (it is read once scrolled in), so its cell
    // shows only background there, and that is no fault of contrast. A figure shown whole in a
    // faint colour still is one.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* model = new QStandardItemModel(3, 3, &window);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* item = new QStandardItem(QString::number(10 * r + c + 10));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0 && r == 2)
                item->setForeground(QColor(0xf4, 0xf4, 0xf4)); // faint, on the white cell
            model->setItem(r, c, item);
        }
    auto* table = new QTableView;
    table->setObjectName(QStringLiteral("table"));
    table->setModel(model);
    for (int c = 0; c < 3; ++c)
        table->setColumnWidth(c, 120);
    table->setFixedSize(table->verticalHeader()->sizeHint().width() + 120 + 60, 160);
    layout->addWidget(table);
    window.setStyleSheet(QStringLiteral("QTableView { background: white; color: black; }"));
    table->setFocusPolicy(Qt::NoFocus); // nothing scrolls the current cell into view
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    table->horizontalScrollBar()->setValue(0);
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("sideways"));
    QStringList contrast;
    for (const screenaudit::Fault& f : auditor.faults)
        if (f.check == Check::contrast)
            contrast << f.line();
    ASSERT_EQ(contrast.size(), 1) << contrast.join(u'\n').toStdString();
    EXPECT_TRUE(contrast.first().contains(QStringLiteral("cell 2,0"))) << contrast.first().toStdString();
}

// A surface that draws its texts without a label each and tells where (a table's rows).
class DrawnCells : public QWidget {
    Q_OBJECT
public:
    struct Cell {
        QRect rect;
        QString text;
        QColor color;
    };
    explicit DrawnCells(QList<Cell> cells) : m_cells(std::move(cells)) { setFixedSize(300, 80); }
    Q_INVOKABLE QVariantList drawnTextCells() const {
        QVariantList cells;
        for (const Cell& cell : m_cells)
            cells << QVariantMap{{QStringLiteral("rect"), cell.rect}, {QStringLiteral("text"), cell.text},
                                 {QStringLiteral("font"), font()}, {QStringLiteral("color"), cell.color}};
        return cells;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        for (const Cell& cell : m_cells) {
            p.setPen(cell.color);
            p.drawText(cell.rect, Qt::AlignLeft | Qt::AlignVCenter, cell.text);
        }
    }

private:
    const QList<Cell> m_cells;
};

// The contrast check reads the texts such a surface draws: a faint one is a fault, a dark one
// beside it is not.
TEST_F(ScreenAuditTexts, ReadsTheContrastOfTextsASurfaceDrawsItself) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* cells = new DrawnCells({{QRect(8, 8, 120, 24), QStringLiteral("15 min"), Qt::black},
                                  {QRect(8, 40, 120, 24), QStringLiteral("20 min"), QColor(0xe8, 0xe8, 0xe8)}});
    cells->setObjectName(QStringLiteral("cells"));
    layout->addWidget(cells);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("drawn cells"));
    const QStringList contrast = faultsOn(auditor, Check::contrast, "cells");
    ASSERT_EQ(contrast.size(), 1) << contrast.join(u'\n').toStdString();
    EXPECT_TRUE(contrast.first().contains(QStringLiteral("20 min"))) << contrast.first().toStdString();
}

// A wrapped text whose word is wider than its line breaks it ("Gro" / "ups"); one that wraps
// between its words, at a hyphen, or rows whose names stand one under the other do not.
TEST_F(ScreenAuditTexts, FaultsAWordBrokenAcrossLinesAndNoTextWrappedBetweenWords) {
    struct Case {
        const char* name;
        QString text;
        QString widthOf; // the label's width: this text's advance, and a little more
        bool broken;
    };
    const Case cases[] = {
        {"groups", QStringLiteral("Groups"), QStringLiteral("Gro"), true},
        {"start-time", QStringLiteral("Start time"), QStringLiteral("Start"), false},
        {"well-known", QStringLiteral("Well-known drill"), QStringLiteral("Well-"), false},
        {"one-line", QStringLiteral("Length"), QStringLiteral("Length"), false},
    };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    for (const Case& c : cases) {
        // The kit's label breaks a word too long for its line.
        auto* label = new BCTextLabel(c.text, &BC::Typography::body, BC::Desktop::Colors::text);
        label->setObjectName(QString::fromLatin1(c.name));
        label->setFixedWidth(int(std::ceil(advance(label, c.widthOf))) + 2 * label->margin() + 10);
        layout->addWidget(label);
    }
    // A table whose rows hold names alone, one under the other.
    auto* model = new QStandardItemModel(3, 2, &window);
    const QStringList names{QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Cara")};
    for (int r = 0; r < 3; ++r) {
        model->setItem(r, 0, new QStandardItem(names.at(r)));
        model->setItem(r, 1, new QStandardItem(QStringLiteral("Sets")));
    }
    auto* table = new QTableView;
    table->setObjectName(QStringLiteral("table"));
    table->setModel(model);
    table->setFixedSize(320, 260);
    layout->addWidget(table);
    layout->addStretch(1);
    window.resize(400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("words"));
    for (const Case& c : cases) {
        const QStringList faults = faultsOn(auditor, Check::wordBreak, c.name);
        EXPECT_EQ(!faults.isEmpty(), c.broken) << c.name << ": " << faults.join(QLatin1Char('\n')).toStdString();
    }
    for (const screenaudit::Fault& f : auditor.faults)
        EXPECT_FALSE(f.check == Check::wordBreak && f.widget.contains(QLatin1String("table"))) << f.line().toStdString();
}

} // namespace

// The contrast check reads thousands of pixels per text from a table of channel levels and keeps
// only the darkest and the lightest: its figures are the WCAG formula's, worked out per pixel.
TEST(ScreenAuditContrast, PixelsMeasureAsTheWcagFormulaPerPixel) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const auto luminance = [&](const QColor& c) {
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const auto ratio = [&](const QColor& a, const QColor& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    for (int level = 0; level < 256; ++level)
        for (const QRgb rgb : {qRgb(level, 0, 0), qRgb(0, level, 0), qRgb(0, 0, level), qRgb(level, 255 - level, level / 2)})
            ASSERT_EQ(testsupport::ui::relativeLuminance(QColor::fromRgb(rgb)), luminance(QColor::fromRgb(rgb))) << level;
    // A colour between 8-bit levels keeps its own channels.
    const QColor between = QColor::fromRgba64(12345, 40000, 777);
    EXPECT_EQ(testsupport::ui::relativeLuminance(between), luminance(between));

    // Mid-grey ground with a darker and a lighter mark, and noise: either side of the ground wins.
    for (const QRgb mark : {qRgb(20, 30, 40), qRgb(250, 240, 230), qRgb(128, 128, 129)}) {
        QImage image(40, 12, QImage::Format_RGB32);
        image.fill(qRgb(120, 124, 128));
        for (int x = 0; x < 40; x += 7)
            image.setPixel(x, (x * 5) % 12, qRgb((x * 37) % 256, (x * 91) % 256, (x * 13) % 256));
        image.setPixel(33, 6, mark);
        const QRect area(1, 1, 38, 10);
        const QColor ground = testsupport::ui::backgroundOf(image, area);
        double best = 1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                best = std::max(best, ratio(QColor::fromRgb(image.pixel(x, y)), ground));
        EXPECT_EQ(testsupport::ui::textContrast(image, area), best) << QColor(mark).name().toStdString();
    }
}

#include "ScreenAuditTextsTest.moc"
