#pragma once
#include <QCollator>
#include <QLocale>

// Orders names as a file browser does: case-insensitive, runs of digits by value, in the
// given locale (the default locale when none is given). The C locale compares code points,
// which knows neither case nor digit runs, so English collation stands in for it.
// Build one per sort: constructing a collator is far dearer than a comparison.
QCollator nameCollator(QLocale locale = QLocale());
