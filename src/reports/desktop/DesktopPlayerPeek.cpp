/*
 * Shows one player picked from a leaderboard in a scrolling column: name, three figures, a chart
 * of points per session, the latest sessions and a comparison. What appears derives from the
 * selection, the store and four pieces of state: insights, load error, converting flag and
 * conversion error. compute() turns them into a Model without touching widgets, and apply() clears
 * the column and builds it anew from that Model. Loading and converting run as coroutines that
 * write their outcome to that state, after checking that the peek still exists.
 */
#include "reports/desktop/DesktopPlayerPeek.h"
#include "base/Counted.h"

#include "design/BCEnvironment.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "club/leagues/RankMetric.h"
#include "design/views/AvatarView.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "records/Positions.h"
#include "reports/ReportTasks.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QMetaMethod>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The chart takes the newest 12 sessions and the list below it the newest 4 of those, so a list
// limit above 12 would have no effect.
constexpr qsizetype kRecentSessions = 12;
constexpr qsizetype kLatestSessions = 4;

// Plain text keeps names, session titles and error messages that contain markup characters from
// being read as rich text.
BCTextLabel* peekLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                       bool bold = false) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (bold)
        label->setFontAdjustment([](QFont& f) { f.setWeight(QFont::Bold); });
    return label;
}

bool isViewer(const AppStore& store, const QString& id) {
    const auto boot = store.bootstrap();
    return boot && boot->user.id == id;
}

} // namespace

DesktopPeekSessionBars::DesktopPeekSessionBars(QList<PlayerInsights::ScoringSession> sessions, QWidget* parent)
    : QWidget(parent), m_sessions(std::move(sessions)) {
    setFixedHeight(130);
}

// Places up to three dates, under the first, middle and last bar. With 12 sessions in 240 pixels a
// slot is 20 wide and the bars are 0, 6 and 11; the last is centred at 230, so a date 40 wide
// would start at 210 and is pulled back to 200. paintEvent repeats the font, chart height and slot
// width used here, and the two have to stay alike for the dates to sit under their bars.
QList<DesktopPeekSessionBars::Mark> DesktopPeekSessionBars::marks() const {
    const QFont font = BC::Typography::caption();
    const QFontMetricsF metrics(font);
    const double labels = metrics.height() + 4;
    const double chart = height() - labels;
    const double slot = m_sessions.isEmpty() ? width() : double(width()) / m_sessions.size();
    // One session gives 0, 0, 0 and two give 0, 1, 1; equal indexes are neighbours, so unique() is
    // enough to leave each once. With no sessions 0 and -1 remain, and the range check below drops
    // both.
    QList<qsizetype> indexes{0, m_sessions.size() / 2, m_sessions.size() - 1};
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    QList<Mark> marks;
    for (qsizetype i : indexes) {
        if (i < 0 || i >= m_sessions.size())
            continue;
        const QString text = dayMonthText(m_sessions.at(i).date);
        // As wide as the text, centred under its bar but kept inside the chart: a fixed 60
        // points cut longer dates, and the first and last mark ran past the edges.
        const double width = std::ceil(metrics.horizontalAdvance(text));
        // The inner max keeps the upper bound from going below 0 when the text is wider than the
        // chart; std::clamp is undefined for crossed bounds.
        const double left = std::clamp(i * slot + slot / 2 - width / 2, 0.0, std::max(0.0, double(this->width()) - width));
        const QRectF rect(left, chart + 2, width, metrics.height());
        // A date that would run into the one before it is left out (at a large text size in a
        // narrow column); the last date takes the place of a middle one it would run into.
        constexpr double gap = 8;
        if (!marks.isEmpty() && rect.left() < marks.last().rect.right() + gap) {
            // Only the last date may push out another, and only when two are already placed, so
            // the first date stays. Once the middle one is gone the last is tested again, now
            // against the first, and is left out if it still runs into it.
            if (i != indexes.last() || marks.size() < 2)
                continue;
            marks.removeLast();
            if (rect.left() < marks.last().rect.right() + gap)
                continue;
        }
        marks.append({text, rect});
    }
    return marks;
}

void DesktopPeekSessionBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = BC::Typography::caption();
    const double labels = QFontMetricsF(font).height() + 4;
    const double chart = height() - labels;
    // Starting at 1 avoids a division by zero when no session has points. With a chart 110 high
    // and a best session of 20 points, 5 points give a bar of 110 * 5 / 20 = 27.5; negative points
    // give an empty one.
    qint64 top = 1;
    for (const auto& session : m_sessions)
        top = std::max(top, session.points);
    const double slot = m_sessions.isEmpty() ? width() : double(width()) / m_sessions.size();
    const QColor fill = BCKit::color(this, BC::Colors::actionSolid);
    for (qsizetype i = 0; i < m_sessions.size(); ++i) {
        const double h = std::max(0.0, chart * double(std::max<qint64>(0, m_sessions.at(i).points)) / double(top));
        QPainterPath bar;
        bar.addRoundedRect(QRectF(i * slot + slot * 0.15, chart - h, slot * 0.7, h), 6, 6);
        painter.fillPath(bar, fill);
    }
    painter.setFont(font);
    painter.setPen(BCKit::color(this, BC::Desktop::Colors::textSecondary));
    for (const Mark& mark : marks())
        painter.drawText(mark.rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, mark.text);
}

// Sorts before it cuts, so the insights may arrive in any order: of 15 sessions the oldest 3 go
// and 12 stay, oldest first. The chart draws them left to right, and apply() reads the same list
// from its end for the latest ones. Sessions with equal dates keep their incoming order.
QList<PlayerInsights::ScoringSession> DesktopPlayerPeek::recentSessions(const PlayerInsights& insights) {
    QList<PlayerInsights::ScoringSession> sessions = insights.scoringSessions;
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const auto& a, const auto& b) { return a.date < b.date; });
    if (sessions.size() > kRecentSessions)
        sessions = sessions.mid(sessions.size() - kRecentSessions);
    return sessions;
}

// An error wins over insights, so a failed reload shows the error even though insights from an
// earlier load are still held. With neither, the part keeps its initial value, loading.
DesktopPlayerPeek::Model DesktopPlayerPeek::compute(const AppStore& store, const PlayerPeekSelection& selection,
                                                    const std::optional<PlayerInsights>& insights,
                                                    const std::optional<QString>& error, bool converting,
                                                    const std::optional<QString>& conversionError) {
    Model model;
    const Leaderboard::Entry& entry = selection.entry;
    model.name = entry.name;
    QStringList subline;
    // The position is known only once insights are there; until then the subline is the team name
    // alone.
    if (insights && insights->player.position)
        subline << positionName(*insights->player.position);
    subline << selection.teamName;
    model.subline = subline.join(QStringLiteral(" \u00b7 "));
    const QLocale locale;
    // Taken from the selected entry, not from the load, so these show while loading and after a
    // failure. Their order has to match the labels in apply().
    model.figures = {locale.toString(entry.totalPoints), locale.toString(RankMetrics::attendance(entry)),
                     locale.toString(entry.currentStreak)};
    if (error) {
        model.part = Model::Part::failed;
        model.error = *error;
    } else if (insights) {
        model.part = Model::Part::loaded;
        model.sessions = recentSessions(*insights);
        model.chartLabel = QStringLiteral("Points per session, last ") +
                           counted(model.sessions.size(), QStringLiteral("session"), QStringLiteral("sessions"));
        if (const auto& comparison = insights->positionComparison) {
            model.comparison = comparison->text();
            model.comparisonCaption = QStringLiteral("Ranked by total points among active ") +
                                      positionName(comparison->position).toLower() + u's';
        }
    }
    // An entry that does not say whether it is a guest counts as none.
    model.convertible = entry.isGuest.value_or(false) && store.isCoach();
    model.converting = converting;
    model.conversionError = conversionError;
    return model;
}

DesktopPlayerPeek::DesktopPlayerPeek(AppStore& store, PlayerPeekSelection selection, QWidget* parent)
    : QWidget(parent), m_store(store), m_selection(std::move(selection)),
      m_render(this,
               [this] {
                   return compute(m_store, m_selection, m_insights.value(), m_error.value(), m_converting.value(),
                                  m_conversionError.value());
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("playerPeek"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll);
    m_content = new QWidget;
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(16);
    // Set after the content has its layout: a scroll area does not show a widget whose layout is
    // added later.
    scroll->setWidget(m_content);
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("insights"), [this](CancellationToken) { return runLoad(); });
    // The window's Refresh: the player's figures as the server holds them now.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("insights")); });
}

DesktopPlayerPeek::~DesktopPlayerPeek() = default;

// The lambda captures nothing and takes the pointer as a parameter: parameters are copied into the
// coroutine's frame, while captures would die with the temporary lambda at the end of this
// statement. The error is cleared here too because runLoad clears it only once its team check has
// passed.
void DesktopPlayerPeek::load() {
    m_error = std::nullopt;
    reportTasks().keep([](QPointer<DesktopPlayerPeek> peek) -> QCoro::Task<void> {
        if (peek)
            co_await peek->runLoad();
    }(QPointer<DesktopPlayerPeek>(this)));
}

// Fetches one player's insights without touching the peek. An empty result means the answer no
// longer applies: the store is gone, its scope changed during the request, the request was
// cancelled, or another team was active when the insights arrived. Otherwise the result holds
// either insights or a message to show. `store` has to be alive at the call, since its scope is
// read before the first wait; after the wait only the guarded pointer is used.
QCoro::Task<std::optional<PlayerPeekLoad>> loadPlayerPeek(AppStore* store, PlayerPeekSelection selection) {
    QPointer<AppStore> guard(store);
    const QUuid scope = store->scope();
    std::optional<PlayerInsights> answer;
    std::exception_ptr failure;
    try {
        answer = co_await PlayerInsightsRequest::fetch(selection.teamID, selection.entry.id, &store->api());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || guard->scope() != scope || (failure && isCancellation(failure)))
        co_return std::nullopt;
    if (!failure) {
        const auto team = guard->activeTeam();
        if (!team || team->id != selection.teamID)
            co_return std::nullopt;
        co_return PlayerPeekLoad{answer, QString()};
    }
    guard->handleSessionExpiry(failure);
    bool gone = false;
    // Throwing it again is the way to get at the type behind an exception_ptr. Anything but an
    // APIError lands in the empty handler, `gone` stays false and the general message is used.
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        gone = error.kind() == APIError::Kind::server && error.status() == 404;
    } catch (...) {
    }
    co_return PlayerPeekLoad{std::nullopt, gone ? QStringLiteral("This player is no longer available on this team.")
                                                : APIError::userMessage(failure)};
}

QCoro::Task<void> DesktopPlayerPeek::runLoad() {
    const auto team = m_store.activeTeam();
    if (!team || team->id != m_selection.teamID)
        co_return; // another team is active: the peek stays loading
    // The peek can be deleted while the request runs, so no member is touched after the wait until
    // this pointer has been tested.
    QPointer<DesktopPlayerPeek> self(this);
    m_error = std::nullopt;
    const std::optional<PlayerPeekLoad> outcome = co_await loadPlayerPeek(&m_store, m_selection);
    if (!self || !outcome)
        co_return;
    // A success replaces the insights. A failure sets only the error and leaves older insights in
    // place, which compute() hides behind the error.
    if (outcome->insights)
        m_insights = outcome->insights;
    else
        m_error = outcome->error;
}

// A second call while one runs does nothing, whatever state the button is in. The task owns a copy
// of the entry, so the conversion carries on if the peek is closed, and its outcome is then
// dropped.
void DesktopPlayerPeek::convert() {
    if (m_converting.value())
        return;
    m_converting = true;
    m_conversionError = std::nullopt;
    reportTasks().keep([](QPointer<DesktopPlayerPeek> peek, AppStore* store, Leaderboard::Entry entry) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await store->convertGuest(entry.id, entry.name, std::nullopt, QString());
        } catch (...) {
            failure = std::current_exception();
        }
        if (!peek)
            co_return;
        // Set before the flag is cleared, so the button does not become free again with its error
        // still missing.
        if (failure)
            peek->m_conversionError = APIError::userMessage(failure);
        peek->m_converting = false;
    }(QPointer<DesktopPlayerPeek>(this), &m_store, m_selection.entry));
}

void DesktopPlayerPeek::apply(const Model& model) {
    // What the peek showed leaves it at once (no paint shows it beside what comes, nothing
    // finds it among the peek's parts) and is deleted once the event that got here is over.
    const auto retire = [](QWidget* widget) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    };
    // takeAt() hands over the item, and deleting a widget's item leaves the widget alive, so
    // widgets are retired separately. The closing stretch is neither widget nor layout, and only
    // its item is deleted.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget())
            retire(widget);
        else if (QLayout* layout = item->layout()) {
            while (QLayoutItem* inner = layout->takeAt(0)) {
                if (inner->widget())
                    retire(inner->widget());
                delete inner;
            }
        }
        delete item;
    }
    QWidget* parent = m_content;
    const Leaderboard::Entry& entry = m_selection.entry;

    // The picture beside the name, or above it at the accessibility text sizes, where the
    // name's longest word beside the picture is wider than the inspector; it follows the text
    // size as it changes.
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("peekHeader"));
    auto* headerRow = new QBoxLayout(QBoxLayout::LeftToRight, header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* avatar = new AvatarView(&m_store, entry.name, entry.image, entry.id, isViewer(m_store, entry.id), 56, header);
    headerRow->addWidget(avatar);
    // Runs once now and again when the text size changes, so it sets direction, spacing and
    // alignment for both forms. Setting only the stacked values would leave them behind when the
    // text gets smaller again.
    const auto arrangeHeader = [headerRow, avatar] {
        const bool stacked = BCEnvironment::instance().isAccessibilitySize();
        headerRow->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        headerRow->setSpacing(stacked ? 8 : 14);
        headerRow->setAlignment(avatar, stacked ? Qt::AlignLeft : Qt::Alignment());
    };
    arrangeHeader();
    BCKit::onTypeSizeChanged(header, arrangeHeader);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = peekLabel(model.name, [] { return BC::Typography::title3(); }, BC::Desktop::Colors::text, header, true);
    name->setObjectName(QStringLiteral("peekName"));
    auto* subline = peekLabel(model.subline, [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary,
                              header);
    subline->setObjectName(QStringLiteral("peekSubline"));
    names->addWidget(name);
    names->addWidget(subline);
    headerRow->addLayout(names, 1);
    m_column->addWidget(header);

    auto* figures = new QWidget(parent);
    // Side by side, or one under another at the accessibility text sizes, where three figures
    // and their words no longer fit the column's width; it follows the text size as it changes.
    auto* figureRow = new QBoxLayout(QBoxLayout::LeftToRight, figures);
    figureRow->setContentsMargins(0, 0, 0, 0);
    const auto arrangeFigures = [figureRow] {
        const bool stacked = BCEnvironment::instance().isAccessibilitySize();
        figureRow->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        figureRow->setSpacing(stacked ? 8 : 0);
    };
    arrangeFigures();
    BCKit::onTypeSizeChanged(figures, arrangeFigures);
    // In the order of Model::figures. These words also end the object names, as in
    // "peekFigure-streak", so rewording a label renames its widget.
    const QStringList labels{QStringLiteral("points"), QStringLiteral("sessions"), QStringLiteral("streak")};
    for (int i = 0; i < 3; ++i) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        auto* value = peekLabel(model.figures.value(i), [] { return BC::Typography::title3(); },
                                BC::Desktop::Colors::text, figures, true);
        value->setObjectName(QStringLiteral("peekFigure-") + labels.at(i));
        cell->addWidget(value);
        cell->addWidget(peekLabel(labels.at(i), [] { return BC::Typography::caption(); },
                                  BC::Desktop::Colors::textSecondary, figures));
        figureRow->addLayout(cell, 1);
    }
    m_column->addWidget(figures);

    // Only the middle of the peek depends on the load; the header and figures above and the
    // conversion below are built whichever part is shown.
    switch (model.part) {
    case Model::Part::failed: {
        auto* line = new QWidget(parent);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new BCSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                         [] { return BC::Typography::callout(); }, BC::Colors::warning, line));
        auto* text = peekLabel(model.error, [] { return BC::Typography::callout(); }, BC::Desktop::Colors::text, line);
        text->setObjectName(QStringLiteral("peekError"));
        row->addWidget(text, 1);
        m_column->addWidget(line);
        auto* retry = new BCButton(QStringLiteral("Try again"), QString(), BCButton::Variant::secondary,
                                   BCButton::Size::small, false, false, [this] { load(); }, parent);
        retry->setObjectName(QStringLiteral("peekRetry"));
        m_column->addWidget(retry, 0, Qt::AlignLeft);
        break;
    }
    case Model::Part::loading: {
        auto* loading = peekLabel(QString::fromUtf8("Loading player…"), [] { return BC::Typography::callout(); },
                                  BC::Desktop::Colors::textSecondary, parent);
        loading->setObjectName(QStringLiteral("peekLoading"));
        m_column->addWidget(loading);
        break;
    }
    case Model::Part::loaded: {
        if (!model.sessions.isEmpty()) {
            m_column->addWidget(peekLabel(QStringLiteral("Points per session"), [] { return BC::Typography::headline(); },
                                          BC::Desktop::Colors::text, parent));
            auto* chart = new DesktopPeekSessionBars(model.sessions, parent);
            chart->setObjectName(QStringLiteral("peekChart"));
            chart->setAccessibleName(model.chartLabel);
            m_column->addWidget(chart);
            m_column->addWidget(new BCDivider(parent));
            m_column->addWidget(peekLabel(QStringLiteral("Latest"), [] { return BC::Typography::headline(); },
                                          BC::Desktop::Colors::text, parent));
            // Newest first: with 12 sessions i runs 11, 10, 9, 8, and with 2 it runs 1, 0. The
            // first test stops short lists; it works because qsizetype is signed and can reach -1.
            for (qsizetype i = model.sessions.size() - 1; i >= 0 && i >= model.sessions.size() - kLatestSessions; --i) {
                const auto& session = model.sessions.at(i);
                auto* row = new QWidget(parent);
                row->setObjectName(QStringLiteral("peekLatest-") + session.id);
                auto* line = new QHBoxLayout(row);
                line->setContentsMargins(0, 0, 0, 0);
                line->setSpacing(10);
                auto* points = peekLabel(u'+' + QString::number(session.points), [] { return BC::Typography::callout(); },
                                         BC::Colors::violet, row, true);
                points->setFixedWidth(34);
                line->addWidget(points, 0, Qt::AlignTop);
                auto* texts = new QVBoxLayout;
                texts->setSpacing(2);
                texts->addWidget(peekLabel(session.title, [] { return BC::Typography::callout(); },
                                           BC::Desktop::Colors::text, row));
                texts->addWidget(peekLabel(shortWeekdayDayMonthText(session.date),
                                           [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary,
                                           row));
                line->addLayout(texts, 1);
                m_column->addWidget(row);
            }
        }
        if (model.comparison) {
            m_column->addWidget(new BCDivider(parent));
            m_column->addWidget(peekLabel(QStringLiteral("Compared with teammates"),
                                          [] { return BC::Typography::headline(); }, BC::Desktop::Colors::text, parent));
            auto* sentence = peekLabel(*model.comparison, [] { return BC::Typography::callout(); },
                                       BC::Desktop::Colors::text, parent);
            sentence->setObjectName(QStringLiteral("peekComparison"));
            m_column->addWidget(sentence);
            m_column->addWidget(peekLabel(model.comparisonCaption, [] { return BC::Typography::caption(); },
                                          BC::Desktop::Colors::textSecondary, parent));
            // The button appears only if something listens for the signal, as a click would do
            // nothing otherwise. This is asked anew on each apply(), so a listener connected later
            // counts from the next rebuild. The history button below follows the same rule.
            if (isSignalConnected(QMetaMethod::fromSignal(&DesktopPlayerPeek::screenRequested))) {
                auto* compare = new BCButton(QStringLiteral("Compare"), QString(), BCButton::Variant::link,
                                             BCButton::Size::small, false, false,
                                             [this] { emit screenRequested(QStringLiteral("comparison")); }, parent);
                compare->setObjectName(QStringLiteral("peekCompare"));
                m_column->addWidget(compare, 0, Qt::AlignLeft);
            }
        }
        if (isSignalConnected(QMetaMethod::fromSignal(&DesktopPlayerPeek::screenRequested))) {
            auto* history = new BCButton(QStringLiteral("Scoring history"), QStringLiteral("chart.line.uptrend.xyaxis"),
                                         BCButton::Variant::secondary, BCButton::Size::small, false, false,
                                         [this] { emit screenRequested(QStringLiteral("history")); }, parent);
            history->setObjectName(QStringLiteral("peekScoringHistory"));
            m_column->addWidget(history, 0, Qt::AlignLeft);
        }
        const QString id = entry.id;
        auto* open = new BCButton(QStringLiteral("Open player page"), QString(), BCButton::Variant::secondary,
                                  BCButton::Size::small, false, false,
                                  [this, id] { emit destinationRequested(QStringLiteral("playerPage"), id); }, parent);
        open->setObjectName(QStringLiteral("peekOpenPlayerPage"));
        m_column->addWidget(open, 0, Qt::AlignLeft);
        break;
    }
    }

    // Built for a guest whether the load succeeded or not. The button's text and enabled state
    // come from the Model, so a running conversion shows through a rebuild, not through a change
    // to the existing button.
    if (model.convertible) {
        m_column->addWidget(new BCDivider(parent));
        auto* convertButton = new BCButton(model.converting ? QString::fromUtf8("Converting…")
                                                            : QStringLiteral("Convert to team member"),
                                           QString(), BCButton::Variant::primary, BCButton::Size::small, false, false,
                                           [this] { convert(); }, parent);
        convertButton->setObjectName(QStringLiteral("peekConvert"));
        convertButton->setEnabled(!model.converting);
        m_column->addWidget(convertButton, 0, Qt::AlignLeft);
        // convert() clears this message when it starts, so it is gone during the next attempt.
        if (model.conversionError) {
            auto* failure = peekLabel(*model.conversionError, [] { return BC::Typography::caption(); },
                                      BC::Colors::danger, parent);
            failure->setObjectName(QStringLiteral("peekConvertError"));
            m_column->addWidget(failure);
        }
    }
    // Takes up spare height, so that short content stays at the top.
    m_column->addStretch(1);
}
