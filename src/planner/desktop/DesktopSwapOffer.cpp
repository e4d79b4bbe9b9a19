/*
 * Finds the library drills that could take the place of one block's drill, lists them, and swaps
 * in the one clicked. The constructor builds four stacked pages and starts load(), which stores
 * the search result; refresh() then picks the page and builds the rows anew from candidates().
 * swap() notes the drill being swapped, which disables the rows, and hands runSwap() to
 * plannerTasks() rather than to the panel's own tasks. Both coroutines hold the panel by QPointer
 * and the store by shared pointer, so the panel may close while they wait.
 */
#include "planner/desktop/DesktopSwapOffer.h"
#include "planner/data/PlannerText.h"

#include "base/DateFieldFormat.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/DrillDiagram.h"
#include "planner/desktop/FitBadge.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/store/TrainingPlannerStore.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

BCTextLabel* swapOfferLabel(const QString& text, BC::TextStyle style, QFont::Weight weight, BCColor color,
                            QWidget* parent) {
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    // A drill's name is shown as typed: left to guess the format, a QLabel would read a name with
    // tags in it as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

DesktopSwapOffer::DesktopSwapOffer(std::shared_ptr<TrainingPlannerStore> planner, TrainingBlock block,
                                   QDateTime startsAt, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), m_planner(std::move(planner)), m_block(std::move(block)), m_startsAt(std::move(startsAt)),
      m_onDone(std::move(onDone)) {
    setObjectName(QStringLiteral("macSwapOffer"));
    setFixedWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    auto* header = new QVBoxLayout;
    header->setContentsMargins(6, 0, 6, 0);
    header->setSpacing(2);
    // title() reads m_planner and m_block, as the constructor's own arguments have been moved from
    // by now. The this-> is needed because the local variable hides the method of the same name.
    auto* title = swapOfferLabel(this->title(), BC::TextStyle::headline, QFont::DemiBold, BC::Desktop::Colors::text, this);
    title->setObjectName(QStringLiteral("macSwapTitle"));
    header->addWidget(title);
    auto* subtitle = swapOfferLabel(this->subtitle(), BC::TextStyle::caption, QFont::Normal,
                                    BC::Desktop::Colors::textSecondary, this);
    subtitle->setObjectName(QStringLiteral("macSwapSubtitle"));
    header->addWidget(subtitle);
    column->addLayout(header);

    m_body = new QStackedWidget(this);
    auto* failed = swapOfferLabel(tr("The library couldn\u2019t be loaded."), BC::TextStyle::body, QFont::Normal,
                                  BC::Colors::danger, m_body);
    failed->setContentsMargins(6, 6, 6, 6);
    m_failedPage = failed;
    m_loadingPage = new BCProgressBar(QStringLiteral("Finding drills\u2026"), std::nullopt, std::nullopt, m_body);
    m_loadingPage->setContentsMargins(6, 6, 6, 6);
    auto* list = new QScrollArea(m_body);
    list->setObjectName(QStringLiteral("macSwapList"));
    list->setWidgetResizable(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setMaximumHeight(320);
    auto* rows = new QWidget(list);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    list->setWidget(rows);
    m_listPage = list;
    const std::optional<PlannerContracts::DrillCategory> focus = m_planner->focusCategory(m_block);
    // "tonight" only for a block in the evening: a morning training is no night's.
    const bool tonight = plannertext::isTonight(m_startsAt);
    // The leading space joins it to the sentence below: with a focus labelled Serve, an evening
    // block reads "No other Serve drill fits tonight yet.", a morning one "No other Serve drill
    // fits yet."
    const QString fits = tonight ? QStringLiteral(" fits tonight yet.") : QStringLiteral(" fits yet.");
    m_nonePage = swapOfferLabel(focus ? QStringLiteral("No other ") + focus->label + QStringLiteral(" drill") + fits
                                      : QStringLiteral("No other drill") + fits,
                                BC::TextStyle::body, QFont::Normal, BC::Desktop::Colors::textSecondary, m_body);
    m_nonePage->setContentsMargins(6, 6, 6, 6);
    // The braced list needs one element type, and m_nonePage is declared as a BCTextLabel, hence
    // the cast.
    for (QWidget* page : {m_failedPage, m_loadingPage, m_listPage, static_cast<QWidget*>(m_nonePage)})
        m_body->addWidget(page);
    column->addWidget(m_body);

    m_tasks = new BCViewTasks(this);
    const QPointer<DesktopSwapOffer> self(this);
    m_tasks->task(QStringLiteral("load"), [self](CancellationToken token) { return load(self, std::move(token)); });
    // Until load() has delivered, neither m_failed nor m_result is set, and this shows the loading
    // page.
    refresh();
}

DesktopSwapOffer::~DesktopSwapOffer() = default;

QString DesktopSwapOffer::title() const {
    const std::optional<PlannerContracts::DrillCategory> focus = m_planner->focusCategory(m_block);
    return focus ? QStringLiteral("Swap for another ") + focus->label + QStringLiteral(" drill")
                 : tr("Swap for another drill");
}

// A 15 minute block in the evening reads "Fits tonight · Keeps", its start time, then "and 15
// min"; a block without a length ends at the time.
QString DesktopSwapOffer::subtitle() const {
    QString text = (plannertext::isTonight(m_startsAt) ? QStringLiteral("Fits tonight") : QStringLiteral("Fits")) +
                   QStringLiteral(" \u00B7 Keeps ") + shortTimeText(m_startsAt);
    if (m_block.durationMin)
        text += QStringLiteral(" and ") + QString::number(*m_block.durationMin) + QStringLiteral(" min");
    return text;
}

// Empty while nothing is loaded, so a caller can't tell "not yet" from "none" by this list;
// refresh() looks at m_result for that. A block that was not copied from the library has no source
// id and leaves no drill out.
QList<PlannerContracts::LibraryDrill> DesktopSwapOffer::candidates() const {
    QList<PlannerContracts::LibraryDrill> drills;
    if (!m_result)
        return drills;
    for (const auto& section : m_result->sections) {
        if (section.kind != QStringLiteral("fits"))
            continue;
        for (const auto& drill : section.drills)
            if (!m_block.sourceLibraryDrillId || drill.id != *m_block.sourceLibraryDrillId)
                drills << drill;
    }
    return drills;
}

// Read from the page on show and not from the flags, so it tells what the last refresh() decided.
QString DesktopSwapOffer::state() const {
    QWidget* current = m_body->currentWidget();
    if (current == m_failedPage)
        return QStringLiteral("failed");
    if (current == m_loadingPage)
        return QStringLiteral("loading");
    if (current == m_listPage)
        return QStringLiteral("list");
    return QStringLiteral("none");
}

QCoro::Task<void> DesktopSwapOffer::load(QPointer<DesktopSwapOffer> self, CancellationToken token) {
    if (!self)
        co_return;
    // A share of its own keeps the store alive through the wait, even when the panel and its
    // member go first.
    const std::shared_ptr<TrainingPlannerStore> planner = self->m_planner;
    PlannerContracts::LibraryQuery query;
    // A block without a focus leaves categoryIDs as constructed, so the query names no category.
    if (const std::optional<PlannerContracts::DrillCategory> focus = planner->focusCategory(self->m_block))
        query.categoryIDs = {focus->id};
    const std::optional<PlannerContracts::LibrarySearch> result = co_await planner->fetchLibrarySearch(query);
    // The panel may have been deleted during the wait, so nothing of it may be touched before this
    // check.
    if (token.isCancelled() || !self)
        co_return;
    self->m_result = result;
    // An empty answer is how a failed search arrives. A search that found nothing still has a
    // value and leads to the "none" page.
    self->m_failed = !result.has_value();
    self->refresh();
}

void DesktopSwapOffer::swap(const PlannerContracts::LibraryDrill& drill) {
    // One swap at a time: a second click while one runs is dropped.
    if (m_swapping)
        return;
    // Set before refresh(), which reads it to disable the rows and to give this drill's row the
    // progress bar.
    m_swapping = drill.id;
    refresh();
    // The coroutine gets copies of the ids and of m_onDone, so it needs nothing from the panel
    // once it has started.
    plannerTasks().keep(runSwap(QPointer<DesktopSwapOffer>(this), m_planner, m_block.id, drill.id, m_onDone));
}

QCoro::Task<void> DesktopSwapOffer::runSwap(QPointer<DesktopSwapOffer> self,
                                            std::shared_ptr<TrainingPlannerStore> planner, QString blockID,
                                            QString drillID, std::function<void()> onDone) {
    co_await planner->swapBlock(blockID, drillID);
    // Rows become clickable again only where the panel still stands; onDone runs in either case.
    if (self) {
        self->m_swapping.reset();
        self->refresh();
    }
    if (onDone)
        onDone();
}

void DesktopSwapOffer::refresh() {
    const QList<PlannerContracts::LibraryDrill> drills = candidates();
    // A failed load leaves m_result empty too, so failure has to be asked before loading.
    if (m_failed)
        m_body->setCurrentWidget(m_failedPage);
    else if (!m_result)
        m_body->setCurrentWidget(m_loadingPage);
    else if (!drills.isEmpty())
        m_body->setCurrentWidget(m_listPage);
    else
        m_body->setCurrentWidget(m_nonePage);
    diagramwidgets::discardItems(m_rows);
    QWidget* content = m_rows->parentWidget();
    for (const PlannerContracts::LibraryDrill& drill : drills) {
        auto* row = new QPushButton(content);
        row->setObjectName(QStringLiteral("macSwapDrill-") + drill.id);
        row->setFlat(true);
        row->setEnabled(!m_swapping);
        row->setAccessibleName(drill.name);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(6, 6, 6, 6);
        line->setSpacing(10);
        auto* diagram = new DrillDiagram(drill.drillContent, {}, 0, false, row);
        // 64 px wide, with the height the diagram itself gives for that width, so its proportions
        // stay.
        diagram->setFixedSize(64, diagram->heightForWidth(64));
        line->addWidget(diagram);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = swapOfferLabel(drill.name, BC::TextStyle::body, QFont::DemiBold, BC::Desktop::Colors::text, row);
        name->setWordWrap(false);
        texts->addWidget(name);
        auto* facts = new QHBoxLayout;
        facts->setSpacing(6);
        // There may be no badge to show for a fit; the detail line then starts the row.
        if (BCBadge* badge = FitBadge::make(drill.fit, true, true, row))
            facts->addWidget(badge);
        auto* detail = swapOfferLabel(drill.detailLine(), BC::TextStyle::caption, QFont::Normal,
                                      BC::Desktop::Colors::textSecondary, row);
        detail->setWordWrap(false);
        facts->addWidget(detail, 1);
        texts->addLayout(facts);
        line->addLayout(texts, 1);
        if (m_swapping == drill.id) {
            auto* progress = new QProgressBar(row);
            progress->setObjectName(QStringLiteral("macSwapProgress"));
            // An empty range makes Qt draw a busy bar without a percentage.
            progress->setRange(0, 0);
            progress->setMaximumWidth(40);
            line->addWidget(progress);
        }
        // The labels and the diagram lie over the button and would take its clicks. This comes
        // after the last child is made, the progress bar included, so that none is missed.
        for (QWidget* child : row->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A push button's own size hint counts its text and icon, not a layout set on it, so the
        // row takes its height from the layout.
        row->setMinimumHeight(line->sizeHint().height());
        // Copied for the click, which comes after the local list of drills is gone.
        const PlannerContracts::LibraryDrill chosen = drill;
        connect(row, &QPushButton::clicked, this, [this, chosen] { swap(chosen); });
        m_rows->addWidget(row);
    }
    // Takes up the spare height, so that a few rows stand together at the top.
    m_rows->addStretch(1);
}
