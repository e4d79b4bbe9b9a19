// The audit's focus checks on small windows with planted faults: Tab stops that show no ring,
// a faint one or one cut by their parent, and Tab orders that go against the reading order.
#include "ScreenAudit.h"

#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "support/ui/ViewFixture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditFocus : public ViewTest {};

// A control that shows its focus as a dotted light grey line just inside its edges.
class FaintFocus : public QWidget {
public:
    FaintFocus() {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(160, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xf4, 0xf4, 0xf4));
        if (hasFocus()) {
            p.setPen(QPen(QColor(0xdc, 0xdc, 0xdc), 1, Qt::DotLine));
            p.drawRect(rect().adjusted(1, 1, -2, -2));
        }
    }
};

// A field that shows its focus as a border of the ring's colour, one pixel wide.
class BorderFocus : public QWidget {
public:
    BorderFocus() {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(160, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(hasFocus() ? BC::focusRingColor(BCEnvironment::instance().colorScheme(this)) : QColor(0xc8, 0xc8, 0xc8));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The faults of `check` the audit finds in `window`, by the name of the widget they are on.
QMap<QString, QString> faultsOf(QWidget* window, Check check) {
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    testsupport::ui::settle();
    screenaudit::Auditor auditor;
    auditor.audit(window, QStringLiteral("test"), QStringLiteral("focus"));
    QMap<QString, QString> found;
    for (const screenaudit::Fault& f : auditor.faults)
        if (f.check == check) {
            const QString name = f.widget.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1);
            found.insert(name, f.line());
        }
    return found;
}

template <typename T>
T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A page that scrolls a button over a list that makes buttons only for the rows near the
// view and, as the page scrolls, gives the button of a row leaving to the row coming in,
// named, titled and placed as that row, with the Tab chain kept in the rows' order.
class RecyclingPage : public QScrollArea {
public:
    RecyclingPage(int count, QWidget* parent) : QScrollArea(parent), m_count(count) {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFixedSize(240, 5 * kRow);
        auto* content = new QWidget;
        content->setFixedSize(220, (count + 1) * kRow);
        setWidget(content);
        m_top = named(new QPushButton(QStringLiteral("Top"), content), "top");
        m_top->setGeometry(4, 4, 200, kRow - 8);
        for (int i = 0; i < 7; ++i)
            m_buttons.append(new QPushButton(content));
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
        place();
    }

private:
    static constexpr int kRow = 40;

    void place() {
        const int built = int(m_buttons.size());
        const int first = std::clamp(verticalScrollBar()->value() / kRow - 1, 0, m_count - built);
        QWidget* previous = m_top;
        for (int row = first; row < first + built; ++row) {
            QPushButton* button = m_buttons.at(row % built);
            button->setObjectName(QStringLiteral("item%1").arg(row));
            button->setText(button->objectName());
            button->setGeometry(4, (row + 1) * kRow + 4, 200, kRow - 8);
            QWidget::setTabOrder(previous, button);
            previous = button;
        }
    }

    int m_count;
    QPushButton* m_top;
    QList<QPushButton*> m_buttons;
};

// A field that sends Tab back to `to`.
class TabBackField : public QLineEdit {
public:
    QWidget* to = nullptr;

protected:
    bool focusNextPrevChild(bool next) override {
        if (!next || !to)
            return QLineEdit::focusNextPrevChild(next);
        to->setFocus(Qt::TabFocusReason);
        return true;
    }
};

TEST_F(ScreenAuditFocus, FaultsEveryStopThatShowsNoWholeRingAndNoRingedOne) {
    QWidget window;
    window.resize(640, 640);
    auto* column = new QVBoxLayout(&window);
    column->setSpacing(16);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(named(new QPushButton(QStringLiteral("Save")), "stockButton"));
    column->addWidget(named(new QLineEdit, "stockField"));
    column->addWidget(named(new BCButton(QStringLiteral("Invite"), QString(), BCButtonStyle::Variant::primary,
                                         BCButtonStyle::Size::medium),
                            "designedButton"));
    // A frameless scrolling area and a bare widget take Tab and draw nothing for it.
    auto* area = named(new QAbstractScrollArea, "bareArea");
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::StrongFocus);
    area->setFixedHeight(60);
    column->addWidget(area);
    auto* bare = named(new QWidget, "bareWidget");
    bare->setFocusPolicy(Qt::StrongFocus);
    bare->setFixedHeight(30);
    column->addWidget(bare);
    column->addWidget(named(new FaintFocus, "faintFocus"));
    column->addWidget(named(new BorderFocus, "borderFocus"));
    // A page as tall as its button, in a scroll area that has nothing to scroll: its viewport
    // cuts the ring above and below the button.
    auto* page = new QScrollArea;
    page->setFrameShape(QFrame::NoFrame);
    page->setFocusPolicy(Qt::NoFocus);
    page->setWidgetResizable(true);
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 0, 12, 0);
    auto* cut = named(new QPushButton(QStringLiteral("Week")), "cutButton");
    row->addWidget(cut);
    page->setWidget(strip);
    page->setFixedHeight(cut->sizeHint().height());
    column->addWidget(page);
    column->addStretch(1);

    const QMap<QString, QString> faults = faultsOf(&window, Check::ring);
    const struct {
        const char* name;
        bool fault;
    } cases[] = {{"stockButton", false}, {"stockField", false}, {"designedButton", false}, {"bareArea", true},
                 {"bareWidget", true},   {"faintFocus", true},  {"borderFocus", false}, {"cutButton", true}};
    for (const auto& c : cases)
        EXPECT_EQ(faults.contains(QString::fromLatin1(c.name)), c.fault)
            << c.name << ": " << faults.value(QString::fromLatin1(c.name)).toStdString();
    EXPECT_TRUE(faults.value(QStringLiteral("cutButton")).contains(QStringLiteral("top, bottom side")))
        << faults.value(QStringLiteral("cutButton")).toStdString();
}

// A list that runs past the bottom of the window shows only its top: its ring is looked for
// along the part of its sides in view, not along the middle of sides that lie off the window.
TEST_F(ScreenAuditFocus, LooksForTheRingOfATallControlWhereItsSidesShow) {
    QWidget window;
    window.resize(480, 400);
    auto* list = named(new QListWidget(&window), "tallList");
    for (int i = 0; i < 30; ++i)
        list->addItem(QStringLiteral("Row %1").arg(i));
    list->setGeometry(24, 280, 432, 640);

    const QMap<QString, QString> faults = faultsOf(&window, Check::ring);
    EXPECT_FALSE(faults.contains(QStringLiteral("tallList"))) << faults.value(QStringLiteral("tallList")).toStdString();
}

TEST_F(ScreenAuditFocus, FaultsTabStopsThatGoAgainstTheReadingOrder) {
    // Each window lays out its stops and chains them; `faulty` are the stops Tab reaches
    // out of reading order.
    struct Case {
        const char* name;
        std::function<QList<QWidget*>(QWidget*)> build; // the stops in Tab order
        QStringList faulty;
    };
    const auto field = [](QLayout* layout, const char* name) {
        auto* edit = named(new QLineEdit, name);
        layout->addWidget(edit);
        return edit;
    };
    const auto button = [](QLayout* layout, const char* name) {
        auto* b = named(new QPushButton(QString::fromLatin1(name)), name);
        layout->addWidget(b);
        return b;
    };
    const Case cases[] = {
        {"a column top to bottom",
         [&](QWidget* w) {
             auto* c = new QVBoxLayout(w);
             return QList<QWidget*>{field(c, "first"), field(c, "second"), field(c, "third")};
         },
         {}},
        // Notes comes before the fields above it.
        {"a column with its last field first",
         [&](QWidget* w) {
             auto* c = new QVBoxLayout(w);
             QWidget* a = field(c, "first");
             QWidget* b = field(c, "second");
             QWidget* notes = field(c, "notes");
             return QList<QWidget*>{notes, a, b};
         },
         {"first", "second"}},
        // Down the left column, then down the right one.
        {"two columns one after the other",
         [&](QWidget* w) {
             auto* row = new QHBoxLayout(w);
             auto* left = new QVBoxLayout;
             auto* right = new QVBoxLayout;
             row->addLayout(left);
             row->addLayout(right);
             QWidget* a = field(left, "leftTop");
             QWidget* b = field(left, "leftBottom");
             QWidget* c = field(right, "rightTop");
             QWidget* d = field(right, "rightBottom");
             return QList<QWidget*>{a, b, c, d};
         },
         {}},
        // A bar over a page taller than its view: Tab leaves the page scrolled to its end,
        // which moves its first field up past the bar but not out of reading order.
        {"a page scrolled under its bar",
         [&](QWidget* w) {
             auto* c = new QVBoxLayout(w);
             QWidget* bar = button(c, "bar");
             auto* area = new QScrollArea;
             area->setWidgetResizable(true);
             auto* page = new QWidget;
             auto* fields = new QVBoxLayout(page);
             QList<QWidget*> stops{bar};
             for (const char* name : {"pageTop", "pageMiddle", "pageEnd"}) {
                 stops << field(fields, name);
                 fields->addSpacing(300);
             }
             area->setWidget(page);
             c->addWidget(area);
             return stops;
         },
         {}},
        // Rows scrolling in a short area above an account row: the rows past the area's
        // end still read before the row under the area.
        {"rows scrolling above a row under them",
         [&](QWidget* w) {
             auto* c = new QVBoxLayout(w);
             auto* area = new QScrollArea;
             area->setWidgetResizable(true);
             area->setFixedHeight(90);
             auto* rows = new QWidget;
             auto* list = new QVBoxLayout(rows);
             QList<QWidget*> stops;
             for (const char* name : {"row1", "row2", "row3", "row4", "row5", "row6"})
                 stops << button(list, name);
             area->setWidget(rows);
             c->addWidget(area);
             stops << button(c, "account");
             c->addStretch(1);
             return stops;
         },
         {}},
        {"a line of buttons right to left",
         [&](QWidget* w) {
             auto* row = new QHBoxLayout(w);
             QWidget* a = button(row, "Edit");
             QWidget* b = button(row, "Delete");
             return QList<QWidget*>{b, a};
         },
         {"Edit"}},
        // A window laid out right to left reads its lines from the right.
        {"a line of buttons in a window read right to left",
         [&](QWidget* w) {
             w->setLayoutDirection(Qt::RightToLeft);
             auto* row = new QHBoxLayout(w);
             return QList<QWidget*>{button(row, "Edit"), button(row, "Delete")};
         },
         {}},
        {"a line of buttons left to right in a window read right to left",
         [&](QWidget* w) {
             w->setLayoutDirection(Qt::RightToLeft);
             auto* row = new QHBoxLayout(w);
             QWidget* a = button(row, "Edit");
             QWidget* b = button(row, "Delete");
             return QList<QWidget*>{b, a};
         },
         {"Edit"}},
        // A sidebar beside a screen: its switcher, its account row at the bottom, the
        // screen's toolbar, then the sidebar's rows between the two.
        {"a sidebar whose rows come after the screen",
         [&](QWidget* w) {
             auto* row = new QHBoxLayout(w);
             auto* side = new QVBoxLayout;
             auto* screen = new QVBoxLayout;
             row->addLayout(side);
             row->addLayout(screen);
             QWidget* switcher = button(side, "switcher");
             QWidget* rowA = button(side, "rowA");
             QWidget* rowB = button(side, "rowB");
             side->addStretch(1);
             QWidget* account = button(side, "account");
             QWidget* toolbar = button(screen, "toolbar");
             screen->addStretch(1);
             return QList<QWidget*>{switcher, account, toolbar, rowA, rowB};
         },
         {"rowA", "rowB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(520, 420);
        // The chain as planted, not as the design kit would put it.
        window.setProperty("bc.ownTabOrder", true);
        // A hidden field first in the window's chain, so the chain can start at any stop.
        auto* start = new QLineEdit(&window);
        start->hide();
        const QList<QWidget*> stops = c.build(&window);
        QWidget::setTabOrder(start, stops.first());
        for (qsizetype i = 0; i + 1 < stops.size(); ++i)
            QWidget::setTabOrder(stops[i], stops[i + 1]);
        const QMap<QString, QString> faults = faultsOf(&window, Check::tabOrder);
        EXPECT_EQ(QStringList(faults.keys()), [&] {
            QStringList sorted = c.faulty;
            sorted.sort();
            return sorted;
        }()) << QStringList(faults.values()).join(QLatin1Char('\n')).toStdString();
    }
}

// Tab that comes back to a stop before going round is a fault; a list's button given to the
// next row as the list scrolls is that row's stop, where it then lies, and no fault.
TEST_F(ScreenAuditFocus, FaultsTabThatComesBackButNotAListGivingItsButtonsToTheNextRows) {
    struct Case {
        const char* name;
        std::function<void(QWidget*, QVBoxLayout*)> build;
        QStringList tabFaults;
    };
    const Case cases[] = {
        {"a page whose list gives its buttons to the rows scrolling in",
         [](QWidget* window, QVBoxLayout* column) {
             column->addWidget(new RecyclingPage(9, window));
             column->addWidget(named(new QPushButton(QStringLiteral("After")), "after"));
         },
         {}},
        {"a field that sends Tab back",
         [](QWidget*, QVBoxLayout* column) {
             auto* first = named(new QLineEdit, "first");
             auto* second = named(new QLineEdit, "second");
             auto* back = named(new TabBackField, "back");
             back->to = second;
             for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                                static_cast<QWidget*>(back)})
                 column->addWidget(w);
         },
         {"first", "second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(360, 400);
        window.setProperty("bc.ownTabOrder", true);
        auto* column = new QVBoxLayout(&window);
        c.build(&window, column);
        column->addStretch(1);
        const QMap<QString, QString> tab = faultsOf(&window, Check::tab);
        EXPECT_EQ(QStringList(tab.keys()), c.tabFaults) << QStringList(tab.values()).join('\n').toStdString();
        const QMap<QString, QString> order = faultsOf(&window, Check::tabOrder);
        EXPECT_TRUE(order.isEmpty()) << QStringList(order.values()).join('\n').toStdString();
    }
}

// The audit puts off the window's own repaints while it walks it (its checks read grabs): what a
// hold keeps from the screen shows once it ends, and the window shows its widgets as they stand
// after an audit and a walk, what changed since included.
TEST_F(ScreenAuditFocus, TheWindowShowsWhatChangedOnceTheAuditIsDone) {
    QWidget window;
    window.resize(320, 200);
    auto* column = new QVBoxLayout(&window);
    auto* label = named(new QLabel(QStringLiteral("Before")), "label");
    column->addWidget(label);
    column->addWidget(named(new QPushButton(QStringLiteral("Save")), "save"));
    column->addWidget(named(new QLineEdit, "field"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();
    const auto onScreen = [&] {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto asItStands = [&] { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    ASSERT_EQ(onScreen(), asItStands());
    {
        const screenaudit::HeldRepaints held(&window);
        label->setText(QStringLiteral("Held"));
        testsupport::ui::settle();
        EXPECT_NE(onScreen(), asItStands()) << "the change shows while the window's repaints are held";
    }
    testsupport::ui::settle();
    EXPECT_EQ(onScreen(), asItStands()) << "after a hold";
    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("focus"));
    screenaudit::tabStops(&window);
    label->setText(QStringLiteral("After"));
    testsupport::ui::settle();
    EXPECT_EQ(onScreen(), asItStands()) << "after the audit";
}

} // namespace
