// The reports' list at the accessibility text sizes: where the sidebar cannot give its names two
// words a line beside the report's least width it gives way to the "Report" picker over the
// report, which holds the same reports in the same order under the same headings, shows the
// same choice both ways, and takes the sidebar's place in the keyboard's order; with room again
// the sidebar comes back.
#include "support/devbackend/DevBackendViewTest.h"

#include "design/BCComboBox.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "reports/desktop/DesktopReportDetail.h"
#include "reports/desktop/DesktopReportsView.h"
#include "scouting/library/MyReportsStore.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class ReportsPickerTest : public devbackendtest::DevBackendViewTest {
protected:
    ReportsPickerTest() : DevBackendViewTest(QDateTime(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC)) {}

    static bool loaded(const DesktopReportsView& view) {
        settle();
        return view.reports() && !view.reports()->loading() && view.reports()->frame().has_value() && view.mine() &&
               view.mine()->loaded();
    }
    // Shown at `width`, its saved reports in the list.
    void open(DesktopReportsView& view, int width) {
        view.resize(width, 640);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        ASSERT_TRUE(waitFor([&] { return loaded(view) && !view.mine()->mine().isEmpty(); }, std::chrono::seconds(10)));
        settle();
    }
    static QScrollArea* sidebar(DesktopReportsView& view) { return find<QScrollArea>(&view, "macReports-sidebar"); }
    static BCComboBox* picker(DesktopReportsView& view) { return find<BCComboBox>(&view, "macReports-picker"); }
    // The sidebar's headings and rows' names, top to bottom.
    static QStringList sidebarTexts(DesktopReportsView& view) {
        QStringList texts;
        QLayout* rows = sidebar(view)->widget()->layout();
        for (int i = 0; i < rows->count(); ++i)
            if (QWidget* w = rows->itemAt(i)->widget())
                texts << (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : w->accessibleName());
        return texts;
    }
    // The picker's items, its separators left out.
    static QStringList pickerTexts(QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i, Qt::AccessibleDescriptionRole).toString() != QLatin1String("separator"))
                texts << box->itemText(i);
        return texts;
    }
    // The text the picker draws as its choice (its chevron, a symbol, left out).
    static QString pickerShows(QComboBox* box) {
        QStringList lines;
        for (const testsupport::ui::DrawnText& line : testsupport::ui::drawnTexts(box)) {
            QString text = line.text;
            text.removeIf([](QChar c) { return c.category() == QChar::Other_PrivateUse; });
            if (!text.simplified().isEmpty())
                lines << text.simplified();
        }
        return lines.join(u' ');
    }
    static QToolButton* checkedRow(DesktopReportsView& view) {
        for (QToolButton* row : sidebar(view)->widget()->findChildren<QToolButton*>())
            if (row->isChecked())
                return row;
        return nullptr;
    }
    // Chooses `text` in the open picker's list as the pointer does.
    static void clickItem(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->showPopup();
        ASSERT_TRUE(waitFor([&] { return box->view()->isVisible(); }));
        QAbstractItemView* list = box->view();
        const QModelIndex item = list->model()->index(index, box->modelColumn(), list->rootIndex());
        list->scrollTo(item);
        settle();
        const QPoint at = list->visualRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(waitFor([&] { return !list->isVisible(); }));
    }
    static void setSize(BC::DynamicTypeSize size) {
        BCEnvironment::instance().setTypeSize(size);
        settle();
    }
};

} // namespace

// A table of text sizes and widths: the sidebar where each name keeps two words a line beside
// the report at its least (the normal size at every width), the picker where it cannot (the
// smallest window's 600 px pane at the largest size).
TEST_F(ReportsPickerTest, TheSidebarGivesWayToThePickerWhereItsNamesWouldStandAWordALine) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    struct Case {
        BC::DynamicTypeSize size;
        int width;
        bool picker;
    };
    for (const Case& c : {Case{BC::DynamicTypeSize::large, 600, false}, Case{BC::DynamicTypeSize::large, 1300, false},
                          Case{BC::DynamicTypeSize::accessibility5, 600, true},
                          Case{BC::DynamicTypeSize::accessibility5, 895, false},
                          Case{BC::DynamicTypeSize::accessibility5, 1300, false}}) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " at " + std::to_string(c.width));
        setSize(c.size);
        DesktopReportsView view(*store);
        open(view, c.width);
        EXPECT_EQ(sidebar(view)->isVisible(), !c.picker);
        EXPECT_EQ(picker(view)->isVisible(), c.picker);
        EXPECT_LE(view.minimumSizeHint().width(), c.width);
        const QStringList rows = sidebarTexts(view);
        ASSERT_FALSE(rows.isEmpty());
        if (!c.picker) {
            // No name a word a line: every line but a name's last holds two words or more.
            for (QToolButton* row : sidebar(view)->widget()->findChildren<QToolButton*>()) {
                const QList<testsupport::ui::DrawnText> lines = testsupport::ui::drawnTexts(row);
                for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                    EXPECT_TRUE(lines.at(i).text.simplified().contains(u' '))
                        << row->accessibleName().toStdString() << ": " << lines.at(i).text.toStdString();
            }
            EXPECT_LE(sidebar(view)->geometry().right(), view.detail()->mapTo(&view, QPoint()).x());
            continue;
        }
        // The same reports in the same order, under the same headings; the one shown chosen.
        QComboBox* box = picker(view);
        EXPECT_EQ(pickerTexts(box), rows);
        EXPECT_EQ(box->accessibleName(), QStringLiteral("Report"));
        // A saved report's summary, its row's tool tip, on its item.
        const QList<QWidget*> saved = testsupport::ui::findAll(&view, "myReport-");
        ASSERT_FALSE(saved.isEmpty());
        for (QWidget* row : saved) {
            const int item = box->findText(row->accessibleName());
            ASSERT_GE(item, 0) << row->accessibleName().toStdString();
            EXPECT_FALSE(row->toolTip().isEmpty());
            EXPECT_EQ(box->itemData(item, Qt::ToolTipRole).toString(), row->toolTip());
        }
        EXPECT_TRUE(view.detail()->findChild<BCTextLabel*>(QStringLiteral("reportTitle"))->text().startsWith(pickerShows(box)))
            << pickerShows(box).toStdString();
        // Over the report, inside the view, its choice drawn whole or whole in its tool tip.
        const QRect place(box->mapTo(&view, QPoint()), box->size());
        EXPECT_LE(place.bottom(), view.detail()->mapTo(&view, QPoint()).y());
        EXPECT_GE(place.left(), 0);
        EXPECT_LE(place.right(), c.width);
        const QStringList cut = testsupport::ui::cutTexts(box);
        EXPECT_TRUE(cut.isEmpty() || box->toolTip() == box->currentText()) << cut.join(u'\n').toStdString();
    }
}

// Choosing in the picker shows that report, and the sidebar shows it chosen once there is room
// for it again; a row chosen in the sidebar is the picker's choice at the largest size; the
// keyboard stays in the list as one gives way to the other.
TEST_F(ReportsPickerTest, ThePickerAndTheSidebarShowTheSameChoiceAsTheTextSizeChanges) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    setSize(BC::DynamicTypeSize::accessibility5);
    DesktopReportsView view(*store);
    open(view, 600);
    QComboBox* box = picker(view);
    ASSERT_TRUE(box->isVisible());
    const auto title = [&] { return view.detail()->findChild<BCTextLabel*>(QStringLiteral("reportTitle")); };

    // A wheel notch over it on the way down the page chooses no other report.
    const QString before = pickerShows(box);
    for (const int notch : {-120, 120}) {
        testsupport::ui::wheelAsAPerson(box, notch);
        settle();
        EXPECT_EQ(pickerShows(box), before) << notch;
        EXPECT_TRUE(title() && title()->text().startsWith(before)) << notch;
    }

    // A standard report, then a saved one of another kind, each chosen in the picker's list: the
    // report shown is that kind's (and that saved report's).
    const auto shownKind = [&](Report::Kind kind) {
        return loaded(view) && title() && title()->isVisible() && title()->text().startsWith(Report::title(kind));
    };
    clickItem(box, Report::title(Report::Kind::pointDifferential));
    EXPECT_TRUE(waitFor([&] { return shownKind(Report::Kind::pointDifferential); }, std::chrono::seconds(10)))
        << (title() ? title()->text().toStdString() : "no title");
    EXPECT_EQ(pickerShows(box), Report::title(Report::Kind::pointDifferential));
    EXPECT_FALSE(view.savedReport());
    std::optional<MyReport> saved;
    for (const MyReport& report : view.mine()->mine())
        if (!saved && report.sentence.kind != Report::Kind::pointDifferential)
            saved = report;
    ASSERT_TRUE(saved);
    clickItem(box, saved->name);
    EXPECT_TRUE(waitFor([&] { return shownKind(saved->sentence.kind) && view.savedReport(); }, std::chrono::seconds(10)))
        << (title() ? title()->text().toStdString() : "no title");
    ASSERT_TRUE(view.savedReport());
    EXPECT_EQ(view.savedReport()->id, saved->id);
    EXPECT_EQ(pickerShows(box), saved->name);

    // Room again: the sidebar shows the saved report chosen, and the keyboard goes to its row.
    box->setFocus(Qt::TabFocusReason);
    setSize(BC::DynamicTypeSize::large);
    ASSERT_TRUE(waitFor([&] { return sidebar(view)->isVisible(); }));
    EXPECT_FALSE(box->isVisible());
    QToolButton* row = checkedRow(view);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accessibleName(), saved->name);
    EXPECT_EQ(QApplication::focusWidget(), row);

    // A row clicked in the sidebar is the picker's choice once it gives way again, with the keyboard.
    const QString boxScore = Report::title(Report::Kind::boxScore);
    QTest::mouseClick(find<QToolButton>(&view, "report-" + Report::rawValue(Report::Kind::boxScore)), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shownKind(Report::Kind::boxScore); }, std::chrono::seconds(10)));
    checkedRow(view)->setFocus(Qt::TabFocusReason);
    setSize(BC::DynamicTypeSize::accessibility5);
    ASSERT_TRUE(waitFor([&] { return box->isVisible(); }));
    EXPECT_FALSE(sidebar(view)->isVisible());
    EXPECT_EQ(pickerShows(box), boxScore);
    EXPECT_EQ(QApplication::focusWidget(), box);

    // The keys move the choice as they move the picker's: Down from the box score shows the next report.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_TRUE(waitFor([&] { return shownKind(Report::allKinds[1]); }, std::chrono::seconds(10)));
    EXPECT_EQ(pickerShows(box), Report::title(Report::allKinds[1]));
}

// The picker takes the sidebar's place in the keyboard's order: Tab from it reaches what Tab
// from the sidebar's last row reaches, and Shift+Tab what Shift+Tab from its first row does.
TEST_F(ReportsPickerTest, ThePickerStandsWhereTheSidebarStandsForTab) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    // In a window's layout, as the program's window holds it: the window narrows to the view's least.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new DesktopReportsView(*store, std::nullopt, &window);
    layout->addWidget(view);
    window.resize(1300, 640);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(waitFor([&] { return loaded(*view) && !view->mine()->mine().isEmpty(); }, std::chrono::seconds(10)));
    settle();
    // The stop Tab (or Shift+Tab) reaches from `from`, by its kind and name: a report's body is
    // built again for another text size.
    const auto stopAfter = [](QWidget* from, bool forth) {
        from->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(from, Qt::Key_Tab, forth ? Qt::NoModifier : Qt::ShiftModifier);
        settle();
        QWidget* w = QApplication::focusWidget();
        return w ? QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() : QStringLiteral("nowhere");
    };
    QList<QToolButton*> rows;
    for (QToolButton* row : sidebar(*view)->widget()->findChildren<QToolButton*>())
        if (row->isVisible())
            rows << row;
    ASSERT_GE(rows.size(), 2);
    std::sort(rows.begin(), rows.end(), [](QToolButton* a, QToolButton* b) { return a->y() < b->y(); });
    EXPECT_EQ(stopAfter(rows.first(), true), QStringLiteral("QToolButton ") + rows.at(1)->objectName())
        << "the rows one after another";
    const QString afterList = stopAfter(rows.last(), true);
    EXPECT_TRUE(view->detail()->isAncestorOf(QApplication::focusWidget())) << "after the list, the report: "
                                                                           << afterList.toStdString();
    const QString beforeList = stopAfter(rows.first(), false);

    // The largest text in the smallest window's pane, from a wide window and back.
    setSize(BC::DynamicTypeSize::accessibility5);
    ASSERT_TRUE(sidebar(*view)->isVisible()) << "room for the sidebar at 1300";
    window.resize(600, 640);
    ASSERT_TRUE(waitFor([&] { settle(); return window.width() == 600 && view->width() == 600; })) << view->width();
    QComboBox* box = picker(*view);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(stopAfter(box, true), afterList);
    EXPECT_EQ(stopAfter(box, false), beforeList);
    window.resize(1300, 640);
    EXPECT_TRUE(waitFor([&] { settle(); return sidebar(*view)->isVisible() && !box->isVisible(); }));
}
