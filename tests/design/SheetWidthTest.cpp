// A sheet grows across with the text: at a larger text size its fields keep within its edge,
// as far as its screen has room, also where its content scrolls inside itself.
#include "design/BCEnvironment.h"
#include "design/BCSheet.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

TEST(SheetWidth, GrowsWithTheTextUpToTheScreen) {
    for (const bool ownArea : {false, true}) {
        SCOPED_TRACE(ownArea ? "content scrolling inside itself" : "content in the sheet's area");
        testsupport::ui::resetEnvironment();
        QWidget owner;
        owner.resize(900, 600);
        owner.show();
        auto* sheet = new BCSheet(QStringLiteral("New event"), &owner);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        auto* form = new QWidget;
        auto* fields = new QFormLayout(form);
        auto* label = new QLabel(QStringLiteral("Training at the hall"));
        fields->addRow(QStringLiteral("Event type"), label);
        fields->addRow(QStringLiteral("Title"), new QLineEdit);
        QScrollArea* area = nullptr;
        if (ownArea) {
            area = new QScrollArea;
            area->setWidgetResizable(true);
            area->setWidget(form);
            sheet->setContent(area);
        } else {
            sheet->setContent(form);
        }
        sheet->resize(520, 400);
        sheet->open();
        ASSERT_TRUE(waitFor([&] { return sheet->isVisible(); }));
        settle();
        const int normalWidth = sheet->width();

        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
        settle();
        const int room = sheet->screen()->availableGeometry().width();
        EXPECT_LE(sheet->width(), room);
        EXPECT_GT(sheet->width(), normalWidth);
        // The label reads whole within the sheet where the screen has room for it.
        const int labelRight = label->mapTo(sheet, QPoint(label->width(), 0)).x();
        if (sheet->width() < room) {
            EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_LE(labelRight, sheet->width());
            if (area) {
                EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            }
        }
        sheet->close();
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        settle();
    }
}

// Over a narrow window of its own (the Settings window) a sheet grows only as far as that window.
TEST(SheetWidth, GrowsNoWiderThanTheWindowItSitsOn) {
    testsupport::ui::resetEnvironment();
    QWidget owner;
    owner.setFixedSize(560, 560);
    owner.show();
    auto* sheet = new BCSheet(QStringLiteral("Account"), &owner);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QWidget;
    auto* fields = new QFormLayout(form);
    auto* label = new QLabel(QStringLiteral("Training at the hall on Thursdays, then the match at the club"));
    label->setWordWrap(true);
    fields->addRow(QStringLiteral("Team"), label);
    sheet->setContent(form);
    sheet->resize(400, 300);
    sheet->open();
    ASSERT_TRUE(waitFor([&] { return sheet->isVisible(); }));
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    EXPECT_GT(sheet->width(), 400);
    EXPECT_LE(sheet->frameGeometry().width(), owner.width());
    sheet->close();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    settle();
}

} // namespace
