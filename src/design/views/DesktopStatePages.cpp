/*
 * Builds the loading and failed pages out of small free functions that callers combine: an
 * indicator or empty state goes into a centred page, which can in turn go into a scrolling pane.
 * Widgets are created without a parent, so the caller has to place the outermost one.
 */
#include "design/views/DesktopStatePages.h"

#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCFillArea.h"

#include <QBoxLayout>

#include <algorithm>

namespace DesktopStatePages {

namespace {

// Its least width the page's own, its least height the scroll area's.
class StatePagePane : public BCFillArea {
public:
    // Only the width is raised to the page's. With a page at least 400 wide and an area asking 80
    // by 60, the result is 400 by 60, which leaves the height free to shrink and scroll.
    QSize minimumSizeHint() const override {
        QSize least = BCFillArea::minimumSizeHint();
        if (widget())
            least.setWidth(std::max(least.width(), widget()->minimumSizeHint().width()));
        return least;
    }
};

} // namespace

QWidget* scrolling(QWidget* page) {
    auto* pane = new StatePagePane;
    pane->setWidget(page);
    return pane;
}

QWidget* centred(QWidget* inner, Qt::Alignment alignment) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Equal stretch factors above and below share the spare height evenly.
    layout->addStretch(1);
    layout->addWidget(inner, 0, alignment);
    layout->addStretch(1);
    return page;
}

BCProgressBar* loadingIndicator(const QString& text, const QString& prefix) {
    auto* progress = new BCProgressBar(text, std::nullopt);
    progress->setObjectName(prefix + QStringLiteral("-loading"));
    return progress;
}

BCEmptyState* failedState(const QString& title, const QString& prefix, std::function<void()> retry) {
    auto* button = new BCButton(QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"),
                                BCButton::Variant::secondary, BCButton::Size::medium);
    button->setObjectName(prefix + QStringLiteral("-retry"));
    // The callback lives in the connection, which ends with the button. It must hold a callable,
    // since an empty std::function throws when called.
    QObject::connect(button, &QAbstractButton::clicked, button, [retry = std::move(retry)] { retry(); });
    auto* state = new BCEmptyState(title, QString(), QStringLiteral("wifi.exclamationmark"), button);
    state->setObjectName(prefix + QStringLiteral("-failed"));
    return state;
}

} // namespace DesktopStatePages
