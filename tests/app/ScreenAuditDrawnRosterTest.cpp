// The audit's table checks on the roster's drawn table: each finds on it the fault it finds on
// an item-view table, and nothing where the roster has none.
#include "ScreenAuditCase.h"

#include "members/DesktopRosterTable.h"
#include "members/DesktopRosterView.h"
#include "support/ui/ViewFixture.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditDrawnRoster : public ViewTest {};

// A coach's roster of `count` members, with numbers, positions and accounts.
QList<desktoproster::Row> auditRosterRows(int count) {
    QList<TeamMember> members;
    for (int i = 0; i < count; ++i) {
        TeamMember m;
        m.id = QStringLiteral("m%1").arg(i);
        m.userId = QStringLiteral("u%1").arg(i);
        m.role = QStringLiteral("PLAYER");
        m.status = QStringLiteral("ACTIVE");
        m.user.name = QStringLiteral("Player %1").arg(i);
        // Odd indexes are unclaimed, so a roster of two or more rows holds both kinds of account.
        // A one-row roster holds only Player 0, who is claimed.
        m.user.isUnclaimed = i % 2 == 1;
        m.jerseyNumber = i + 1;
        m.position = QStringLiteral("SETTER");
        members.append(m);
    }
    return desktoproster::rows(members, std::nullopt, QString(), {{}});
}

// A roster table that leaves the arrows unanswered: its selection never moves.
class DeafRoster : public DesktopRosterTable {
protected:
    // Up and Down are accepted without reaching the base class, so they change nothing here and
    // don't pass on to the parent. Return and the other keys still work as in the base table.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)
            event->accept();
        else
            DesktopRosterTable::keyPressEvent(event);
    }
};

TEST_F(ScreenAuditDrawnRoster, TheTableChecksFindTheirFaultsOnTheDrawnRoster) {
    struct Case {
        const char* name;
        // Looked for in each fault's detail, so a case is judged only on faults worded this way,
        // whatever else the audit finds on the page.
        const char* kind; // what the check's faults say
        int rows;
        QSize page;
        std::function<void(DesktopRosterTable&)> change;
        QString faultHolds = {}; // empty: no fault
    };
    // Column index, the 3 in the expected "cell 0,3". As a const int set from a constant, it can
    // be read in the case's lambda without a capture.
    const int account = 3;
    const Case cases[] = {
        {"cells fit", "needs", 4, QSize(1100, 400), {}},
        {"an account cut in a narrowed column", "needs", 1, QSize(1100, 400),
         [](DesktopRosterTable& t) { t.setColumnWidth(account, 20); }, QStringLiteral("cell 0,3")},
        {"rows shown", "at once", 12, QSize(1100, 400), {}},
        {"a roster squeezed to a row", "at once", 12, QSize(1100, 70), {}, QStringLiteral("holds 12 rows and shows 1")},
        {"the number and name kept scrolled sideways", "first columns", 4, QSize(600, 400),
         [](DesktopRosterTable& t) { t.horizontalScrollBar()->setValue(t.horizontalScrollBar()->maximum()); }},
        {"too narrow to keep the number", "first columns", 4, QSize(60, 400),
         [](DesktopRosterTable& t) {
             // Half of the 60 pixels asked for is 30, less than the height of 48-pixel text.
             QFont font = t.font();
             font.setPixelSize(48);
             t.setFont(font);
             t.horizontalScrollBar()->setValue(t.horizontalScrollBar()->maximum());
         },
         QStringLiteral("loses its first columns")},
        {"the number and name kept at the start", "keeps its names", 4, QSize(600, 400), {}},
        {"the number and name kept at the start, right to left", "keeps its names", 4, QSize(600, 400),
         [](DesktopRosterTable& t) { t.setLayoutDirection(Qt::RightToLeft); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(page.get());
        // Without margins the table, alone in the layout, fills the page, so the case's page size
        // is the table's own: 1100 by 70 leaves it 70 pixels for header and rows.
        row->setContentsMargins(0, 0, 0, 0);
        auto* model = new DesktopRosterModel(page.get());
        model->setRows(auditRosterRows(c.rows), true, QString());
        auto* table = new DesktopRosterTable;
        table->setModel(model);
        row->addWidget(table, 1);
        page->resize(c.page);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        testsupport::ui::settle();
        // Runs only once the page is shown and laid out, since the scroll bar's maximum depends on
        // the table's real width. An empty std::function throws when called, hence the test.
        if (c.change)
            c.change(*table);
        testsupport::ui::settle();
        const QString kind = QString::fromLatin1(c.kind);
        screenaudit::expectCaseFault(page.get(), QSize(1280, 800), c.name,
                                     [&](const screenaudit::Fault& f) { return f.detail.contains(kind); }, c.faultHolds);
    }
}

// The keys' and the row menu's checks: the arrows must move a selection that shows, and a row
// whose menu the pointer opens opens on Return.
TEST_F(ScreenAuditDrawnRoster, TheKeysAndRowMenuChecksFindTheirFaultsOnTheDrawnRoster) {
    QWidget window;
    auto* model = new DesktopRosterModel(&window);
    model->setRows(auditRosterRows(4), true, QString());
    auto* column = new QVBoxLayout(&window);
    // The three tables share one model and start on row 0. "whole" and "noMain" differ, besides
    // their names, only in whether rowActivated is connected; its slot can be empty because
    // nothing here depends on what it does.
    const auto surface = [&](DesktopRosterTable* table, const char* name, bool opens) {
        table->setObjectName(QString::fromLatin1(name));
        table->setModel(model);
        table->setSelectedRow(0);
        QObject::connect(table, &DesktopRosterTable::rowMenuRequested, table, [table](int, const QPoint& at) {
            auto* shown = new QMenu(table);
            // popup() returns at once, so the menu must outlive this slot; it deletes itself on
            // closing instead of piling up under the table.
            shown->setAttribute(Qt::WA_DeleteOnClose);
            shown->addAction(QStringLiteral("Open player page"));
            shown->popup(at);
        });
        if (opens)
            QObject::connect(table, &DesktopRosterTable::rowActivated, table, [] {});
        column->addWidget(table);
    };
    surface(new DesktopRosterTable, "whole", true);
    surface(new DesktopRosterTable, "noMain", false);
    surface(new DeafRoster, "deaf", true);
    window.resize(1000, 900);
    window.show();
    // Waits for an active window, not just an exposed one, because keyboard focus needs it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    testsupport::ui::settle();

    screenaudit::Auditor auditor;
    auditor.audit(&window, QStringLiteral("test"), QStringLiteral("drawn roster"));
    // Faults by the table's object name: a widget text such as "window/deaf 300x200" is cut at the
    // first space, then after the last slash, giving "deaf".
    QMap<QString, QStringList> found;
    for (const screenaudit::Fault& f : auditor.faults)
        if (f.check == Check::rowMenu || f.check == Check::keys)
            found[f.widget.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1)] << f.line();
    // QMap sorts its keys, so the order in which faults were found doesn't matter. "whole" must be
    // absent.
    EXPECT_EQ(QStringList(found.keys()), (QStringList{QStringLiteral("deaf"), QStringLiteral("noMain")}));
    const auto says = [&](const char* name, const char* what) {
        // A name with no faults gives an empty list; the size test then fails first, so first() is
        // never called on it.
        const QStringList lines = found.value(QString::fromLatin1(name));
        EXPECT_TRUE(lines.size() == 1 && lines.first().contains(QString::fromUtf8(what))) << name << ": "
                                                                                          << lines.join('\n').toStdString();
    };
    says("noMain", "Return does nothing");
    says("deaf", "the arrows move a current row no one sees");
}

} // namespace
