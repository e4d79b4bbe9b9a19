#pragma once
// A row's menu as the keyboard opens it: the Menu key (sent as the window sends it, to the
// focused row at its middle) or Shift+F10, with the pointer resting elsewhere.
#include <QRect>
#include <QStringList>
#include <gtest/gtest.h>

class QWidget;

namespace testsupport::ui {

struct KeyedMenu {
    bool opened = false;
    QRect geometry; // global
    QStringList items; // the texts of its items, separators left out
};

// Puts the keyboard on `row` (its window active), opens its menu by the key and closes it again.
KeyedMenu openRowMenuByKey(QWidget* row, bool shiftF10);

// The menu opened, below the row and from its start (within two pixels).
testing::AssertionResult opensBelowRow(const KeyedMenu& menu, const QWidget* row);

} // namespace testsupport::ui
