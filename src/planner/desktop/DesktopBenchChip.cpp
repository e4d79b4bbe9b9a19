/*
 * Builds a bench player's row and turns mouse and key input into the host's three callbacks. A
 * left press records the global pointer position, moves decide whether the gesture has become a
 * drag, and the release ends it as either a drop or a click. Drag points leave in window
 * coordinates, so the host can map them without knowing where the chip sits. The place and drop
 * callbacks may take the chip away, so the handlers touch no member after calling them.
 */
#include "planner/desktop/DesktopBenchChip.h"

#include "planner/desktop/PlannerPlayerAvatar.h"
#include "design/BrindleTokens.h"
#include "records/Positions.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <cmath>

// Any of the three callbacks may be empty; the handlers test them before calling.
DesktopBenchChip::DesktopBenchChip(PlannerContracts::Participant player, bool compact, std::function<void()> place,
                                   std::function<void(QPointF)> drag, std::function<void(QPointF)> drop,
                                   QWidget* parent)
    : QWidget(parent), m_player(std::move(player)), m_place(std::move(place)), m_drag(std::move(drag)),
      m_drop(std::move(drop)) {
    // Reads the member from here on, as the parameter has been moved from.
    setObjectName(QStringLiteral("planner-bench-") + m_player.id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new PlannerPlayerAvatar(m_player, compact ? 20 : 24, false, this));
    auto* name = new QLabel(shownName(m_player, compact), this);
    name->setTextFormat(Qt::PlainText);
    // Leaves presses on the text to the chip itself, which holds the gesture's state.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(name);
    if (!compact)
        row->addStretch(1);
    auto* position = new QLabel(positionLabel(m_player), this);
    position->setFont(BC::font(BC::TextStyle::caption, QFont::Normal));
    position->setForegroundRole(QPalette::PlaceholderText);
    position->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(position);
    // The chip's own cursor: a chip placed on the court goes away without a leave.
    setCursor(Qt::OpenHandCursor);
    setToolTip(QStringLiteral("Drag onto the court, or click to place on a free position"));
    // A Tab stop: Return and Space place the player on the next free position.
    setFocusPolicy(Qt::StrongFocus);
    setProperty("bc.focusRing", true);
    setAccessibleName(m_player.displayName() + QStringLiteral(", ") + positionLabel(m_player));
    setAccessibleDescription(QStringLiteral("Places them on court on a free position."));
}

QString DesktopBenchChip::shownName(const PlannerContracts::Participant& player, bool compact) {
    if (!compact)
        return player.displayName();
    // A name of blanks counts as none, so the compact form falls back to the display name instead
    // of an empty label.
    const bool named = player.name && !player.name->trimmed().isEmpty();
    return named ? player.firstName() : player.displayName();
}

QString DesktopBenchChip::positionLabel(const PlannerContracts::Participant& player) {
    if (!player.position || *player.position == u"UNIVERSAL")
        return {};
    return positionAbbreviation(*player.position);
}

QPointF DesktopBenchChip::windowPoint(QPointF global) const { return window()->mapFromGlobal(global); }

void DesktopBenchChip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mousePressEvent(event);
    m_pressedAt = event->globalPosition();
    m_dragging = false;
}

void DesktopBenchChip::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressedAt)
        return;
    const QPointF at = event->globalPosition();
    // A move of (2, 3) measures about 3.6 and is still a click; (3, 3) measures about 4.2 and
    // starts a drag. Once started, the drag goes on even if the pointer returns to where it was
    // pressed.
    if (!m_dragging && std::hypot(at.x() - m_pressedAt->x(), at.y() - m_pressedAt->y()) < 4)
        return;
    m_dragging = true;
    if (m_drag)
        m_drag(windowPoint(at));
}

void DesktopBenchChip::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, so that one is let through; Ctrl+Return and the
    // like go to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        !(event->modifiers() & ~Qt::KeypadModifier) && m_place) {
        m_place(); // may take this chip off the bench
        return;
    }
    QWidget::keyPressEvent(event);
}

void DesktopBenchChip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressedAt)
        return QWidget::mouseReleaseEvent(event);
    // Ends the gesture before a callback runs, so nothing has to be reset on a chip the host may
    // have removed.
    m_pressedAt.reset();
    if (m_dragging) {
        m_dragging = false;
        if (m_drop)
            m_drop(windowPoint(event->globalPosition()));
        return;
    }
    // A click counts only when released over the chip; a drag is reported wherever it ends.
    if (rect().contains(event->position().toPoint()) && m_place)
        m_place();
}
