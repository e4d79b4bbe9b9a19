// The audit's check of segmented pickers against small rows of the shapes screens built before
// the kit's control: stock buttons made one choice by an exclusive group, by auto-exclusive
// siblings or by their own clicks are faulted; the kit's control, toggles, a column of choices
// and buttons that paint themselves pass, and the audit leaves every check as it found it.
#include "ScreenAuditCase.h"

#include "design/BCRowMenuBinder.h"
#include "design/BCSegmentedControl.h"
#include "support/ui/ViewFixture.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

class ScreenAuditSegments : public ViewTest {};

// A push button that paints itself (a colour swatch): not the stock style's.
class SegmentsSwatch : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), isChecked() ? Qt::darkBlue : Qt::lightGray);
    }
};

// Checkable buttons `titles` in `row`, the first checked; `group` (if any) holds them.
QList<QAbstractButton*> segmentOptions(QWidget* row, QBoxLayout* layout, const QStringList& titles,
                                       QButtonGroup* group,
                                       const std::function<QAbstractButton*(const QString&)>& make) {
    QList<QAbstractButton*> made;
    for (const QString& title : titles) {
        QAbstractButton* b = make(title);
        b->setParent(row);
        b->setCheckable(true);
        if (group)
            group->addButton(b);
        layout->addWidget(b);
        made.append(b);
    }
    made.first()->setChecked(true);
    return made;
}

QAbstractButton* segmentPush(const QString& title) {
    return new QPushButton(title);
}
QAbstractButton* segmentTool(const QString& title) {
    auto* b = new QToolButton;
    b->setText(title);
    return b;
}

TEST_F(ScreenAuditSegments, FaultsStockButtonsMadeOneChoiceAndNothingElse) {
    struct Case {
        const char* name;
        // Builds the row in `row`; returns the buttons whose checks the audit must leave as they were.
        std::function<QList<QAbstractButton*>(QWidget* row)> make;
        QString faultHolds;
    };
    const QStringList period{QStringLiteral("Upcoming"), QStringLiteral("Past")};
    const Case cases[] = {
        {"exclusive group",
         [&](QWidget* row) {
             return segmentOptions(row, new QHBoxLayout(row), period, new QButtonGroup(row), segmentPush);
         },
         QStringLiteral(
             "2 stock buttons (\"Upcoming\", \"Past\"), made one choice by an exclusive button group")},
        {"auto-exclusive tool buttons",
         [&](QWidget* row) {
             const QList<QAbstractButton*> made =
                 segmentOptions(row, new QHBoxLayout(row), period, nullptr, segmentTool);
             for (QAbstractButton* b : made)
                 b->setAutoExclusive(true);
             return made;
         },
         QStringLiteral("by auto-exclusive buttons")},
        // The screen sets the checks itself: a click checks the one clicked and no other.
        {"checked by their clicks",
         [&](QWidget* row) {
             const QList<QAbstractButton*> made =
                 segmentOptions(row, new QHBoxLayout(row), period, nullptr, segmentPush);
             for (QAbstractButton* b : made)
                 QObject::connect(b, &QAbstractButton::clicked, row, [made, b] {
                     for (QAbstractButton* other : made)
                         other->setChecked(other == b);
                 });
             return made;
         },
         QStringLiteral("by buttons whose clicks keep one of them checked")},
        // A group that is not exclusive, its checks kept to one by the clicks, beside a toggle.
        {"a loose group kept to one, beside a toggle",
         [&](QWidget* row) {
             auto* layout = new QHBoxLayout(row);
             auto* group = new QButtonGroup(row);
             group->setExclusive(false);
             const QList<QAbstractButton*> made = segmentOptions(
                 row, layout, {QStringLiteral("Going"), QStringLiteral("Maybe"), QStringLiteral("Not going")},
                 group, segmentPush);
             for (QAbstractButton* b : made)
                 QObject::connect(b, &QAbstractButton::clicked, row, [made, b] {
                     for (QAbstractButton* other : made)
                         other->setChecked(other == b);
                 });
             auto* mine = new QPushButton(QStringLiteral("Only mine"), row);
             mine->setCheckable(true);
             layout->addWidget(mine);
             return made + QList<QAbstractButton*>{mine};
         },
         QStringLiteral("3 stock buttons (\"Going\", \"Maybe\", \"Not going\")")},
        {"the kit's control beside a toggle",
         [](QWidget* row) {
             auto* layout = new QHBoxLayout(row);
             layout->addWidget(
                 BCSegmentedControl::create<int>(QStringLiteral("Period"), {0, 1}, 0, [](const int& i) {
                     return i ? QStringLiteral("Past") : QStringLiteral("Upcoming");
                 }));
             auto* mine = new QPushButton(QStringLiteral("Only mine"), row);
             mine->setCheckable(true);
             layout->addWidget(mine);
             return QList<QAbstractButton*>{mine};
         },
         {}},
        // Each goes on and off by itself: a click leaves the other checked.
        {"toggles",
         [](QWidget* row) {
             return segmentOptions(row, new QHBoxLayout(row),
                                   {QStringLiteral("Bold"), QStringLiteral("Italic")}, nullptr, segmentPush);
         },
         {}},
        // One above another: a list of rows, not segments.
        {"a column of choices",
         [&](QWidget* row) {
             return segmentOptions(row, new QVBoxLayout(row), period, new QButtonGroup(row), segmentPush);
         },
         {}},
        // Cards of the items a person keeps (saved filters), each with its own menu: chosen one at a
        // time, but items of a list, not the options of a picker.
        {"cards with menus of their own",
         [&](QWidget* row) {
             const QList<QAbstractButton*> made =
                 segmentOptions(row, new QHBoxLayout(row),
                                {QStringLiteral("Our errors"), QStringLiteral("Aces")}, nullptr, segmentTool);
             for (QAbstractButton* b : made) {
                 QObject::connect(b, &QAbstractButton::clicked, row, [made, b] {
                     for (QAbstractButton* other : made)
                         other->setChecked(other == b);
                 });
                 BCRowMenuBinder::install(b, [](QWidget* parent) {
                     auto* menu = new QMenu(parent);
                     menu->addAction(QStringLiteral("Duplicate"));
                     return menu;
                 });
             }
             return made;
         },
         {}},
        {"swatches that paint themselves",
         [](QWidget* row) {
             return segmentOptions(row, new QHBoxLayout(row),
                                   {QStringLiteral("Navy"), QStringLiteral("Gold")}, new QButtonGroup(row),
                                   [](const QString& name) {
                                       auto* swatch = new SegmentsSwatch;
                                       swatch->setAccessibleName(name);
                                       swatch->setFixedSize(34, 34);
                                       return swatch;
                                   });
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        auto* row = new QWidget(window.get());
        layout->addWidget(row);
        layout->addStretch(1);
        const QList<QAbstractButton*> kept = c.make(row);
        QList<bool> checksBefore;
        for (const QAbstractButton* b : kept)
            checksBefore.append(b->isChecked());
        window->resize(560, 320);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        testsupport::ui::settle();

        screenaudit::expectCaseFault(
            window.get(), QSize(1280, 800), c.name,
            [](const screenaudit::Fault& f) { return f.check == screenaudit::Check::segmented; },
            c.faultHolds);
        QList<bool> checksAfter;
        for (const QAbstractButton* b : kept)
            checksAfter.append(b->isChecked());
        EXPECT_EQ(checksAfter, checksBefore) << "the audit puts every check back";
    }
}

} // namespace
