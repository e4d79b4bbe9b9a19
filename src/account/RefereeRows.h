#pragma once
// The rows of the profile's referee sections: a 44-point tile, a title and a detail line,
// and a compact badge; one surface with dividers between the rows, under a section title.
#include <QList>
#include <QString>

class QWidget;

namespace refereerows {

// An empty tile (at least 44 by 44, on the selected colour); `padding` widens it on both sides.
QWidget* tile(int padding);
QWidget* row(const QString& identifier, QWidget* tile, const QString& title, const QString& detail, QWidget* badge);
QWidget* section(const QString& title, const QList<QWidget*>& rows);

} // namespace refereerows
