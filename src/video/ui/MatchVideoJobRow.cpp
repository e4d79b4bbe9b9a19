/*
 * Shows one match video job as a card and turns its buttons into work for the match video store.
 * The constructor builds the fixed widgets once; render fills them from m_job and m_failure, then
 * has rebuildActions replace the buttons to suit the phase. New values come in through setJob,
 * which also feeds the pace estimate behind the time left. Pause, resume, retry and local removal
 * go straight to the store, while upload and delete run as coroutines that put an error into
 * m_failure and render again.
 */
#include "video/ui/MatchVideoJobRow.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"
#include "video/MatchVideoStore.h"
#include "video/ReviewCopyError.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

using P = MatchVideoJob::Phase;

// The text stays empty until render sets it. Plain text format matters because camera names and
// error messages are shown here: without it Qt would guess the format and could render a name such
// as <b>Left</b> as markup.
BCTextLabel* jobRowLabel(const QString& name, BC::TextStyle style, BCColor color, QWidget* parent,
                         QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel({}, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The job is moved into m_job first, so the body must read m_job and not the emptied parameter.
// The id is part of the object name, which keeps rows apart when a widget is looked up by name.
MatchVideoJobRow::MatchVideoJobRow(AppStore& store, MatchVideoJob job, QWidget* parent)
    : QWidget(parent), m_store(store), m_job(std::move(job)) {
    setObjectName(QStringLiteral("matchVideoJob-") + m_job.id.toString(QUuid::WithoutBraces).toUpper());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QWidget;
    auto* column = new QVBoxLayout(card);
    column->setSpacing(8);
    paddedRow(card);
    outer->addWidget(studioSurface(card));

    auto* header = new QHBoxLayout;
    m_camera = jobRowLabel(QStringLiteral("matchVideoJob-camera"), BC::TextStyle::headline, BC::Assets::primaryText, card,
                           QFont::DemiBold);
    header->addWidget(m_camera, 1);
    m_title = jobRowLabel(QStringLiteral("matchVideoJob-title"), BC::TextStyle::subheadline, BC::Assets::secondaryText, card);
    header->addWidget(m_title);
    column->addLayout(header);
    m_detail = jobRowLabel(QStringLiteral("matchVideoJob-detail"), BC::TextStyle::footnote, BC::Assets::secondaryText, card);
    column->addWidget(m_detail);
    m_progress = new BCProgressBar({}, 0.0, std::nullopt, card);
    m_progress->setObjectName(QStringLiteral("matchVideoJob-progress"));
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    column->addWidget(m_progress);
    // The step, the time left and the note share one parent widget so that render can hide them
    // together with a single call.
    m_stepBlock = new QWidget(card);
    auto* stepColumn = new QVBoxLayout(m_stepBlock);
    stepColumn->setContentsMargins(0, 0, 0, 0);
    stepColumn->setSpacing(4);
    auto* stepLine = new QHBoxLayout;
    m_step = jobRowLabel(QStringLiteral("matchVideoJob-step"), BC::TextStyle::footnote, BC::Assets::secondaryText, m_stepBlock);
    m_timeLeft = jobRowLabel(QStringLiteral("matchVideoJob-timeLeft"), BC::TextStyle::footnote, BC::Assets::secondaryText,
                             m_stepBlock);
    stepLine->addWidget(m_step);
    stepLine->addStretch();
    stepLine->addWidget(m_timeLeft);
    stepColumn->addLayout(stepLine);
    m_note = jobRowLabel(QStringLiteral("matchVideoJob-note"), BC::TextStyle::footnote, BC::Assets::secondaryText, m_stepBlock);
    // This text never changes, so it is set once here and render only switches its visibility.
    m_note->setText(QString::fromUtf8(largeVideoNote));
    stepColumn->addWidget(m_note);
    column->addWidget(m_stepBlock);
    m_message = jobRowLabel(QStringLiteral("matchVideoJob-message"), BC::TextStyle::footnote, BC::Assets::notGoing, card);
    column->addWidget(m_message);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    column->addLayout(m_actions);
    // render has to come last because it writes to every label, the bar and the action layout
    // created above.
    render();
}

// The old phase and progress are read before m_job is overwritten, since the comparison below
// needs both values. A repeated value with the same phase and progress adds no sample to the pace
// but still redraws the card.
void MatchVideoJobRow::setJob(MatchVideoJob job) {
    const bool phaseChanged = job.phase != m_job.phase;
    const double before = progress(m_job);
    m_job = std::move(job);
    if (phaseChanged)
        m_pace = ProgressPace{}; // every phase and every run estimates afresh
    // Progress counts something else in each phase, so samples must not be mixed. A job that goes
    // from processing at 1.0 to uploading at 0.0 starts with an empty pace and records 0.0 as its
    // first sample, even though the number fell.
    if ((phaseChanged || progress(m_job) != before) && m_job.isProcessing())
        m_pace.record(progress(m_job), now());
    render();
}

void MatchVideoJobRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // exchange returns the old flag and sets it in one step, so the code below runs on the first
    // show only. That gives the pace a starting sample for a job that was already under way when
    // the row was built; the constructor takes none, so a clock assigned to now after construction
    // is used.
    if (std::exchange(m_shown, true))
        return;
    if (m_job.isProcessing())
        m_pace.record(progress(m_job), now());
    render();
}

// The error must not be null, because rethrowing a null exception_ptr is undefined; upload checks
// this before calling. The two app error types are caught ahead of std::exception so that their
// own wording wins over a plain what(). Anything that is not a std::exception gets the general
// sentence.
QString MatchVideoJobRow::errorDescription(const std::exception_ptr& error) {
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

// Every phase except processing reports the upload's progress, so a paused job keeps the position
// its upload reached.
double MatchVideoJobRow::progress(const MatchVideoJob& job) {
    return job.phase == P::processing ? job.processingProgress : job.uploadProgress();
}

// Rounds to whole percent and uses the default locale's digits and percent sign. 0.426 becomes
// 42.6 and then 43; 0.996 already reads as 100, so a full figure does not prove that the phase has
// ended.
QString MatchVideoJobRow::percentText(double fraction) {
    return QLocale().toString(std::round(fraction * 100), 'f', 0) + QLocale().percent();
}

// The names of two phases mislead here: waiting is a job whose upload has not been started and
// reads "Not uploaded yet", while interrupted is the one shown as "Waiting".
QString MatchVideoJobRow::title(const MatchVideoJob& job) {
    switch (job.phase) {
    case P::waiting:
        return QStringLiteral("Not uploaded yet");
    case P::processing:
        return QStringLiteral("Preparing ") + percentText(progress(job));
    case P::uploading:
        return QStringLiteral("Uploading ") + percentText(progress(job));
    case P::paused:
        return QStringLiteral("Paused");
    case P::interrupted:
        return QStringLiteral("Waiting");
    case P::ready:
        return QStringLiteral("Ready for the team");
    case P::failed:
        return QStringLiteral("Needs attention");
    }
    // Reached only for a value outside the listed phases. With no default branch above, a compiler
    // can warn when a new phase is added without a title.
    return {};
}

// A waiting job has only its originals to describe, so it returns early with their number. The
// other phases join what is known: the quality label, the size once there is one and, while an
// upload is running or held, the parts. With 3 of 12 parts uploaded the last item is "part 3 of
// 12"; without a part count that item is left out.
QString MatchVideoJobRow::detail(const MatchVideoJob& job) {
    if (job.phase == P::waiting) {
        const qsizetype count = job.sourceNames.size();
        return count == 1 ? QStringLiteral("1 original file on this device")
                          : QString::number(count) + QStringLiteral(" original files on this device");
    }
    QStringList items{reviewCopyQuality::resolutionLabel(job.quality)};
    if (job.sizeBytes)
        items << ReviewCopyError::byteCountText(*job.sizeBytes);
    if ((job.phase == P::uploading || job.phase == P::paused || job.phase == P::interrupted) && job.partCount)
        items << QStringLiteral("part ") + QString::number(job.uploadedParts.size()) + QStringLiteral(" of ") +
                     QString::number(*job.partCount);
    return items.join(QStringLiteral(" · "));
}

// Every phase but processing yields the second step, which is harmless for phases such as ready
// because render hides the whole step block unless the job is processing.
QString MatchVideoJobRow::stepText(const MatchVideoJob& job) {
    return job.phase == P::processing ? QStringLiteral("Step 1 of 2 · Making the Review Copy")
                                      : QStringLiteral("Step 2 of 2 · Uploading");
}

QString MatchVideoJobRow::deleteMessage(const MatchVideoJob& job) {
    return job.phase == P::waiting
               ? QStringLiteral("This removes it from the app. The original footage stays where it is.")
               : QStringLiteral("This removes it from the team's storage and from this computer. The original footage "
                                "stays where it is.");
}

void MatchVideoJobRow::render() {
    m_camera->setText(m_job.cameraLabel);
    m_title->setText(title(m_job));
    m_title->setColorToken(m_job.phase == P::failed  ? BC::Assets::notGoing
                           : m_job.phase == P::ready ? BC::Colors::success
                                                     : BC::Assets::secondaryText);
    m_detail->setText(detail(m_job));
    const bool barShown =
        m_job.phase == P::processing || m_job.phase == P::uploading || m_job.phase == P::paused || m_job.phase == P::interrupted;
    m_progress->setVisible(barShown);
    m_progress->setValue(progress(m_job), percentText(progress(m_job)));
    m_stepBlock->setVisible(m_job.isProcessing());
    m_step->setText(stepText(m_job));
    m_timeLeft->setText(m_pace.text());
    m_note->setVisible(m_job.phase == P::processing);
    // The row's own failure, from an upload or a deletion started here, takes precedence over the
    // message that came with the job.
    const std::optional<QString> message = m_failure ? m_failure : m_job.message;
    m_message->setVisible(message.has_value());
    m_message->setText(message.value_or(QString()));
    // A message on a ready job is a remark and gets the quiet colour. With a failure of the row,
    // or in another phase, the same label turns to the warning colour.
    m_message->setColorToken(m_job.phase == P::ready && !m_failure ? BC::Assets::secondaryText : BC::Assets::notGoing);
    rebuildActions();
}

// Taking an item out of a layout hands over the item but does not delete its widget, so both are
// deleted. The stretch has no widget, and deleting that null pointer does nothing.
void MatchVideoJobRow::rebuildActions() {
    while (QLayoutItem* item = m_actions->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The store handlers capture this guarded pointer and a copy of the id instead of the row, so
    // they need neither the row nor its current m_job when pressed.
    QPointer<MatchVideoStore> videos(&m_store.matchVideos());
    const QUuid id = m_job.id;
    const auto add = [this](const QString& name, const QString& title, const QString& symbol, BCButton::Variant variant,
                            std::function<void()> act) {
        auto* button = new BCButton(title, symbol, variant, BCButton::Size::small, false, false, std::move(act));
        button->setObjectName(name);
        m_actions->addWidget(button);
    };
    if (m_job.phase == P::waiting)
        add(QStringLiteral("matchVideoJob-upload"), QStringLiteral("Upload"), QStringLiteral("icloud.and.arrow.up"),
            BCButton::Variant::outline, [this] {
                m_failure.reset();
                render();
                m_tasks.keep(upload(this, &m_store, m_job));
            });
    if (m_job.phase == P::uploading)
        add(QStringLiteral("matchVideoJob-pause"), QStringLiteral("Pause"), QStringLiteral("pause.circle"),
            BCButton::Variant::outline, [videos, id] {
                if (videos)
                    videos->pause(id);
            });
    if (m_job.phase == P::paused || m_job.phase == P::interrupted)
        add(QStringLiteral("matchVideoJob-resume"), QStringLiteral("Resume"), QStringLiteral("play.circle"),
            BCButton::Variant::outline, [videos, id] {
                if (videos)
                    videos->resume(id);
            });
    // The store decides this one, not the phase, so the button can stand beside another action.
    if (videos->canRetry(id))
        add(QStringLiteral("matchVideoJob-retry"), QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"),
            BCButton::Variant::outline, [videos, id] {
                if (videos)
                    videos->retry(id);
            });
    if (m_job.phase == P::ready)
        add(QStringLiteral("matchVideoJob-removeLocal"), QStringLiteral("Remove from this device"),
            QStringLiteral("iphone.slash"), BCButton::Variant::outline, [videos, id] {
                if (videos)
                    videos->removeLocalCopy(id);
            });
    // The stretch pushes the last button to the far end, away from the others. It is labelled
    // "Cancel" until the job is ready, but under either label it leads to the same confirmation
    // and deletion.
    m_actions->addStretch();
    add(QStringLiteral("matchVideoJob-delete"), m_job.phase == P::ready ? QStringLiteral("Delete") : QStringLiteral("Cancel"),
        QStringLiteral("trash"), BCButton::Variant::danger, [this] { confirmDelete(); });
}

void MatchVideoJobRow::confirmDelete() {
    // The guarded pointer is set for as long as the dialog object exists, so a second press does
    // not stack another one.
    if (m_confirmation)
        return;
    QPointer<MatchVideoJobRow> self(this);
    const QUuid id = m_job.id;
    AppStore* store = &m_store;
    m_confirmation = BCAlert::make(this, QStringLiteral("Delete this Match Video?"), deleteMessage(m_job),
                                   {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                                    {QStringLiteral("Delete Match Video"), BCAlert::Role::destructive, [self, store, id] {
                                         if (self)
                                             self->m_tasks.keep(remove(self, store, id));
                                     }}});
    m_confirmation->open();
}

// Static, with its arguments held by value, because the row can be destroyed while startJob is
// awaited; the row is touched only after the guarded pointer has been checked. Success changes
// nothing here, since the new state arrives through setJob. A cancellation ends silently and is
// not shown as a failure.
QCoro::Task<void> MatchVideoJobRow::upload(QPointer<MatchVideoJobRow> row, AppStore* store, MatchVideoJob job) {
    std::exception_ptr error;
    try {
        co_await store->matchVideos().startJob(job.id, job.cameraLabel, job.quality);
    } catch (...) {
        error = std::current_exception();
    }
    if (!row || !error || isCancellation(error))
        co_return;
    row->m_failure = errorDescription(error);
    row->render();
}

QCoro::Task<void> MatchVideoJobRow::remove(QPointer<MatchVideoJobRow> row, AppStore* store, QUuid id) {
    std::exception_ptr error;
    try {
        co_await store->matchVideos().deleteJob(id);
    } catch (...) {
        error = std::current_exception();
    }
    if (!row || !error || isCancellation(error))
        co_return;
    // Follows the same pattern as upload, but takes its wording from APIError::userMessage instead
    // of errorDescription.
    row->m_failure = APIError::userMessage(error);
    row->render();
}
