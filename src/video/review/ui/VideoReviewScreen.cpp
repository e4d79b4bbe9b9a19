/*
 * Shows one video review: its filters, the results of the selected filter, the video with a note,
 * and an editor for the filter. The state lives in the shared VideoReviewStore; compute() reads it
 * into a plain Model, and apply() writes that model into the widgets, blocking signals where a
 * widget would otherwise write back. User actions mostly change the store and reach the screen
 * through the next render. apply() ends in playSelected(), which compares the selected key with
 * m_playedKey so that only a new selection starts the video. Resizing picks one of three layouts:
 * the editor beside the video, the editor sharing the results column, or the results above the
 * video. Hiding or destroying the screen goes through leave(), which stops the video and sends a
 * pending save.
 */
#include "video/review/ui/VideoReviewScreen.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "base/async/TaskKeeper.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCMenuButton.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSidewaysStrip.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "scouting/services/ScoutRequests.h"
#include "store/AppStore.h"
#include "video/VideoDurationText.h"
#include "video/review/ui/ReviewResultRow.h"
#include "video/review/ui/ReviewStepBuilder.h"
#include "video/review/ui/ReviewVideo.h"
#include "video/review/ui/VideoReviewStart.h"

#include <QBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <algorithm>
#include <limits>
#include <set>

namespace {

// Each list item carries its result's key under this role. Rows are matched to results by this
// key, not by their position.
constexpr int kReviewKeyRole = Qt::UserRole + 1;
// With these widths the limit below comes to 380 + 320 + 48 + 1 + 480 = 1229, so a screen of 1228
// already moves the editor into the results column.
constexpr int kResultsWidth = 380;
constexpr int kEditorWidth = 320;
// Narrower than the two side columns, their margins and a video of 480: the editor shares
// the results column's place, so the video keeps its width.
constexpr int kBesideWidth = kResultsWidth + kEditorWidth + 3 * 16 + 1 + 480;
constexpr int kSharedColumnWidth = 340;
const QString kReviewDot = QStringLiteral(" \u00b7 ");

// Takes the tasks that are started here without a handle of their own. As a static it outlives any
// single screen, so a task kept here must not count on its screen still being there after a wait;
// see addMatch().
TaskKeeper& reviewScreenTasks() {
    static TaskKeeper keeper;
    return keeper;
}

QString reviewCountPhrase(qsizetype count, const QString& one, const QString& many) {
    return counted(count, one, many);
}

QWidget* reviewScreenWaiting(const QString& text, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    auto* busy = new QProgressBar(page);
    // An equal minimum and maximum turn the bar into a busy indicator without a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(160);
    column->addStretch(1);
    column->addWidget(busy, 0, Qt::AlignHCenter);
    auto* label = new BCTextLabel(text, [] { return BC::Typography::callout(); }, BC::Colors::muted, page);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    column->addStretch(1);
    return page;
}

BCButton* reviewToolButton(const QString& objectName, const QString& symbol, const QString& title, QWidget* parent) {
    auto* button = new BCButton(title, symbol, BCButton::Variant::ghost, BCButton::Size::small, false, false, {}, parent);
    button->setObjectName(objectName);
    // Several of these buttons are switched to show only their icon, so the title is given as the
    // accessible name as well.
    button->setAccessibleName(title);
    return button;
}

} // namespace

// ---- Texts -----------------------------------------------------------------------------

QString VideoReviewScreen::resultTitle(const ReviewResult& result) {
    QString title = ReviewResultRow::title(result);
    if (result.score)
        title += kReviewDot + QString::number(result.score->us) + u':' + QString::number(result.score->them);
    return title;
}

QString VideoReviewScreen::resultSubtitle(const ReviewResult& result) {
    // The match title always comes first; the date and the start are left out when the result has
    // none, so no empty part stands between two dots.
    QStringList parts{result.matchTitle};
    if (result.matchDate)
        parts << dayMonthText(*result.matchDate);
    // The start is in milliseconds and the duration text takes seconds: 83000 becomes 83.0.
    // Dividing as a double keeps the fraction.
    if (const auto start = ReviewResultRow::startMs(result))
        parts << QStringLiteral("from ") + videoDurationText(double(*start) / 1000);
    return parts.join(kReviewDot);
}

QString VideoReviewScreen::subtitle(const VideoReview& review) {
    return QStringLiteral("Video Review") + kReviewDot +
           reviewCountPhrase(review.scoutIds.size(), QStringLiteral("match"), QStringLiteral("matches")) + kReviewDot +
           reviewCountPhrase(review.filters.size(), QStringLiteral("filter"), QStringLiteral("filters"));
}

VideoReviewScreen::Model VideoReviewScreen::compute(const VideoReviewStore& store, const std::optional<QString>& addError) {
    // Only reads the store and touches no widget; everything visible is changed in apply().
    Model model;
    const std::optional<VideoReview> review = store.review();
    const std::optional<QString> loadError = store.loadError();
    model.title = review ? review->title : QStringLiteral("Video Review");
    // A load error counts as failed only while there is no review to show. Once one is loaded the
    // phase is ready, whatever a later load reports.
    if (!review) {
        model.phase = loadError ? Model::Phase::failed : Model::Phase::loading;
        model.loadError = loadError.value_or(QString());
        return model;
    }
    model.phase = Model::Phase::ready;
    model.subtitle = subtitle(*review);
    const QList<ReviewMatch> matches = store.matches();
    const std::optional<ReviewFilter> filter = store.selectedFilter();
    for (const ReviewFilter& f : review->filters)
        model.filters.append({f.id, f.name, f.shows == ReviewFilter::Shows::touches, filter && filter->id == f.id,
                              store.visibleCount(f)});

    const auto unavailable = store.unavailable();
    // The set leaves each reason once, however many entries share it, and puts the notices in a
    // fixed, sorted order.
    const std::set<QString> reasons(unavailable.cbegin(), unavailable.cend());
    for (const QString& reason : reasons)
        model.notices << reason;
    if (addError)
        model.notices << *addError;
    if (const auto saveError = store.saveError())
        model.notices << QStringLiteral("Not saved yet: ") + *saveError;

    // Without a selected filter the list is empty, so the loop below never runs and may use filter
    // without testing it.
    const QList<ReviewResult> results = filter ? store.results(*filter) : QList<ReviewResult>{};
    const QString noun = filter && filter->shows == ReviewFilter::Shows::touches ? QStringLiteral("Touches")
                                                                                 : QStringLiteral("Rallies");
    qsizetype visible = 0;
    qsizetype pinned = 0;
    for (const ReviewResult& r : results) {
        // Hidden results stay in the rows with a flag; only the count leaves them out. Ten results
        // with two hidden and one pinned give "8 Rallies" and the summary "1 pinned · 2 hidden".
        Row row{r.key, filter->pinned.contains(r.key), filter->hidden.contains(r.key), std::nullopt};
        if (const auto note = filter->notes.find(r.key); note != filter->notes.end())
            row.note = note->second;
        visible += row.hidden ? 0 : 1;
        pinned += row.pinned ? 1 : 0;
        model.rows.append(row);
    }
    const qsizetype hidden = results.size() - visible;
    model.header = QString::number(visible) + u' ' + noun;
    QStringList summary;
    if (pinned > 0)
        summary << QString::number(pinned) + QStringLiteral(" pinned");
    if (hidden > 0)
        summary << QString::number(hidden) + QStringLiteral(" hidden");
    model.summary = summary.join(kReviewDot);
    model.saving = store.saving();
    // A row names its match only when the review has more than one.
    model.showsMatch = matches.size() > 1;
    // While the store is still loading, an empty list is not yet an answer, so the empty state
    // waits.
    if (results.isEmpty() && !store.loading())
        model.emptyTitle = QStringLiteral("No ") + noun.toLower() + QStringLiteral(" yet");

    // With no selection these fields keep their defaults, and applyDetail() hides the whole detail
    // by the missing key.
    if (const std::optional<ReviewResult> selected = store.selectedResult()) {
        model.selectedKey = selected->key;
        model.resultTitle = resultTitle(*selected);
        model.resultSubtitle = resultSubtitle(*selected);
        // Decides whether "Watch whole Rally" is shown: only a filter of touches offers it.
        model.wholeRally = filter && filter->shows == ReviewFilter::Shows::touches;
        model.pinned = filter && filter->pinned.contains(selected->key);
        model.hidden = filter && filter->hidden.contains(selected->key);
        if (filter)
            if (const auto note = filter->notes.find(selected->key); note != filter->notes.end())
                model.note = note->second;
    }
    model.matchesLabel = reviewCountPhrase(matches.size(), QStringLiteral("match"), QStringLiteral("matches"));
    return model;
}

// ---- Screen ----------------------------------------------------------------------------

VideoReviewScreen::VideoReviewScreen(AppStore& store, QString reviewID, QWidget* parent, PlaybackEngine* engine)
    : QWidget(parent), m_store(store),
      m_review(VideoReviewStore::make(std::move(reviewID), &store.api(),
                                      [shown = QPointer<AppStore>(&store)](std::exception_ptr error) {
                                          // The store of this review may be held by a running task
                                          // after the screen has gone, so the callback checks that
                                          // the AppStore still exists.
                                          if (shown)
                                              shown->handleSessionExpiry(error);
                                      })),
      m_video(new ReviewVideo(&store, this, engine)), m_tasks(new BCViewTasks(this)),
      m_render(this, [this] { return compute(*m_review, m_addError.value()); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("videoReview"));
    setWindowTitle(QStringLiteral("Video Review"));
    setProperty("navigationTitle", QStringLiteral("Video Review"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Toolbar: the matches menu and "Rename", while a review is loaded.
    m_toolbar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(16, 6, 16, 6);
    bar->addStretch(1);
    m_matches = new BCMenuButton(QString(), m_toolbar);
    m_matches->setObjectName(QStringLiteral("reviewMatches"));
    m_matches->setAutoRaise(true);
    m_matches->setToolTip(QStringLiteral("Matches this Video Review filters"));
    m_matches->setMenu(new QMenu(m_matches));
    // The menu is built empty and filled each time it is about to open, so it shows the matches as
    // they are at that moment.
    connect(m_matches->menu(), &QMenu::aboutToShow, this, [this] { matchesMenu(); });
    bar->addWidget(m_matches);
    m_rename = reviewToolButton(QStringLiteral("reviewRename"), QStringLiteral("pencil"), QStringLiteral("Rename"), m_toolbar);
    connect(m_rename, &QAbstractButton::clicked, this, &VideoReviewScreen::openRename);
    bar->addWidget(m_rename);
    outer->addWidget(m_toolbar);

    // One page each for loading, failed and ready; apply() chooses by the model's phase.
    m_phases = new QStackedWidget(this);
    outer->addWidget(m_phases, 1);
    m_loadingPage = reviewScreenWaiting(QStringLiteral("Loading Video Review…"), m_phases);
    m_phases->addWidget(m_loadingPage);
    m_failedPage = new QWidget(m_phases);
    auto* failedColumn = new QVBoxLayout(m_failedPage);
    auto* retryButton = new BCButton(QStringLiteral("Try again"), QString(), BCButton::Variant::secondary,
                                     BCButton::Size::medium, false, false, {}, m_failedPage);
    retryButton->setObjectName(QStringLiteral("reviewRetry"));
    connect(retryButton, &QAbstractButton::clicked, this, &VideoReviewScreen::retry);
    m_failed = new BCEmptyState(QStringLiteral("Video Review couldn’t load"), QString(),
                                QStringLiteral("exclamationmark.triangle"), retryButton, m_failedPage);
    m_failed->setObjectName(QStringLiteral("reviewFailed"));
    failedColumn->addStretch(1);
    failedColumn->addWidget(m_failed);
    failedColumn->addStretch(1);
    m_phases->addWidget(m_failedPage);

    m_ready = new QWidget(m_phases);
    auto* ready = new QVBoxLayout(m_ready);
    ready->setContentsMargins(0, 0, 0, 0);
    ready->setSpacing(0);
    // The filter bar.
    // Its chips scroll sideways in a strip where they are wider than the screen.
    auto* barScroll = new BCSidewaysStrip(m_ready);
    barScroll->setObjectName(QStringLiteral("reviewFilterStrip"));
    m_filterBar = new QWidget(barScroll);
    m_filterBar->setObjectName(QStringLiteral("reviewFilterBar"));
    m_filterBar->setMinimumHeight(44);
    m_filterRow = new QHBoxLayout(m_filterBar);
    // Room above and below the chips for a focused chip's ring.
    m_filterRow->setContentsMargins(12, 3, 12, 3);
    m_filterRow->setSpacing(2);
    m_newFilter = BCButton::iconOnly(QStringLiteral("plus"), QStringLiteral("New filter"), BCButton::Variant::ghost,
                                     BCButton::Size::small, m_filterBar);
    m_newFilter->setObjectName(QStringLiteral("reviewNewFilter"));
    m_newFilter->setToolTip(QStringLiteral("New Review Filter"));
    connect(m_newFilter, &QAbstractButton::clicked, this, [this] { m_review->addFilter(); });
    // The plus button and the stretch stay at the end of the row, since applyFilters() inserts
    // every card in front of them.
    m_filterRow->addWidget(m_newFilter);
    m_filterRow->addStretch(1);
    barScroll->setWidget(m_filterBar);
    ready->addWidget(barScroll);
    auto* divider = new QFrame(m_ready);
    divider->setFrameShape(QFrame::HLine);
    ready->addWidget(divider);

    m_notices = new QWidget(m_ready);
    m_notices->setObjectName(QStringLiteral("reviewNotices"));
    m_notices->setAutoFillBackground(true);
    QPalette noticePalette = m_notices->palette();
    noticePalette.setColor(QPalette::Window, BCKit::color(this, BC::Colors::warningSurface));
    m_notices->setPalette(noticePalette);
    m_noticeRows = new QVBoxLayout(m_notices);
    m_noticeRows->setContentsMargins(16, 8, 16, 8);
    m_noticeRows->setSpacing(4);
    ready->addWidget(m_notices);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    m_body = body;
    // A QBoxLayout and not a QHBoxLayout, because fitWidth() turns its direction when the results
    // go above the video.
    auto* columns = new QBoxLayout(QBoxLayout::LeftToRight);
    m_columns = columns;
    columns->setContentsMargins(16, 16, 16, 16);
    columns->setSpacing(16);
    // Results column.
    auto* resultsColumn = new QWidget(m_ready);
    resultsColumn->setFixedWidth(kResultsWidth);
    m_resultsColumn = resultsColumn;
    // The height of this column limits the height of the video, so eventFilter() fits the video
    // again when the column is resized.
    resultsColumn->installEventFilter(this);
    auto* side = new QVBoxLayout(resultsColumn);
    side->setContentsMargins(12, 12, 12, 12);
    side->setSpacing(8);
    // In a narrow window the column shows the results or the filter's editor.
    m_sideSwitch = BCSegmentedControl::create<int>(
        QStringLiteral("Show"), {0, 1}, 0,
        [](const int& page) { return page == 0 ? QStringLiteral("Results") : QStringLiteral("Filter"); }, resultsColumn);
    m_sideSwitch->setObjectName(QStringLiteral("reviewSidePane"));
    // Stays hidden until fitNarrow() finds the window narrow.
    m_sideSwitch->hide();
    side->addWidget(m_sideSwitch);
    m_sidePages = new QStackedWidget(resultsColumn);
    connect(m_sideSwitch, &BCSegmentedControl::selectionChanged, m_sidePages,
            [this](const QVariant& page) { m_sidePages->setCurrentIndex(page.toInt()); });
    side->addWidget(m_sidePages, 1);
    auto* resultsPage = new QWidget(m_sidePages);
    auto* results = new QVBoxLayout(resultsPage);
    results->setContentsMargins(0, 0, 0, 0);
    results->setSpacing(8);
    // The results must be added first and the editor page second: the switch's values 0 and 1 are
    // used directly as page indices.
    m_sidePages->addWidget(resultsPage);
    m_editorPage = new QWidget(m_sidePages);
    auto* editorPage = new QVBoxLayout(m_editorPage);
    editorPage->setContentsMargins(0, 0, 0, 0);
    m_sidePages->addWidget(m_editorPage);
    auto* header = new QHBoxLayout;
    m_count = new BCTextLabel(QString(), [] { return BC::Typography::headline(); }, BC::Colors::ink, resultsColumn);
    m_count->setObjectName(QStringLiteral("reviewResultsCount"));
    header->addWidget(m_count);
    m_summary = new BCTextLabel(QString(), [] { return BC::Typography::caption(); }, BC::Colors::muted, resultsColumn);
    m_summary->setObjectName(QStringLiteral("reviewResultsSummary"));
    header->addWidget(m_summary);
    header->addStretch(1);
    m_savingIndicator = new QProgressBar(resultsColumn);
    m_savingIndicator->setObjectName(QStringLiteral("reviewSaving"));
    m_savingIndicator->setRange(0, 0);
    m_savingIndicator->setTextVisible(false);
    m_savingIndicator->setFixedWidth(40);
    header->addWidget(m_savingIndicator);
    results->addLayout(header);
    // applyResults() finds this stack again as the parent of m_results, so the list has to remain
    // a direct page of it.
    auto* listStack = new QStackedWidget(resultsColumn);
    m_results = new QListWidget(listStack);
    m_results->setObjectName(QStringLiteral("reviewResults"));
    m_results->setAccessibleName(QStringLiteral("Results"));
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setFrameShape(QFrame::NoFrame);
    BCKit::useSoftSelection(m_results); // the rows' own text colours read on it
    connect(m_results, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = m_results->selectedItems();
        const std::optional<QString> key =
            chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen.first()->data(kReviewKeyRole).toString());
        const std::optional<ReviewResult> shown = m_review->selectedResult();
        // Only a key that differs from the store's selection is passed on. An empty selection is
        // ignored, so a list that loses its selection does not clear the one in the store.
        if (key && (!shown || shown->key != *key))
            m_review->setSelectedResultKey(key);
    });
    const auto resultAt = [this](const QModelIndex& index) -> std::optional<ReviewResult> {
        // Looked up by key at the moment of use, since the results may have changed after the row
        // was made. If the key is gone there is no menu and nothing plays.
        const QString key = index.data(kReviewKeyRole).toString();
        for (const ReviewResult& r : m_review->selectedResults())
            if (r.key == key)
                return r;
        return std::nullopt;
    };
    // Return on a result plays its moment, as choosing it does.
    BCRowMenuBinder::install(
        m_results,
        [this, resultAt](const QModelIndex& index, QWidget*) -> QMenu* {
            const std::optional<ReviewResult> result = resultAt(index);
            return result ? resultContextMenu(*result) : nullptr;
        },
        [this, resultAt](const QModelIndex& index) {
            if (const std::optional<ReviewResult> result = resultAt(index))
                playResult(*result);
        });
    // A row is as tall as its widget asks; its widget's texts follow a change of text size,
    // and the rows are measured again once they have.
    BCKit::onTypeSizeChanged(m_results, [this, list = m_results] {
        // The list is the context object of the queued call, so the call is dropped if the list is
        // destroyed first.
        QMetaObject::invokeMethod(list, [this, list] {
            for (int i = 0; i < list->count(); ++i)
                if (QWidget* row = list->itemWidget(list->item(i))) {
                    // The chips' forms are placed by hand, outside the row's layout: every
                    // layout in the row measures again.
                    for (QLayout* layout : row->findChildren<QLayout*>())
                        layout->invalidate();
                }
            fitResultRows();
        }, Qt::QueuedConnection);
    });
    // The rows take the list's width (their chains go short where the whole rally does not
    // fit): a row as wide as its whole rally scrolled the list sideways.
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A change of the viewport's width, seen in eventFilter(), measures the rows again.
    m_results->viewport()->installEventFilter(this);
    listStack->addWidget(m_results);
    m_empty = new BCEmptyState(QString(), QStringLiteral("Nothing in these matches fits this filter. Loosen a step or "
                                                         "the Rally outcome."),
                               QStringLiteral("line.3.horizontal.decrease.circle"), nullptr, listStack);
    m_empty->setObjectName(QStringLiteral("reviewResultsEmpty"));
    listStack->addWidget(m_empty);
    results->addWidget(listStack, 1);
    columns->addWidget(resultsColumn);

    // Detail column.
    auto* detail = new QVBoxLayout;
    detail->setSpacing(10);
    m_surface = new ReviewVideoSurface(*m_video, m_ready);
    // The video's height follows its width, so each resize of the surface leads to fitVideo().
    m_surface->installEventFilter(this);
    detail->addWidget(m_surface);
    m_detailHeader = new QWidget(m_ready);
    // The titles, then the commands; in a narrow window the commands go under the titles.
    m_detailRow = new QBoxLayout(QBoxLayout::LeftToRight, m_detailHeader);
    m_detailRow->setContentsMargins(0, 0, 0, 0);
    m_detailRow->setSpacing(10);
    // The commands: "Watch whole Rally", then the tools; under the results (a narrow page) the
    // tools take a line of their own under it.
    auto* detailRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_commandRow = detailRow;
    detailRow->setSpacing(10);
    auto* tools = new QHBoxLayout;
    m_toolsRow = tools;
    tools->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_resultTitle = new BCTextLabel(QString(), [] { return BC::Typography::headline(); }, BC::Colors::ink, m_detailHeader);
    m_resultTitle->setObjectName(QStringLiteral("reviewResultTitle"));
    m_resultTitle->setTextFormat(Qt::PlainText);
    titles->addWidget(m_resultTitle);
    m_resultSubtitle = new BCTextLabel(QString(), [] { return BC::Typography::caption(); }, BC::Colors::muted, m_detailHeader);
    m_resultSubtitle->setObjectName(QStringLiteral("reviewResultSubtitle"));
    m_resultSubtitle->setTextFormat(Qt::PlainText);
    titles->addWidget(m_resultSubtitle);
    m_detailRow->addLayout(titles, 1);
    m_detailRow->addLayout(detailRow);
    m_wholeRally = new BCButton(QStringLiteral("Watch whole Rally"), QStringLiteral("arrow.left.and.right.circle"),
                                BCButton::Variant::secondary, BCButton::Size::small, false, false, {}, m_detailHeader);
    m_wholeRally->setObjectName(QStringLiteral("reviewWholeRally"));
    connect(m_wholeRally, &QAbstractButton::clicked, this, [this] {
        if (const auto selected = m_review->selectedResult()) {
            const ReviewResult result = *selected;
            // Goes straight to the video and leaves m_playedKey alone. The next render still finds
            // the selected key there and does not start the ordinary playback over the whole
            // rally.
            reviewScreenTasks().keep(m_video->play(result, true));
        }
    });
    detailRow->addWidget(m_wholeRally, 0, Qt::AlignLeft);
    detailRow->addLayout(tools);
    m_pin = reviewToolButton(QStringLiteral("reviewPin"), QStringLiteral("pin"), QStringLiteral("Pin"), m_detailHeader);
    m_pin->setToolTip(QStringLiteral("Pin to the top"));
    m_pin->setIconOnly(true);
    connect(m_pin, &QAbstractButton::clicked, this, [this] {
        // The result is read when the button is clicked, so the button always acts on the current
        // selection. The same holds for hiding.
        if (const auto selected = m_review->selectedResult())
            m_review->togglePin(*selected);
    });
    tools->addWidget(m_pin);
    m_hide = reviewToolButton(QStringLiteral("reviewHide"), QStringLiteral("eye.slash"), QStringLiteral("Hide"), m_detailHeader);
    m_hide->setToolTip(QStringLiteral("Hide from this filter"));
    m_hide->setIconOnly(true);
    connect(m_hide, &QAbstractButton::clicked, this, [this] {
        if (const auto selected = m_review->selectedResult())
            m_review->toggleHidden(*selected);
    });
    tools->addWidget(m_hide);
    m_previous = reviewToolButton(QStringLiteral("reviewPrevious"), QStringLiteral("chevron.up"), QStringLiteral("Previous"),
                                  m_detailHeader);
    m_previous->setIconOnly(true);
    m_previous->setToolTip(m_previous->title());
    // A shortcut does not fire while its button is hidden, so this one and the next work only
    // while a result is selected and the detail header shows.
    m_previous->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    connect(m_previous, &QAbstractButton::clicked, this, [this] { m_review->moveSelection(-1); });
    tools->addWidget(m_previous);
    m_next = reviewToolButton(QStringLiteral("reviewNext"), QStringLiteral("chevron.down"), QStringLiteral("Next"),
                              m_detailHeader);
    m_next->setIconOnly(true);
    m_next->setToolTip(m_next->title());
    m_next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    connect(m_next, &QAbstractButton::clicked, this, [this] { m_review->moveSelection(+1); });
    tools->addWidget(m_next);
    detail->addWidget(m_detailHeader);
    m_note = new QPlainTextEdit(m_ready);
    m_note->setObjectName(QStringLiteral("reviewNote"));
    m_note->setAccessibleName(QStringLiteral("Note"));
    m_note->setPlaceholderText(QStringLiteral("Add a note for the team…"));
    // Three lines of its text at the text size in effect, switched while it shows too.
    const auto noteHeight = [this] { m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 3 + 18); };
    noteHeight();
    // Once the field has taken the new size's font.
    BCKit::onTypeSizeChanged(m_note, [this, noteHeight] { QMetaObject::invokeMethod(m_note, noteHeight, Qt::QueuedConnection); });
    // Runs on every edit. The text goes to the store first and is then read back, so the store
    // alone decides what a note may hold and this field needs no rules of its own.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        const std::optional<ReviewResult> selected = m_review->selectedResult();
        if (!selected)
            return;
        const QString text = m_note->toPlainText();
        m_review->setNote(text, *selected);
        // The field shows what the store keeps: at most 500 characters, nothing for blanks.
        const std::optional<ReviewFilter> filter = m_review->selectedFilter();
        // Stays empty when the store kept no note for this result, which clears the field if there
        // was text in it.
        QString kept;
        if (filter)
            if (const auto note = filter->notes.find(selected->key); note != filter->notes.end())
                kept = note->second;
        if (kept != text) {
            // Without the blocker setPlainText() would emit textChanged and run this handler
            // again.
            const QSignalBlocker blocker(m_note);
            // setPlainText() puts the cursor back at the start, so its place is remembered, cut to
            // the kept length. After the 501st character the cursor is at 501 and the kept text
            // has 500, so it goes to 500.
            const int position = std::min<int>(m_note->textCursor().position(), int(kept.size()));
            m_note->setPlainText(kept);
            QTextCursor cursor = m_note->textCursor();
            cursor.setPosition(position);
            m_note->setTextCursor(cursor);
        }
    });
    detail->addWidget(m_note);
    // The surface and the note have fixed heights; the stretch takes up what remains, so they stay
    // at the top.
    detail->addStretch(1);
    columns->addLayout(detail, 1);
    body->addLayout(columns, 1);
    auto* editorDivider = new QFrame(m_ready);
    editorDivider->setFrameShape(QFrame::VLine);
    body->addWidget(editorDivider);
    m_editorDivider = editorDivider;
    // Editor column.
    auto* editorScroll = new QScrollArea(m_ready);
    editorScroll->setObjectName(QStringLiteral("reviewEditor"));
    editorScroll->setFixedWidth(kEditorWidth);
    m_editorColumn = editorScroll;
    editorScroll->setWidgetResizable(true);
    editorScroll->setFrameShape(QFrame::NoFrame);
    auto* editorHost = new QWidget(editorScroll);
    auto* editorColumn = new QVBoxLayout(editorHost);
    editorColumn->setContentsMargins(16, 16, 16, 16);
    m_builder = new ReviewStepBuilder(editorHost);
    // An edit goes to the store, and the next render hands the stored filter back to the builder.
    connect(m_builder, &ReviewStepBuilder::filterChanged, this,
            [this](const ReviewFilter& filter) { m_review->updateFilter(filter); });
    editorColumn->addWidget(m_builder);
    editorScroll->setWidget(editorHost);
    body->addWidget(editorScroll);
    ready->addLayout(body, 1);
    m_phases->addWidget(m_ready);

    // The task holds the store itself and not the screen, so loading does not depend on the
    // screen's lifetime.
    const std::shared_ptr<VideoReviewStore> review = m_review;
    m_tasks->task(QStringLiteral("load"), [review](CancellationToken) -> QCoro::Task<void> { co_await review->load(); });
    // The window's Refresh: the review again; the store keeps the steps edited meanwhile.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
}

void VideoReviewScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every resize is checked here; the two fit steps inside act only when the layout's form
    // changes.
    fitWidth();
}

bool VideoReviewScreen::eventFilter(QObject* watched, QEvent* event) {
    // fitVideo() resizes the surface and so leads back here. That ends at once, because it sets no
    // height the surface already has.
    if (event->type() == QEvent::Resize && (watched == m_surface || watched == m_resultsColumn))
        fitVideo();
    // Only a new width matters to the rows. fitResultRows() may itself change the list's height,
    // and reacting to that as well would measure every row again for nothing.
    if (event->type() == QEvent::Resize && watched == m_results->viewport() &&
        static_cast<QResizeEvent*>(event)->size().width() != static_cast<QResizeEvent*>(event)->oldSize().width())
        fitResultRows();
    // The event is only watched, so it goes on to the widget as usual.
    return QWidget::eventFilter(watched, event);
}

// The video as high as its width asks (16:9), as far as the column's height leaves room
// beside the rally's titles and note.
void VideoReviewScreen::fitVideo() {
    // Under the results, the video takes the height its width asks: the page scrolls down.
    const int room = m_stacked ? std::numeric_limits<int>::max()
                               : m_resultsColumn->height() - m_detailHeader->sizeHint().height() - m_note->height() - 2 * 10;
    // The 2 * 10 in the room is the spacing around the header. A column of 600 with a header of 60
    // and a note of 66 leaves 454, so a video 800 wide gets its 450. A column of 500 leaves 354,
    // and the video is held to that. It never goes below 160, even where the room is smaller.
    const int height = std::max(160, std::min(m_surface->heightForWidth(m_surface->width()), room));
    // The minimum is compared too, because a surface that merely happens to have this height is
    // not yet fixed to it.
    if (m_surface->height() != height || m_surface->minimumHeight() != height)
        m_surface->setFixedHeight(height);
}

bool VideoReviewScreen::editorShared() const {
    // Before the first resize m_narrow has no value, which counts as not shared.
    return m_narrow.value_or(false);
}

void VideoReviewScreen::fitWidth() {
    const bool narrow = width() < kBesideWidth;
    // An empty m_narrow differs from both true and false, so the first resize always runs
    // fitNarrow() and sets up one of the two forms.
    if (m_narrow != narrow)
        fitNarrow(narrow);
    // Narrower than the shared column beside the rally's commands (a large text size in a
    // small window): the results go above the video, each as wide as the screen. Side by side
    // they ask that width, so a screen held at exactly it stacks too.
    // The commands' width on one line, as they stand beside the results (in either mode, so the
    // choice does not change what it is made on).
    const int commands = m_wholeRally->minimumSizeHint().width() + m_commandRow->spacing() +
                         m_toolsRow->minimumSize().width();
    // The 3 * 16 is the two outer margins and the spacing between the columns. With commands 300
    // wide and a header that needs 250, the limit is 340 + 48 + 300 = 688: a screen of 688 stacks,
    // one of 689 does not.
    const int besideDetail = kSharedColumnWidth + 3 * 16 + std::max(commands, m_detailHeader->minimumSizeHint().width());
    const bool stacked = narrow && width() <= besideDetail;
    // If the form stays the same, the widths fitNarrow() may just have set are already right.
    if (stacked == m_stacked)
        return;
    m_stacked = stacked;
    m_columns->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_commandRow->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (stacked) {
        // A fixed width sets both the minimum and the maximum, so both have to be released before
        // the column can fill the screen.
        m_resultsColumn->setMinimumWidth(0);
        m_resultsColumn->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        // When a stacked screen becomes wide in one step, this puts back the wide column;
        // otherwise it is the shared width.
        m_resultsColumn->setFixedWidth(narrow ? kSharedColumnWidth : kResultsWidth);
    }
    // The list changes between showing all its rows and scrolling, and the video's room changes
    // with it, so both are fitted after the direction is set.
    fitResults();
    fitVideo();
}

// Over the video the page scrolls down: the results then show all their rows, as tall as they
// are, where a list scrolling inside the scrolling page asked two bars for one row. Beside the
// video they fill the column and scroll on their own.
void VideoReviewScreen::fitResults() {
    if (!m_stacked) {
        // Takes back the fixed height a stacked layout had set, so that the list can fill the
        // column again.
        m_results->setMinimumHeight(0);
        m_results->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // The frame counts at the top and the bottom. The rows' heights come from the size hints that
    // fitResultRows() stores in the items, so that has to run first.
    int height = 2 * m_results->frameWidth();
    for (int row = 0; row < m_results->count(); ++row)
        height += m_results->item(row)->sizeHint().height();
    // Both limits are compared, since together they make up the fixed height; an unchanged one
    // starts no new layout.
    if (m_results->minimumHeight() != height || m_results->maximumHeight() != height)
        m_results->setFixedHeight(height);
}

// Each row as wide as the list shows and as tall as it is at that width (its note wraps).
void VideoReviewScreen::fitResultRows() {
    const int width = m_results->viewport()->width();
    bool changed = false;
    for (int i = 0; i < m_results->count(); ++i) {
        QListWidgetItem* item = m_results->item(i);
        QWidget* row = m_results->itemWidget(item);
        if (!row)
            continue;
        // A row is never made narrower than its contents allow: with a viewport of 316 and a
        // minimum of 340 it gets 340. The height is then asked for at that same width, because a
        // wrapped note needs more lines in a narrower row.
        const int rowWidth = std::max(width, row->minimumSizeHint().width());
        const QSize size(rowWidth, row->hasHeightForWidth() ? row->heightForWidth(rowWidth) : row->sizeHint().height());
        if (item->sizeHint() != size) {
            item->setSizeHint(size);
            changed = true;
        }
    }
    // New size hints take effect with a new layout of the items, which is left out when every row
    // kept its size.
    if (changed)
        m_results->doItemsLayout();
    // Called even when no row changed. A list that has just been emptied has no row to report a
    // change, but in the stacked form its fixed height still has to shrink.
    fitResults();
}

void VideoReviewScreen::fitNarrow(bool narrow) {
    m_narrow = narrow;
    if (narrow) {
        m_resultsColumn->setFixedWidth(kSharedColumnWidth);
        // Releases the fixed width so that the editor can fill the shared column.
        m_editorColumn->setMinimumWidth(0);
        m_editorColumn->setMaximumWidth(QWIDGETSIZE_MAX);
        // Adding the editor to the other layout also moves it under that page's widget; the same
        // scroll area is used in both places, so its contents and state are kept.
        m_editorPage->layout()->addWidget(m_editorColumn);
        m_detailRow->setDirection(QBoxLayout::TopToBottom);
    } else {
        m_resultsColumn->setFixedWidth(kResultsWidth);
        m_editorColumn->setFixedWidth(kEditorWidth);
        // Appended behind the columns and the divider, which puts the editor back on the right.
        m_body->addWidget(m_editorColumn);
        // The switch is hidden in a wide window, so nobody could leave the editor's page, which no
        // longer holds the editor. The results page is therefore chosen here.
        m_sideSwitch->setSelection(0);
        m_sidePages->setCurrentIndex(0);
        m_detailRow->setDirection(QBoxLayout::LeftToRight);
    }
    // A widget is hidden when it gets a new parent, so it has to be shown again.
    m_editorColumn->show();
    m_editorDivider->setVisible(!narrow);
    m_sideSwitch->setVisible(narrow);
}

VideoReviewScreen::~VideoReviewScreen() {
    // The body runs before Qt deletes the child objects, so leave() can still use the video.
    m_playing.cancel();
    leave();
}

QWidget* VideoReviewScreen::phasePage() const {
    return m_phases->currentWidget();
}

BCButton* VideoReviewScreen::filterButton(const QString& filterID) const {
    // Cards are reused by position, so a card's filter is known from its property and not from the
    // pointer. A returned card may stand for another filter after the next render.
    for (BCButton* button : m_filterButtons)
        if (button->property("filterID").toString() == filterID)
            return button;
    return nullptr;
}

void VideoReviewScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
}

void VideoReviewScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example when the window is minimised,
    // and playback goes on. Only a hide made by the program counts as leaving.
    if (!event->spontaneous())
        leave();
}

// Leaving: the video stops and a pending edit is sent now; the running save holds the store.
void VideoReviewScreen::leave() {
    m_video->stop();
    // Forgetting the key lets the next render start the same result again, which playSelected()
    // would otherwise take for already played.
    m_playedKey.reset();
    m_review->flushPendingSave();
}

void VideoReviewScreen::retry() {
    reviewScreenTasks().keep(m_review->load());
}

// ---- Apply -----------------------------------------------------------------------------

void VideoReviewScreen::apply(const Model& model) {
    // The titles are set in every phase; the ready page is filled only when there is a review, and
    // keeps its former contents during the other two.
    setProperty("navigationTitle", model.title);
    setProperty("navigationSubtitle", model.subtitle);
    setWindowTitle(model.title);
    m_toolbar->setVisible(model.phase == Model::Phase::ready);
    if (model.phase == Model::Phase::loading) {
        m_phases->setCurrentWidget(m_loadingPage);
        return;
    }
    if (model.phase == Model::Phase::failed) {
        if (m_failed->messageLabel())
            m_failed->messageLabel()->setText(model.loadError);
        m_phases->setCurrentWidget(m_failedPage);
        return;
    }
    m_phases->setCurrentWidget(m_ready);
    m_matches->setText(model.matchesLabel);
    applyFilters(model);
    applyNotices(model);
    applyResults(model);
    applyDetail(model);
    const std::optional<ReviewFilter> filter = m_review->selectedFilter();
    // With no filter selected the builder gets a new, empty-handed filter to show and is disabled
    // below, so it cannot be edited through the builder's controls.
    m_builder->setFilter(filter.value_or(ReviewFilter::make(QStringLiteral("New filter"))), m_review->players(),
                         m_review->playerNumbers());
    m_builder->setEnabled(filter.has_value());
    // Runs on each render of a loaded review, and starts something only when the selected key has
    // changed.
    playSelected(model.selectedKey);
}

void VideoReviewScreen::applyFilters(const Model& model) {
    // One card per filter, kept by position; labels and states follow the model.
    while (m_filterButtons.size() > model.filters.size())
        delete m_filterButtons.takeLast();
    while (m_filterButtons.size() < model.filters.size()) {
        auto* card = new BCButton(QString(), QString(), BCButton::Variant::ghost, BCButton::Size::small, false, false, {},
                                  m_filterBar);
        card->setCheckable(true);
        connect(card, &QAbstractButton::clicked, this, [this, card] {
            // The id is read when the card is clicked and not when it is made, since the card may
            // stand for another filter by then.
            m_review->setSelectedFilterID(card->property("filterID").toString());
            // The selected result belonged to the former filter, so it is dropped along with it.
            m_review->setSelectedResultKey(std::nullopt);
        });
        BCRowMenuBinder::install(
            card,
            [this, card](QWidget*) -> QMenu* {
                const auto review = m_review->review();
                if (!review)
                    return nullptr;
                // The filter is looked up in the current review for the same reason, so the menu
                // works on its present contents. If it has been deleted meanwhile, no menu opens.
                for (const ReviewFilter& f : review->filters)
                    if (f.id == card->property("filterID").toString())
                        return filterContextMenu(f);
                return nullptr;
            });
        // The list's size is the index behind the last card: with two cards the third goes to
        // index 2 and pushes the plus button to 3.
        m_filterRow->insertWidget(m_filterButtons.size(), card);
        m_filterButtons.append(card);
    }
    for (qsizetype i = 0; i < model.filters.size(); ++i) {
        const FilterCard& f = model.filters.at(i);
        BCButton* card = m_filterButtons.at(i);
        card->setObjectName(QStringLiteral("reviewFilter-") + f.id);
        card->setProperty("filterID", f.id);
        card->setTitle(f.name + QStringLiteral("  ") + QString::number(f.count));
        card->setSystemImage(f.touches ? QStringLiteral("hand.point.up.left") : QStringLiteral("arrow.left.and.right"));
        card->setChecked(f.selected);
        BCKit::setSelected(card, f.selected);
        card->setAccessibleName(f.name + QStringLiteral(", ") + QString::number(f.count) + u' ' +
                                (f.touches ? QStringLiteral("Touches") : QStringLiteral("Rallies")));
    }
}

void VideoReviewScreen::applyNotices(const Model& model) {
    // The rows are made anew on each render. Deleting a layout item does not delete the widget it
    // holds, so each is deleted on its own, and takeAt() returns null when the layout is empty.
    while (QLayoutItem* item = m_noticeRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& text : model.notices) {
        auto* row = new QWidget(m_notices);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new BCSymbolLabel(QStringLiteral("exclamationmark.triangle"), [] { return BC::Typography::callout(); },
                                          BC::Colors::warning, row));
        auto* label = new BCTextLabel(text, [] { return BC::Typography::callout(); }, BC::Colors::warning, row);
        label->setObjectName(QStringLiteral("reviewNotice"));
        label->setTextFormat(Qt::PlainText);
        line->addWidget(label, 1);
        m_noticeRows->addWidget(row);
    }
    m_notices->setVisible(!model.notices.isEmpty());
}

void VideoReviewScreen::applyResults(const Model& model) {
    m_count->setText(model.header);
    m_summary->setText(model.summary);
    m_summary->setVisible(!model.summary.isEmpty());
    m_savingIndicator->setVisible(model.saving);
    auto* listStack = qobject_cast<QStackedWidget*>(m_results->parentWidget());
    if (model.emptyTitle) {
        m_empty->titleLabel()->setText(*model.emptyTitle);
        listStack->setCurrentWidget(m_empty);
    } else {
        listStack->setCurrentWidget(m_results);
    }
    // The rows are rebuilt only when they differ from those shown. A mere change of selection
    // keeps the row widgets and the scroll position and only runs the loop at the end.
    if (model.rows != m_shownRows || model.showsMatch != m_showsMatch) {
        const QList<ReviewResult> results = m_review->selectedResults();
        // Clearing and filling the list could change its selection, and the handler would then act
        // on a list that is only half built.
        const QSignalBlocker blocker(m_results);
        m_results->clear();
        // The results are read from the store again here while the rows come from the model, so
        // the loop stops at the end of the shorter list.
        for (qsizetype i = 0; i < model.rows.size() && i < results.size(); ++i) {
            const Row& row = model.rows.at(i);
            auto* item = new QListWidgetItem(m_results);
            item->setData(kReviewKeyRole, row.key);
            auto* widget = new ReviewResultRow(results.at(i), row.pinned, row.hidden, row.note, model.showsMatch);
            widget->setObjectName(QStringLiteral("reviewResult-") + row.key);
            widget->setContentsMargins(8, 0, 8, 0);
            m_results->setItemWidget(item, widget);
        }
        m_shownRows = model.rows;
        m_showsMatch = model.showsMatch;
        // New items have no size of their own yet; this measures their widgets and gives them one.
        fitResultRows();
    }
    // The selection is copied from the model to the list here. Unblocked, it would be reported
    // back as if the user had chosen it.
    const QSignalBlocker blocker(m_results);
    for (int i = 0; i < m_results->count(); ++i) {
        QListWidgetItem* item = m_results->item(i);
        const bool chosen = model.selectedKey && item->data(kReviewKeyRole).toString() == *model.selectedKey;
        item->setSelected(chosen);
        // Keeps the selection in view when it was moved by the previous and next buttons and not
        // by a click in the list.
        if (chosen)
            m_results->scrollToItem(item);
    }
}

void VideoReviewScreen::applyDetail(const Model& model) {
    const bool shown = model.selectedKey.has_value();
    m_detailHeader->setVisible(shown);
    m_note->setVisible(shown);
    // The former texts stay in the hidden widgets; they are set again before the detail is next
    // filled for a result.
    if (!shown)
        return;
    m_resultTitle->setText(model.resultTitle);
    m_resultSubtitle->setText(model.resultSubtitle);
    m_wholeRally->setVisible(model.wholeRally);
    // The title names what the next click does, so a pinned result offers "Unpin". The accessible
    // name is copied each time, as the button shows only its icon.
    m_pin->setTitle(model.pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"));
    m_pin->setAccessibleName(m_pin->title());
    m_pin->setSystemImage(model.pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    m_hide->setTitle(model.hidden ? QStringLiteral("Show") : QStringLiteral("Hide"));
    m_hide->setAccessibleName(m_hide->title());
    m_hide->setSystemImage(model.hidden ? QStringLiteral("eye") : QStringLiteral("eye.slash"));
    // While the user types, the store's note and the field already agree and the field is left
    // alone. Setting the text regardless would send the cursor to the start and lose the undo
    // history at every key.
    if (m_note->toPlainText() != model.note) {
        const QSignalBlocker blocker(m_note);
        m_note->setPlainText(model.note);
    }
}

// A new selected result plays from three seconds before its touch; the newest request wins.
void VideoReviewScreen::playSelected(const std::optional<QString>& key) {
    // Renders also come from edits, notes and saving; the unchanged key keeps them from starting
    // the video over.
    if (key == m_playedKey)
        return;
    // An empty key is recorded too, so a result that is deselected and then chosen again plays
    // again.
    m_playedKey = key;
    if (!key)
        return;
    const std::optional<ReviewResult> selected = m_review->selectedResult();
    if (!selected)
        return;
    // The result is copied, as the store's results may change while the video is being prepared.
    const ReviewResult result = *selected;
    ReviewVideo* video = m_video;
    m_playing = TaskHandle([video, result](CancellationToken) { return video->play(result, false); });
}

// ---- Commands --------------------------------------------------------------------------

void VideoReviewScreen::openRename() {
    const auto review = m_review->review();
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName(QStringLiteral("reviewRenameDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Rename Video Review"));
    dialog->setLabelText(QStringLiteral("Title"));
    dialog->setTextValue(review ? review->title : QString());
    dialog->setOkButtonText(QStringLiteral("Rename"));
    dialog->setCancelButtonText(QStringLiteral("Cancel"));
    const std::shared_ptr<VideoReviewStore> store = m_review;
    // The action holds the store itself, so it does not reach through the screen. It runs only
    // when the dialog is accepted.
    connect(dialog, &QInputDialog::textValueSelected, this, [store](const QString& title) { store->rename(title); });
    m_renameDialog = dialog;
    // open() returns at once and leaves the event loop running; the dialog deletes itself when it
    // is closed.
    dialog->open();
}

void VideoReviewScreen::askToDelete(const ReviewFilter& filter) {
    m_deletingFilter = filter;
    const std::shared_ptr<VideoReviewStore> store = m_review;
    QMessageBox* alert = BCAlert::make(
        this, QStringLiteral("Delete this filter?"), QStringLiteral("Its pins, hidden results and notes go with it."),
        {BCAlert::Button{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
         // The dialog closes (and forgets the pending filter) before the button's action runs.
         BCAlert::Button{QStringLiteral("Delete filter"), BCAlert::Role::destructive, [store, filter] {
                             store->deleteFilter(filter);
                         }}});
    alert->setObjectName(QStringLiteral("reviewDeleteFilter"));
    // Every way of closing the dialog ends here, so cancelling clears the pending filter as well.
    connect(alert, &QDialog::finished, this, [this] { m_deletingFilter = std::nullopt; });
    m_deleteAlert = alert;
    alert->open();
}

QMenu* VideoReviewScreen::filterContextMenu(const ReviewFilter& filter) {
    auto* menu = new QMenu(this);
    // The menu deletes itself when closed, so the caller must not keep the pointer. Its actions
    // carry their own copy of the filter.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* duplicate = menu->addAction(BCIcon::icon(QStringLiteral("plus.square.on.square"), 13, BC::Colors::ink),
                                         QStringLiteral("Duplicate"));
    connect(duplicate, &QAction::triggered, this, [this, filter] { m_review->duplicateFilter(filter); });
    QAction* remove = menu->addAction(BCIcon::icon(QStringLiteral("trash"), 13, BC::Colors::danger), QStringLiteral("Delete…"));
    connect(remove, &QAction::triggered, this, [this, filter] { askToDelete(filter); });
    return menu;
}

QMenu* VideoReviewScreen::resultContextMenu(const ReviewResult& result) {
    const std::optional<ReviewFilter> filter = m_review->selectedFilter();
    // Read when the menu is built, so the labels match the state at that moment. Without a
    // selected filter both count as off.
    const bool pinned = filter && filter->pinned.contains(result.key);
    const bool hidden = filter && filter->hidden.contains(result.key);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* pin = menu->addAction(BCIcon::icon(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"), 13, BC::Colors::ink),
                                   pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin to top"));
    connect(pin, &QAction::triggered, this, [this, result] { m_review->togglePin(result); });
    QAction* hide = menu->addAction(BCIcon::icon(hidden ? QStringLiteral("eye") : QStringLiteral("eye.slash"), 13, BC::Colors::ink),
                                    hidden ? QStringLiteral("Show") : QStringLiteral("Hide"));
    connect(hide, &QAction::triggered, this, [this, result] { m_review->toggleHidden(result); });
    QAction* whole = menu->addAction(BCIcon::icon(QStringLiteral("arrow.left.and.right.circle"), 13, BC::Colors::ink),
                                     QStringLiteral("Watch whole Rally"));
    connect(whole, &QAction::triggered, this, [this, result] { watchWholeRally(result); });
    return menu;
}

// A result chosen anew starts through the selection; the one chosen already plays again from
// three seconds before its touch.
void VideoReviewScreen::playResult(const ReviewResult& result) {
    // Remembered before the flush, because the flush may set m_playedKey through playSelected().
    // From a to b, the flush starts b and the function returns; from a to a, the flush starts
    // nothing and the playback below does.
    const std::optional<QString> before = m_playedKey;
    m_review->setSelectedResultKey(result.key);
    m_render.flush();
    // The second test covers a selection that did not take effect: the result then is not the one
    // shown and is not played.
    if (before != result.key || m_playedKey != result.key)
        return;
    ReviewVideo* video = m_video;
    m_playing = TaskHandle([video, result](CancellationToken) { return video->play(result, false); });
}

// Selects the result, lets its ordinary request start, then asks for the whole rally:
// the whole rally is the last request, so it is what plays.
void VideoReviewScreen::watchWholeRally(const ReviewResult& result) {
    m_review->setSelectedResultKey(result.key);
    // Renders now, so that the ordinary request comes first. Left to a later render, it would be
    // the newest one and replace the whole rally.
    m_render.flush();
    reviewScreenTasks().keep(m_video->play(result, true));
}

QMenu* VideoReviewScreen::matchesMenu() {
    QMenu* menu = m_matches->menu();
    menu->clear();
    const QList<ReviewMatch> matches = m_review->matches();
    menu->addSection(QStringLiteral("In this review"));
    for (const ReviewMatch& match : matches) {
        QAction* remove = menu->addAction(BCIcon::icon(QStringLiteral("minus.circle"), 13, BC::Colors::ink), match.title);
        remove->setObjectName(QStringLiteral("reviewMatchRemove-") + match.scoutID);
        // The last match cannot be taken out: with one match its entry is shown but disabled.
        remove->setEnabled(matches.size() >= 2);
        const QString scoutID = match.scoutID;
        connect(remove, &QAction::triggered, this, [this, scoutID] { m_review->removeScout(scoutID); });
    }
    QList<ScoutedMatch> addable;
    // Offers only scouted matches whose id is not yet the eventID of a match in the review. When
    // none is left, the section and its heading are omitted.
    for (const ScoutedMatch& scouted : m_review->scoutedMatches())
        if (std::none_of(matches.cbegin(), matches.cend(), [&](const ReviewMatch& m) { return m.eventID == scouted.id; }))
            addable.append(scouted);
    if (!addable.isEmpty()) {
        menu->addSection(QStringLiteral("Add a match"));
        for (const ScoutedMatch& scouted : addable) {
            QAction* add = menu->addAction(scouted.title);
            add->setObjectName(QStringLiteral("reviewMatchAdd-") + scouted.id);
            connect(add, &QAction::triggered, this, [this, scouted] { reviewScreenTasks().keep(addMatch(scouted)); });
        }
    }
    return menu;
}

QCoro::Task<void> VideoReviewScreen::addMatch(ScoutedMatch match) {
    // The screen may be destroyed while this waits, so after each wait members are reached only
    // through self. The store is held by its own pointer, and the match came in by value, so both
    // last as long as the coroutine.
    const QPointer<VideoReviewScreen> self(this);
    const std::shared_ptr<VideoReviewStore> store = m_review;
    AppStore* app = &m_store;
    // The error of an earlier attempt goes away as soon as a new one starts.
    m_addError = std::nullopt;
    std::optional<QString> chosen;
    std::optional<QString> failure;
    try {
        const QList<PlayerMatch::Scout> scouts = co_await ScoutRequests::matchScouts(&app->api(), match.id);
        // Only a scout made in the app can be filtered. With none, nothing is chosen and the text
        // below becomes the notice.
        if (const auto latest = VideoReviewStart::latestInAppScout(scouts))
            chosen = latest->id;
        else
            failure = match.title + QStringLiteral(" has only imported Match Scouts, so its Touches can’t be filtered here.");
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A cancelled request is not a failure: chosen and failure both stay empty, and the
        // coroutine ends without a notice.
        if (!isCancellation(error)) {
            if (self)
                self->m_store.handleSessionExpiry(error);
            failure = APIError::userMessage(error);
        }
    }
    if (failure) {
        if (self)
            self->m_addError = failure;
        co_return;
    }
    if (chosen)
        co_await store->addScout(*chosen);
}
