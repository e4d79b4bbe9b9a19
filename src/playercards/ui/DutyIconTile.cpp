/*
 * Paints a fixed 32 × 32 rounded tile with a symbol centred on the duty's kind, which is set at
 * construction and picks both the symbol and the colour pair. Colours are resolved in each paint,
 * so a repaint picks up the current scheme.
 */
#include "playercards/ui/DutyIconTile.h"

#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"

#include <QPainter>

DutyIconTile::DutyIconTile(DutyRewards::DutyKind duty, QWidget* parent) : QWidget(parent), m_duty(duty) {
    setFixedSize(32, 32);
    // Hidden from accessibility, so the kind has to be put in words beside the tile.
    BCAccessible::setHidden(this);
}

QString DutyIconTile::symbol(DutyRewards::DutyKind duty) {
    // Every kind other than teamDuty gets the flag, matching the colour choice in paintEvent.
    return duty == DutyRewards::DutyKind::teamDuty ? QStringLiteral("checklist") : QStringLiteral("flag.fill");
}

void DutyIconTile::paintEvent(QPaintEvent*) {
    const bool team = m_duty == DutyRewards::DutyKind::teamDuty;
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush((team ? BC::Colors::selected : BC::Colors::warningSurface).resolve(scheme));
    p.drawPath(BC::roundedRect(QRectF(rect()), 12));
    BCIcon::paint(p, QRectF(rect()), symbol(m_duty), (team ? BC::Colors::accent : BC::Colors::warning).resolve(scheme),
                  BC::Typography::label().pixelSize());
}
