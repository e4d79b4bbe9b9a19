#include "scouting/lists/ui/ScoutListParts.h"

ScoutListParts& ScoutListParts::shared() {
    static ScoutListParts parts;
    return parts;
}

namespace scoutlists {

QWidget* placeholderPart(const QString& identifier, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(identifier);
    widget->setFixedHeight(0);
    return widget;
}

} // namespace scoutlists
