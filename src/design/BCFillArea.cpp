#include "design/BCFillArea.h"

#include "design/ScreenContent.h"

BCFillArea::BCFillArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Tab goes to the content's controls, scrolled into view; the area itself shows no focus.
    setFocusPolicy(Qt::NoFocus);
    BC::scrollFollowsFocus(this);
    viewport()->setAutoFillBackground(false);
}

QSize BCFillArea::sizeHint() const {
    return {QScrollArea::sizeHint().width(), minimumSizeHint().height()};
}
