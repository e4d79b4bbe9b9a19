/*
 * Presents what scouting recorded about an opponent's players, from number formatting up to the
 * loading panel. The helpers in the namespace turn counts into texts, an order and shades without
 * keeping state. The panel loads the evidence through the store in a coroutine, keeps the result
 * or the error, and rebuilds everything below its title in redraw. That creates a block for each
 * player, and a player in focus who has attack routes also gets a court grid, whose cells are
 * shaded against the busiest zone. New evidence or a new focus thus reaches the screen through
 * redraw, while a change of colour scheme is handled by the grid cells themselves.
 */
#include "matches/ui/DesktopScoutEvidence.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "design/BCAccessible.h"
#include "design/BCAdaptiveGridLayout.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCDesktopTable.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCRefresh.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BCSideArea.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace scoutevidence {

namespace {

// Both ICU calls share one status: a call that receives a failed status does nothing, so a single
// check at the end covers both. On failure the number is still shown, in Qt's plain notation.
QString formatWith(const icu::number::LocalizedNumberFormatter& formatter, double value) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber formatted = formatter.formatDouble(value, status);
    const icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status))
        return QString::number(value);
    // ICU and Qt both store UTF-16, so the buffer can be read as QChar. The length is passed
    // because the buffer need not end in a zero, and QString copies the characters before the ICU
    // string goes away.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocaleOf(const QLocale& locale) {
    // QLocale names such as "nl_NL" have the language_COUNTRY form that ICU accepts. The temporary
    // Latin-1 bytes live until the end of this expression, which is long enough for the
    // constructor to read them.
    return icu::Locale(locale.name().toLatin1().constData());
}

// Stands in for a rate that has no denominator, so that "no attacks" looks different from a rate
// of zero.
const QString kNoFigure = QStringLiteral("–");

} // namespace

// Kills as a share of attacks, in whole percent: 12 kills in 30 attacks is 0.4 and shows as 40%. A
// player who attacked without a kill gets 0%, and one without attacks gets the dash, which also
// avoids dividing by zero.
QString killsText(const Player& player, const QLocale& locale) {
    if (player.attacks == 0)
        return kNoFigure;
    using namespace icu::number;
    // ICU's percent unit adds only the sign and does not multiply, so the scale by ten to the
    // power of two is what turns 0.4 into 40.
    const LocalizedNumberFormatter formatter = NumberFormatter::withLocale(icuLocaleOf(locale))
                                                   .unit(icu::MeasureUnit::getPercent())
                                                   .scale(Scale::powerOfTen(2))
                                                   .precision(Precision::integer());
    return formatWith(formatter, double(player.kills) / double(player.attacks));
}

// Kills minus attack errors, divided by attacks: 10 kills and 4 errors in 25 attacks give 6 / 25,
// shown as +0.24 in English. More errors than kills make it negative.
QString efficiencyText(const Player& player, const QLocale& locale) {
    if (player.attacks == 0)
        return kNoFigure;
    // QLocale can't sign a zero; ICU's formatter signs every value.
    using namespace icu::number;
    const LocalizedNumberFormatter formatter = NumberFormatter::withLocale(icuLocaleOf(locale))
                                                   .sign(UNUM_SIGN_ALWAYS)
                                                   .precision(Precision::fixedFraction(2));
    // The counts become doubles before the division; as integers, 6 / 25 would be 0.
    return formatWith(formatter, (double(player.kills) - double(player.attackErrors)) / double(player.attacks));
}

QString matchesText(qint64 matches) {
    return counted(matches, QObject::tr("match"), QObject::tr("matches"));
}

// Each half appears only if the player served or received at least once. With neither, the result
// is an empty string, which the player block takes as the sign to add no label.
QString serveReceiveLine(const Player& player) {
    QStringList parts;
    if (player.serves >= 1)
        parts << counted(player.serves, QObject::tr("serve"), QObject::tr("serves")) + QStringLiteral(", ") +
                     counted(player.aces, QObject::tr("ace"), QObject::tr("aces")) + QStringLiteral(", ") +
                     counted(player.serveErrors, QObject::tr("error"), QObject::tr("errors"));
    if (player.receptions >= 1)
        parts << QString::number(player.positiveReceptions) + QObject::tr(" of ") +
                     counted(player.receptions, QObject::tr("reception"), QObject::tr("receptions")) +
                     QObject::tr(" positive");
    return parts.join(QStringLiteral(" · "));
}

// The start zone is optional, the end zone is not. Start 4, end 1 and a count of 3 read "From 4 →
// zone 1 · 3×"; without a start the line opens with "Unknown start".
QString routeLine(const MatchPlanContracts::ScoutEvidence::Route& route) {
    const QString start = route.startZone ? QObject::tr("From %1").arg(*route.startZone) : QObject::tr("Unknown start");
    return start + QObject::tr(" → zone %1 · %2×").arg(route.endZone).arg(route.count);
}

// Dates are formatted in the system's time zone, so a match late in the evening may carry a
// different day on a computer in another zone.
QString matchesLine(const QList<MatchPlanContracts::ScoutEvidence::Match>& matches, const QLocale& locale) {
    QStringList parts;
    for (const auto& match : matches)
        parts << match.title + QStringLiteral(", ") +
                     formatDateFields(match.date, "yMMMd", QTimeZone::systemTimeZone(), locale);
    return parts.join(QStringLiteral(" · "));
}

// Only the noun depends on the count: 1 takes the singular, other values the plural.
QString unreadableText(qint64 count) {
    return QString::number(count) + (count == 1 ? QObject::tr(" imported scout") : QObject::tr(" imported scouts")) +
           QObject::tr(" couldn’t tell which side was yours.");
}

// Two passes keep the incoming order inside both groups. Players 7, 3, 12, 9 with focus 9, 3
// become 3, 9, 7, 12: the order of the focus list itself has no influence, and a focus number
// without a player adds nothing.
QList<Player> orderedPlayers(const QList<Player>& players, const QList<qint64>& focus) {
    QList<Player> ordered;
    for (const Player& player : players)
        if (focus.contains(player.jerseyNumber))
            ordered.append(player);
    for (const Player& player : players)
        if (!focus.contains(player.jerseyNumber))
            ordered.append(player);
    return ordered;
}

// The highest count of any zone, but at least 1, because landingOpacity divides by it. An empty
// map gives 1; counts of 2, 6 and 3 give 6.
qint64 landingPeak(const std::map<qint64, qint64>& landings) {
    qint64 peak = 0;
    for (const auto& [zone, count] : landings)
        peak = std::max(peak, count);
    return peak < 2 ? 1 : peak;
}

// An unused zone keeps a faint 0.05. Otherwise the shade runs from just above 0.15 up to 0.90 at
// the peak: with a peak of 4, one landing gives 0.15 + 0.75 / 4 = 0.3375 and four give 0.90. Even
// a single landing thus stands out from none.
double landingOpacity(qint64 count, qint64 peak) {
    return count == 0 ? 0.05 : 0.15 + 0.75 * double(count) / double(peak);
}

} // namespace scoutevidence

// ---- Landing grid ------------------------------------------------------------------------

namespace {

// A cell's shade over the window and the colours of its texts: the counted figure in ink, or in
// white on a shade ink does not read on at 4.5:1; the zone's number muted where that reads with
// room to spare (the panes round the grid are a shade off the window in dark), else as the
// figure. A shade neither reads on (a narrow band of the light ramp) is darkened until white
// does.
struct LandingLook {
    // The opacity to paint with. It can be higher than the one asked for, when the shade had to be
    // darkened.
    double opacity;
    BCColor figure;
    BCColor number;
};

LandingLook landingLook(double opacity, BCColorScheme scheme) {
    const QColor surface = BC::Desktop::Colors::window.resolve(scheme);
    const QColor fill = BC::Colors::actionSolid.resolve(scheme);
    // Works out the opaque colour that results from painting the fill at this opacity over the
    // window, since contrast can only be measured against the final colour. A channel of 0.2 over
    // 1.0 at opacity 0.25 becomes 0.05 + 0.75 = 0.8.
    const auto shade = [&](double a) {
        return QColor::fromRgbF(float(a * fill.redF() + (1 - a) * surface.redF()),
                                float(a * fill.greenF() + (1 - a) * surface.greenF()),
                                float(a * fill.blueF() + (1 - a) * surface.blueF()));
    };
    const auto reads = [&](const BCColor& text, double a, double wanted = 4.5) {
        return BCDesktopTable::contrast(text.resolve(scheme), shade(a)) >= wanted;
    };
    double a = opacity;
    // Goes up in steps of 0.01 until ink or the on-action colour reads. The cap at 1 ends the loop
    // on the solid fill even if neither does, and keeps the opacity in range.
    while (a < 1 && !reads(BC::Colors::ink, a) && !reads(BC::Colors::onAction, a))
        a = std::min(1.0, a + 0.01);
    // Ink is preferred where both colours read.
    const BCColor figure = reads(BC::Colors::ink, a) ? BC::Colors::ink : BC::Colors::onAction;
    return {a, figure, reads(BC::Colors::muted, a, 5.5) ? BC::Colors::muted : figure};
}

// One zone of the court. It keeps the count and the peak, not just a finished shade, because a
// change of colour scheme means deriving opacity and text colours from them again.
class DesktopLandingCell : public QWidget {
public:
    DesktopLandingCell(qint64 zone, qint64 count, qint64 peak, QWidget* parent) : QWidget(parent), m_count(count), m_peak(peak) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addStretch(1);
        m_number = new BCTextLabel(QString::number(zone), [] { return BC::Typography::caption(); },
                                   BC::Colors::muted, this);
        m_number->setAlignment(Qt::AlignHCenter);
        column->addWidget(m_number);
        // A zone without landings shows only its number. m_figure then stays null, which recolour
        // has to allow for.
        if (count >= 1) {
            m_figure = new BCTextLabel(QString::number(count), [] { return BC::Typography::headline(); },
                                       BC::Colors::ink, this);
            m_figure->setObjectName(QStringLiteral("landingCount"));
            m_figure->setAlignment(Qt::AlignHCenter);
            column->addWidget(m_figure);
        }
        column->addStretch(1);
        // The labels are hidden from assistive technology because the cell's own name below says
        // zone and count in one phrase. This has to follow the creation of the labels, or there
        // would be nothing to find.
        for (QWidget* child : findChildren<QWidget*>())
            BCAccessible::setHidden(child);
        setAccessibleName(QObject::tr("Zone %1: ").arg(zone) + counted(count, QObject::tr("attack"), QObject::tr("attacks")));
        setObjectName(QStringLiteral("landingZone-") + QString::number(zone));
        // Replaces the provisional colours given to the labels above. It needs m_number to exist,
        // so it cannot move up.
        recolour();
        // Passing the cell as context ends the connection when the cell is deleted, which happens
        // whenever the panel is rebuilt.
        connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, this, [this] { recolour(); });
    }
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor fill = BC::Colors::actionSolid.resolve(BCEnvironment::instance().colorScheme(this));
        // Uses the opacity stored by recolour, so the painted shade is the one the text colours
        // were chosen for. The labels are child widgets and are drawn on top of it.
        fill.setAlphaF(opacity());
        painter.fillRect(rect(), fill);
    }

private:
    void recolour() {
        const LandingLook look =
            landingLook(scoutevidence::landingOpacity(m_count, m_peak), BCEnvironment::instance().colorScheme(this));
        m_opacity = look.opacity;
        m_number->setColorToken(look.number);
        if (m_figure)
            m_figure->setColorToken(look.figure);
        // The labels take their new colours through their tokens, but the background is painted by
        // this widget and needs a repaint of its own.
        update();
    }

    qint64 m_count;
    qint64 m_peak;
    double m_opacity = 0;
    BCTextLabel* m_number = nullptr;
    BCTextLabel* m_figure = nullptr;
};

// The line along the top edge of the grid that marks the net. It is decoration and therefore
// hidden from assistive technology.
class DesktopLandingNet : public QWidget {
public:
    explicit DesktopLandingNet(QWidget* parent) : QWidget(parent) {
        setFixedHeight(3);
        BCAccessible::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), BC::Colors::ink.resolve(BCEnvironment::instance().colorScheme(this)));
    }
};

} // namespace

DesktopLandingGrid::DesktopLandingGrid(std::map<qint64, qint64> landings, QList<QList<qint64>> rows, QWidget* parent)
    : QWidget(parent), m_landings(std::move(landings)) {
    // The size is fixed, so the rows share what the net and the gaps leave over. Three rows, for
    // instance, would each get (180 - 3 - 3 × 2) / 3 = 57 pixels.
    setFixedSize(180, 180);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new DesktopLandingNet(this));
    // One peak for the whole grid, so that equal shades mean equal counts in whichever row a cell
    // stands.
    const qint64 peak = scoutevidence::landingPeak(m_landings);
    for (const QList<qint64>& zones : rows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        for (qint64 zone : zones) {
            // A zone missing from the map counts as 0. Using find instead of the index operator
            // keeps the lookup from adding entries to the map.
            const auto found = m_landings.find(zone);
            row->addWidget(new DesktopLandingCell(zone, found == m_landings.end() ? 0 : found->second, peak, this));
        }
        column->addLayout(row, 1);
    }
}

// ---- Player ------------------------------------------------------------------------------

DesktopEvidencePlayer::DesktopEvidencePlayer(const scoutevidence::Player& player, bool highlighted, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("evidencePlayer-") + QString::number(player.jerseyNumber));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->addWidget(new BCTextLabel(QStringLiteral("#") + QString::number(player.jerseyNumber),
                                      [] { return BC::Typography::headline(); }, BC::Colors::ink, this));
    // Marks a player the panel has in focus; the same flag opens the court grid further down.
    if (highlighted) {
        auto* onCard = new BCTextLabel(tr("On this card"), [] { return BC::Typography::caption(); }, BC::Colors::accent,
                                       this);
        onCard->setFontAdjustment([](QFont& font) { font.setWeight(QFont::DemiBold); });
        onCard->setObjectName(QStringLiteral("evidenceOnCard"));
        header->addWidget(onCard);
    }
    header->addStretch(1);
    header->addWidget(new BCTextLabel(scoutevidence::matchesText(player.matches),
                                      [] { return BC::Typography::caption(); }, BC::Colors::muted, this));
    column->addLayout(header);

    // Equal columns as wide as the widest figure needs, two by two (or one under another) where
    // the column is too narrow for four.
    auto* figures = new BCAdaptiveGridLayout;
    // Left-aligned captions of stretched columns touch once the text outgrows them.
    figures->setColumnSpacing(16);
    figures->setRowSpacing(10);
    QList<QWidget*> figureCells;
    // The order here is the order on screen. Both rates go through the helpers that answer a
    // player without attacks with a dash, while the plain counts show 0.
    const QList<std::pair<QString, QString>> cells{
        {tr("attacks"), QString::number(player.attacks)},
        {tr("kills"), scoutevidence::killsText(player)},
        {tr("errors"), QString::number(player.attackErrors)},
        {tr("efficiency"), scoutevidence::efficiencyText(player)},
    };
    for (int i = 0; i < cells.size(); ++i) {
        auto* cell = new QWidget(this);
        auto* stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(2);
        auto* value = new BCTextLabel(cells[i].second, [] { return BC::Typography::headline(); }, BC::Colors::ink, cell);
        value->setObjectName(QStringLiteral("evidenceFigure-") + cells[i].first);
        stack->addWidget(value, 0, Qt::AlignLeading);
        auto* caption =
            new BCTextLabel(cells[i].first, [] { return BC::Typography::caption(); }, BC::Colors::muted, cell);
        caption->setObjectName(QStringLiteral("evidenceCaption-") + cells[i].first);
        stack->addWidget(caption, 0, Qt::AlignLeading);
        figures->addWidget(cell);
        figureCells.append(cell);
    }
    // Gives the columns the width of the widest cell: hints of 48, 40, 62 and 55 lead to a minimum
    // of 62. The cells are captured as a list so that the same measurement can be repeated later.
    const auto fitFigures = [figures, figureCells] {
        int widest = 0;
        for (const QWidget* cell : figureCells)
            widest = std::max(widest, cell->sizeHint().width());
        figures->setMinimumColumnWidth(widest);
    };
    fitFigures();
    // A new type size changes the cells' size hints, and the old minimum would then be too narrow
    // or too wide.
    BCKit::onTypeSizeChanged(this, fitFigures);
    column->addLayout(figures);

    const QString line = scoutevidence::serveReceiveLine(player);
    // Without serves and receptions no label is added, since an empty one would still take up the
    // column's spacing.
    if (!line.isEmpty()) {
        auto* serves = new BCTextLabel(line, [] { return BC::Typography::caption(); }, BC::Colors::muted, this);
        serves->setObjectName(QStringLiteral("evidenceServes"));
        column->addWidget(serves);
    }
    // The grid and the routes are reserved for players in focus, which keeps the other blocks
    // short. Without routes there is nothing to draw, so the title is left out too.
    if (highlighted && !player.attackRoutes.isEmpty()) {
        auto* title = new BCTextLabel(tr("Where the attacks landed on your court"),
                                      [] { return BC::Typography::subheadline(); }, BC::Colors::ink, this);
        title->setFontAdjustment([](QFont& font) { font.setWeight(QFont::DemiBold); });
        column->addWidget(title);
        auto* grid = new DesktopLandingGrid(player.attacksByEndZone(), scoutevidence::landingRows, this);
        column->addWidget(grid, 0, Qt::AlignHCenter);
        // At most the first four routes, in the order they arrive in; a player with two routes
        // gets two lines.
        for (qsizetype i = 0; i < std::min<qsizetype>(4, player.attackRoutes.size()); ++i) {
            auto* route = new BCTextLabel(scoutevidence::routeLine(player.attackRoutes.at(i)),
                                          [] { return BC::Typography::caption(); }, BC::Colors::ink, this);
            route->setObjectName(QStringLiteral("evidenceRoute"));
            column->addWidget(route);
        }
    }
}

// ---- Panel -------------------------------------------------------------------------------

DesktopScoutEvidence::DesktopScoutEvidence(AppStore& store, QString eventID, QList<qint64> focus, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)), m_focus(std::move(focus)) {
    setObjectName(QStringLiteral("scoutEvidence"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new BCSideArea(this);
    m_scroll->setBesidePolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 16, 16, 16);
    m_body->setSpacing(16);
    auto* title = new BCTextLabel(tr("From the scout"), [] { return BC::Typography::title3(); }, BC::Colors::ink, content);
    title->setFontAdjustment([](QFont& font) { font.setBold(true); });
    BCAccessible::setHeading(title);
    // The title sits at index 0 and the stretch at index 1. redraw inserts its content at index 1,
    // between the two, so another widget added here would have to change that number as well.
    m_body->addWidget(title);
    m_body->addStretch(1);
    m_scroll->setPage(content);
    outer->addWidget(m_scroll);

    QPointer<DesktopScoutEvidence> self(this);
    AppStore* s = &m_store;
    // A copy of the id goes into the task's closure, so a run does not have to read it from a
    // panel that may be gone.
    const QString id = m_eventID;
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("evidence"), [self, s, id](CancellationToken) { return runLoad(self, s, id); });
    // F5 in the window: the evidence as the scouts hold it now.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("evidence")); });
    // With neither error nor evidence yet, this first pass shows the progress bar.
    redraw();
}

// Focus affects only the order and the highlighting of players already loaded, so a redraw is
// enough and nothing is fetched. An equal list returns early and spares the rebuild.
void DesktopScoutEvidence::setFocus(const QList<qint64>& focus) {
    if (focus == m_focus)
        return;
    m_focus = focus;
    redraw();
}

void DesktopScoutEvidence::setStacked(bool stacked) {
    m_scroll->setBelow(stacked);
}

// Takes the larger of what the layout needs and a minimum set explicitly on the page; without a
// page it is 0.
int DesktopScoutEvidence::leastWidth() const {
    const QWidget* page = m_scroll->widget();
    return page ? std::max(page->minimumSizeHint().width(), page->minimumWidth()) : 0;
}

// Unlike the window's Refresh, this redraws before loading, so the error and its button disappear
// at once. In their place come the evidence from an earlier load or, if there is none, the
// progress bar. The task is then removed and registered anew under the same name.
void DesktopScoutEvidence::reload() {
    m_error.reset();
    redraw();
    m_tasks->remove(QStringLiteral("evidence"));
    QPointer<DesktopScoutEvidence> self(this);
    AppStore* s = &m_store;
    const QString id = m_eventID;
    m_tasks->task(QStringLiteral("evidence"), [self, s, id](CancellationToken) { return runLoad(self, s, id); });
}

QCoro::Task<void> DesktopScoutEvidence::runLoad(QPointer<DesktopScoutEvidence> self, AppStore* store, QString eventID) {
    // Cleared without a redraw: on a Refresh, what is on screen stays until the result is in.
    if (self)
        self->m_error.reset();
    std::optional<MatchPlanContracts::ScoutEvidence> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await store->loadScoutEvidence(eventID);
    } catch (...) {
        failure = std::current_exception();
    }
    // The panel may have been deleted during the wait; from here on its members are used.
    if (!self)
        co_return;
    if (failure) {
        // A cancelled load is not reported as an error and leaves the screen as it is.
        if (storesupport::isCancelled(failure))
            co_return;
        self->m_error = APIError::userMessage(failure);
    } else {
        // Replaced only on success. After a failure the earlier evidence is kept behind the error
        // message and returns when the error is cleared.
        self->m_evidence = loaded;
    }
    self->redraw();
}

// Rebuilds everything under the title from the current state. An error takes precedence over
// evidence; evidence without matches gets a text that names the opponent; with neither, the load
// is still running and the progress bar shows.
void DesktopScoutEvidence::redraw() {
    // Takes the whole previous content with it, including the retry button. Code running inside
    // one of those widgets must therefore not call redraw directly.
    delete m_shown;
    auto* shown = new QWidget;
    m_shown = shown;
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (m_error) {
        auto* row = new QHBoxLayout;
        row->addWidget(new BCSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                         [] { return BC::Typography::body(); }, BC::Colors::warning, shown),
                       0, Qt::AlignTop);
        auto* text = new BCTextLabel(*m_error, [] { return BC::Typography::body(); }, BC::Colors::warning, shown);
        // The message is shown literally, even if it contains characters that look like markup.
        text->setTextFormat(Qt::PlainText);
        text->setObjectName(QStringLiteral("evidenceError"));
        row->addWidget(text, 1);
        column->addLayout(row);
        // The reload is queued because it redraws, and that deletes this very button. The queued
        // call runs after the click handler has returned, and Qt drops it if the panel is
        // destroyed first.
        auto* retry = new BCButton(tr("Try again"), QString(), BCButton::Variant::secondary, BCButton::Size::small,
                                   false, false, [this] { QMetaObject::invokeMethod(this, [this] { reload(); }, Qt::QueuedConnection); },
                                   shown);
        retry->setObjectName(QStringLiteral("evidenceRetry"));
        column->addWidget(retry, 0, Qt::AlignLeading);
    } else if (m_evidence && !m_evidence->matches.isEmpty()) {
        auto* matches = new BCTextLabel(scoutevidence::matchesLine(m_evidence->matches),
                                        [] { return BC::Typography::caption(); }, BC::Colors::muted, shown);
        matches->setTextFormat(Qt::PlainText);
        matches->setObjectName(QStringLiteral("evidenceMatches"));
        column->addWidget(matches);
        // Players in focus come first, and the same list decides which blocks are highlighted, so
        // order and marking agree.
        for (const scoutevidence::Player& player : scoutevidence::orderedPlayers(m_evidence->players, m_focus)) {
            column->addWidget(new DesktopEvidencePlayer(player, m_focus.contains(player.jerseyNumber), shown));
            column->addWidget(new BCDivider(shown));
        }
        if (m_evidence->unreadableScouts >= 1) {
            auto* unreadable = new BCTextLabel(scoutevidence::unreadableText(m_evidence->unreadableScouts),
                                               [] { return BC::Typography::caption(); }, BC::Colors::muted, shown);
            unreadable->setObjectName(QStringLiteral("evidenceUnreadable"));
            column->addWidget(unreadable);
        }
    } else if (m_evidence) {
        auto* none = new BCTextLabel(tr("No scouted match against %1 yet. Scout a match against them and it shows up here.")
                                         .arg(m_evidence->opponent.name),
                                     [] { return BC::Typography::body(); }, BC::Colors::muted, shown);
        // The text contains the opponent's name, which is data and not markup.
        none->setTextFormat(Qt::PlainText);
        none->setObjectName(QStringLiteral("evidenceNone"));
        column->addWidget(none);
    } else {
        column->addWidget(new BCProgressBar(tr("Reading scouts…"), std::nullopt, std::nullopt, shown));
    }
    // Index 1 is the place between the title and the stretch. Until this line the new content has
    // no parent; the insertion hands it to the page.
    m_body->insertWidget(1, shown);
}
