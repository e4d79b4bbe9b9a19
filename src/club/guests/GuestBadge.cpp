/*
 * Draws the guest marks: two are preset BCBadges, the third paints a circle with letters itself.
 * The avatar fixes its letters when it is built and takes its diameter from one calculation shared
 * by its fixed size, size hint and painting. The state badge derives symbol and tone from the
 * state's kind, both when built and in setState.
 */
#include "club/guests/GuestBadge.h"

#include "design/BCAccessible.h"
#include "design/BCComponentKit.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

GuestBadge::GuestBadge(bool compact, QWidget* parent)
    : BCBadge(tr("Guest"), QStringLiteral("person.badge.plus"), BCBadge::Tone::violet, compact, parent) {}

GuestInitials::GuestInitials(const QString& name, double size, QWidget* parent)
    : QWidget(parent), m_initials(initials(name)), m_size(size) {
    BCAccessible::setHidden(this);
    refreshSize();
    BCKit::onTypeSizeChanged(this, [this] { refreshSize(); });
}

QString GuestInitials::initials(const QString& name) {
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    QString result;
    for (qsizetype i = 0; i < std::min<qsizetype>(words.size(), 2); ++i) {
        const QString& word = words[i];
        // Cuts at a grapheme boundary, so a letter with combining marks or a surrogate pair stays
        // whole. "Anna Maria Berg" gives "AM"; an empty name gives an empty string, and only the
        // circle is drawn.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
        const qsizetype end = finder.toNextBoundary();
        result += word.left(end > 0 ? end : word.size());
    }
    return result.toUpper();
}

double GuestInitials::diameter(double size, double scale) {
    // With maxScale 1.6, a size of 40 gives 48 at a factor of 1.2 but stops at 64 from 1.6 on.
    return size * std::min(scale, maxScale);
}

double GuestInitials::currentDiameter() const {
    // Scaling 1.0 yields the bare growth factor of body text.
    return diameter(m_size, BC::scaled(1.0, BC::TextStyle::body));
}

void GuestInitials::refreshSize() {
    const int side = static_cast<int>(std::lround(currentDiameter()));
    setFixedSize(side, side);
    update();
}

QSize GuestInitials::sizeHint() const {
    const int side = static_cast<int>(std::lround(currentDiameter()));
    return {side, side};
}

void GuestInitials::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double d = currentDiameter();
    // The circle keeps the unrounded diameter, centred in the whole-pixel widget: 30 at factor
    // 1.12 is 33.6, the widget is 34 wide and the circle starts 0.2 in.
    const QRectF frame((width() - d) / 2, (height() - d) / 2, d, d);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BCKit::color(this, BC::Colors::violetSurface));
    painter.drawEllipse(frame);
    if (m_initials.isEmpty())
        return;
    painter.setFont(BC::systemFont(0.36 * d, QFont::DemiBold));
    painter.setPen(BCKit::color(this, BC::Colors::violet));
    painter.drawText(frame, Qt::AlignCenter, m_initials);
}

InviteeStateBadge::InviteeStateBadge(GuestInvitationSheet::Invitee::State state, QWidget* parent)
    : BCBadge(state.text(), symbolFor(state.kind), toneFor(state.kind), true, parent), m_state(state) {}

void InviteeStateBadge::setState(GuestInvitationSheet::Invitee::State state) {
    m_state = state;
    setContent(state.text(), symbolFor(state.kind), toneFor(state.kind));
}

QString InviteeStateBadge::symbolFor(GuestInvitationSheet::Invitee::State::Kind kind) {
    using Kind = GuestInvitationSheet::Invitee::State::Kind;
    switch (kind) {
    case Kind::waitlisted:
        return QStringLiteral("hourglass");
    case Kind::delivered:
        return QStringLiteral("paperplane");
    case Kind::seen:
        return QStringLiteral("eye");
    case Kind::whatsApp:
        return QStringLiteral("message");
    case Kind::going:
        return QStringLiteral("checkmark");
    case Kind::declined:
        return QStringLiteral("xmark");
    case Kind::maybe:
        return QStringLiteral("questionmark");
    }
    return {};
}

BCBadge::Tone InviteeStateBadge::toneFor(GuestInvitationSheet::Invitee::State::Kind kind) {
    using Kind = GuestInvitationSheet::Invitee::State::Kind;
    switch (kind) {
    case Kind::waitlisted:
        return BCBadge::Tone::violet;
    case Kind::going:
        return BCBadge::Tone::success;
    case Kind::maybe:
        return BCBadge::Tone::warning;
    // Delivered, seen, whatsApp and declined end here; a declined invitation is not shown as a
    // warning.
    default:
        return BCBadge::Tone::neutral;
    }
}
