/*
 * Draws one touch as a card that can be clicked, dragged to the other lane or moved through its
 * menu. compute() condenses workspace and touch into a Model; painting, menu and accessibility
 * read that, so they catch up with a change only through refresh(). The card stands at m_rest plus
 * m_drag: the lanes set the first, the pointer or the spring the second. A drag past halfway asks
 * the workspace to move the touch, and the card takes its new lane when the lanes hand it the
 * changed touch and place.
 */
#include "scouting/rally/RallyTouchCell.h"

#include "design/BCRowMenuBinder.h"
#include "design/BCAccessible.h"
#include "design/BCPaint.h"
#include "design/BCSpring.h"
#include "scouting/rally/RallyTexts.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "video/VideoDurationText.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

// refresh() does nothing when this reports equal, so a field added to Model must be compared here
// too or its changes will not be shown.
bool RallyTouchCell::Model::operator==(const Model& other) const {
    return code == other.code && mark == other.mark && markColor.light == other.markColor.light &&
           markColor.dark == other.markColor.dark && playerLine == other.playerLine && timeLine == other.timeLine &&
           look == other.look && editable == other.editable && otherTeamName == other.otherTeamName &&
           spoken == other.spoken;
}

// Player 7 gives "#7". A missing player is marked for the own team only; an opponent's touch
// without one gets no player line.
std::optional<QString> RallyTouchCell::playerMark(const ScoutTouch& touch, ScoutSide ownSide) {
    if (touch.player)
        return QStringLiteral("#") + QString::number(touch.player->number);
    if (touch.side == ownSide)
        return QStringLiteral("#?");
    return std::nullopt;
}

QString RallyTouchCell::spokenDescription(const ScoutTouch& touch, bool readFromVideo, const QString& teamName,
                                          ScoutSide ownSide) {
    // An own reception read from video, with quality guessed and no player, gives "Reception, no
    // Quality yet", the team name, then "no player yet, to check".
    QStringList parts{RallyTexts::skillName(touch.skill), RallyTexts::qualityWord(touch, readFromVideo), teamName};
    if (touch.player)
        parts << QStringLiteral("number ") + QString::number(touch.player->number);
    else if (touch.side == ownSide)
        parts << QStringLiteral("no player yet");
    parts << (RallyTexts::hasGuesses(touch) ? QStringLiteral("to check") : QStringLiteral("checked"));
    return parts.join(QStringLiteral(", "));
}

RallyTouchCell::Model RallyTouchCell::compute(const ScoutingWorkspace& workspace, const ScoutTouch& touch) {
    const MatchScoutDraft draft = workspace.draft();
    // An unset flag counts as not read from video.
    const bool fromVideo = draft.record.readFromVideo.value_or(false);
    const ScoutSide own = draft.record.ownSide;
    Model m;
    m.code = RallyTexts::skillCode(touch.skill);
    m.mark = RallyTexts::qualityMark(touch, fromVideo);
    m.markColor = RallyTexts::qualityUnknown(touch, fromVideo) ? BC::Assets::secondaryText
                                                               : RallyTexts::qualityColor(touch.quality);
    m.playerLine = playerMark(touch, own);
    if (touch.videoTimeMs)
        m.timeLine = videoDurationText(double(*touch.videoTimeMs) / 1000.0);
    // Selection wins over the to-check look; the spoken text still says that the touch is to
    // check.
    if (workspace.selectedTouchID() == touch.id)
        m.look = Look::selected;
    else if (RallyTexts::hasGuesses(touch))
        m.look = Look::toCheck;
    m.editable = draft.status == MatchScoutDraft::Status::draft;
    m.otherTeamName = workspace.teamName(otherSide(touch.side));
    m.spoken = spokenDescription(touch, fromVideo, workspace.teamName(touch.side), own);
    return m;
}

RallyTouchCell::RallyTouchCell(ScoutingWorkspace& workspace, const ScoutTouch& touch, double otherLane,
                               QWidget* parent)
    : QAbstractButton(parent), m_workspace(workspace), m_touch(touch), m_otherLane(otherLane),
      m_dragMotion(new BCSpringMotion(this, [this](const QVariant& v) { setDrag(v.toDouble()); })) {
    setObjectName(QStringLiteral("scoutRallyTouch"));
    setFixedSize(cellWidth, cellHeight);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(tr("Click to check it. Drag it across the net line to move it to the other team"));
    BCAccessible::setHint(this, tr("Plays this Touch in the video and loads it into the entry bar to check it"));
    // Its menu by the pointer, the Menu key and Shift+F10, at the card.
    BCRowMenuBinder::install(this, [this](QWidget*) { return contextMenu(); });
    // Space and the accessibility press reach the card as a click, like the mouse.
    connect(this, &QAbstractButton::clicked, this, [this] { activate(); });
    refresh();
}

// The lanes keep cards by touch id, so a card is handed the same id each time. The accessibility
// action relies on this: it holds the id and is rebuilt only when the Model changes.
void RallyTouchCell::setTouch(const ScoutTouch& touch, double otherLane) {
    m_touch = touch;
    m_otherLane = otherLane;
    refresh();
}

void RallyTouchCell::refresh() {
    const Model next = compute(m_workspace, m_touch);
    // An empty code marks a card that has not been filled yet; its first pass must go through so
    // that the accessibility texts are set.
    if (next == m_model && !m_model.code.isEmpty())
        return;
    m_model = next;
    applyAccessibility();
    update();
}

void RallyTouchCell::applyAccessibility() {
    setAccessibleName(m_model.spoken);
    BCAccessible::setLabel(this, m_model.spoken);
    BCAccessible::setSelected(this, m_model.look == Look::selected);
    // Offered even when the scout is done: the workspace refuses it with its own sentence.
    QPointer<ScoutingWorkspace> workspace(&m_workspace);
    const QUuid id = m_touch.id;
    BCAccessible::setActions(this, {{tr("Move to ") + m_model.otherTeamName, [workspace, id] {
                                         if (workspace)
                                             workspace->moveTouchToOtherSide(id);
                                     }}});
}

QMenu* RallyTouchCell::contextMenu() {
    // A new menu each time picks up the current team name and editable state. The former one goes
    // through deleteLater() because it may still be handling an event.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    const QUuid id = m_touch.id;
    QPointer<RallyTouchCell> self(this);
    // A team name is shown as typed: an "&" in it is no mnemonic.
    QString team = m_model.otherTeamName;
    team.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* move = m_menu->addAction(RallyViewSupport::symbolIcon(QStringLiteral("arrow.up.arrow.down")),
                                      tr("Move to ") + team);
    move->setObjectName(QStringLiteral("moveToOtherTeam"));
    move->setEnabled(m_model.editable);
    ScoutingWorkspace* workspace = &m_workspace;
    connect(move, &QAction::triggered, this, [workspace, id] { workspace->moveTouchToOtherSide(id); });
    QAction* insert = m_menu->addAction(RallyViewSupport::symbolIcon(QStringLiteral("text.insert")), tr("Continue Rally from Here"));
    insert->setObjectName(QStringLiteral("continueRallyFromHere"));
    insert->setEnabled(m_model.editable);
    connect(insert, &QAction::triggered, this, [workspace, id] { workspace->startRallyInsert(id); });
    return m_menu;
}

void RallyTouchCell::setRestPosition(QPoint position) {
    if (position != m_rest && m_dragMotion->isRunning()) {
        // A touch given to the other team while its card springs back: it goes on from where
        // it is drawn to its new place, without a jump.
        const double shown = m_rest.y() + m_drag;
        m_rest = position;
        // An own card resting at 60 with a drag of -40 is drawn at 20. With the new rest at 0 the
        // spring starts from 20 and runs to 0, and its steps place the card through setDrag().
        m_dragMotion->move(shown - m_rest.y(), 0.0);
        return;
    }
    m_rest = position;
    move(m_rest + QPoint(0, int(std::lround(m_drag))));
}

void RallyTouchCell::setDrag(double drag) {
    m_drag = drag;
    // Off its place the card may cover the net or another card's space, so it is lifted above its
    // siblings.
    if (m_drag != 0)
        raise();
    move(m_rest + QPoint(0, int(std::lround(m_drag))));
}

void RallyTouchCell::activate() {
    // While a rally insert is under way, a click plays the touch instead of opening it for
    // editing.
    if (m_workspace.rallyInsert())
        m_workspace.playTouch(m_touch.id);
    else
        m_workspace.editTouch(m_touch.id);
}

void RallyTouchCell::updateDrag(double translation) {
    if (!m_model.editable || m_otherLane == 0)
        return;
    // The spring also writes through setDrag() and would pull against the pointer.
    m_dragMotion->stop();
    // Limits the card to the way between its lanes. For an own card, with m_otherLane at -60, 30
    // up gives 0.5 and a drag of -30; 20 down gives a negative ratio, held at 0, so the card stays
    // put.
    const double ratio = std::clamp(translation / m_otherLane, 0.0, 1.0);
    setDrag(ratio * m_otherLane);
}

void RallyTouchCell::endDrag(double translation) {
    // Left unclamped, since a release beyond the other lane counts as well. For an own card, 36 up
    // gives -36 / -60 = 0.6 and changes teams, while 30 gives exactly 0.5 and goes back.
    const double ratio = m_otherLane == 0 ? 0 : translation / m_otherLane;
    // Back to rest on the spring; a touch that changes teams moves lanes on the redraw.
    m_dragMotion->move(m_drag, 0.0);
    // The spring must be running before this call: when the lanes then set a new rest position,
    // setRestPosition() continues from the drawn place only while it runs.
    if (ratio > 0.5 && m_model.editable)
        m_workspace.moveTouchToOtherSide(m_touch.id);
}

void RallyTouchCell::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    // Kept in global coordinates because the card moves under the pointer; local ones would shift
    // with it and distort the distance.
    m_pressAt = event->globalPosition();
    m_dragging = false;
    // The base class does not see a left press, so the pressed state is set by hand and the
    // release handler decides between click and drag.
    setDown(true);
    event->accept();
}

void RallyTouchCell::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressAt)
        return;
    const QPointF delta = event->globalPosition() - *m_pressAt;
    // Movement below 6 pixels still counts as a click. The distance is taken in both directions,
    // so 10 pixels sideways is a drag too: the card stays in place and the release does not click.
    // Once begun, a drag stays one even if the pointer returns.
    if (!m_dragging && std::hypot(delta.x(), delta.y()) >= 6)
        m_dragging = true;
    if (m_dragging)
        updateDrag(delta.y());
    event->accept();
}

void RallyTouchCell::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressAt || event->button() != Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    const QPointF delta = event->globalPosition() - *m_pressAt;
    const bool dragged = m_dragging;
    // The press is cleared before endDrag() or click() runs, so whatever they set off in the
    // workspace finds the card released.
    m_pressAt.reset();
    m_dragging = false;
    setDown(false);
    event->accept();
    if (dragged)
        endDrag(delta.y());
    else
        click();
}

void RallyTouchCell::paintEvent(QPaintEvent*) {
    using RallyViewSupport::resolved;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QColor text;
    switch (m_model.look) {
    case Look::selected: {
        p.fillPath(BC::roundedRect(r, 8), resolved(this, BC::Assets::selectedSurface));
        BC::strokeInside(p, r, 8, resolved(this, BC::Assets::rallyBlue), 2);
        text = resolved(this, BC::Assets::primaryText);
        break;
    }
    case Look::toCheck: {
        QPen pen(resolved(this, BC::Assets::secondaryText), 1);
        pen.setDashPattern({3, 3});
        p.setPen(pen);
        // Half a pixel inward keeps the 1 wide line inside the card, and the radius shrinks with
        // it from 8 to 7.5.
        p.drawPath(BC::roundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
        text = resolved(this, BC::Assets::secondaryText);
        break;
    }
    case Look::checked:
        p.fillPath(BC::roundedRect(r, 8), resolved(this, BC::Assets::groupSurface));
        BC::strokeInside(p, r, 8, resolved(this, BC::Assets::whistleLine), 1);
        text = resolved(this, BC::Assets::primaryText);
        break;
    }
    // Code and mark, then the player and time lines, 6 apart, from the leading edge.
    const QFont codeFont = BC::Typography::title3();
    const QFontMetricsF codeMetrics(codeFont);
    double x = 8;
    p.setFont(codeFont);
    p.setPen(text);
    // Centres the span from ascent to descent. With ascent 18 and descent 4 on a 44 high card the
    // baseline is 22 + 7 = 29, so the text reaches from 11 to 33.
    const double baseline = r.height() / 2 + (codeMetrics.ascent() - codeMetrics.descent()) / 2;
    p.drawText(QPointF(x, baseline), m_model.code);
    x += codeMetrics.horizontalAdvance(m_model.code);
    p.setPen(resolved(this, m_model.markColor));
    p.drawText(QPointF(x, baseline), m_model.mark);
    x += codeMetrics.horizontalAdvance(m_model.mark) + 6;

    const QFont playerFont = RallyViewSupport::styleFont(BC::TextStyle::caption, QFont::DemiBold);
    const QFont timeFont = RallyViewSupport::styleFont(BC::TextStyle::caption2);
    const QFontMetricsF pm(playerFont), tm(timeFont);
    // A missing line adds no height, so a single line is centred on its own.
    const double columnHeight = (m_model.playerLine ? pm.height() : 0) + (m_model.timeLine ? tm.height() : 0);
    double y = (r.height() - columnHeight) / 2;
    // What is left before the 8 wide trailing margin; held at 0 when a wide code and mark use it
    // up. Longer texts are cut with an ellipsis.
    const double room = std::max(0.0, r.width() - 8 - x);
    if (m_model.playerLine) {
        p.setFont(playerFont);
        p.setPen(text);
        p.drawText(QPointF(x, y + pm.ascent()), pm.elidedText(*m_model.playerLine, Qt::ElideRight, room));
        y += pm.height();
    }
    if (m_model.timeLine) {
        p.setFont(timeFont);
        p.setPen(resolved(this, BC::Assets::secondaryText));
        p.drawText(QPointF(x, y + tm.ascent()), tm.elidedText(*m_model.timeLine, Qt::ElideRight, room));
    }
}
