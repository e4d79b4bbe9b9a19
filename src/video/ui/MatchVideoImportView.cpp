/*
 * Lets a coach collect video files for one match, name the camera and hand them to the match video
 * store, whose jobs for that match are listed above the form. Files enter either in place through
 * filesChosen() or as temporary copies through photosChosen() and loadPhotos(); both end in
 * addSources(), and start() turns the list into one import request. Drawing is split in three:
 * renderJobs() for the job cards, renderSources() for the file rows and render() for the remaining
 * state. Work that suspends holds the view by QPointer, because the view can be destroyed before
 * it resumes.
 */
#include "video/ui/MatchVideoImportView.h"

#include "base/JsonFiles.h"
#include "base/async/OffMainThread.h"
#include "design/BCRefusal.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCFileChooser.h"
#include "design/BCRefresh.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"
#include "video/MatchVideoStore.h"
#include "video/ui/MatchVideoJobRow.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The event's detail, for the header's title.
TaskHandle matchVideoImportDetail(QPointer<AppStore> store, QString eventID) {
    // The handle holds a QPointer, so a store that is gone before the body runs ends the task
    // quietly. A successful load reaches the header through detailsChanged, not through a result
    // here.
    return TaskHandle([store, eventID](CancellationToken) -> QCoro::Task<void> {
        if (!store)
            co_return;
        try {
            co_await store->loadEventDetail(eventID);
        } catch (...) {
            // The header stays without the event's title.
        }
    });
}

// Plain text is forced because these labels also show file names and error texts; angle brackets
// in them stay literal instead of being read as rich text.
BCTextLabel* importLabel(const QString& name, const QString& text, BC::TextStyle style, BCColor color, QWidget* parent,
                         QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Both letter cases are listed for platforms where the dialog matches patterns by case.
const QString kMovieFilter = QStringLiteral("Movies (*.mp4 *.MP4 *.mov *.MOV *.m4v *.M4V *.qt *.QT)");

// Several movies from the Movies folder; `chosen` runs only while the view lives.
void openMatchVideoChooser(MatchVideoImportView* view, const QString& objectName, const QString& title,
                           std::function<void(MatchVideoImportView&, const QList<QUrl>&)> chosen) {
    BCFileChooser::open(view,
                        {.objectName = objectName,
                         .title = title,
                         .directory = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation),
                         .nameFilter = kMovieFilter,
                         .several = true},
                        [self = QPointer<MatchVideoImportView>(view), chosen = std::move(chosen)](QList<QUrl> urls) {
                            // A cancelled chooser leaves the list and the failure as they are.
                            if (self && !urls.isEmpty())
                                chosen(*self, urls);
                        });
}

} // namespace

// Builds every fixed widget once; later changes only show, hide or refill them. Just the file rows
// and the job cards are created and deleted while the view lives.
MatchVideoImportView::MatchVideoImportView(AppStore& store, QString eventID, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)) {
    setObjectName(QStringLiteral("matchVideoImport"));
    setWindowTitle(QStringLiteral("Match video"));
    setProperty("navigationTitle", windowTitle());
    // The folder is captured as a string, so a running copy needs neither the view nor the store.
    const QString temporary = m_store.matchVideos().temporaryDirectory();
    // Into the store's own temporary-copy folder: the only place it deletes sources from.
    copyIn = [temporary](QUrl picked, CancellationToken cancel) -> QCoro::Task<QUrl> {
        co_return co_await copyIntoTemporary(picked, temporary, cancel);
    };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new StudioScreenContent(24);
    outer->addWidget(content);

    m_header = new QWidget;
    auto* headerColumn = new QVBoxLayout(m_header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(4);
    m_title = importLabel(QStringLiteral("matchVideoImport-title"), {}, BC::TextStyle::title2, BC::Assets::primaryText,
                          m_header, QFont::Bold);
    headerColumn->addWidget(m_title);
    headerColumn->addWidget(importLabel(
        QStringLiteral("matchVideoImport-intro"),
        QStringLiteral("Footage stays where it was recorded. The app makes a smaller Review Copy for the team."),
        BC::TextStyle::subheadline, BC::Assets::secondaryText, m_header));
    content->addWidget(m_header);

    auto* jobs = new QWidget;
    auto* jobsColumn = new QVBoxLayout(jobs);
    jobsColumn->setContentsMargins(0, 0, 0, 0);
    jobsColumn->setSpacing(12);
    m_finishedLabel = importLabel(QStringLiteral("matchVideoImport-finished"), {}, BC::TextStyle::subheadline,
                                  BC::Assets::primaryText, jobs);
    m_finishedLabel->setWordWrap(true);
    jobsColumn->addWidget(m_finishedLabel);
    m_jobRows = new QVBoxLayout;
    m_jobRows->setContentsMargins(0, 0, 0, 0);
    m_jobRows->setSpacing(12);
    jobsColumn->addLayout(m_jobRows);
    m_jobsSection = new StudioSection(QStringLiteral("Match videos"), {jobs});
    m_jobsSection->setObjectName(QStringLiteral("matchVideoImport-jobs"));
    content->addWidget(m_jobsSection);

    auto* add = new QWidget;
    auto* addColumn = new QVBoxLayout(add);
    addColumn->setContentsMargins(0, 0, 0, 0);
    addColumn->setSpacing(12);
    auto* pickers = new QHBoxLayout;
    auto* choose = new BCButton(QStringLiteral("Choose files"), QStringLiteral("folder"), BCButton::Variant::outline,
                                BCButton::Size::medium, false, false, [this] { chooseFiles(); });
    choose->setObjectName(QStringLiteral("matchVideoImport-chooseFiles"));
    m_photosButton = new BCButton(QStringLiteral("Videos folder"), QStringLiteral("photo.on.rectangle"),
                                  BCButton::Variant::outline, BCButton::Size::medium, false, false,
                                  [this] { choosePhotos(); });
    m_photosButton->setObjectName(QStringLiteral("matchVideoImport-photos"));
    pickers->addWidget(choose);
    pickers->addWidget(m_photosButton);
    pickers->addStretch();
    addColumn->addLayout(pickers);
    m_photoProgress = importLabel(QStringLiteral("matchVideoImport-photoProgress"), {}, BC::TextStyle::footnote,
                                  BC::Assets::secondaryText, add);
    addColumn->addWidget(m_photoProgress);
    m_emptyHint = importLabel(
        QStringLiteral("matchVideoImport-hint"),
        QStringLiteral("Pick the files from your camera's card or your recording. GoPro chapters are joined in order."),
        BC::TextStyle::footnote, BC::Assets::secondaryText, add);
    addColumn->addWidget(m_emptyHint);
    auto* list = new QWidget;
    m_sourceRows = new QVBoxLayout(list);
    m_sourceRows->setContentsMargins(0, 0, 0, 0);
    m_sourceRows->setSpacing(0);
    m_sourceList = studioSurface(list);
    m_sourceList->setObjectName(QStringLiteral("matchVideoImport-sources"));
    addColumn->addWidget(m_sourceList);
    m_camera = new QLineEdit(add);
    m_camera->setObjectName(QStringLiteral("matchVideoImport-camera"));
    m_camera->setPlaceholderText(QStringLiteral("Camera, for example GoPro baseline"));
    m_camera->setAccessibleName(QStringLiteral("Camera, for example GoPro baseline"));
    // render() also touches the start button, hints and failure label built further down, so the
    // field's text must not change before the constructor has created them.
    connect(m_camera, &QLineEdit::textChanged, this, [this] { render(); });
    addColumn->addWidget(m_camera);
    m_quality = new BCComboBox(add);
    m_quality->setObjectName(QStringLiteral("matchVideoImport-quality"));
    m_quality->setAccessibleName(QStringLiteral("Quality"));
    // Each entry carries the enum's integer, which start() casts back to ReviewCopyQuality. The
    // visible text can change freely, the data can't.
    m_quality->addItem(QStringLiteral("720p · smaller upload"), int(ReviewCopyQuality::p720));
    m_quality->addItem(QStringLiteral("1080p · sharper"), int(ReviewCopyQuality::p1080));
    addColumn->addWidget(m_quality);
    m_startButton = new BCButton(QStringLiteral("Prepare and upload"), QStringLiteral("icloud.and.arrow.up"),
                                 BCButton::Variant::primary, BCButton::Size::medium, true, false,
                                 [this] { m_tasks.keep(start()); });
    m_startButton->setObjectName(QStringLiteral("matchVideoImport-start"));
    addColumn->addWidget(m_startButton);
    m_startHint = importLabel(QStringLiteral("matchVideoImport-startHint"), {}, BC::TextStyle::footnote,
                              BC::Assets::secondaryText, add);
    m_startHint->setWordWrap(true);
    addColumn->addWidget(m_startHint);
    m_checking = importLabel(QStringLiteral("matchVideoImport-checking"), QStringLiteral("Checking free space…"),
                             BC::TextStyle::footnote, BC::Assets::secondaryText, add);
    addColumn->addWidget(m_checking);
    m_failureLabel = importLabel(QStringLiteral("matchVideoImport-failure"), {}, BC::TextStyle::footnote,
                                 BC::Assets::notGoing, add);
    addColumn->addWidget(m_failureLabel);
    content->addWidget(new StudioSection(QStringLiteral("Add footage"), {add}));

    connect(&m_store.matchVideos(), &MatchVideoStore::jobsChanged, this, [this] { renderJobs(); });
    connect(&m_store, &AppStore::detailsChanged, this, [this] { render(); });
    // The first drawing has to come after all widgets exist. It also hides what doesn't apply yet,
    // such as the empty jobs section and the progress line.
    renderJobs();
    renderSources();
    render();
    // The window's Refresh: the event again; the chosen files and the camera's name stay.
    BCRefresh::provide(this, [this] { m_detailTask = matchVideoImportDetail(&m_store, m_eventID); });
}

// A copy still in progress isn't in m_sources, so cleanUp() can't delete its file. Cancelling the
// task covers that case: copyIntoTemporary() and loadPhotos() check the token after the copy and
// remove the file themselves.
MatchVideoImportView::~MatchVideoImportView() {
    m_photoTask.cancel();
    cleanUp();
}

// Looks up with find() because operator[] would insert a null row for an unknown id, which
// renderJobs() would later dereference.
MatchVideoJobRow* MatchVideoImportView::jobRow(const QUuid& id) const {
    const auto found = m_rows.find(id);
    return found == m_rows.end() ? nullptr : found->second;
}

// Spontaneous events come from the window system, for example when a minimised window is restored.
// They don't count as a new visit, so the detail is loaded just when the application itself shows
// the view.
void MatchVideoImportView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_detailTask = matchVideoImportDetail(&m_store, m_eventID);
}

// Minimising the window is spontaneous too and must not end the visit, or the temporary copies and
// the notes of finished uploads would be dropped while the coach is still on this screen.
void MatchVideoImportView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    m_detailTask.cancel();
    cleanUp();
    // The notes of finished uploads are for this visit of the screen.
    m_finished.clear();
    renderJobs();
}

// Deletes files flagged as temporary and nothing else: the other entries point at the coach's own
// recordings, which have to stay where they are.
void MatchVideoImportView::cleanUp() {
    m_photoTask.cancel();
    for (const MatchVideoSource& source : std::as_const(m_sources))
        if (source.isTemporary)
            QFile::remove(source.url.toLocalFile());
}

// Each url is compared with the list as it grows, so repeats within one choice are dropped as
// well: with a listed, choosing a, b, b leaves a, b. The whole list then goes through
// importOrder(), earlier picks included, so its result replaces an order made with moveSource().
void MatchVideoImportView::addSources(const QList<QUrl>& urls, bool temporary) {
    QList<MatchVideoSource> added = m_sources;
    for (const QUrl& url : urls) {
        bool known = false;
        for (const auto& source : std::as_const(added))
            known = known || source.url == url;
        if (known)
            continue;
        MatchVideoSource source = MatchVideoSource::picked(url);
        source.isTemporary = temporary;
        added << source;
    }
    m_sources = MatchVideoSource::importOrder(added);
    renderSources();
    render();
}

// An error leaves the chosen files untouched and replaces the shown failure. A successful choice
// clears the old failure before adding, even if all its files were already listed.
void MatchVideoImportView::filesChosen(const QList<QUrl>& urls, const std::optional<QString>& error) {
    if (error) {
        m_failure = QStringLiteral("The files couldn't be opened. ") + MatchVideoPickFailure::sentence(*error);
        render();
        return;
    }
    m_failure.reset();
    addSources(urls, false);
}

// An empty choice returns before m_photoTask is assigned, so it doesn't disturb a load already
// held there.
void MatchVideoImportView::photosChosen(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    QPointer<MatchVideoImportView> self(this);
    // Copied so that loadPhotos() can keep the function in its own frame. A coroutine lambda reads
    // its captures from its closure, and the view's member may be gone while a copy is awaited.
    const CopyIn copy = copyIn;
    m_photoTask = TaskHandle([self, urls, copy](CancellationToken cancel) { return loadPhotos(self, urls, copy, cancel); });
}

// Returns the url of a finished copy or throws; on both throwing paths after the copy the target
// is removed first, so the caller has nothing to tidy up. The arguments are taken by value because
// they must outlast the suspension.
QCoro::Task<QUrl> MatchVideoImportView::copyIntoTemporary(QUrl picked, QString folder, CancellationToken cancel) {
    const QString source = picked.toLocalFile();
    makePrivateFolder(folder); // in the shared temporary folder: refuse another user's or a link
    // A fresh UUID in front of the name keeps files apart that share one, such as GX010001.MP4
    // from two cameras. QFile::copy() doesn't overwrite, so equal targets would make the second
    // copy fail.
    const QString target =
        QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u'-' + picked.fileName());
    // A named worker: g++ 12 destroys a lambda temporary inside a coroutine's await twice.
    auto copyFile = [source, target] {
        const bool ok = QFile::copy(source, target);
        // QFile::copy() carries over the original's permissions. They are narrowed to the owner
        // here, which also makes the copy of a read-only file writable. The result reports the
        // copy alone, not this step.
        if (ok)
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return ok;
    };
    const bool copied = co_await offMainThread(std::move(copyFile));
    if (!copied) {
        QFile::remove(target);
        throw std::runtime_error("The video file couldn't be copied.");
    }
    // The token isn't looked at while the bytes are being copied: cancelling halfway through a
    // large file takes effect here, once the copy has ended.
    if (cancel.isCancelled()) {
        QFile::remove(target);
        throw CancelledError();
    }
    co_return QUrl::fromLocalFile(target);
}

// Copies the items one after another and keeps going after a failed one. With three videos of
// which the second fails, the progress runs 1, 2, 3 of 3, two sources are added and the failure
// names position 2. The view is tested again after each wait, before it is used.
QCoro::Task<void> MatchVideoImportView::loadPhotos(QPointer<MatchVideoImportView> view, QList<QUrl> items, CopyIn copy,
                                                   CancellationToken cancel) {
    const int total = int(items.size());
    if (total == 0 || !view)
        co_return;
    view->m_failure.reset();
    QList<QUrl> picked;
    QList<MatchVideoPickFailure::Failure> failures;
    for (int i = 0; i < total; ++i) {
        if (!view)
            co_return;
        view->m_loadingPhoto = PhotoLoad{i + 1, total};
        view->render();
        std::optional<QUrl> movie;
        std::exception_ptr error;
        try {
            movie = co_await copy(items[i], cancel);
        } catch (...) {
            error = std::current_exception();
        }
        if (movie) {
            // This copy finished although the load was cancelled or the view closed. It isn't in
            // picked yet, so the clean-up below the loop wouldn't find it.
            if (cancel.isCancelled() || !view) {
                QFile::remove(movie->toLocalFile());
                break;
            }
            picked << *movie;
        } else if (error) {
            // A cancellation isn't a failure to report, so it ends the loop without an entry in
            // failures.
            if (cancel.isCancelled() || isCancellation(error))
                break;
            failures << MatchVideoPickFailure::Failure{i + 1, MatchVideoJobRow::errorDescription(error)};
        } else {
            failures << MatchVideoPickFailure::Failure{i + 1, QStringLiteral("The Videos folder didn't hand over a video file.")};
        }
    }
    // Until addSources() runs, the finished copies belong to this coroutine and not to the view,
    // whose cleanUp() doesn't know them. They are therefore deleted here, and a view that still
    // lives gets its progress line removed.
    if (cancel.isCancelled() || !view) {
        for (const QUrl& url : std::as_const(picked))
            QFile::remove(url.toLocalFile());
        if (view) {
            view->m_loadingPhoto.reset();
            view->render();
        }
        co_return;
    }
    // addSources() draws while m_loadingPhoto is still set, which keeps the start button busy; the
    // render() after the reset releases it and shows the summary.
    view->addSources(picked, true);
    view->m_failure = MatchVideoPickFailure::summary(failures, total);
    view->m_loadingPhoto.reset();
    view->render();
}

// Both positions are checked, so moving the first file up or the last one down does nothing: index
// 0 by -1 gives -1. Only the rows are redrawn, because the hint and the start button depend on the
// number of files and not on their order.
void MatchVideoImportView::moveSource(int index, int by) {
    const int other = index + by;
    if (index < 0 || other < 0 || index >= m_sources.size() || other >= m_sources.size())
        return;
    m_sources.swapItemsAt(index, other);
    renderSources();
}

// A temporary copy is deleted with its entry, while a file picked in place is merely taken off the
// list. Removing the last entry brings back the empty hint and the start hint, hence the full
// render().
void MatchVideoImportView::removeSource(int index) {
    if (index < 0 || index >= m_sources.size())
        return;
    const MatchVideoSource removed = m_sources.takeAt(index);
    if (removed.isTemporary)
        QFile::remove(removed.url.toLocalFile());
    renderSources();
    render();
}

// No render() call is needed: a changed text emits textChanged, which runs it.
void MatchVideoImportView::setCameraLabel(const QString& label) {
    m_camera->setText(label);
}

bool MatchVideoImportView::canStart() const {
    return !m_sources.isEmpty() && !m_camera->text().trimmed().isEmpty() && !m_starting && !m_loadingPhoto;
}

// Empty has two meanings, ready to start or busy. render() tells them apart by passing the busy
// state to the button separately. A camera name of blanks counts as missing, as it does in
// canStart().
QString MatchVideoImportView::startHint() const {
    if (m_starting || m_loadingPhoto)
        return {};
    const bool noFiles = m_sources.isEmpty();
    const bool noCamera = m_camera->text().trimmed().isEmpty();
    if (noFiles && noCamera)
        return QStringLiteral("Add a video file and name the camera to prepare the upload.");
    if (noFiles)
        return QStringLiteral("Add a video file to prepare the upload.");
    if (noCamera)
        return QStringLiteral("Name the camera to prepare the upload.");
    return {};
}

void MatchVideoImportView::chooseFiles() {
    openMatchVideoChooser(this, QStringLiteral("matchVideoImport-fileDialog"), QStringLiteral("Choose match video files"),
                          [](MatchVideoImportView& view, const QList<QUrl>& urls) { view.filesChosen(urls); });
}

void MatchVideoImportView::choosePhotos() {
    openMatchVideoChooser(this, QStringLiteral("matchVideoImport-photoDialog"), QStringLiteral("Choose videos"),
                          [](MatchVideoImportView& view, const QList<QUrl>& urls) { view.photosChosen(urls); });
}

// The flag is set before the first suspension, so a second click during the import returns at
// once. The request is filled from the list beforehand, which makes later edits irrelevant to it.
QCoro::Task<void> MatchVideoImportView::start() {
    const auto team = m_store.activeTeam();
    if (!team || m_starting || m_loadingPhoto)
        co_return;
    m_starting = true;
    m_failure.reset();
    render();
    MatchVideoImportRequest request;
    request.eventID = m_eventID;
    request.teamID = team->id;
    // A temporary file goes into both lists: one picked file and one copy give two sources and one
    // temporary source.
    for (const auto& source : std::as_const(m_sources)) {
        request.sources << source.url;
        if (source.isTemporary)
            request.temporarySources << source.url;
    }
    request.cameraLabel = m_camera->text();
    request.quality = ReviewCopyQuality(m_quality->currentData().toInt());
    QPointer<MatchVideoImportView> self(this);
    QPointer<MatchVideoStore> videos(&m_store.matchVideos());
    std::exception_ptr failure;
    // The exception is stored instead of handled in place, so success and failure share the steps
    // that follow, beginning with the check that the view still exists.
    try {
        co_await videos->importVideo(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Reset before the camera field is cleared, since clearing it already triggers a render().
    m_starting = false;
    // A cancelled import takes neither branch: files and camera name stay, without a message. A
    // failure keeps them too, so the coach can try again. After success the list must be emptied,
    // or cleanUp() would delete copies the store is using.
    if (failure && !isCancellation(failure)) {
        m_failure = MatchVideoJobRow::errorDescription(failure);
    } else if (!failure) {
        m_sources.clear(); // the store now owns the temporary copies
        m_camera->clear();
        renderSources();
    }
    render();
}

// Runs on each keystroke in the camera field, so it just updates existing widgets and leaves the
// file rows alone. The header stays hidden until the store has this event's detail.
void MatchVideoImportView::render() {
    const auto details = m_store.details();
    const auto found = details.constFind(m_eventID);
    m_header->setVisible(found != details.cend());
    if (found != details.cend())
        m_title->setText(found->event.title);
    m_emptyHint->setVisible(m_sources.isEmpty());
    m_sourceList->setVisible(!m_sources.isEmpty());
    m_photosButton->setEnabled(!m_loadingPhoto);
    m_photoProgress->setVisible(m_loadingPhoto.has_value());
    // A single video is announced without numbers; otherwise position 2 of 3 reads "Loading video
    // 2 of 3 from the Videos folder…".
    if (m_loadingPhoto)
        m_photoProgress->setText(m_loadingPhoto->count == 1
                                     ? QStringLiteral("Loading video from the Videos folder…")
                                     : QStringLiteral("Loading video ") + QString::number(m_loadingPhoto->position) +
                                           QStringLiteral(" of ") + QString::number(m_loadingPhoto->count) +
                                           QStringLiteral(" from the Videos folder…"));
    const QString hint = startHint();
    m_startHint->setText(hint);
    m_startHint->setVisible(!hint.isEmpty());
    // Starting or loading a video greys Start as busy; otherwise its hint says what it waits for.
    BCRefusal::apply(m_startButton, hint.isEmpty() ? std::nullopt : std::optional(hint),
                     m_starting || m_loadingPhoto.has_value());
    m_checking->setVisible(m_starting);
    m_failureLabel->setVisible(m_failure.has_value());
    m_failureLabel->setText(m_failure.value_or(QString()));
}

// Rebuilds all rows. Deleting a layout item doesn't delete its widget, so both are deleted;
// takeAt(0) returns null once the layout is empty, which ends the loop.
void MatchVideoImportView::renderSources() {
    while (QLayoutItem* item = m_sourceRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_sources.size(); ++i) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("matchVideoImport-source-") + QString::number(i + 1));
        auto* line = new QHBoxLayout(row);
        paddedRow(row);
        auto* position = importLabel({}, QString::number(i + 1), BC::TextStyle::footnote, BC::Assets::secondaryText, row);
        position->setFixedWidth(24);
        line->addWidget(position);
        auto* name = importLabel(QStringLiteral("matchVideoImport-sourceName"), m_sources[i].url.fileName(),
                                 BC::TextStyle::body, BC::Assets::primaryText, row);
        name->setWordWrap(false);
        line->addWidget(name, 1);
        const auto button = [&](const QString& id, const QString& label, const QString& symbol, bool enabled,
                                std::function<void()> act) {
            auto* b = BCButton::iconOnly(symbol, label, BCButton::Variant::ghost, BCButton::Size::medium, row);
            b->setObjectName(id);
            b->setMinimumSize(44, 44);
            b->setEnabled(enabled);
            connect(b, &QAbstractButton::clicked, this, [act] { act(); });
            line->addWidget(b);
        };
        // The buttons capture the row's index, not its file. Whatever changes the list has to call
        // renderSources() afterwards, or they would act on the wrong entry. With three files, Up
        // is disabled in row 1 and Down in row 3.
        button(QStringLiteral("matchVideoImport-moveUp"), QStringLiteral("Move up"), QStringLiteral("arrow.up"), i > 0,
               [this, i] { moveSource(i, -1); });
        button(QStringLiteral("matchVideoImport-moveDown"), QStringLiteral("Move down"), QStringLiteral("arrow.down"),
               i + 1 < m_sources.size(), [this, i] { moveSource(i, 1); });
        button(QStringLiteral("matchVideoImport-remove"), QStringLiteral("Remove"), QStringLiteral("xmark.circle"), true,
               [this, i] { removeSource(i); });
        m_sourceRows->addWidget(row);
        // Dividers stand between rows only: three files get two.
        if (i + 1 < m_sources.size()) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            m_sourceRows->addWidget(divider);
        }
    }
}

// Matches the cards to the store's current jobs and reuses the card of a job that is still listed.
// If cards exist for A and B and the store now lists B and C, B is updated, C is created and A is
// removed.
void MatchVideoImportView::renderJobs() {
    const MatchVideoStore& videos = m_store.matchVideos();
    const QList<MatchVideoJob> jobs = videos.jobs(m_eventID);
    // A listed job that leaves the list as ready has finished its upload (the store then
    // removes the local copy): the coach is told so instead of seeing its card vanish.
    for (const auto& [id, row] : m_rows) {
        // This pass reads the cards of the previous drawing, so it has to run before m_rows is
        // changed below. As a vanished job's card is dropped in the same call, its note is added
        // once.
        bool listed = false;
        for (const MatchVideoJob& job : jobs)
            listed = listed || job.id == id;
        const auto finished = videos.job(id);
        if (!listed && finished && finished->phase == MatchVideoJob::Phase::ready) {
            const QString note = finished->cameraLabel + QStringLiteral(" is ready for the team.");
            m_finished << note;
            BCAnnouncer::announce(note, this);
        }
    }
    m_finishedLabel->setText(m_finished.join(u'\n'));
    m_finishedLabel->setVisible(!m_finished.isEmpty());
    // The section outlives its last card while there are notes to read.
    m_jobsSection->setVisible(!jobs.isEmpty() || !m_finished.isEmpty());
    std::map<QUuid, MatchVideoJobRow*> kept;
    for (const MatchVideoJob& job : jobs) {
        MatchVideoJobRow* row = jobRow(job.id);
        if (row) {
            row->setJob(job);
            // Taking each reused card out of m_rows leaves exactly the cards without a job, which
            // the loop below removes.
            m_rows.erase(job.id);
        } else {
            row = new MatchVideoJobRow(m_store, job);
        }
        kept[job.id] = row;
    }
    for (auto& [id, gone] : m_rows) {
        gone->hide(); // at once: its deletion waits for the event loop
        gone->deleteLater();
    }
    m_rows = kept;
    // Store order.
    for (int i = 0; i < jobs.size(); ++i) {
        MatchVideoJobRow* row = kept[jobs[i].id];
        // Places 0 to i-1 are already final, so inserting at i settles one more card. Removed
        // cards still waiting for deletion are pushed behind the listed ones, and a new card gets
        // its parent from the layout here.
        m_jobRows->removeWidget(row);
        m_jobRows->insertWidget(i, row);
    }
}
