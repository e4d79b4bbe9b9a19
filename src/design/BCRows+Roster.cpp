/*
 * Builds a person's row, with an avatar, name, position badges, detail and an optional trailing
 * widget, and an ellipsis button that opens a menu. The row keeps its inputs as fields, and one
 * rebuild turns them into child widgets, so a setter stores a value and rebuilds the whole
 * content. A private layout places the badges, using the same pass to measure their height and to
 * position them. The menu button fills its menu from a callback each time the menu is about to
 * show. Both widgets follow changes of the type size.
 */
#include "design/BCRows.h"
#include "design/BCElidedLabel.h"

#include "design/BCAdaptiveGridLayout.h"
#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCComponentKit.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"

#include <QBoxLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Position badges on one line while it fits the width, else in adaptive columns.
class BCPositionsLayout : public QLayout {
public:
    // Margins stay zero because doLayout places items straight into the rectangle it is given and
    // subtracts none.
    explicit BCPositionsLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~BCPositionsLayout() override {
        // A layout owns its items, so they are deleted here; the badges themselves belong to their
        // parent widget. takeAt(0) returns null once the list is empty, which ends the loop.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void setMinimumColumn(double minimum) {
        m_minimum = minimum;
        invalidate();
    }

    // Measuring and placing both ask this, so they cannot disagree on the mode. An exact fit still
    // counts as one line.
    bool fitsOneLine(int width) const { return oneLineWidth() <= width; }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return static_cast<int>(m_items.size()); }
    // Qt walks a layout by index until it gets null, so an index out of range has to return null
    // rather than fail.
    QLayoutItem* itemAt(int i) const override {
        return i >= 0 && i < m_items.size() ? m_items.at(i) : nullptr;
    }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run of the placing pass: the height reported is the height setGeometry will use at
    // that width.
    int heightForWidth(int width) const override { return doLayout(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return QSize(oneLineWidth(), lineHeight()); }
    // The narrowest useful width is the widest single badge. The height is that of one line only;
    // further rows are accounted for by heightForWidth.
    QSize minimumSize() const override {
        int w = 0;
        for (QLayoutItem* item : m_items)
            w = std::max(w, item->sizeHint().width());
        return QSize(w, lineHeight());
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        doLayout(rect, true);
    }

private:
    // Gaps lie only between items: badges 40, 36 and 44 wide need 120 + 2 * 6 = 132. With no items
    // the gap count is held at 0 instead of -1.
    int oneLineWidth() const {
        int w = 0;
        for (QLayoutItem* item : m_items)
            w += item->sizeHint().width();
        return w + std::max<int>(0, static_cast<int>(m_items.size()) - 1) * kSpacing;
    }
    int lineHeight() const {
        int h = 0;
        for (QLayoutItem* item : m_items)
            h = std::max(h, item->sizeHint().height());
        return h;
    }
    // Returns the height used and moves items only when `apply` is set. Badges needing 132 pixels
    // do not fit in 100, so they go into columns: with two columns a cell is (100 - 6) / 2 = 47
    // wide and the second one starts at x = 53. The division needs a column count of at least 1.
    int doLayout(const QRect& rect, bool apply) const {
        const int h = lineHeight();
        if (fitsOneLine(rect.width())) {
            if (apply) {
                int x = rect.x();
                for (QLayoutItem* item : m_items) {
                    const QSize s = item->sizeHint();
                    // Shorter badges are centred on the height of the tallest one.
                    item->setGeometry(QRect(x, rect.y() + (h - s.height()) / 2, s.width(), s.height()));
                    x += s.width() + kSpacing;
                }
            }
            return h;
        }
        const int columns = BCAdaptiveGridLayout::columnCount(rect.width(), m_minimum, kSpacing);
        const double cell = (rect.width() - (columns - 1) * double(kSpacing)) / columns;
        int y = rect.y();
        for (int start = 0; start < m_items.size(); start += columns) {
            const int end = std::min<int>(start + columns, m_items.size());
            int rowHeight = 0;
            for (int i = start; i < end; ++i)
                rowHeight = std::max(rowHeight, m_items.at(i)->sizeHint().height());
            if (apply)
                for (int i = start; i < end; ++i) {
                    const QSize s = m_items.at(i)->sizeHint();
                    const int x = rect.x() + static_cast<int>((i - start) * (cell + kSpacing));
                    // A badge keeps its own width up to that of the cell; a wider one is narrowed
                    // so that it does not run into the next column.
                    m_items.at(i)->setGeometry(
                        QRect(x, y, std::min(s.width(), static_cast<int>(cell)), s.height()));
                }
            // No gap follows the last row: two rows 20 high give 20 + 6 + 20 = 46.
            y += rowHeight + (end < m_items.size() ? kSpacing : 0);
        }
        return y - rect.y();
    }

    static constexpr int kSpacing = 6;
    // The items are owned here until takeAt hands one out.
    QList<QLayoutItem*> m_items;
    double m_minimum = 36;
};

} // namespace

// ---- BCRosterRow -----------------------------------------------------------------------

BCRosterRow::BCRosterRow(const QString& name, std::optional<QUrl> imageURL, QStringList positions,
                         std::optional<QString> detail, bool isCurrentUser, bool hidePosition,
                         TrailingBuilder trailing, QWidget* parent)
    : QWidget(parent), m_name(name), m_imageURL(std::move(imageURL)), m_positions(std::move(positions)),
      m_detail(std::move(detail)), m_isCurrentUser(isCurrentUser), m_hidePosition(hidePosition),
      m_trailing(std::move(trailing)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 10, 16, 10);
    outer->setSpacing(0);
    // The outer layout must be set before this call, since rebuild adds the content to layout().
    rebuild();
    // Stacking, spacing and the badge columns are chosen inside rebuild, so a new type size needs
    // a full rebuild.
    BCKit::onTypeSizeChanged(this, [this] { rebuild(); });
}

// An equal value returns early, as in the setters below, because a rebuild deletes and recreates
// every child widget. Pointers to those children do not survive a real change.
void BCRosterRow::setImageURL(std::optional<QUrl> url) {
    if (m_imageURL == url)
        return;
    m_imageURL = std::move(url);
    rebuild();
}

void BCRosterRow::setPositions(QStringList positions) {
    if (m_positions == positions)
        return;
    m_positions = std::move(positions);
    rebuild();
}

void BCRosterRow::setDetail(std::optional<QString> detail) {
    if (m_detail == detail)
        return;
    m_detail = std::move(detail);
    rebuild();
}

void BCRosterRow::setIsCurrentUser(bool on) {
    if (m_isCurrentUser == on)
        return;
    m_isCurrentUser = on;
    rebuild();
}

void BCRosterRow::setHidePosition(bool on) {
    if (m_hidePosition == on)
        return;
    m_hidePosition = on;
    rebuild();
}

// Two builders cannot be compared for equality, so each call rebuilds, even with the same one.
void BCRosterRow::setTrailing(TrailingBuilder trailing) {
    m_trailing = std::move(trailing);
    rebuild();
}

// Replaces the content with widgets made from the current fields; the outer layout with the row's
// margins stays.
void BCRosterRow::rebuild() {
    if (m_content) {
        layout()->removeWidget(m_content);
        delete m_content;
        // Deleting the content deletes its descendants too, so every pointer into it is cleared.
        // The positions area and the trailing view are not made in every rebuild and would
        // otherwise keep pointing at deleted widgets.
        m_content = m_identity = m_text = m_trailingView = m_positionsArea = nullptr;
    }
    m_stacked = BCKit::accessibilitySize();
    const auto direction = m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    const int spacing = m_stacked ? 8 : 12;
    const Qt::Alignment itemAlignment = m_stacked ? Qt::AlignLeft : Qt::AlignVCenter;

    m_content = new QWidget(this);
    // The outer margins add 10 above and 10 below, so 40 here makes the row at least 60 high.
    m_content->setMinimumHeight(60 - 20);
    auto* outer = new QBoxLayout(direction, m_content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(spacing);

    m_identity = new QWidget(m_content);
    m_identity->setObjectName(QStringLiteral("bc-roster-identity"));
    auto* identity = new QBoxLayout(direction, m_identity);
    identity->setContentsMargins(0, 0, 0, 0);
    identity->setSpacing(spacing);
    identity->addWidget(new BCAvatar(m_name, m_imageURL, BCAvatar::Size::md, m_isCurrentUser, m_identity), 0,
                        itemAlignment);

    m_text = new QWidget(m_identity);
    m_text->setObjectName(QStringLiteral("bc-roster-text"));
    auto* text = new QVBoxLayout(m_text);
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    // Collects what is read aloud, in the order shown: Sam as the current user, with positions
    // hidden and the detail "Late", gives "Sam, You, Late".
    QStringList spoken{m_name};

    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    nameLine->addWidget(new BCTextLabel(m_name, &BC::Typography::headline, BC::Colors::ink, m_text), 0,
                        Qt::AlignVCenter);
    if (m_isCurrentUser) {
        nameLine->addWidget(
            new BCBadge(QStringLiteral("You"), QString(), BCBadge::Tone::accent, true, m_text), 0,
            Qt::AlignVCenter);
        spoken << QStringLiteral("You");
    }
    nameLine->addStretch(1);
    text->addLayout(nameLine);

    if (!m_hidePosition) {
        m_positionsArea = new QWidget(m_text);
        m_positionsArea->setObjectName(QStringLiteral("bc-roster-positions"));
        auto* area = new BCPositionsLayout(m_positionsArea);
        area->setMinimumColumn(m_stacked ? 52 : 36);
        QList<std::optional<QString>> codes;
        for (const QString& code : m_positions)
            codes.append(code);
        // With no positions, one badge without a code is still made, so the area is empty only
        // when positions are hidden altogether.
        if (codes.isEmpty())
            codes.append(std::nullopt);
        for (const auto& code : codes) {
            auto* badge = new BCPositionBadge(code, true, m_positionsArea);
            area->addWidget(badge);
            spoken << badge->accessibleName();
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        m_positionsArea->setSizePolicy(policy);
        text->addWidget(m_positionsArea);
    }
    if (m_detail) {
        // What people typed (an answer's reason) keeps the row to its line; the whole text shows on hover.
        auto* detail = new BCElidedLabel(*m_detail, &BC::Typography::subheadline, BC::Colors::muted, m_text);
        detail->setObjectName(QStringLiteral("bc-roster-detail"));
        text->addWidget(detail);
        spoken << *m_detail;
    }
    // Name, badges and detail read as one element.
    m_text->setAccessibleName(spoken.join(QStringLiteral(", ")));
    // This comes after the last child of the text column is added: the loop finds nested badges as
    // well, but a child created later would not be hidden and would be read a second time.
    BCKit::setCombined(m_text);
    for (QWidget* child : m_text->findChildren<QWidget*>())
        BCKit::setHidden(child);

    // Stacked, the text column and the identity take the row's width: a horizontal alignment
    // would give them their narrower size hint and the height of the full width.
    const Qt::Alignment columnAlignment = m_stacked ? Qt::Alignment() : Qt::AlignVCenter;
    identity->addWidget(m_text, 1, columnAlignment);
    outer->addWidget(m_identity, 1, columnAlignment);

    // The trailing view is parented to the content and so deleted with it on the next rebuild. The
    // builder must therefore return a new widget on each call; null leaves the row without one.
    if (m_trailing) {
        m_trailingView = m_trailing();
        if (m_trailingView) {
            m_trailingView->setParent(m_content);
            outer->addWidget(m_trailingView, 0, itemAlignment);
        }
    }
    layout()->addWidget(m_content);
    // The current user's background is painted by the row itself, not by the content, so it needs
    // its own repaint.
    update();
}

void BCRosterRow::paintEvent(QPaintEvent*) {
    if (!m_isCurrentUser)
        return;
    QPainter p(this);
    BC::fillRowBackground(p, this, BCKit::color(this, BC::Colors::selected));
}

// ---- BCRowMenu -------------------------------------------------------------------------

BCRowMenu::BCRowMenu(const QString& accessibilityLabel, ContentBuilder content, QWidget* parent)
    : QToolButton(parent), m_content(std::move(content)) {
    setAccessibleName(accessibilityLabel);
    setToolTip(accessibilityLabel);
    setAutoRaise(true);
    // 44 points square, or more where the symbol grows with the text.
    const auto fit = [this] {
        // A symbol box of 20 gives 32 and is raised to 44; one of 40.2 rounds up to 41 and gives
        // 53.
        const int side = std::max(44, int(std::ceil(BCIcon::boxSize(BC::Typography::body().pixelSize()))) + 12);
        setFixedSize(side, side);
    };
    fit();
    BCKit::onTypeSizeChanged(this, fit);
    setPopupMode(QToolButton::InstantPopup);
    // Tab reaches the button, while a click opens the menu without moving the focus to it.
    setFocusPolicy(Qt::TabFocus);
    m_menu = new QMenu(this);
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &BCRowMenu::rebuildMenu);
    // The menu is also filled once now, so its actions exist before it is first opened. The
    // callback must cope with being run repeatedly.
    rebuildMenu();
}

// Clearing first keeps a repeated run from adding the same actions twice.
void BCRowMenu::rebuildMenu() {
    m_menu->clear();
    if (m_content)
        m_content(*m_menu);
}

// Draws the button entirely, without the base class, so the style's own frame and menu arrow do
// not appear.
void BCRowMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(BCKit::color(this, BC::Colors::focus), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
    }
    // The same body size that the button's side is computed from, so symbol and button grow
    // together.
    const double px = BC::Typography::body().pixelSize();
    BCIcon::paint(p, QRectF(rect()), QStringLiteral("ellipsis"), BCKit::color(this, BC::Colors::muted), px);
}
