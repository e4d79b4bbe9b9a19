// A count that arrives in the sidebar moves nothing: every row of the club's group is
// painted where it stays, from its first frame on, whether the count is there yet or not.
#include "ShellFixture.h"

#include "app/ui/DesktopSidebar.h"
#include "design/BCBadge.h"

#include <QHash>
#include <QPointer>
#include <QToolButton>

using namespace shelltest;
using testsupport::ui::find;
using testsupport::ui::waitFor;

namespace {

std::string text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Where each watched row was each time it was painted, in the sidebar's coordinates.
class PaintedRows : public QObject {
public:
    explicit PaintedRows(QStringList names) : m_names(std::move(names)) { qApp->installEventFilter(this); }
    ~PaintedRows() override { qApp->removeEventFilter(this); }

    QHash<QString, QList<QRect>> painted;
    bool countPainted = false;       // a frame showed the "Referees" count
    bool paintedBeforeCount = false; // and a frame before it showed the rows without it

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->objectName() == QLatin1String("macSidebar-badge-clubReferees") && widget->isVisible())
            countPainted = true;
        if (!m_names.contains(widget->objectName()))
            return false;
        QWidget* sidebar = widget->parentWidget();
        while (sidebar && !qobject_cast<DesktopSidebar*>(sidebar))
            sidebar = sidebar->parentWidget();
        if (sidebar)
            painted[widget->objectName()].append(QRect(widget->mapTo(sidebar, QPoint(0, 0)), widget->size()));
        if (widget->objectName() == QLatin1String("macSidebar-clubReferees")) {
            const auto* count = widget->findChild<BCBadge*>();
            paintedBeforeCount = paintedBeforeCount || !count || !count->isVisible();
        }
        return false;
    }

private:
    QStringList m_names;
};

TEST_F(ShellTest, AnArrivingCountMovesNoSidebarRow) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    const QStringList names{QStringLiteral("macSidebar-clubHallTimes"), QStringLiteral("macSidebar-clubReferees"),
                            QStringLiteral("macSidebar-clubBenchmarks")};
    PaintedRows rows(names);
    // The coach is the club's administrator: the "Referees" row counts the open duties,
    // which load only once the sidebar is there.
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    ASSERT_TRUE(waitFor([&] { return rows.countPainted; }));
    ASSERT_TRUE(rows.paintedBeforeCount) << "the rows were first painted with the count already there";
    testsupport::ui::settle();
    ASSERT_GT(store().openRefereeDutyCount(), 0);
    EXPECT_EQ(find<BCBadge>(main, "macSidebar-badge-clubReferees")->text(),
              QString::number(store().openRefereeDutyCount()));

    DesktopSidebar* sidebar = main->sidebar();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto* row = find<QToolButton>(sidebar, name);
        const QRect settled(row->mapTo(sidebar, QPoint(0, 0)), row->size());
        ASSERT_FALSE(rows.painted.value(name).isEmpty());
        for (const QRect& at : rows.painted.value(name))
            EXPECT_EQ(text(at), text(settled));
    }
}

} // namespace
