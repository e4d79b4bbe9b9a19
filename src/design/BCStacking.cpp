/*
 * Switches a box layout's direction and spacing, or a form's label placement, by whether the
 * environment reports an accessibility text size. Each function arranges once when called and
 * again on typeSizeChanged.
 */
#include "design/BCStacking.h"

#include "design/BCEnvironment.h"
#include "design/BCFormLayout.h"

#include <QBoxLayout>
#include <QPointer>

namespace BCKit {

void stackAtAccessibilitySizes(QBoxLayout* row, QObject* context, int besideSpacing, int stackedSpacing) {
    // The connection ends with `context`, which may outlive the row. The guard then reads null and
    // later size changes do nothing, as does a null row from the start.
    const QPointer<QBoxLayout> guarded(row);
    const auto arrange = [guarded, besideSpacing, stackedSpacing] {
        if (!guarded)
            return;
        const bool stacked = BCEnvironment::instance().isAccessibilitySize();
        guarded->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        guarded->setSpacing(stacked ? stackedSpacing : besideSpacing);
    };
    arrange();
    QObject::connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, context, arrange);
}

void labelsAboveAtAccessibilitySizes(BCFormLayout* form, QObject* context) {
    const QPointer<BCFormLayout> guarded(form);
    const auto arrange = [guarded] {
        if (guarded)
            guarded->setRowWrapPolicy(BCEnvironment::instance().isAccessibilitySize() ? QFormLayout::WrapAllRows
                                                                                      : QFormLayout::DontWrapRows);
    };
    // The signal tells only of later changes, so the size in force now is applied here.
    arrange();
    QObject::connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, context, arrange);
}

} // namespace BCKit
