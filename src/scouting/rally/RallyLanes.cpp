/*
 * Lays one rally out as cards in two rows, with the team names beside them and the net and joining
 * curves painted behind. refresh() does the work: it takes the own side and the names from the
 * workspace, matches cards to touches by id and hands the canvas new connectors. It runs when the
 * rally is replaced, when the workspace watch calls back and when another touch is selected; in
 * the last case followSelection() also springs the scroll bar to the card. Names, cards, curves
 * and net line share one fixed geometry, so their numbers must change together.
 */
#include "scouting/rally/RallyLanes.h"

#include "design/BCAccessible.h"
#include "design/BCSpring.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyTexts.h"
#include "scouting/rally/RallyTouchCell.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/rally/RallyWorkspaceWatch.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QFont rallyLanesNameFont() { return RallyViewSupport::styleFont(BC::TextStyle::footnote, QFont::DemiBold); }
QFont rallyLanesTagFont() { return RallyViewSupport::styleFont(BC::TextStyle::caption2); }

// The cards' canvas: draws the net and the connectors behind them.
class RallyLanesCanvas : public QWidget {
public:
    explicit RallyLanesCanvas(QWidget* parent) : QWidget(parent) {}
    QList<RallyLanes::Connector> connectors;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(RallyViewSupport::resolved(this, BC::Assets::whistleLine), 1));
        // The line runs far past the right end; painting is clipped to the widget, so it spans
        // whatever width refresh() gave the content.
        p.drawLine(QPointF(0, RallyLanes::netY), QPointF(100000, RallyLanes::netY));
        for (const RallyLanes::Connector& c : connectors) {
            QPen pen(RallyViewSupport::resolved(this, BC::Assets::secondaryText), 1.25, Qt::SolidLine, Qt::FlatCap,
                     Qt::MiterJoin);
            pen.setMiterLimit(10);
            // Qt counts dash lengths in pen widths, so 3 / 1.25 = 2.4 widths gives dashes and gaps
            // of 3 pixels with this 1.25 pen.
            if (c.dashed)
                pen.setDashPattern({3 / 1.25, 3 / 1.25});
            p.setPen(pen);
            // Both control points sit at the middle x, each at the height of its own end, so the
            // curve leaves and arrives level. From (78, 82) to (100, 22) half is 11 and the
            // control points are (89, 82) and (89, 22).
            const double half = (c.end.x() - c.start.x()) / 2;
            QPainterPath path(c.start);
            path.cubicTo(QPointF(c.start.x() + half, c.start.y()), QPointF(c.end.x() - half, c.end.y()), c.end);
            p.drawPath(path);
        }
    }
};

class RallyLaneDot : public QWidget {
public:
    RallyLaneDot(QWidget* parent) : QWidget(parent) {
        setFixedSize(8, 8);
        BCAccessible::setHidden(this, true);
    }
    // Asked on each paint, so the dot follows a change of colours; plain grey is used while it is
    // unset.
    std::function<QColor()> color;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color ? color() : QColor(Qt::gray));
        p.drawEllipse(rect());
    }
};

} // namespace

// The two team names at the left of their lanes, opponent first.
class RallyLaneNames : public QWidget {
public:
    explicit RallyLaneNames(QWidget* parent) : QWidget(parent) {
        setFixedWidth(RallyLanes::nameColumnWidth);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // Rows of 44 with a gap of 16 start at 0 and 60, the same tops that cellFrame() gives the
        // two lanes.
        column->setSpacing(16);
        for (int i = 0; i < 2; ++i) {
            auto* row = new QWidget(this);
            row->setFixedHeight(44);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(6);
            auto* dot = new RallyLaneDot(row);
            const bool own = i == 1;
            dot->color = [dot, own] {
                return own ? RallyViewSupport::resolved(dot, BC::Assets::cardBlue) : RallyViewSupport::opponentGrey();
            };
            layout->addWidget(dot, 0, Qt::AlignVCenter);
            auto* label = new BCTextLabel(QString(), rallyLanesNameFont, BC::Assets::primaryText, row);
            label->setTextFormat(Qt::PlainText);
            label->setObjectName(own ? QStringLiteral("scoutRallyOwnName") : QStringLiteral("scoutRallyOpponentName"));
            layout->addWidget(label, 1, Qt::AlignVCenter);
            names[i] = label;
            column->addWidget(row);
        }
    }
    // Index 0 is the opponent and 1 the own team; refresh() fills them in that order.
    BCTextLabel* names[2] = {nullptr, nullptr};
};

QRect RallyLanes::cellFrame(int index, bool ownTeam) {
    return {100 * index, ownTeam ? 60 : 0, RallyTouchCell::cellWidth, RallyTouchCell::cellHeight};
}

// Makes one curve for each pair of neighbours, so none for an empty rally or a single touch. It
// runs from the right edge of card i, at 100·i + 78, to the left edge of the next card, 22 further
// on.
QList<RallyLanes::Connector> RallyLanes::connectors(const QList<ScoutTouch>& touches, ScoutSide ownSide) {
    QList<Connector> out;
    // The middle of a 44 high card: 60 + 22 in the own lane, 0 + 22 in the opponent's.
    const auto laneY = [ownSide](const ScoutTouch& t) { return t.side == ownSide ? 82.0 : 22.0; };
    for (qsizetype i = 0; i + 1 < touches.size(); ++i)
        out.append({QPointF(100.0 * double(i) + 78, laneY(touches[i])), QPointF(100.0 * double(i + 1), laneY(touches[i + 1])),
                    RallyTexts::hasGuesses(touches[i + 1])});
    return out;
}

RallyLanes::RallyLanes(ScoutingWorkspace& workspace, const ScoutingWorkspace::RallyCheck& rally, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_rally(rally) {
    setFixedHeight(lanesHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_names = new RallyLaneNames(this);
    row->addWidget(m_names, 0, Qt::AlignTop);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scoutRallyLanes"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(false);
    m_content = new RallyLanesCanvas(m_scroll);
    m_scroll->setWidget(m_content);
    m_scroll->setFixedHeight(lanesHeight);
    m_scrollMotion = new BCSpringMotion(
        this, [this](const QVariant& v) { m_scroll->horizontalScrollBar()->setValue(v.toInt()); });
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns this on for the widget it takes; otherwise the
    // content would fill its own background.
    m_content->setAutoFillBackground(false);
    row->addWidget(m_scroll, 1);

    auto* net = new BCTextLabel(tr("Net"), rallyLanesTagFont, BC::Assets::secondaryText, this);
    net->setObjectName(QStringLiteral("scoutRallyNetTag"));
    net->setTextFormat(Qt::PlainText);
    net->setContentsMargins(6, 0, 0, 0);
    // The filled background keeps the net line from showing through the word.
    net->setAutoFillBackground(true);
    QPalette palette = net->palette();
    palette.setColor(QPalette::Window, RallyViewSupport::resolved(this, BC::Assets::groupedBackground));
    net->setPalette(palette);
    BCAccessible::setHidden(net, true);
    net->raise();
    // The tag sits over the scroll view's trailing edge, on the net line.
    auto placeTag = [this, net] {
        net->adjustSize();
        const QRect area = m_scroll->geometry();
        // QRect::right() is the last column inside the area, so + 1 makes the tag end flush with
        // the edge.
        net->move(area.right() + 1 - net->width(), area.top() + netY - net->height() / 2);
        net->raise();
    };
    auto* watch = new RallyWorkspaceWatch(workspace, this, [this, placeTag] {
        refresh();
        placeTag();
    });
    connect(&workspace, &ScoutingWorkspace::selectedTouchIDChanged, this, [this] { followSelection(); });
    Q_UNUSED(watch);
    // Takes the present selection as already followed, so building the lanes does not scroll; a
    // later change does.
    m_selected = workspace.selectedTouchID();
    refresh();
    // Queued because the layout has not placed the scroll area yet, and the tag is positioned from
    // its geometry.
    QMetaObject::invokeMethod(this, placeTag, Qt::QueuedConnection);
}

void RallyLanes::setRally(const ScoutingWorkspace::RallyCheck& rally) {
    if (rally == m_rally)
        return;
    m_rally = rally;
    refresh();
}

// Walks the touches rather than m_cells, which is sorted by id, so the cards come out in order of
// play.
QList<RallyTouchCell*> RallyLanes::cells() const {
    QList<RallyTouchCell*> out;
    for (const ScoutTouch& touch : m_rally.touches)
        if (auto* cell = m_cells.value(touch.id))
            out.append(cell);
    return out;
}

void RallyLanes::refresh() {
    const ScoutSide own = m_workspace.draft().record.ownSide;
    m_names->names[0]->setText(m_workspace.teamName(otherSide(own)));
    m_names->names[1]->setText(m_workspace.teamName(own));

    QMap<QUuid, RallyTouchCell*> kept;
    for (int i = 0; i < m_rally.touches.size(); ++i) {
        const ScoutTouch& touch = m_rally.touches[i];
        const bool ownTouch = touch.side == own;
        // The distance to the other lane: 60 up from the own one, 60 down from the opponent's. The
        // card also reads from the sign which way a drag counts.
        const double otherLane = ownTouch ? -60 : 60;
        // Taking cards out of m_cells leaves behind just those whose touch has left the rally,
        // which are deleted below. A reused card keeps its running spring, so setRestPosition()
        // can carry it smoothly into a new lane.
        RallyTouchCell* cell = m_cells.take(touch.id);
        if (cell)
            cell->setTouch(touch, otherLane);
        else
            cell = new RallyTouchCell(m_workspace, touch, otherLane, m_content);
        cell->setRestPosition(cellFrame(i, ownTouch).topLeft());
        // A child added to a parent that is already on screen stays hidden until it is shown.
        cell->show();
        kept.insert(touch.id, cell);
    }
    for (RallyTouchCell* gone : std::as_const(m_cells))
        delete gone;
    m_cells = kept;
    const int count = int(m_rally.touches.size());
    // Ends at the last card's right edge: three touches need 3 · 100 - 22 = 278. An empty rally
    // would give -22 and is held at 0.
    m_content->resize(std::max(0, count * 100 - 22), lanesHeight);
    // The header knows the content as a plain QWidget because the canvas class is local to this
    // source; the constructor puts nothing else there, so the cast holds.
    static_cast<RallyLanesCanvas*>(m_content)->connectors = connectors(m_rally.touches, own);
    m_content->update();
}

void RallyLanes::followSelection() {
    const std::optional<QUuid> selected = m_workspace.selectedTouchID();
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (!selected)
        return;
    // Updates the cards first so the selected one looks it. The touch may not be in this rally;
    // then no card is found and nothing scrolls.
    refresh();
    RallyTouchCell* cell = m_cells.value(*selected);
    if (!cell)
        return;
    // Qt finds where the cell is in view; the spring takes the lanes there.
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    // Stopped before the bar is read, so an earlier scroll cannot go on and this one starts from
    // where the lanes stand.
    m_scrollMotion->stop();
    const int from = bar->value();
    m_scroll->ensureWidgetVisible(cell, 0, 0);
    const int to = bar->value();
    // ensureWidgetVisible() has already jumped the bar, so it is put back for the spring to cover
    // the distance.
    bar->setValue(from);
    m_scrollMotion->move(from, to);
}
