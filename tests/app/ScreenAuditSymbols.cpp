// A figure shown as its symbol: a table narrow at the largest text may draw a column's cell as
// the cell's own symbol in another cell (the answer's mark beside the time), its words told by
// the symbol's tip. What counts is what the table draws and what its tip says where the symbol
// stands, not what the model holds.
#include "ScreenAudit.h"

#include "support/ui/TextChecks.h"

#include <QApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QModelIndex>
#include <QToolTip>
#include <QWidget>

namespace screenaudit {

bool shownAsSymbol(QWidget* viewport, const QModelIndex& cell, const QRect& band) {
    const QIcon icon = qvariant_cast<QIcon>(cell.data(Qt::DecorationRole));
    const QString words = cell.data(Qt::DisplayRole).toString().simplified();
    if (icon.isNull() || words.isEmpty())
        return false;
    for (const testsupport::ui::DrawnImage& drawn : testsupport::ui::drawnImages(viewport)) {
        const QRect at = drawn.rect.toAlignedRect();
        if (!band.contains(at.center()) || at.isEmpty())
            continue;
        const QImage own = icon.pixmap(at.size(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (own != drawn.image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            continue;
        // Its words, as a person pointing at it reads them.
        QHelpEvent help(QEvent::ToolTip, at.center(), viewport->mapToGlobal(at.center()));
        QApplication::sendEvent(viewport, &help);
        const bool told = QToolTip::isVisible() && QToolTip::text().simplified() == words;
        // Gone at once (the tip fades out after a while): the checks after this one see no tip.
        QToolTip::hideText();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel"))
                top->hide();
        if (told)
            return true;
    }
    return false;
}

} // namespace screenaudit
