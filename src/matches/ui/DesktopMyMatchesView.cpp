/*
 * Lists the scouted matches and shows, beside the list, the chosen match's page or a notice in its
 * place. Three optional values, the matches, the error and the selection, hold the whole state:
 * detailState derives one of five cases from them and redraw carries that case over to the list,
 * the page and the stacked layout. Code that changes one of the three therefore has to call redraw
 * afterwards. The first load, the window's Refresh and the retry button share one static
 * coroutine, which reaches the view through a guarded pointer.
 */
#include "matches/ui/DesktopMyMatchesView.h"

#include "api/APIError.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "matches/ui/DesktopMatchList.h"
#include "matches/ui/MatchViewTasks.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

DesktopMyMatchesView::DesktopMyMatchesView(AppStore& store, MatchPage page, QWidget* parent)
    : QWidget(parent), m_store(store), m_pageBuilder(std::move(page)) {
    setObjectName(QStringLiteral("desktopMyMatches"));
    setWindowTitle(tr("My matches"));
    setProperty("navigationTitle", windowTitle());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_list = new DesktopMatchList(QStringLiteral("myMatch-"), 260, this);
    m_list->setObjectName(QStringLiteral("myMatchesList"));
    m_list->setListName(QStringLiteral("My matches"));
    row->addWidget(m_list);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);
    auto* side = new QWidget(this);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    auto* details = new QWidget(side);
    m_details = new QStackedLayout(details);
    auto* retryButton = new BCButton(tr("Try again"), QString(), BCButton::Variant::secondary, BCButton::Size::medium,
                                     false, false, [this] { retry(); });
    m_failed = new BCEmptyState(tr("Matches couldn’t load"), QString(), QStringLiteral("wifi.exclamationmark"),
                                retryButton);
    m_failed->setObjectName(QStringLiteral("myMatchesFailed"));
    // This label later receives an error message; as plain text, characters that look like markup
    // are shown literally.
    m_failed->messageLabel()->setTextFormat(Qt::PlainText);
    // The order of the addWidget calls fixes the indexes that redraw uses: failed 0, empty 1, page
    // 2, progress 3, no selection 4. A new state in between shifts the ones after it.
    m_details->addWidget(m_failed);
    m_empty = new BCEmptyState(tr("No scouted matches yet"),
                               tr("Once your coach scouts a match, your statistics and touches appear here."),
                               QStringLiteral("chart.xyaxis.line"));
    m_empty->setObjectName(QStringLiteral("myMatchesEmpty"));
    m_details->addWidget(m_empty);
    m_pageHost = new QWidget;
    auto* pageColumn = new QVBoxLayout(m_pageHost);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    m_details->addWidget(m_pageHost);
    auto* progressHost = new QWidget;
    auto* progressColumn = new QVBoxLayout(progressHost);
    progressColumn->addStretch(1);
    m_progress = new BCProgressBar(QString(), std::nullopt);
    progressColumn->addWidget(m_progress, 0, Qt::AlignCenter);
    progressColumn->addStretch(1);
    m_details->addWidget(progressHost);
    // A cleared selection says so: a progress indicator would never end.
    m_noSelection = new BCEmptyState(tr("No match selected"), tr("Choose a match to open its page."),
                                     QStringLiteral("chart.xyaxis.line"));
    m_noSelection->setObjectName(QStringLiteral("myMatchesNoSelection"));
    m_details->addWidget(m_noSelection);
    sideColumn->addWidget(m_list->giveWayBeside(details, divider, [details] { return desktopmatches::leastBeside(details); }));
    sideColumn->addWidget(details, 1);
    row->addWidget(side, 1);

    connect(m_list, &DesktopMatchList::selectionChanged, this,
            [this](const std::optional<QString>& id) { select(id); });

    QPointer<DesktopMyMatchesView> self(this);
    AppStore* s = &m_store;
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("load"), [self, s](CancellationToken) { return runLoad(self, s); });
    // The window's Refresh: the scouted matches again; a failure shows as the load's does.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("load")); });
    // With no matches, error or selection yet, this first pass ends on the progress indicator.
    redraw();
}

DesktopMyMatchesView::Detail DesktopMyMatchesView::detailState() const {
    // The order of the tests matters. An error counts only while there are no matches at all, so
    // after a failed Refresh the list and page loaded earlier stay in view.
    if (m_error && !m_matches)
        return Detail::failed;
    // Tested before the selection: with an empty list, a match selected earlier no longer brings
    // up its page.
    if (m_matches && m_matches->isEmpty())
        return Detail::empty;
    // Does not wait for the matches, so a match selected from outside opens its page while the
    // list is still loading.
    if (m_selection)
        return Detail::page;
    return m_matches ? Detail::noSelection : Detail::progress;
}

void DesktopMyMatchesView::select(const std::optional<QString>& id) {
    // Also ends the round trip if setSelection below makes the list report the same id back.
    if (id == m_selection)
        return;
    m_selection = id;
    m_list->setSelection(id);
    redraw();
}

void DesktopMyMatchesView::retry() {
    matchViewTasks().keep(runLoad(QPointer(this), &m_store));
}

QCoro::Task<void> DesktopMyMatchesView::runLoad(QPointer<DesktopMyMatchesView> self, AppStore* store) {
    if (self) {
        // Only the error is cleared. Without matches or a selection, the detail goes from the
        // failure back to the progress indicator; matches from an earlier load stay on screen
        // during the new one.
        self->m_error.reset();
        self->redraw();
    }
    QList<ScoutedMatch> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await store->loadScoutedMatches();
    } catch (...) {
        // The exception is stored and handled below, so that success and failure both pass the
        // check that the view still exists.
        failure = std::current_exception();
    }
    // "Try again" outlives the screen: a screen that is gone is left alone.
    if (!self)
        co_return;
    if (failure) {
        // A cancelled load is no failure to report: no error is set and the screen stays as it is.
        if (storesupport::isCancelled(failure))
            co_return;
        self->m_error = APIError::userMessage(failure);
    } else {
        self->m_matches = loaded;
        // The first match is chosen only when nothing is selected yet, so a reload does not move
        // the user to another match. The emptiness test is needed because first() requires at
        // least one element.
        if (!self->m_selection && !loaded.isEmpty())
            self->m_selection = loaded.first().id;
    }
    self->redraw();
}

void DesktopMyMatchesView::redraw() {
    DesktopMatchList::Content content;
    if (m_matches) {
        DesktopMatchList::Section section{tr("Scouted matches"), {}};
        for (const ScoutedMatch& match : *m_matches)
            section.rows.append(DesktopMatchList::Row{match.id, match.title,
                                                      desktopmatches::rowDate(match.date, "EEEdMMMy"), std::nullopt});
        content.sections.append(section);
    }
    m_list->setContent(content);
    // Set after the content, so that the selection is applied to the new rows.
    m_list->setSelection(m_selection);

    const Detail state = detailState();
    if (state == Detail::failed)
        m_failed->messageLabel()->setText(m_error.value_or(QString()));
    // Another match gets a fresh page with its own navigation.
    const std::optional<QString> pageID = state == Detail::page ? m_selection : std::nullopt;
    // Compared by id, because redraw also runs for reloads: while the same match stays shown, its
    // page and the navigation inside it are left alone.
    if (pageID != m_pageID) {
        m_pageID = pageID;
        // Deleting the widget also takes it out of the host's layout and clears the guarded
        // pointer, so without a successor m_page is null. The delete does nothing when there was
        // no page.
        delete m_page;
        // The builder may be an empty std::function, and calling that would throw.
        if (pageID && m_pageBuilder) {
            m_page = m_pageBuilder(*pageID);
            m_pageHost->layout()->addWidget(m_page);
        }
    }
    // These numbers follow the order in which the constructor filled the stacked layout.
    const int index = state == Detail::failed ? 0
                      : state == Detail::empty ? 1
                      : state == Detail::page ? 2
                      : state == Detail::progress ? 3
                                                  : 4;
    m_details->setCurrentIndex(index);
}
