#pragma once
// What the audit's drill check finds wrong in one picture's marks, each fault a sentence;
// none when the picture draws its drill as every picture does.
#include "planner/desktop/DiagramProjection.h"

#include <QStringList>

namespace screenaudit {

QStringList drillPictureFaults(const DrillPictureMarks& marks);

} // namespace screenaudit
