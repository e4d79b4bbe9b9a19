/*
 * Holds two widgets for one upload job: a strip that shows its phase with the button that phase
 * allows, and a sheet that takes a camera name and a quality and starts the upload. Both work on a
 * copy of the job and address the store by the job's ID. The strip changes when its owner passes a
 * newer copy to setJob; its Upload button calls the owner's callback, while Pause, Resume and Try
 * again go to the store. The sheet hands its start task to a keeper set from outside, which must
 * be in place before the upload is confirmed.
 */
#include "scouting/ui/ScoutVideoUpload.h"

#include "base/async/Cancellation.h"
#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "store/AppStore.h"
#include "video/MatchVideoStore.h"
#include "video/ui/MatchVideoJobRow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

using P = MatchVideoJob::Phase;

BCTextLabel* uploadLabel(const QString& name, BC::TextStyle style, BCColor color, QWidget* parent,
                         QFont::Weight weight = QFont::Normal) {
    // The font is given as a function, so the label can ask for it again later; style and weight
    // are captured by value because they are parameters of this call.
    auto* label = new BCTextLabel({}, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Narrower than "not finished yet": a waiting, paused or interrupted job does not count as
// working.
bool isWorking(const MatchVideoJob& job) {
    return job.phase == P::processing || job.phase == P::uploading;
}

} // namespace

// ---- Status strip ---------------------------------------------------------------------

ScoutVideoUploadStatus::ScoutVideoUploadStatus(AppStore& store, MatchVideoJob job, std::function<void()> naming,
                                               QWidget* parent)
    : QWidget(parent), m_store(store), m_job(std::move(job)), m_naming(std::move(naming)) {
    setObjectName(QStringLiteral("scoutVideoUploadStatus"));
    setAccessibleName(QStringLiteral("Upload status"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 4, 8, 4);
    line->setSpacing(8);
    m_symbol = new BCSymbolLabel(symbol(m_job), [] { return BC::font(BC::TextStyle::caption, QFont::Normal); },
                                 BC::Assets::secondaryText, this);
    line->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = uploadLabel(QStringLiteral("scoutVideoUploadStatus-title"), BC::TextStyle::caption,
                          BC::Assets::primaryText, this, QFont::DemiBold);
    m_subtitle = uploadLabel(QStringLiteral("scoutVideoUploadStatus-subtitle"), BC::TextStyle::caption2,
                             BC::Assets::secondaryText, this);
    // At most two lines.
    m_subtitle->setMaximumHeight(QFontMetrics(BC::font(BC::TextStyle::caption2, QFont::Normal)).lineSpacing() * 2 + 2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    line->addLayout(texts, 1);
    line->addSpacing(4);
    // The store's buttons hold it through a QPointer, so a click after the store is gone does
    // nothing. They read m_job at the click and thus act on the job set last.
    QPointer<AppStore> stores(&m_store);
    m_upload = new BCButton(QStringLiteral("Upload…"), {}, BCButton::Variant::primary, BCButton::Size::small, false,
                            false, [this] {
                                // Calling an empty std::function would throw, so a strip made
                                // without a callback ignores the click.
                                if (m_naming)
                                    m_naming();
                            });
    m_upload->setObjectName(QStringLiteral("scoutVideoUpload"));
    m_pause = new BCButton(QStringLiteral("Pause"), {}, BCButton::Variant::outline, BCButton::Size::small, false, false,
                           [stores, this] {
                               if (stores)
                                   stores->matchVideos().pause(m_job.id);
                           });
    m_pause->setObjectName(QStringLiteral("scoutVideoUploadPause"));
    m_resume = new BCButton(QStringLiteral("Resume"), {}, BCButton::Variant::outline, BCButton::Size::small, false,
                            false, [stores, this] {
                                if (stores)
                                    stores->matchVideos().resume(m_job.id);
                            });
    m_resume->setObjectName(QStringLiteral("scoutVideoUploadResume"));
    m_retry = new BCButton(QStringLiteral("Try again"), {}, BCButton::Variant::outline, BCButton::Size::small, false,
                           false, [stores, this] {
                               if (stores)
                                   stores->matchVideos().retry(m_job.id);
                           });
    m_retry->setObjectName(QStringLiteral("scoutVideoUploadRetry"));
    // The four buttons are laid out once and stay; render only shows and hides them.
    for (BCButton* button : {m_upload, m_pause, m_resume, m_retry})
        line->addWidget(button, 0, Qt::AlignVCenter);
    render();
}

// Does not compare IDs. The panel calls it only for the job the strip already shows and makes a
// new strip for another one.
void ScoutVideoUploadStatus::setJob(MatchVideoJob job) {
    m_job = std::move(job);
    render();
}

QString ScoutVideoUploadStatus::symbol(const MatchVideoJob& job) {
    // Without a default case, a compiler that checks enum switches can point out a phase added
    // later. The return below covers a value that matches no case.
    switch (job.phase) {
    case P::waiting: return QStringLiteral("internaldrive");
    case P::processing:
    case P::uploading: return QStringLiteral("icloud.and.arrow.up");
    case P::paused:
    case P::interrupted: return QStringLiteral("pause.circle");
    case P::ready: return QStringLiteral("checkmark.icloud");
    case P::failed: return QStringLiteral("exclamationmark.icloud");
    }
    return QStringLiteral("internaldrive");
}

QString ScoutVideoUploadStatus::title(const MatchVideoJob& job) {
    // The two percentages measure different work, preparing the file and then sending it, so the
    // figure can fall when the first phase gives way to the second.
    switch (job.phase) {
    case P::waiting: return job.cameraLabel + QStringLiteral(" · only on this device");
    case P::processing:
        return QStringLiteral("Preparing ") + job.cameraLabel + QStringLiteral(" · ") +
               MatchVideoJobRow::percentText(job.processingProgress);
    case P::uploading:
        return QStringLiteral("Uploading ") + job.cameraLabel + QStringLiteral(" · ") +
               MatchVideoJobRow::percentText(job.uploadProgress());
    case P::paused: return QStringLiteral("Upload paused");
    case P::interrupted: return QStringLiteral("Upload waiting for a connection");
    case P::ready: return job.cameraLabel + QStringLiteral(" is ready for the team");
    case P::failed: return QStringLiteral("Upload needs attention");
    }
    return {};
}

std::optional<QString> ScoutVideoUploadStatus::subtitle(const MatchVideoJob& job) {
    // The job's own message comes first, whatever the phase. Without one, working and waiting jobs
    // get a standing text, and the others, such as a paused job, have no second line.
    if (job.message)
        return job.message;
    if (isWorking(job))
        return QStringLiteral("Keep scouting while it uploads.");
    if (job.phase == P::waiting)
        return QStringLiteral("Keep scouting. Upload now or later; your Touch times stay in sync.");
    return std::nullopt;
}

void ScoutVideoUploadStatus::render() {
    m_symbol->setSymbol(symbol(m_job));
    m_title->setText(title(m_job));
    const auto sub = subtitle(m_job);
    // A hidden label takes no room in the layout, so a job without a subtitle leaves no empty line
    // under the title.
    m_subtitle->setVisible(sub.has_value());
    m_subtitle->setText(sub.value_or(QString()));
    // The conditions exclude each other, so at most one button shows: waiting gives Upload…,
    // uploading gives Pause, paused and interrupted give Resume. Processing and ready show none.
    m_upload->setVisible(m_job.phase == P::waiting);
    m_pause->setVisible(m_job.phase == P::uploading);
    m_resume->setVisible(m_job.phase == P::paused || m_job.phase == P::interrupted);
    // A failed job offers another try only if the store agrees; otherwise the strip shows just its
    // texts.
    m_retry->setVisible(m_job.phase == P::failed && m_store.matchVideos().canRetry(m_job.id));
}

// Fills only the rounded background; the symbol, labels and buttons are child widgets and paint on
// top. The colour is resolved at each paint, not stored.
void ScoutVideoUploadStatus::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, BC::Assets::controlSurface.resolve());
}

// ---- Upload sheet ---------------------------------------------------------------------

ScoutVideoUploadSheet::ScoutVideoUploadSheet(AppStore& store, MatchVideoJob job, QWidget* parent)
    : BCSheet(QStringLiteral("Upload match video"), parent), m_store(store), m_job(std::move(job)) {
    setObjectName(QStringLiteral("scoutVideoUploadSheet"));
    setMinimumSize(420, 260);
    resize(480, 300);
    cancelButton()->setTitle(QStringLiteral("Later"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(8);
    m_camera = new QLineEdit(content);
    m_camera->setObjectName(QStringLiteral("scoutVideoCameraName"));
    m_camera->setPlaceholderText(QStringLiteral("Camera, for example GoPro baseline"));
    m_camera->setAccessibleName(QStringLiteral("Camera, for example GoPro baseline"));
    BCCharacterLimit::attach(m_camera, kLongestCameraLabel, nullptr);
    m_camera->setText(m_job.cameraLabel);
    // Connected after setText on purpose: render writes to labels that are made further down, so
    // filling in the stored name must not call it yet.
    connect(m_camera, &QLineEdit::textChanged, this, [this] { render(); });
    column->addWidget(m_camera);
    // Why Upload is greyed, under the camera's name.
    m_cameraRefusal = new BCFieldMessage(std::nullopt, std::nullopt, content);
    m_cameraRefusal->setObjectName(QStringLiteral("scoutVideoCameraRefusal"));
    column->addWidget(m_cameraRefusal);
    // The control works with int values, so the quality goes in as an int, and upload casts the
    // selection back to the enum.
    m_quality = BCSegmentedControl::create<int>(
        QStringLiteral("Quality"), {int(ReviewCopyQuality::p720), int(ReviewCopyQuality::p1080)}, int(m_job.quality),
        [](const int& value) {
            return ReviewCopyQuality(value) == ReviewCopyQuality::p720 ? QStringLiteral("720p · smaller upload")
                                                                      : QStringLiteral("1080p · sharper");
        },
        content);
    m_quality->setObjectName(QStringLiteral("scoutVideoQuality"));
    // Writes the picked value back to the control, so that selection() returns it when upload
    // reads it. The control is also the context object, so the connection ends with it.
    connect(m_quality, &BCSegmentedControl::selectionChanged, m_quality,
            [picker = m_quality](const QVariant& value) { picker->setSelection(value); });
    column->addWidget(m_quality);
    auto* footer = uploadLabel(QStringLiteral("scoutVideoUploadSheet-footer"), BC::TextStyle::footnote,
                               BC::Assets::secondaryText, content);
    footer->setText(QStringLiteral("The app makes a smaller Review Copy for the team and uploads it in the "
                                   "background. Keep scouting meanwhile."));
    column->addWidget(footer);
    m_checking = uploadLabel(QStringLiteral("scoutVideoUploadSheet-checking"), BC::TextStyle::footnote,
                             BC::Assets::secondaryText, content);
    m_checking->setText(QStringLiteral("Checking free space…"));
    column->addWidget(m_checking);
    m_failureLabel = uploadLabel(QStringLiteral("scoutVideoUploadSheet-failure"), BC::TextStyle::footnote,
                                 BC::Assets::notGoing, content);
    column->addWidget(m_failureLabel);
    column->addStretch();
    setContent(content);
    BCButton* confirm = setConfirm(QStringLiteral("Upload"), [this] { upload(); });
    confirm->setObjectName(QStringLiteral("scoutVideoStartUpload"));
    // Comes last because it needs the labels and the Upload button to exist. It also greys Upload
    // from the start if the stored camera name is blank.
    render();
}

// Moves both ends inward over blanks and tests whether something is left. " GoPro " has size 7 and
// ends with first 1 and last 6, so it passes; two spaces meet in the middle and fail. The label
// itself is not changed.
bool ScoutVideoUploadSheet::canUpload(const QString& label) {
    // Spaces and tabs count as empty; line breaks are the store's to refuse.
    qsizetype first = 0;
    qsizetype last = label.size();
    // isSpace() also matches line and paragraph separators, vertical tab, form feed and next line,
    // so they are excluded by hand. A label of one line feed thus counts as text here and goes on
    // to the store.
    const auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) &&
                                            c != QChar(0x2029) && c != QChar(0x0B) && c != QChar(0x0C) &&
                                            c != QChar(0x85); };
    while (first < last && blank(label[first]))
        ++first;
    while (last > first && blank(label[last - 1]))
        --last;
    return last > first;
}

void ScoutVideoUploadSheet::upload() {
    // A second confirmation while the first start still runs is ignored, so this sheet does not
    // start the job twice.
    if (m_starting || !canUpload(m_camera->text()))
        return;
    m_starting = true;
    // Cleared before render, so an old reason does not stand beside the checking text.
    m_failure.reset();
    render();
    const ReviewCopyQuality quality = ReviewCopyQuality(m_quality->selection().toInt());
    // start gets copies and a QPointer, because the sheet can be closed and deleted while it runs.
    // The name is passed on as typed, blanks at the ends included.
    m_keeper->keep(start(QPointer<ScoutVideoUploadSheet>(this), &m_store, m_job, m_camera->text(), quality));
}

QCoro::Task<void> ScoutVideoUploadSheet::start(QPointer<ScoutVideoUploadSheet> sheet, AppStore* store,
                                               MatchVideoJob job, QString label, ReviewCopyQuality quality) {
    // The raw store pointer is used only here, before the first wait, and not touched again
    // afterwards.
    QPointer<MatchVideoStore> videos(&store->matchVideos());
    std::exception_ptr failure;
    try {
        co_await videos->startJob(job.id, label, quality);
    } catch (...) {
        // Kept for later, so that the test for a closed sheet comes first for success and failure
        // alike.
        failure = std::current_exception();
    }
    if (!sheet)
        co_return;
    if (failure) {
        sheet->m_starting = false;
        // A cancelled start makes the sheet usable again but shows no failure.
        if (!isCancellation(failure))
            sheet->m_failure = MatchVideoJobRow::errorDescription(failure);
        sheet->render();
        co_return;
    }
    // With WA_DeleteOnClose set, Qt defers the deletion to the event loop, so the sheet is still
    // there for the two lines after accept().
    sheet->accept();
    sheet->m_starting = false;
    sheet->render();
}

void ScoutVideoUploadSheet::render() {
    // Worked out again at each change of the text, so the message and the Upload button follow the
    // typing.
    const std::optional<QString> refusal =
        canUpload(m_camera->text()) ? std::nullopt : std::optional(QString::fromUtf8("Enter the camera’s name."));
    m_cameraRefusal->setReason(refusal);
    // While it checks, "Checking free space…" shows instead of a reason.
    setConfirmRefusal(refusal, m_starting);
    // The checking text and a failure do not show together: upload clears the failure as it sets
    // m_starting, and start resets m_starting before it stores one.
    m_checking->setVisible(m_starting);
    m_failureLabel->setVisible(m_failure.has_value());
    m_failureLabel->setText(m_failure.value_or(QString()));
}
