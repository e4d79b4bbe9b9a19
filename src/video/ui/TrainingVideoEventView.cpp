/*
 * Lists the training attempts stored on this computer for one event and opens, reviews or deletes
 * them. The first show, each return of the app to the foreground, a change reported by the review
 * and a finished deletion all lead to reload, which checks the grant, reads the drafts and calls
 * render to rebuild the rows. Page 0 of the stack is the list, and an open review is page 1. Work
 * that waits holds a guarded pointer to the view and checks it before touching members, as the
 * view may be gone by then.
 */
#include "video/ui/TrainingVideoEventView.h"
#include "design/BCRowMenuBinder.h"
#include "base/DateFieldFormat.h"

#include "base/async/Cancellation.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"
#include "video/LocalVideoLibrary.h"
#include "video/ui/MatchVideoJobRow.h"
#include "video/ui/TrainingVideoReviewView.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Titles come from stored drafts and events, so plain text format keeps any markup in them from
// being rendered. Wrapping lets long sentences grow downwards instead of widening the screen.
BCTextLabel* attemptsLabel(const QString& name, const QString& text, BC::TextStyle style, BCColor color, QWidget* parent,
                           QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The line has no parent yet; the layout it is added to takes it over. A caller that must change
// the words later passes label and receives the inner text widget, as the failure line does.
QWidget* attemptsSymbolLine(const QString& name, const QString& symbol, const QString& text, BCColor color,
                            BCTextLabel** label = nullptr) {
    auto* line = new QWidget;
    line->setObjectName(name);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Aligned to the top so that the symbol stays beside the first line when the text wraps.
    row->addWidget(new BCSymbolLabel(symbol, [] { return BC::font(BC::TextStyle::subheadline, QFont::Normal); }, color, line), 0,
                   Qt::AlignTop);
    auto* words = attemptsLabel(name + QStringLiteral("-text"), text, BC::TextStyle::subheadline, color, line);
    row->addWidget(words, 1);
    if (label)
        *label = words;
    return line;
}

// One attempt: the whole row opens it; its context menu deletes it.
class AttemptRow : public QAbstractButton {
public:
    AttemptRow(const LocalVideoDraft& draft, std::function<void()> open, std::function<void()> remove)
        : m_remove(std::move(remove)) {
        setObjectName(QStringLiteral("trainingAttempt-") + draft.id.toString(QUuid::WithoutBraces).toUpper());
        // The fallback title serves both the visible heading and the accessible name, so an
        // untitled attempt is still announced as something.
        const QString title = draft.title.isEmpty() ? QStringLiteral("Training attempt") : draft.title;
        setAccessibleName(title);
        auto* body = new QWidget;
        auto* line = new QHBoxLayout(body);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* heading = new QHBoxLayout;
        heading->setSpacing(6);
        heading->addWidget(new BCSymbolLabel(QStringLiteral("play.rectangle"), [] { return BC::font(BC::TextStyle::body, QFont::Normal); },
                                             BC::Assets::primaryText, body));
        heading->addWidget(attemptsLabel(QStringLiteral("trainingAttempt-title"), title, BC::TextStyle::body,
                                         BC::Assets::primaryText, body), 1);
        texts->addLayout(heading);
        texts->addWidget(attemptsLabel(QStringLiteral("trainingAttempt-date"), TrainingVideoEventView::dateText(draft.createdAt),
                                       BC::TextStyle::caption, BC::Assets::secondaryText, body));
        line->addLayout(texts, 1);
        // The pencil appears when the attempt carries a written note, a drawn circle or both; with
        // neither, the row has only the chevron on the right.
        if (!draft.note.isEmpty() || draft.circle) {
            auto* marked = new BCSymbolLabel(QStringLiteral("pencil.circle"), [] { return BC::font(BC::TextStyle::body, QFont::Normal); },
                                             BC::Assets::secondaryText, body);
            marked->setObjectName(QStringLiteral("trainingAttempt-notes"));
            line->addWidget(marked);
        }
        line->addWidget(new BCSymbolLabel(QStringLiteral("chevron.right"), [] { return BC::font(BC::TextStyle::body, QFont::Normal); },
                                          BC::Assets::secondaryText, body));
        paddedRow(body);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(studioSurface(body));
        // The labels and symbols cover the whole button. Letting mouse events pass through them is
        // what makes a click anywhere on the card count as a click on the row.
        body->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(this, &QAbstractButton::clicked, this, std::move(open));
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton leaves painting to its subclasses, so an override is required. It is empty
    // because the child widgets draw everything.
    void paintEvent(QPaintEvent*) override {}
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu menu(this);
        QAction* remove = menu.addAction(QStringLiteral("Delete local attempt"));
        remove->setObjectName(QStringLiteral("trainingAttempt-delete"));
        // In this view the callback is askToDelete, so choosing the menu entry only opens a
        // confirmation.
        connect(remove, &QAction::triggered, this, [this] { m_remove(); });
        menu.exec(BCRowMenuBinder::place(event, this));
    }

private:
    std::function<void()> m_remove;
};

} // namespace

// Only the library's own failures are worded here. For the rest, the exception being handled is
// passed on to the job row's texts, so both screens describe the same error alike. The error must
// not be null.
QString TrainingVideoFailure::text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const LocalVideoLibrary::Failure& failure) {
        return failure.errorDescription();
    } catch (...) {
        return MatchVideoJobRow::errorDescription(std::current_exception());
    }
}

// Tells a refused grant from every other trouble. Only accessDenied locks the screen; any other
// library failure or foreign exception returns false, and reload then just shows its text.
bool TrainingVideoFailure::isAccessDenied(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const LocalVideoLibrary::Failure& failure) {
        return failure.which == LocalVideoLibrary::Failure::Case::accessDenied;
    } catch (...) {
        return false;
    }
}

// grant is moved into m_grant before the body runs, so the title below has to be read from
// m_grant.
TrainingVideoEventView::TrainingVideoEventView(AppStore& store, LocalVideoGrant grant, QWidget* parent)
    : QWidget(parent), m_store(store), m_grant(std::move(grant)) {
    setObjectName(QStringLiteral("trainingVideoEvent"));
    setWindowTitle(QStringLiteral("Video practice"));
    setProperty("navigationTitle", windowTitle());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The list is added first and keeps index 0, which closeReview relies on.
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    auto* content = new StudioScreenContent(24);
    m_pages->addWidget(content);
    auto* header = new QWidget;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(6);
    headerColumn->addWidget(attemptsLabel(QStringLiteral("trainingVideoEvent-title"), m_grant.eventTitle,
                                          BC::TextStyle::title2, BC::Assets::primaryText, header, QFont::Bold));
    headerColumn->addWidget(attemptsLabel(QStringLiteral("trainingVideoEvent-subtitle"),
                                          QStringLiteral("Only on this computer · Not shared with your Team"),
                                          BC::TextStyle::subheadline, BC::Assets::secondaryText, header));
    content->addWidget(header);
    m_lockedPanel = new BCEmptyState(QStringLiteral("Drafts locked"),
                                     QStringLiteral("Reconnect to confirm Coach access. Your recordings stay on this "
                                                    "computer."),
                                     QStringLiteral("lock.shield"));
    m_lockedPanel->setObjectName(QStringLiteral("trainingVideoEvent-locked"));
    content->addWidget(m_lockedPanel);
    m_hint = attemptsSymbolLine(QStringLiteral("trainingVideoEvent-hint"), QStringLiteral("video.slash"),
                                QStringLiteral("Record attempts on your phone or tablet. Attempts saved on this "
                                               "computer show up here."),
                                BC::Assets::secondaryText);
    content->addWidget(m_hint);
    m_emptyPanel = new BCEmptyState(QStringLiteral("No attempts yet"),
                                    QStringLiteral("Record a short training attempt, then review it here—even offline."),
                                    QStringLiteral("video"));
    m_emptyPanel->setObjectName(QStringLiteral("trainingVideoEvent-empty"));
    content->addWidget(m_emptyPanel);
    auto* rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(24);
    content->addWidget(rows);
    // Created without words; render fills m_failureText and shows the line only while there is a
    // failure.
    m_failureLine = attemptsSymbolLine(QStringLiteral("trainingVideoEvent-failure"),
                                       QStringLiteral("exclamationmark.triangle"), {}, BC::Assets::notGoing,
                                       &m_failureText);
    content->addWidget(m_failureLine);

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Access or files may have changed while the app was in the background, so coming back
            // reads them again. Before the first show this is skipped, because showEvent starts
            // the first load itself. Using this as the context ends the connection with the view.
            if (state == Qt::ApplicationActive && m_shown)
                m_tasks.keep(reload());
        });
    render();
}

TrainingVideoReviewView* TrainingVideoEventView::review() const {
    return m_review;
}

QString TrainingVideoEventView::dateText(const QDateTime& createdAt) {
    return dayMonthShortTimeText(createdAt);
}

void TrainingVideoEventView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored, and must not start the first load. m_shown stops later shows, such as a return to
    // this screen, from starting it again.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    QPointer<TrainingVideoEventView> self(this);
    m_appearance = TaskHandle([self](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->reload();
    });
}

QCoro::Task<void> TrainingVideoEventView::reload() {
    QPointer<TrainingVideoEventView> self(this);
    LocalVideoLibrary& library = m_store.localVideos();
    // A local copy, because m_grant goes away with the view while this coroutine may still be
    // waiting.
    const LocalVideoGrant grant = m_grant;
    std::exception_ptr error;
    LocalVideoLibrary::Listing listing;
    try {
        // An exception from this check skips the listing, so no drafts are read for a grant that
        // was refused. The view is checked again before the next step because it may have been
        // closed during the wait.
        co_await library.hasFreshGrant(grant);
        if (self) {
            m_locked = false;
            listing = co_await library.drafts(grant);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        if (isCancellation(error))
            co_return;
        // On a refusal the drafts are dropped and an open review is closed, so that no recording
        // stays on screen behind the locked panel. After another error m_drafts is left alone, and
        // the attempts read earlier remain listed above the failure text.
        m_locked = TrainingVideoFailure::isAccessDenied(error);
        if (m_locked) {
            m_drafts.clear();
            closeReview();
        }
        m_failure = TrainingVideoFailure::text(error);
        render();
        co_return;
    }
    m_drafts = listing.drafts;
    // One line is available, so missing videos win over rebuilt notes: with 2 missing and 1
    // rebuilt, only the missing text shows. A listing with neither clears whatever failure was
    // there before.
    if (listing.missingVideoCount > 0)
        m_failure = QString::fromUtf8(missingVideoText);
    else if (listing.rebuiltNotesCount > 0)
        m_failure = QString::fromUtf8(rebuiltNotesText);
    else
        m_failure.reset();
    render();
}

// The hint shows whenever the screen is unlocked, even above existing attempts; the empty panel
// also needs an empty list.
void TrainingVideoEventView::render() {
    m_lockedPanel->setVisible(m_locked);
    m_hint->setVisible(!m_locked);
    m_emptyPanel->setVisible(!m_locked && m_drafts.isEmpty());
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_locked) {
        // All rows are rebuilt instead of matched to the old ones. Each callback holds its own
        // copy of the draft, so it does not depend on m_drafts, which reload replaces.
        for (const LocalVideoDraft& draft : std::as_const(m_drafts)) {
            m_rows->addWidget(new AttemptRow(
                draft, [this, draft] { open(draft); }, [this, draft] { askToDelete(draft); }));
        }
    }
    m_failureLine->setVisible(m_failure.has_value());
    m_failureText->setText(m_failure.value_or(QString()));
}

void TrainingVideoEventView::open(const LocalVideoDraft& draft) {
    // Closing first keeps the stack at the list plus at most one review, so the new page always
    // lands at index 1.
    closeReview();
    QPointer<TrainingVideoEventView> self(this);
    // The callback gives the review a way to have the list read again. If makeEngine is set it
    // supplies the engine; otherwise null is passed.
    auto* review = new TrainingVideoReviewView(
        m_store, m_grant, draft,
        [self] {
            if (self)
                self->m_tasks.keep(self->reload());
        },
        nullptr, makeEngine ? makeEngine() : nullptr);
    m_review = review;
    // The review is pushed over the list, with a way back.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* back = new BCButton(QStringLiteral("Video practice"), QStringLiteral("chevron.left"), BCButton::Variant::ghost,
                              BCButton::Size::small, false, false, [self] {
                                  if (self)
                                      self->closeReview();
                              });
    back->setObjectName(QStringLiteral("trainingVideoEvent-back"));
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addWidget(review, 1);
    review->setParent(page);
    // The back button and the review's own dismissal both end in closeReview, so either way out
    // tears down the page in the same order.
    connect(review, &TrainingVideoReviewView::dismissed, this, [this] { closeReview(); });
    m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
}

void TrainingVideoEventView::closeReview() {
    // With only the list in the stack there is nothing to close, which makes a second call, or a
    // call before any review was opened, do nothing.
    if (m_pages->count() < 2)
        return;
    QWidget* page = m_pages->widget(1);
    m_pages->setCurrentIndex(0);
    page->hide(); // the review commits its edits and unloads as it goes
    // removeWidget takes the page out of the stack at once but does not delete it, so open can add
    // a new page straight away. Deletion is deferred because this is reached from signals of the
    // back button and the review, which live on that page and are still running their handlers.
    m_pages->removeWidget(page);
    page->deleteLater();
}

void TrainingVideoEventView::askToDelete(const LocalVideoDraft& draft) {
    // The draft is kept as a copy because the dialog answers later, when the row that asked may
    // have been rebuilt.
    m_deleting = draft;
    QPointer<TrainingVideoEventView> self(this);
    m_confirmation = BCAlert::make(
        this, QStringLiteral("Delete this local attempt?"),
        QStringLiteral("The recording and its corrections will be removed from this computer. A copy in the Videos "
                       "folder, if you saved one, is unaffected."),
        {{QStringLiteral("Cancel"), BCAlert::Role::cancel,
          [self] {
              if (self)
                  self->cancelDelete();
          }},
         {QStringLiteral("Delete"), BCAlert::Role::destructive, [self] {
              if (self)
                  self->confirmDelete();
          }}});
    m_confirmation->open();
}

void TrainingVideoEventView::cancelDelete() {
    // With m_deleting empty, confirmDelete has nothing to act on and returns.
    m_deleting.reset();
}

void TrainingVideoEventView::confirmDelete() {
    if (!m_deleting)
        return;
    // remove receives its own copy, so a later change to m_deleting cannot switch which attempt is
    // being deleted.
    m_tasks.keep(remove(*m_deleting));
}

QCoro::Task<void> TrainingVideoEventView::remove(LocalVideoDraft draft) {
    QPointer<TrainingVideoEventView> self(this);
    std::exception_ptr error;
    try {
        co_await m_store.localVideos().deleteDraft(draft, m_grant);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    // A failure keeps the list as it is and shows the text; a cancellation shows nothing. Neither
    // reads the drafts again.
    if (error) {
        if (!isCancellation(error)) {
            m_failure = TrainingVideoFailure::text(error);
            render();
        }
        co_return;
    }
    m_deleting.reset();
    // The row is not taken out by hand. Reading the list again removes it and also replaces any
    // earlier failure text with the outcome of the new listing.
    co_await reload();
}
