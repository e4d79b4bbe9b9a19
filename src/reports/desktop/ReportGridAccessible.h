#pragma once
// What assistive technologies read of a painted report grid: the grid is a table whose
// children are its lines (rows, each read as its spoken text and offering "Show …" for every
// number that opens), and each line's children are its values (cells, read as their text
// with the column's title as description; a number that opens can be pressed).
class QAccessibleInterface;
class ReportGridView;

namespace ReportGridAccessibility {
// Installs the interface factory for report grids once.
void install();
// A new interface for a line (column -1) or one value of `view`.
QAccessibleInterface* make(const ReportGridView* view, int line, int column);
} // namespace ReportGridAccessibility
