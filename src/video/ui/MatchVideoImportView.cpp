#include "video/ui/MatchVideoImportView.h"

#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"
#include "video/MatchVideoStore.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* importLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString phaseText(const MatchVideoJob& job) {
    switch (job.phase) {
    case MatchVideoJob::Phase::waiting:
        return QStringLiteral("Waiting");
    case MatchVideoJob::Phase::processing:
        return QStringLiteral("Preparing Review Copy");
    case MatchVideoJob::Phase::uploading:
        return QStringLiteral("Uploading");
    case MatchVideoJob::Phase::paused:
        return QStringLiteral("Paused");
    case MatchVideoJob::Phase::interrupted:
        return QStringLiteral("Interrupted");
    case MatchVideoJob::Phase::ready:
        return QStringLiteral("Ready");
    case MatchVideoJob::Phase::failed:
        return QStringLiteral("Failed");
    }
    return {};
}

QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ReviewCopyError& copy) {
        return copy.description();
    } catch (const APIError& api) {
        return api.errorDescription();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Please try again.");
    }
}

} // namespace

MatchVideoImportView::MatchVideoImportView(AppStore& store, QString eventID, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)) {
    setObjectName(QStringLiteral("matchVideoImport"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new StudioScreenContent(24);
    outer->addWidget(content);

    auto* header = new QWidget;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setSpacing(4);
    m_title = importLabel(QStringLiteral("matchVideoImport-title"), {}, header);
    headerColumn->addWidget(m_title);
    headerColumn->addWidget(importLabel(
        QStringLiteral("matchVideoImport-intro"),
        QStringLiteral("Footage stays where it was recorded. The app makes a smaller Review Copy for the team."), header));
    content->addWidget(header);

    auto* jobs = new QWidget;
    m_jobRows = new QVBoxLayout(jobs);
    m_jobRows->setContentsMargins(0, 0, 0, 0);
    m_jobsSection = new StudioSection(QStringLiteral("Match videos"), {jobs});
    content->addWidget(m_jobsSection);

    auto* add = new QWidget;
    auto* addColumn = new QVBoxLayout(add);
    addColumn->setSpacing(12);
    auto* choose = new BCButton(QStringLiteral("Choose files"), QStringLiteral("folder"), BCButton::Variant::outline,
                                BCButton::Size::medium, false, false, [this] { chooseFiles(); });
    choose->setObjectName(QStringLiteral("matchVideoImport-chooseFiles"));
    addColumn->addWidget(choose, 0, Qt::AlignLeft);
    m_emptyHint = importLabel(
        QStringLiteral("matchVideoImport-hint"),
        QStringLiteral("Pick the files from your camera's card or your recording. GoPro chapters are joined in order."), add);
    addColumn->addWidget(m_emptyHint);
    m_sourceList = new QWidget(add);
    m_sourceList->setObjectName(QStringLiteral("matchVideoImport-sources"));
    m_sourceRows = new QVBoxLayout(m_sourceList);
    m_sourceRows->setContentsMargins(0, 0, 0, 0);
    m_sourceRows->setSpacing(0);
    addColumn->addWidget(m_sourceList);
    m_camera = new QLineEdit(add);
    m_camera->setObjectName(QStringLiteral("matchVideoImport-camera"));
    m_camera->setPlaceholderText(QStringLiteral("Camera, for example GoPro baseline"));
    connect(m_camera, &QLineEdit::textChanged, this, [this] { render(); });
    addColumn->addWidget(m_camera);
    m_quality = new QComboBox(add);
    m_quality->setObjectName(QStringLiteral("matchVideoImport-quality"));
    m_quality->setAccessibleName(QStringLiteral("Quality"));
    m_quality->addItem(QStringLiteral("720p · smaller upload"), QVariant::fromValue(int(ReviewCopyQuality::p720)));
    m_quality->addItem(QStringLiteral("1080p · sharper"), QVariant::fromValue(int(ReviewCopyQuality::p1080)));
    addColumn->addWidget(m_quality);
    m_startButton = new BCButton(QStringLiteral("Prepare and upload"), QStringLiteral("icloud.and.arrow.up"),
                                 BCButton::Variant::primary, BCButton::Size::medium, true, false,
                                 [this] { m_tasks.keep(start()); });
    m_startButton->setObjectName(QStringLiteral("matchVideoImport-start"));
    addColumn->addWidget(m_startButton);
    m_checking = importLabel(QStringLiteral("matchVideoImport-checking"), QStringLiteral("Checking free space…"), add);
    addColumn->addWidget(m_checking);
    m_failureLabel = importLabel(QStringLiteral("matchVideoImport-failure"), {}, add);
    addColumn->addWidget(m_failureLabel);
    content->addWidget(new StudioSection(QStringLiteral("Add footage"), {add}));

    connect(&m_store.matchVideos(), &MatchVideoStore::jobsChanged, this, [this] { renderJobs(); });
    renderJobs();
    renderSources();
    render();
}

MatchVideoImportView::~MatchVideoImportView() {
    cleanUp();
}

void MatchVideoImportView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QPointer<MatchVideoImportView> self(this);
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    auto load = [](QPointer<MatchVideoImportView> view, AppStore* from, QString id) -> QCoro::Task<void> {
        try {
            co_await from->loadEventDetail(id);
        } catch (...) {
            // The header simply stays without a title.
        }
        if (view)
            view->render();
    };
    m_tasks.keep(load(self, store, eventID));
}

void MatchVideoImportView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
}

void MatchVideoImportView::cleanUp() {
    for (const MatchVideoSource& source : std::as_const(m_sources))
        if (source.isTemporary)
            QFile::remove(source.url.toLocalFile());
}

void MatchVideoImportView::addSources(const QList<QUrl>& urls, bool temporary) {
    QList<MatchVideoSource> added = m_sources;
    for (const QUrl& url : urls) {
        bool known = false;
        for (const auto& source : added)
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

void MatchVideoImportView::moveSource(int index, int by) {
    const int other = index + by;
    if (index < 0 || other < 0 || index >= m_sources.size() || other >= m_sources.size())
        return;
    m_sources.swapItemsAt(index, other);
    renderSources();
}

void MatchVideoImportView::removeSource(int index) {
    if (index < 0 || index >= m_sources.size())
        return;
    const MatchVideoSource removed = m_sources.takeAt(index);
    if (removed.isTemporary)
        QFile::remove(removed.url.toLocalFile());
    renderSources();
    render();
}

void MatchVideoImportView::setCameraLabel(const QString& label) {
    m_camera->setText(label);
}

bool MatchVideoImportView::canStart() const {
    return !m_sources.isEmpty() && !m_camera->text().trimmed().isEmpty() && !m_starting;
}

void MatchVideoImportView::chooseFiles() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Choose match video files"),
                                   QStandardPaths::writableLocation(QStandardPaths::MoviesLocation),
                                   QStringLiteral("Movies (*.mp4 *.MP4 *.mov *.MOV *.m4v *.M4V *.mkv *.avi)"));
    dialog->setObjectName(QStringLiteral("matchVideoImport-fileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::urlsSelected, this, [this](const QList<QUrl>& urls) {
        m_failure.reset();
        addSources(urls, false);
    });
    dialog->open();
}

QCoro::Task<void> MatchVideoImportView::start() {
    const auto team = m_store.activeTeam();
    if (!team || m_starting)
        co_return;
    m_starting = true;
    m_failure.reset();
    render();
    MatchVideoImportRequest request;
    request.eventID = m_eventID;
    request.teamID = team->id;
    for (const auto& source : std::as_const(m_sources)) {
        request.sources << source.url;
        if (source.isTemporary)
            request.temporarySources << source.url;
    }
    request.cameraLabel = m_camera->text();
    request.quality = ReviewCopyQuality(m_quality->currentData().toInt());
    QPointer<MatchVideoImportView> self(this);
    std::exception_ptr failure;
    try {
        co_await m_store.matchVideos().importVideo(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_starting = false;
    if (failure && !isCancellation(failure)) {
        m_failure = errorText(failure);
    } else if (!failure) {
        m_sources.clear(); // the store now owns any temporary copies
        m_camera->clear();
        renderSources();
    }
    render();
}

void MatchVideoImportView::render() {
    const auto details = m_store.details();
    const auto found = details.constFind(m_eventID);
    m_title->setVisible(found != details.cend());
    if (found != details.cend())
        m_title->setText(found->event.title);
    m_emptyHint->setVisible(m_sources.isEmpty());
    m_sourceList->setVisible(!m_sources.isEmpty());
    m_startButton->setEnabled(canStart());
    m_checking->setVisible(m_starting);
    m_failureLabel->setVisible(m_failure.has_value());
    m_failureLabel->setText(m_failure.value_or(QString()));
}

void MatchVideoImportView::renderSources() {
    while (QLayoutItem* item = m_sourceRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_sources.size(); ++i) {
        auto* row = new QWidget(m_sourceList);
        row->setObjectName(QStringLiteral("matchVideoImport-source-") + QString::number(i + 1));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 12, 16, 12);
        auto* position = importLabel({}, QString::number(i + 1), row);
        position->setFixedWidth(24);
        line->addWidget(position);
        line->addWidget(importLabel(QStringLiteral("name"), m_sources[i].url.fileName(), row), 1);
        const auto button = [&](const QString& name, const QString& label, bool enabled, std::function<void()> act) {
            auto* b = new QToolButton(row);
            b->setObjectName(name);
            b->setText(label);
            b->setAccessibleName(label);
            b->setMinimumSize(44, 44);
            b->setEnabled(enabled);
            connect(b, &QToolButton::clicked, this, [act] { act(); });
            line->addWidget(b);
        };
        button(QStringLiteral("moveUp"), QStringLiteral("Move up"), i > 0, [this, i] { moveSource(i, -1); });
        button(QStringLiteral("moveDown"), QStringLiteral("Move down"), i + 1 < m_sources.size(),
               [this, i] { moveSource(i, 1); });
        button(QStringLiteral("remove"), QStringLiteral("Remove"), true, [this, i] { removeSource(i); });
        m_sourceRows->addWidget(row);
    }
}

void MatchVideoImportView::renderJobs() {
    while (QLayoutItem* item = m_jobRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    MatchVideoStore& videos = m_store.matchVideos();
    const QList<MatchVideoJob> jobs = videos.jobs(m_eventID);
    m_jobsSection->setVisible(!jobs.isEmpty());
    for (const MatchVideoJob& job : jobs) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("matchVideoJob-") + job.id.toString(QUuid::WithoutBraces).toUpper());
        auto* column = new QVBoxLayout(row);
        auto* top = new QHBoxLayout;
        top->addWidget(importLabel(QStringLiteral("label"), job.cameraLabel, row), 1);
        top->addWidget(importLabel(QStringLiteral("phase"), phaseText(job), row));
        column->addLayout(top);
        if (job.isProcessing()) {
            auto* bar = new QProgressBar(row);
            bar->setObjectName(QStringLiteral("progress"));
            bar->setRange(0, 1000);
            bar->setValue(int(job.shownProgress() * 1000));
            column->addWidget(bar);
        }
        if (job.message)
            column->addWidget(importLabel(QStringLiteral("message"), *job.message, row));
        auto* actions = new QHBoxLayout;
        const QUuid id = job.id;
        QPointer<MatchVideoStore> store(&videos);
        const auto action = [&](const QString& name, const QString& title, std::function<void()> act) {
            auto* b = new QToolButton(row);
            b->setObjectName(name);
            b->setText(title);
            connect(b, &QToolButton::clicked, this, [act] { act(); });
            actions->addWidget(b);
        };
        using P = MatchVideoJob::Phase;
        if (job.phase == P::processing || job.phase == P::uploading || job.phase == P::interrupted)
            action(QStringLiteral("pause"), QStringLiteral("Pause"), [store, id] { if (store) store->pause(id); });
        if (job.phase == P::paused || job.phase == P::interrupted)
            action(QStringLiteral("resume"), QStringLiteral("Resume"), [store, id] { if (store) store->resume(id); });
        if (videos.canRetry(id))
            action(QStringLiteral("retry"), QStringLiteral("Try again"), [store, id] { if (store) store->retry(id); });
        action(QStringLiteral("delete"), QStringLiteral("Delete"), [this, store, id] {
            BCAlert::make(this, QStringLiteral("Delete this match video?"),
                          QStringLiteral("The Review Copy and the uploaded video are removed."),
                          {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                           {QStringLiteral("Delete"), BCAlert::Role::destructive,
                            [this, store, id] {
                                if (!store)
                                    return;
                                auto run = [](QPointer<MatchVideoStore> s, QUuid job) -> QCoro::Task<void> {
                                    try {
                                        co_await s->deleteJob(job);
                                    } catch (...) {
                                        // The job row shows the store's message.
                                    }
                                };
                                m_tasks.keep(run(store, id));
                            }}})
                ->open();
        });
        actions->addStretch();
        column->addLayout(actions);
        m_jobRows->addWidget(row);
    }
}
