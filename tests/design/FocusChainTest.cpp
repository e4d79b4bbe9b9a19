// A widget made after those around its place is put into its window's focus chain at its
// place, before or after a given stop: Tab reaches its stops after what stands before the
// place and before what follows.
#include "design/BCFocusChain.h"
#include "support/ui/ViewFixture.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;

class FocusChainTest : public ViewTest {};

// The window's stops in the order Tab walks them from the window.
QStringList chainStops(QWidget* window) {
    QStringList names;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            names.append(w->objectName());
    return names;
}

QWidget* chainNamed(QWidget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

TEST_F(FocusChainTest, PutsAWidgetMadeLaterAtItsPlace) {
    struct Case {
        const char* name;
        const char* place; // the stop the late widget's stops go before (or after)
        bool after;
        bool paneFirst; // "b" stands in a pane that takes no focus, after a field
        QStringList order;
    };
    const Case cases[] = {
        {"before the window's first stop", "a", false, false, {"x", "y", "a", "b", "c"}},
        {"between two stops", "b", false, false, {"a", "x", "y", "b", "c"}},
        {"before the last stop", "c", false, false, {"a", "b", "x", "y", "c"}},
        {"at the start of a pane that takes no focus", "b", false, true, {"a", "x", "y", "b", "c"}},
        {"after the first stop", "a", true, false, {"a", "x", "y", "b", "c"}},
        {"after a stop in a pane", "b", true, true, {"a", "b", "x", "y", "c"}},
        {"after the last stop", "c", true, false, {"a", "b", "c", "x", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        row->addWidget(chainNamed(new QLineEdit(&window), "a"));
        if (c.paneFirst) {
            QWidget* pane = chainNamed(new QWidget(&window), "pane");
            (new QHBoxLayout(pane))->addWidget(chainNamed(new QPushButton(pane), "b"));
            row->addWidget(pane);
        } else {
            row->addWidget(chainNamed(new QPushButton(&window), "b"));
        }
        row->addWidget(chainNamed(new QPushButton(&window), "c"));
        // Made last: a pane that takes no focus with two stops, one of them nested deeper.
        auto* late = chainNamed(new QWidget(&window), "late");
        auto* inner = chainNamed(new QWidget(late), "inner");
        chainNamed(new QPushButton(late), "x");
        chainNamed(new QPushButton(inner), "y");
        ASSERT_EQ(chainStops(&window), (QStringList{"a", "b", "c", "x", "y"}));

        QWidget* place = window.findChild<QWidget*>(QString::fromLatin1(c.place));
        if (c.after)
            BCFocusChain::placeAfter(late, place);
        else
            BCFocusChain::placeBefore(late, place);
        EXPECT_EQ(chainStops(&window), c.order);
        // Whatever took no focus takes none after.
        for (const char* none : {"late", "inner", "pane"})
            if (QWidget* w = window.findChild<QWidget*>(QString::fromLatin1(none))) {
                EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << none;
            }
        EXPECT_EQ(window.focusPolicy(), Qt::NoFocus);
    }
}

} // namespace
