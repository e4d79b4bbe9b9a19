// The audit's check of the menu bar's items, on menus whose style keeps each row narrower than
// its text needs: the longest item then runs past its row, or into its shortcut, and is
// faulted; the menus as the kit draws them pass.
#include "ScreenAuditCase.h"

#include "support/ui/ViewFixture.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

// Rows `shrink` px narrower than the menu asks for them; drawn `whole`, their texts are not
// elided to the row but drawn from a fixed inset, the shortcut at the row's end.
class NarrowMenuRows : public QProxyStyle {
public:
    NarrowMenuRows(int shrink, bool whole) : QProxyStyle(nullptr), m_shrink(shrink), m_whole(whole) {}
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type == CT_MenuItem)
            size.rwidth() -= m_shrink;
        return size;
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !m_whole || !item || item->menuItemType == QStyleOptionMenuItem::Separator) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem body = *item;
        body.text.clear();
        QProxyStyle::drawControl(element, &body, painter, widget);
        const QString label = item->text.section(u'\t', 0, 0);
        const QString keys = item->text.section(u'\t', 1);
        // Mirrored right to left, as the style mirrors its rows.
        const QRect text = visualRect(item->direction, item->rect, item->rect.adjusted(28, 0, -12, 0));
        painter->drawText(text, int(visualAlignment(item->direction, Qt::AlignLeft)) | Qt::AlignVCenter | Qt::TextDontClip |
                                    Qt::TextHideMnemonic,
                          label);
        if (!keys.isEmpty())
            painter->drawText(text, int(visualAlignment(item->direction, Qt::AlignRight)) | Qt::AlignVCenter, keys);
    }

private:
    int m_shrink;
    bool m_whole;
};

class ScreenAuditMenus : public ViewTest {};

TEST_F(ScreenAuditMenus, FaultsAnItemCutByItsRowOrRunningIntoItsShortcut) {
    struct Case {
        const char* name;
        int shrink;
        bool whole;         // drawn unelided
        QString longest;    // the menu's longest item
        QString keys;       // its shortcut, if any
        QString faultHolds; // empty: no fault
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };
    const Case cases[] = {
        {"as drawn", 0, false, QStringLiteral("Check for &Updates…"), {}, {}},
        {"as drawn with a shortcut", 0, false, QStringLiteral("Check for &Updates…"), QStringLiteral("Ctrl+U"), {}},
        {"elided in its row", 40, false, QStringLiteral("Check for &Updates…"), {},
         QStringLiteral("the item \"Check for Updates…\" of the menu \"Brindlecot\" shows \"Check…")},
        // The shortcut column of Quit's row is room too, taken before the row's end.
        {"cut by its row", 120, true, QStringLiteral("Check for &Updates…"), {},
         QStringLiteral("the item \"Check for Updates…\" of the menu \"Brindlecot\" is")},
        {"into its shortcut", 40, true, QStringLiteral("Check for &Updates…"), QStringLiteral("Ctrl+U"),
         QStringLiteral("begins at")},
        // A pixel the style draws its frame in is no fault.
        {"within a pixel", 1, true, QStringLiteral("Check for &Updates…"), {}, {}},
        // Right to left a row reads from its right edge, its shortcut at its left.
        {"as drawn right to left", 0, false, QStringLiteral("Check for &Updates…"), QStringLiteral("Ctrl+U"), {},
         Qt::RightToLeft},
        {"cut by its row right to left", 120, true, QStringLiteral("Check for &Updates…"), {},
         QStringLiteral("the item \"Check for Updates…\" of the menu \"Brindlecot\" is"), Qt::RightToLeft},
        {"into its shortcut right to left", 40, true, QStringLiteral("Check for &Updates…"), QStringLiteral("Ctrl+U"),
         QStringLiteral("begins at"), Qt::RightToLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QMainWindow>();
        window->setLayoutDirection(c.direction);
        window->setCentralWidget(new QWidget);
        QMenu* menu = window->menuBar()->addMenu(QStringLiteral("&Brindlecot"));
        menu->addAction(QStringLiteral("Settings…"));
        QAction* longest = menu->addAction(c.longest);
        if (!c.keys.isEmpty())
            longest->setShortcut(QKeySequence(c.keys));
        // A submenu, and an item that cannot be chosen now (drawn etched).
        menu->addMenu(QStringLiteral("Skill"))->addAction(QStringLiteral("Serve"));
        menu->addAction(QStringLiteral("Play"))->setEnabled(false);
        menu->addSeparator();
        menu->addAction(QStringLiteral("Quit"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        // Hidden items are not drawn.
        menu->addAction(QStringLiteral("A hidden item longer than every other"))->setVisible(false);
        std::unique_ptr<QStyle> style;
        if (c.shrink > 0) {
            style = std::make_unique<NarrowMenuRows>(c.shrink, c.whole);
            menu->setStyle(style.get());
        }
        window->resize(1000, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        testsupport::ui::settle();

        screenaudit::expectCaseFault(window.get(), QSize(1280, 800), c.name,
                                     [](const screenaudit::Fault& f) { return f.check == screenaudit::Check::menuItem; },
                                     c.faultHolds);
        window.reset();
    }
}

} // namespace
