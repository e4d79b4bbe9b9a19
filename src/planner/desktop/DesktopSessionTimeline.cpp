/*
 * Draws a training's blocks as a row of buttons over a scale of quarter-hour ticks, under a header
 * with the total length and end time. A change in the planner store queues one refresh, which
 * rewrites the header and, when the selection or a block's shown text differs from the last key,
 * replaces the buttons. The layout step then sets the track's span, shares its width among the
 * buttons and grows the track where a title wraps. Buttons are found again by the block id in
 * their object name, and a click goes back to the store as a selection.
 */
#include "planner/desktop/DesktopSessionTimeline.h"
#include "base/Counted.h"

#include "base/DateFieldFormat.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCStacking.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The track's lengths at the normal text size (66 px high, blocks 30 px high 25 px down,
// ticks 52 px long), grown with larger text so that a block holds its two lines.
constexpr int sessionTimelineTrackHeight = 66;
constexpr int sessionTimelineBlockTop = 25;
constexpr int sessionTimelineBlockHeight = 30;
constexpr int sessionTimelineTickLength = 52;

// The factor never falls below 1, so text smaller than normal keeps the base lengths; at a scale
// of 1.5 a length of 30 becomes 45.
int sessionTimelineGrown(int length) {
    return int(std::lround(length * std::max(BC::typeScale(BCEnvironment::instance().typeSize()), 1.0)));
}

// The blocks draw their titles in this font and layoutTrack takes the height of a second line from
// it, so the room added matches the line drawn.
QFont sessionTimelineTitleFont() { return BC::font(BC::TextStyle::caption, QFont::DemiBold); }

// A title broken where its first line ends in `room` px, at a space or after a hyphen: the
// first line and the rest, both trimmed. The rest is empty when the title fits on one line.
std::pair<QString, QString> sessionTimelineSplit(const QString& title, const QFont& font, int room) {
    // WordWrap never breaks inside a word, so a first word wider than the room stays whole and
    // overflows. Callers therefore measure or elide the parts they get back.
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    int cut = int(title.size());
    if (first.isValid()) {
        first.setLineWidth(std::max(1, room));
        cut = first.textStart() + first.textLength();
    }
    layout.endLayout();
    return {title.left(cut).trimmed(), title.mid(cut).trimmed()};
}

// Both parts are measured: the first can overflow with one long word, and the rest can itself be
// too long for a single line.
bool sessionTimelineFits(const QString& title, const QFont& font, int room) {
    const auto [head, rest] = sessionTimelineSplit(title, font, room);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(head) <= room && metrics.horizontalAdvance(rest) <= room;
}

// The narrowest room in which `title` shows whole on at most two lines.
int sessionTimelineTwoLineRoom(const QString& title, const QFont& font) {
    // Binary search, which works because a title that fits in one room also fits in any wider one.
    // The upper bound is the title's full width, where it needs one line. With a title 100 px wide
    // that breaks into 40 and 56 px, 50 fails, 75 fits, and the search closes in on 56.
    int low = 1;
    int high = std::max(1, QFontMetrics(font).horizontalAdvance(title));
    while (low < high) {
        const int middle = (low + high) / 2;
        if (sessionTimelineFits(title, font, middle))
            high = middle;
        else
            low = middle + 1;
    }
    return high;
}

// The track: the scale lies behind the block buttons, which are its children.
class SessionTimelineTrack : public QWidget {
public:
    SessionTimelineTrack(QDateTime start, QWidget* parent) : QWidget(parent), m_start(std::move(start)) {
        setObjectName(QStringLiteral("macSessionTimelineTrack"));
        fitToTextSize();
    }
    // Reads titleLineExtra, so it has to be called again after that value or the text size
    // changes.
    void fitToTextSize() { setFixedHeight(sessionTimelineGrown(sessionTimelineTrackHeight) + titleLineExtra); }
    // The minutes the full width stands for. It divides in tickOffset, so it must not be zero; it
    // starts at 60 for a paint before the first layout, and spanMinutes gives at least 60.
    qint64 span = 60;
    // The height a second title line adds to the blocks, and so to the track and its ticks.
    int titleLineExtra = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont font = BC::Typography::caption();
        font.setStyleHint(QFont::Monospace);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        // A time whose label would run into the one before it or past the end keeps its tick
        // alone (a narrow track at a large text size).
        double free = 0;
        // `free` is where the next label may start: the end of the last drawn label plus a space.
        // A skipped label leaves it alone, so it does not block the labels after it.
        for (const qint64 minute : DesktopSessionTimeline::tickMinutes(span)) {
            const double x = DesktopSessionTimeline::tickOffset(minute, width(), span);
            painter.setPen(BC::Desktop::Colors::textTertiary.resolve());
            const QString time = shortTimeText(m_start.addSecs(minute * 60));
            const double right = x + metrics.horizontalAdvance(time);
            if (x >= free && right <= width()) {
                painter.drawText(QPointF(x, metrics.ascent()), time);
                free = right + metrics.horizontalAdvance(QLatin1Char(' '));
            }
            painter.fillRect(QRectF(x, metrics.height() + 2, 1, sessionTimelineGrown(sessionTimelineTickLength) + titleLineExtra),
                             BC::Desktop::Colors::separator.resolve());
        }
    }

private:
    const QDateTime m_start;
};

} // namespace

// The selected state is fixed here, so a new selection needs new buttons. The object name carries
// the block's id, which blockButtons and layoutTrack use to find the button; both must build the
// name the same way.
SessionTimelineBlock::SessionTimelineBlock(const TrainingBlock& block, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_selected(selected), m_detail(DesktopSessionTimeline::detailLine(block)) {
    setObjectName(QStringLiteral("macSessionTimelineBlock-") + block.id);
    setText(DesktopSessionTimeline::blockTitle(block));
    setAccessibleName(DesktopSessionTimeline::accessibleText(block));
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    setCursor(Qt::PointingHandCursor);
    // The font the title is drawn in, so that what measures the button measures its title,
    // which it wraps onto two lines itself.
    setFont(sessionTimelineTitleFont());
    setProperty("bc.wrapsTitle", true);
}

void SessionTimelineBlock::resizeEvent(QResizeEvent* event) {
    // The 16 px are the 8 px left and right that paintEvent keeps free around the text. The two
    // must agree, or the tool tip would not match what is elided.
    QAbstractButton::resizeEvent(event);
    // A block too short for its title on two lines elides it: the whole title shows as its tool tip.
    setToolTip(sessionTimelineFits(text(), font(), width() - 16) ? QString() : text());
}

// Returns one or two lines, each elided on its own, so a long first word is shortened without
// losing the second line. layoutTrack counts these lines to decide the height of the blocks.
QStringList SessionTimelineBlock::titleLines(const QString& title, const QFont& font, int room) {
    const auto [head, rest] = sessionTimelineSplit(title, font, room);
    const QFontMetrics metrics(font);
    QStringList lines{metrics.elidedText(head, Qt::ElideRight, room)};
    if (!rest.isEmpty())
        lines << metrics.elidedText(rest, Qt::ElideRight, room);
    return lines;
}

void SessionTimelineBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    QColor fill = m_selected ? BC::Colors::focus.resolve() : BC::Desktop::Colors::text.resolve();
    if (!m_selected)
        fill.setAlphaF(0.07);
    painter.fillPath(shape, fill);
    painter.setClipPath(shape);
    const QRect inner = rect().adjusted(8, 4, -8, -4);
    const QFont title = font();
    const QFont detail = BC::font(BC::TextStyle::caption2, QFont::Normal);
    const QFontMetrics titleMetrics(title);
    // White on the selection where it reads (the light focus colour); the dark one is so
    // light that only dark text reads on it.
    const QColor onFill = BCDesktopTable::contrast(Qt::white, fill) >= 4.5 ? QColor(Qt::white) : BC::Brand::navy.resolve();
    QColor text = m_selected ? onFill : BC::Desktop::Colors::text.resolve();
    painter.setFont(title);
    painter.setPen(text);
    const QStringList lines = titleLines(this->text(), title, inner.width());
    const int titleHeight = int(lines.size()) * titleMetrics.height();
    // Centres the title lines, a 2 px gap and the detail line as one group. The detail's height
    // counts even when its text is empty, so a title stands equally high with or without one.
    const int titleTop = inner.center().y() - (titleHeight + 2 + QFontMetrics(detail).height()) / 2;
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(inner.left(), titleTop + int(i) * titleMetrics.height(), inner.width(), titleMetrics.height()),
                         Qt::AlignLeft, lines[i]);
    QColor second = onFill;
    second.setAlphaF(0.85);
    if (!m_selected)
        second = BC::Desktop::Colors::textSecondary.resolve();
    painter.setFont(detail);
    painter.setPen(second);
    painter.drawText(QRect(inner.left(), titleTop + titleHeight + 2, inner.width(), QFontMetrics(detail).height()),
                     Qt::AlignLeft, QFontMetrics(detail).elidedText(m_detail, Qt::ElideRight, inner.width()));
}

DesktopSessionTimeline::DesktopSessionTimeline(std::shared_ptr<TrainingPlannerStore> planner, QDateTime start,
                                               QWidget* parent, Shows shows)
    : QWidget(parent), m_planner(std::move(planner)), m_shows(shows), m_start(std::move(start)) {
    setObjectName(QStringLiteral("macSessionTimeline"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    // The title and the total, the total under it at the accessibility sizes.
    auto* header = new QBoxLayout(QBoxLayout::LeftToRight);
    header->addWidget(new BCTextLabel(QStringLiteral("Session"), [] { return BC::Typography::headline(); },
                                      BC::Desktop::Colors::text, this), 0, Qt::AlignBaseline);
    m_length = new BCTextLabel(QString(), [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary, this);
    m_length->setObjectName(QStringLiteral("macSessionTimeline-total"));
    header->addWidget(m_length, 0, Qt::AlignBaseline);
    header->addStretch(1);
    BCKit::stackAtAccessibilitySizes(header, this, 8, 2);
    column->addLayout(header);
    m_track = new SessionTimelineTrack(m_start, this);
    column->addWidget(m_track);
    connect(m_planner.get(), &TrainingPlannerStore::changed, this, &DesktopSessionTimeline::scheduleRefresh);
    // The key holds no font or size, so it is cleared to make refresh build the buttons anew with
    // the title font at the new size.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        static_cast<SessionTimelineTrack*>(m_track)->fitToTextSize();
        m_key.clear();
        refresh();
    });
    refresh();
}

// Minutes for drawing only: a block of 3 minutes counts as 5 and one without a duration as 10, so
// that each keeps a visible share of the scale.
qint64 DesktopSessionTimeline::displayMinutes(const TrainingBlock& block) {
    return block.durationMin ? std::max<qint64>(5, *block.durationMin) : 10;
}

// Rounds the sum up to a full quarter hour, with an hour as the least: 62 minutes give 75, 75 stay
// 75, and an empty plan gives 60.
qint64 DesktopSessionTimeline::spanMinutes(const QList<TrainingBlock>& blocks) {
    qint64 sum = 0;
    for (const TrainingBlock& block : blocks)
        sum += displayMinutes(block);
    return std::max<qint64>(60, (sum + 14) / 15 * 15);
}

QString DesktopSessionTimeline::blockTitle(const TrainingBlock& block) {
    return block.title && !block.title->trimmed().isEmpty() ? *block.title : QStringLiteral("Untitled block");
}

// Phases are mentioned from two upwards. The line is empty for a block with neither a duration nor
// several phases.
QString DesktopSessionTimeline::detailLine(const TrainingBlock& block) {
    QStringList parts;
    if (block.durationMin)
        parts << QString::number(*block.durationMin) + QStringLiteral(" min");
    if (block.drillContent.phases.size() >= 2)
        parts << counted(block.drillContent.phases.size(), QStringLiteral("phase"), QStringLiteral("phases"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString DesktopSessionTimeline::accessibleText(const TrainingBlock& block) {
    return blockTitle(block) + QStringLiteral(", ") +
           (block.durationMin ? counted(*block.durationMin, QStringLiteral("minute"), QStringLiteral("minutes"))
                              : QStringLiteral("no duration"));
}

// The header, the buttons and the layout all take their blocks from here, so they describe the
// same plan, whichever one was asked for.
QList<TrainingBlock> DesktopSessionTimeline::shownBlocks() const {
    return m_shows == Shows::serverPlan ? m_planner->serverBlocks() : m_planner->blocks();
}

// Adds up the real durations, not displayMinutes: a 30 minute block and one without a duration
// read as 30 min here, though they take 40 minutes of the scale.
QString DesktopSessionTimeline::headerText() const {
    qint64 total = 0;
    for (const TrainingBlock& block : shownBlocks())
        total += block.durationMin.value_or(0);
    return QString::number(total) + QStringLiteral(" min \u00B7 ends ") + endTimeText(m_start, m_start.addSecs(total * 60));
}

// The end of the span gets no tick: 60 gives 0, 15, 30 and 45.
QList<qint64> DesktopSessionTimeline::tickMinutes(qint64 span) {
    QList<qint64> ticks;
    for (qint64 minute = 0; minute < span; minute += 15)
        ticks << minute;
    return ticks;
}

// Holds a late tick at least 32 px from the right edge. On a track 100 px wide with a span of 60,
// minute 45 would fall at 75 and is drawn at 68.
double DesktopSessionTimeline::tickOffset(qint64 minute, double width, qint64 span) {
    return std::min(width - 32, double(minute) * width / double(span));
}

// The 2 px taken off are the gap layoutTrack puts after each block, so blocks stay in step with
// the ticks: 15 of 60 minutes on 600 px give 148 px plus the gap.
double DesktopSessionTimeline::blockWidth(const TrainingBlock& block, double width, qint64 span) {
    return std::max(24.0, double(displayMinutes(block)) * width / double(span) - 2);
}

// Follows the order of the plan rather than that of the child widgets, and leaves out a block that
// has no button yet.
QList<SessionTimelineBlock*> DesktopSessionTimeline::blockButtons() const {
    QList<SessionTimelineBlock*> buttons;
    for (const TrainingBlock& block : shownBlocks())
        if (auto* button = m_track->findChild<SessionTimelineBlock*>(QStringLiteral("macSessionTimelineBlock-") + block.id))
            buttons << button;
    return buttons;
}

void DesktopSessionTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, BC::Desktop::Colors::control.resolve());
}

// Block widths derive from the track's width, so a resize shares it out again; the buttons
// themselves are kept.
void DesktopSessionTimeline::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTrack();
}

// Several changes before the event loop runs again lead to one refresh. The flag is cleared at the
// start of refresh, so a change made during it queues another.
void DesktopSessionTimeline::scheduleRefresh() {
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void DesktopSessionTimeline::refresh() {
    m_refreshQueued = false;
    m_length->setText(headerText());
    const QList<TrainingBlock> blocks = shownBlocks();
    // The selection is part of the key because a button takes its selected look when it is made.
    QStringList key{m_planner->selectedBlockID().value_or(QString())};
    for (const TrainingBlock& block : blocks)
        key << block.id + QLatin1Char('\t') + blockTitle(block) + QLatin1Char('\t') + detailLine(block);
    const QString joined = key.join(QLatin1Char('\n'));
    if (joined == m_key)
        return;
    m_key = joined;
    // The old buttons go before new ones are made, since both would carry the same object names
    // for the same blocks.
    for (auto* old : m_track->findChildren<SessionTimelineBlock*>(Qt::FindDirectChildrenOnly))
        diagramwidgets::discard(old);
    for (const TrainingBlock& block : blocks) {
        auto* button = new SessionTimelineBlock(block, block.id == m_planner->selectedBlockID(), m_track);
        const QString id = block.id;
        // Captures the id, not the block or the button, as both may be gone by a later click. A
        // change the store signals in answer is queued, so the clicked button is not replaced
        // inside its own signal.
        connect(button, &QAbstractButton::clicked, this, [this, id] { m_planner->selectBlock(id); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
    }
    layoutTrack();
}

void DesktopSessionTimeline::layoutTrack() {
    auto* track = static_cast<SessionTimelineTrack*>(m_track);
    const QList<TrainingBlock> blocks = shownBlocks();
    track->span = spanMinutes(blocks);
    const double width = track->width();
    QList<SessionTimelineBlock*> buttons;
    QList<double> proportionals;
    QList<double> widths;
    QList<double> slack;
    double used = 0;
    for (const TrainingBlock& block : blocks) {
        auto* button = track->findChild<SessionTimelineBlock*>(QStringLiteral("macSessionTimelineBlock-") + block.id,
                                                               Qt::FindDirectChildrenOnly);
        // A resize can come between a store change and its queued refresh, when a new block has no
        // button yet.
        if (!button)
            continue;
        // A block is as wide as its minutes, or as its title needs on two lines where the track
        // has room for that: the free end of the scale first, then what longer blocks can spare.
        const double proportional = blockWidth(block, width, track->span);
        const double needed = std::max(24.0, double(sessionTimelineTwoLineRoom(button->text(), button->font()) + 16));
        buttons << button;
        proportionals << proportional;
        widths << std::max(proportional, needed);
        slack << std::max(0.0, proportional - needed);
        used += widths.last() + 2;
    }
    // The last block needs no gap after it, hence the 2 px less. With no blocks this is negative
    // and nothing is shrunk.
    const double excess = used - 2 - width;
    if (excess > 0) {
        double spare = 0;
        for (const double s : slack)
            spare += s;
        // Each block gives up width in proportion to its slack. On 300 px for 60 minutes, a 45
        // minute block has 223 px and needs 100, and a 15 minute one has 73 and needs 93: the
        // excess is 18, the first shrinks to 205, and 205 + 2 + 93 fill the track. If the slack
        // cannot cover the excess, every block returns to its proportional width and long titles
        // are elided.
        for (qsizetype i = 0; i < widths.size(); ++i)
            widths[i] = spare >= excess ? widths[i] - slack[i] * excess / spare
                                        : proportionals[i];
    }
    bool twoLines = false;
    // Measures with the same rounded width the button is given below, so the count matches what
    // paintEvent wraps. A single wrapped title raises every block, which keeps the row even.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        twoLines = twoLines || SessionTimelineBlock::titleLines(buttons[i]->text(), buttons[i]->font(),
                                                                int(std::round(widths[i])) - 16).size() > 1;
    track->titleLineExtra = twoLines ? QFontMetrics(sessionTimelineTitleFont()).height() : 0;
    // Must follow the new titleLineExtra, which is part of the height.
    track->fitToTextSize();
    double x = 0;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // Rounds from the exact running position, so rounding errors do not add up along the row.
        buttons[i]->setGeometry(QRect(int(std::round(x)), sessionTimelineGrown(sessionTimelineBlockTop),
                                      int(std::round(widths[i])),
                                      sessionTimelineGrown(sessionTimelineBlockHeight) + track->titleLineExtra));
        x += widths[i] + 2;
    }
    // The span may have changed while the track's size did not, and then nothing else would redraw
    // the ticks.
    track->update();
}
