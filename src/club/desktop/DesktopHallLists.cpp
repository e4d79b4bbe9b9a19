/*
 * Turns one set of hall times into three small widgets: a legend row, a card of halls and a card
 * of closures. Each constructor reads its data once and lays out its rows, so changed data needs a
 * new widget. What the rows say comes from static functions that need no widget and can be called
 * on their own. The edit buttons change nothing themselves: they hand a copy of their hall or
 * closure to the callback given to the constructor.
 */
#include "club/desktop/DesktopHallLists.h"
#include "design/BCButton.h"

#include "club/desktop/DesktopHallGridPanel.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSet>

namespace {

// Names, addresses and reasons come from data, so the label is set to plain text: a name with
// angle brackets shows as typed and is not read as rich text.
BCTextLabel* hallListText(const QString& text, BCTextLabel::FontFunction font, BCColor colour, bool semibold = false) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    if (semibold)
        label->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    return label;
}

// A 10-point swatch: filled with a team's colour, or outlined for "Free".
class HallListSwatch : public QWidget {
public:
    // No fill selects the outlined form. The fixed size keeps a layout from stretching the swatch.
    explicit HallListSwatch(std::optional<BCColor> fill) : m_fill(fill) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The scheme is read on each paint, so a repaint after a switch between light and dark
        // picks the right colour without stored state.
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_fill) {
            p.fillPath(BC::roundedRect(QRectF(rect()), 3), m_fill->resolve(scheme));
            return;
        }
        p.setPen(QPen(BC::Desktop::Colors::textTertiary.resolve(scheme), 1.2));
        // The pen is 1.2 wide and is drawn centred on the path. Insetting by half of that, 0.6,
        // keeps the stroke inside the 10 by 10 widget; without it the outer half would be cut off.
        p.drawPath(BC::roundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 3));
    }

private:
    std::optional<BCColor> m_fill;
};

// The rounded card of the lists.
class HallListCard : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the 1-wide pen, so that the border drawn on the same shape stays inside
        // the widget.
        const QPainterPath shape = BC::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12);
        p.fillPath(shape, BC::Desktop::Colors::window.resolve(scheme));
        p.setPen(QPen(BC::Desktop::Colors::separator.resolve(scheme), 1));
        p.drawPath(shape);
    }
};

// Adding the card to the layout makes the block its parent. The block itself is returned without
// one, so the caller has to put it into a layout, which then takes ownership. The object name goes
// on the block, not on the card.
QWidget* hallListBlock(const QString& title, QWidget* card, const QString& name) {
    auto* block = new QWidget;
    block->setObjectName(name);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(hallListText(title, [] { return BC::Typography::headline(); }, BC::Desktop::Colors::text));
    layout->addWidget(card);
    return block;
}

} // namespace

// ---- Legend -----------------------------------------------------------------------------

QList<HallTimes::Team> DesktopHallLegend::legendTeams(const HallTimes& hallTimes, const HallGrid::Grid& grid) {
    // The ids in the grid's slots are gathered first, then the team list is walked. That gives
    // each listed team one entry however many slots it has, in the order of the team list and not
    // of the grid. A slot whose team is not in the list adds no entry.
    QSet<QString> ids;
    for (const HallGrid::Day& day : grid.days)
        for (const HallGrid::Lane& lane : day.lanes)
            for (const HallTimes::Slot& slot : lane.hallSlots)
                ids.insert(slot.teamId);
    QList<HallTimes::Team> teams;
    for (const HallTimes::Team& team : hallTimes.teams)
        if (ids.contains(team.id))
            teams.append(team);
    return teams;
}

// Counts the gaps of each lane on each day of the grid. Three gaps in a week with two closures
// read "3 free slots this week · 2 closures". Zero gaps use the plural form, and zero closures
// leave the closure part out.
QString DesktopHallLegend::summary(const HallGrid::Grid& grid, const HallGrid::Period& period) {
    qint64 free = 0;
    for (const HallGrid::Day& day : grid.days)
        for (const HallGrid::Lane& lane : day.lanes)
            free += lane.gaps.size();
    QString text = free == 1 ? tr("1 free slot") : tr("%1 free slots").arg(free);
    text += period.isWeek() ? tr(" this week") : tr(" this season");
    if (grid.closureCount == 1)
        text += tr(" · 1 closure");
    else if (grid.closureCount > 1)
        text += tr(" · %1 closures").arg(grid.closureCount);
    return text;
}

DesktopHallLegend::DesktopHallLegend(const HallTimes& hallTimes, const HallGrid::Grid& grid, const HallGrid::Period& period,
                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("hallLegend"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Captures by reference, which is fine as long as it is called within this constructor and not
    // stored.
    const auto entry = [&](std::optional<BCColor> fill, const QString& name) {
        auto* item = new QHBoxLayout;
        item->setSpacing(4);
        item->addWidget(new HallListSwatch(fill));
        item->addWidget(hallListText(name, [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary));
        row->addLayout(item);
    };
    for (const HallTimes::Team& team : legendTeams(hallTimes, grid))
        entry(HallTimesText::strong(team.colour), team.name);
    // Added whether or not the grid has gaps, because it explains the outlined swatch and is not
    // tied to a team.
    entry(std::nullopt, tr("Free"));
    // The stretch takes the spare width and so pushes the summary to the right edge.
    row->addStretch(1);
    auto* text = hallListText(summary(grid, period), [] { return BC::Typography::callout(); },
                              BC::Desktop::Colors::textSecondary);
    text->setObjectName(QStringLiteral("hallLegend-summary"));
    row->addWidget(text);
}

// ---- Halls ------------------------------------------------------------------------------

QString DesktopHallList::details(const HallTimes::Hall& hall) {
    QStringList parts;
    if (hall.address)
        parts << *hall.address;
    QStringList sections;
    for (const HallTimes::Section& section : hall.sections)
        sections << section.name;
    parts << sections.join(QStringLiteral(", "));
    return parts.join(QStringLiteral(" · "));
}

DesktopHallList::DesktopHallList(const HallTimes& hallTimes, std::function<void(const HallTimes::Hall&)> edit,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Hidden explicitly when there are no halls, so the widget takes no room in its parent's
    // layout and stays hidden when the parent is shown. The return below then leaves it without a
    // card.
    setVisible(!hallTimes.halls.isEmpty());
    if (hallTimes.halls.isEmpty())
        return;
    auto* card = new HallListCard;
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < hallTimes.halls.size(); ++i) {
        const HallTimes::Hall hall = hallTimes.halls[i];
        if (i > 0)
            rows->addWidget(new BCDivider);
        auto* row = new QWidget;
        // The id in the object name tells the rows apart when a child is looked up by name; the
        // edit button gets its own prefix.
        row->setObjectName(QStringLiteral("hall-") + hall.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(hallListText(hall.name, [] { return BC::Typography::body(); }, BC::Desktop::Colors::text, true));
        texts->addWidget(hallListText(details(hall), [] { return BC::Typography::callout(); },
                                      BC::Desktop::Colors::textSecondary));
        line->addLayout(texts, 1);
        if (hallTimes.canEdit) {
            auto* button = new BCButton(tr("Edit…"), QString(), BCButton::Variant::secondary, BCButton::Size::small);
            button->setObjectName(QStringLiteral("hall-edit-") + hall.id);
            // The callback and the hall are captured by value, because the click comes long after
            // the constructor's references may have gone. With the button as context, the
            // connection ends with the button.
            QObject::connect(button, &QAbstractButton::clicked, button, [edit, hall] { edit(hall); });
            line->addWidget(button);
        }
        rows->addWidget(row);
    }
    outer->addWidget(hallListBlock(tr("Halls"), card, QStringLiteral("hallList")));
}

// ---- Closures ---------------------------------------------------------------------------

QList<HallTimes::Closure> DesktopHallClosureList::currentClosures(const HallTimes& hallTimes, const QString& today) {
    QList<HallTimes::Closure> result;
    for (const HallTimes::Closure& closure : hallTimes.closures)
        if (!(closure.endsOn < today))
            result.append(closure);
    return result;
}

// One and several trainings have separate strings because the noun, verb and pronoun all change,
// so each can be translated whole.
QString DesktopHallClosureList::detailText(const HallTimes::Closure& closure) {
    const qsizetype count = closure.trainings.size();
    if (count == 0)
        return closure.reason;
    if (count == 1)
        return closure.reason + tr(" · 1 training waits for its coach");
    return closure.reason + tr(" · %1 trainings wait for their coaches").arg(count);
}

DesktopHallClosureList::DesktopHallClosureList(const HallTimes& hallTimes, const QString& today,
                                               std::function<void(const HallTimes::Closure&)> edit, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Filtered before the visibility is decided: a list holding nothing but past closures counts
    // as empty and hides the widget.
    const QList<HallTimes::Closure> closures = currentClosures(hallTimes, today);
    setVisible(!closures.isEmpty());
    if (closures.isEmpty())
        return;
    auto* card = new HallListCard;
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < closures.size(); ++i) {
        // A copy of the closure, which the edit handler below captures in turn, so it does not
        // depend on the local list.
        const HallTimes::Closure closure = closures[i];
        if (i > 0)
            rows->addWidget(new BCDivider);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("closure-") + closure.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        line->addWidget(new DesktopClosedBadge);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(hallListText(closure.place + QStringLiteral(" · ") +
                                          HallTimes::dayRangeText(closure.startsOn, closure.endsOn),
                                      [] { return BC::Typography::body(); }, BC::Desktop::Colors::text, true));
        texts->addWidget(hallListText(detailText(closure), [] { return BC::Typography::callout(); },
                                      BC::Desktop::Colors::textSecondary));
        // The stretch factor gives the texts the spare width and keeps the button at the right end
        // of the row.
        line->addLayout(texts, 1);
        if (hallTimes.canEdit) {
            auto* button = new BCButton(tr("Edit…"), QString(), BCButton::Variant::secondary, BCButton::Size::small);
            button->setObjectName(QStringLiteral("closure-edit-") + closure.id);
            QObject::connect(button, &QAbstractButton::clicked, button, [edit, closure] { edit(closure); });
            line->addWidget(button);
        }
        rows->addWidget(row);
    }
    outer->addWidget(hallListBlock(tr("Closures"), card, QStringLiteral("closureList")));
}
