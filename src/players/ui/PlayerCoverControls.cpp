/*
 * Takes a picked photo from file bytes to a prepared JPEG, lets two sliders move its crop, then
 * uploads it, or removes the cover already shared. State sits in QProperty fields; m_render turns
 * them into a Model and apply() pushes that to the widgets, so the actions mainly set properties.
 * Reading and network work run in coroutines handed to playerViewTasks(), and each checks its
 * QPointer after waiting, because the sheet may be gone by then. Two tokens decide whether a late
 * result still counts: the selection key while preparing and m_shareRun while sharing. The ways
 * out that end the sheet's work meet in finish().
 */
#include "players/ui/PlayerCoverControls.h"

#include "api/APIError.h"
#include "base/async/OffMainThread.h"
#include "base/async/Cancellation.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCFileChooser.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "players/ui/PlayerViewTasks.h"
#include "store/AppStore.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSlider>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Width divided by height, so a frame 500 wide is about 357.14 high.
constexpr double kCoverRatio = 1.4;
constexpr double kCoverMaxWidth = 500;
// QSlider holds whole numbers, so the focus range 0 to 1 is spread over 1000 steps: value 250
// stands for 0.25, and one step moves the focus by 0.001.
constexpr int kSliderSteps = 1000;

// Plain text format matters here: the share note contains the team name and the error label shows
// messages set at run time, and neither may be read as markup.
BCTextLabel* coverLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The slider starts at 0 although the focus starts at 0.5; prepare() moves both sliders to the
// middle before the crop section is of use.
QSlider* coverSlider(const QString& name, const QString& label, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setAccessibleName(label);
    slider->setRange(0, kSliderSteps);
    return slider;
}

} // namespace

// --- Crop preview ------------------------------------------------------------------

PlayerCoverCropPreview::PlayerCoverCropPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("player-cover-crop-preview"));
    setAccessibleName(QStringLiteral("Preview of the crop your teammates will see"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells the layout that the height follows from the width, so that it asks heightForWidth()
    // rather than using the height of sizeHint().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// A null image is allowed and clears the preview to its empty frame. QImage shares its pixels, so
// keeping a copy here costs little.
void PlayerCoverCropPreview::setPhoto(const QImage& image, double focusX, double focusY) {
    m_image = image;
    m_focusX = focusX;
    m_focusY = focusY;
    update();
}

// Rounds up so that the whole frame fits: a width of 500 gives 357.14 and so 358. A width of 700
// is first cut to 500 and gives 358 too.
int PlayerCoverCropPreview::heightForWidth(int width) const {
    return int(std::ceil(std::min<double>(width, kCoverMaxWidth) / kCoverRatio));
}

QSize PlayerCoverCropPreview::sizeHint() const {
    return QSize(int(kCoverMaxWidth), heightForWidth(int(kCoverMaxWidth)));
}

// Fits the frame by width first, then by height if the widget is too low, and centers it
// horizontally. A widget of 600 by 358 gets a frame of 500 by 357.14 at x 50; at a height of 200
// the frame shrinks to 280 by 200 at x 160. A height of 0 skips the second step, which would
// otherwise reduce the frame to nothing.
QRectF PlayerCoverCropPreview::frameRect() const {
    double w = std::min<double>(width(), kCoverMaxWidth);
    double h = w / kCoverRatio;
    if (h > height() && height() > 0) {
        h = height();
        w = h * kCoverRatio;
    }
    return QRectF((width() - w) / 2, 0, w, h);
}

// cropRect() is given only the size of the frame, so its result counts from the frame's own corner
// and has to be moved to where the frame lies in the widget.
QRectF PlayerCoverCropPreview::photoRect() const {
    const QRectF frame = frameRect();
    return PlayerCover::cropRect(frame.size(), m_image.size(), m_focusX, m_focusY).translated(frame.topLeft());
}

void PlayerCoverCropPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = frameRect();
    // The clip is set before anything is drawn, so the background and the photo both get the
    // rounded corners, and whatever part of the photo lies outside the frame is cut off.
    QPainterPath clip;
    clip.addRoundedRect(frame, 16, 16);
    painter.setClipPath(clip);
    painter.fillPath(clip, BCKit::color(this, BC::Colors::inset));
    // Without a photo the filled frame stays visible on its own, and photoRect() is not computed
    // from an empty image size.
    if (!m_image.isNull())
        painter.drawImage(photoRect(), m_image);
}

// --- Controls ----------------------------------------------------------------------

QString PlayerCoverControlsView::intro() {
    return QStringLiteral("Choose a high-resolution photo of yourself. Only share a photo you have permission to use.");
}

QString PlayerCoverControlsView::shareNote(const QString& teamName) {
    return QStringLiteral("Done saves this crop and shares it with ") + teamName +
           QStringLiteral(". Teammates can view it on your player page; you can remove it any time.");
}

// m_render and m_confirm are declared last in the class, so the properties their callbacks read
// exist before them. The widgets are created only in the body below, and apply() uses them without
// null checks, so it must not run before the body has made them.
PlayerCoverControlsView::PlayerCoverControlsView(AppStore& store, QString playerID, QString teamID, QString teamName,
                                                 bool hasCover, CoverChanged onCoverChanged, Finished onFinished,
                                                 QWidget* parent)
    : BCSheet(QStringLiteral("Player photo"), parent), m_store(store), m_playerID(std::move(playerID)),
      m_teamID(std::move(teamID)), m_teamName(std::move(teamName)), m_hasCover(hasCover),
      m_onCoverChanged(std::move(onCoverChanged)), m_onFinished(std::move(onFinished)),
      m_render(this,
               [this] {
                   Model model;
                   model.hasPhoto = m_jpeg.value().has_value();
                   model.busy = m_busy.value();
                   model.preparing = m_preparing.value();
                   const auto selection = m_selection.value();
                   // True from the pick until its JPEG is ready, and it stays true if the photo is
                   // refused. With selection "2:/a.jpg" and no prepared key, Done is blocked; once
                   // both hold "2:/a.jpg" it is free.
                   model.unprepared = selection && selection != m_preparedSelection.value();
                   model.error = m_error.value();
                   model.hasCover = m_hasCover;
                   // A selection alone is enough, even one whose photo was refused, so Escape
                   // can't drop a pick unnoticed.
                   model.dismissRefused = model.busy || model.preparing || selection.has_value();
                   return model;
               },
               [this](const Model& model) { apply(model); }),
      m_confirm(this, &m_confirming, [this](const Confirmation& kind) { return confirmation(kind); }) {
    setObjectName(QStringLiteral("player-cover-controls"));
    // Cancel has its own rules here: it stops a share, or asks before a photo is dropped.
    disconnect(cancelButton(), &BCButton::activated, this, &BCSheet::reject);
    connect(cancelButton(), &BCButton::activated, this, [this] { cancel(); });
    setConfirm(QStringLiteral("Done"), [this] { done(); });

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* body = new QWidget;
    // With a margin of 20 on both sides the preview gets at most 460 of these 500, which makes it
    // ceil(460 / 1.4) = 329 high.
    body->setMaximumWidth(500);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(coverLabel(intro(), [] { return BC::Typography::body(); }, BC::Colors::muted, body));

    m_choose = new BCButton(QStringLiteral("Choose photo"), QStringLiteral("photo.on.rectangle"),
                            BCButtonStyle::Variant::primary, BCButtonStyle::Size::medium, true, false,
                            [this] { choosePhoto(); }, body);
    m_choose->setObjectName(QStringLiteral("player-cover-choose"));
    m_choose->setMinimumHeight(50);
    column->addWidget(m_choose);

    m_preparingRow = new BCProgressBar(QString::fromUtf8("Preparing photo…"), std::nullopt, std::nullopt, body);
    m_preparingRow->setObjectName(QStringLiteral("player-cover-preparing"));
    column->addWidget(m_preparingRow);
    m_sharingRow = new BCProgressBar(QString::fromUtf8("Sharing photo…"), std::nullopt, std::nullopt, body);
    m_sharingRow->setObjectName(QStringLiteral("player-cover-sharing"));
    column->addWidget(m_sharingRow);
    m_errorLabel = coverLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger, body);
    m_errorLabel->setObjectName(QStringLiteral("player-cover-error"));
    column->addWidget(m_errorLabel);

    m_cropSection = new QWidget(body);
    m_cropSection->setObjectName(QStringLiteral("player-cover-crop"));
    auto* crop = new QVBoxLayout(m_cropSection);
    crop->setContentsMargins(0, 0, 0, 0);
    crop->setSpacing(16);
    m_preview = new PlayerCoverCropPreview(m_cropSection);
    crop->addWidget(m_preview);
    crop->addWidget(coverLabel(QStringLiteral("Move the crop to keep yourself and the ball in view."),
                               [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_cropSection));
    m_horizontal = coverSlider(QStringLiteral("player-cover-focus-x"), QStringLiteral("Horizontal photo crop"),
                               m_cropSection);
    m_vertical = coverSlider(QStringLiteral("player-cover-focus-y"), QStringLiteral("Vertical photo crop"),
                             m_cropSection);
    crop->addWidget(m_horizontal);
    crop->addWidget(m_vertical);
    auto* note = coverLabel(shareNote(m_teamName), [] { return BC::Typography::footnote(); }, BC::Colors::muted,
                            m_cropSection);
    note->setObjectName(QStringLiteral("player-cover-share-note"));
    crop->addWidget(note);
    column->addWidget(m_cropSection);
    // Each slider changes its own axis and passes on the stored focus of the other. Moving this
    // one to 750 sets x to 0.75 and leaves y as it was.
    connect(m_horizontal, &QSlider::valueChanged, this,
            [this](int value) { setFocus(double(value) / kSliderSteps, m_focusY.value()); });
    connect(m_vertical, &QSlider::valueChanged, this,
            [this](int value) { setFocus(m_focusX.value(), double(value) / kSliderSteps); });

    m_remove = new BCButton(QStringLiteral("Remove shared photo"), QString(), BCButtonStyle::Variant::danger,
                            BCButtonStyle::Size::medium, true, false, [this] { requestRemoval(); }, body);
    m_remove->setObjectName(QStringLiteral("player-cover-remove"));
    m_remove->setMinimumHeight(44);
    column->addWidget(m_remove);
    column->addStretch(1);
    scroll->setWidget(body);
    setContent(scroll);
    resize(560, 640);
}

PlayerCoverControlsView::~PlayerCoverControlsView() = default;

// Clamps because callers other than the sliders may pass any number: 1.2 becomes 1.0. It does not
// move the sliders; a caller that needs them in step has to set them, as prepare() does.
void PlayerCoverControlsView::setFocus(double x, double y) {
    m_focusX = std::clamp(x, 0.0, 1.0);
    m_focusY = std::clamp(y, 0.0, 1.0);
    // The preview follows the sliders at once.
    m_preview->setPhoto(m_image.value(), m_focusX.value(), m_focusY.value());
}

// The sheet belongs to the team it was opened for. share() and removeCover() start no request when
// another team, or none, is active.
bool PlayerCoverControlsView::teamIsActive() const {
    const auto team = m_store.activeTeam();
    return team && team->id == m_teamID;
}

// One chooser at a time, and none while a photo is being prepared or a request runs. m_chooser is
// a QPointer, so it also turns null if the dialog is destroyed.
void PlayerCoverControlsView::choosePhoto() {
    if (m_chooser || m_busy.value() || m_preparing.value())
        return;
    m_chooser = BCFileChooser::open(
        this,
        {.objectName = QStringLiteral("player-cover-chooser"),
         .title = QStringLiteral("Choose photo"),
         .directory = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
         .nameFilter = QStringLiteral("Images (*.jpg *.jpeg *.png *.gif *.bmp *.webp *.heic *.heif *.JPG "
                                      "*.JPEG *.PNG *.HEIC)")},
        [self = QPointer<PlayerCoverControlsView>(this)](QList<QUrl> files) {
            if (!self)
                return;
            self->m_chooser = nullptr; // closed: another pick may start at once
            // An empty list or a URL that is not a local file leaves the current photo and its
            // crop untouched.
            if (files.isEmpty() || !files.first().isLocalFile())
                return;
            const QString file = files.first().toLocalFile();
            // The loader runs on a worker, so it captures just the path and no widget. A file that
            // can't be opened yields empty bytes, which take the same way through prepare() as any
            // others.
            self->pick(file, [file] {
                QFile photo(file);
                return photo.open(QIODevice::ReadOnly) ? photo.readAll() : QByteArray();
            });
        });
}

// The counter makes keys unique: choosing /a.jpg twice gives "1:/a.jpg" and "2:/a.jpg", so the
// result of the first pick no longer matches the selection.
void PlayerCoverControlsView::pick(QString item, std::function<QByteArray()> load) {
    // Every pick is a new item, also the same file chosen again.
    const QString key = QString::number(++m_picks) + u':' + item;
    // The key has to be in place before the worker is done, since prepare() drops a result whose
    // key differs from m_selection.
    m_selection = key;
    prepare(key, std::move(load));
}

// Used with no item to clear the photo after a removal. An item given here has no loader, so it
// would be prepared from empty bytes.
void PlayerCoverControlsView::setSelection(std::optional<QString> item) {
    m_selection = item;
    prepare(std::move(item), {});
}

// Clears the earlier photo, its JPEG and the error before anything else, so an old JPEG can't be
// shared while a new one is in the making. Without an item it stops there.
void PlayerCoverControlsView::prepare(std::optional<QString> item, std::function<QByteArray()> load) {
    m_error = std::nullopt;
    m_image = QImage();
    m_jpeg = std::nullopt;
    m_preparedSelection = std::nullopt;
    m_preview->setPhoto(QImage(), m_focusX.value(), m_focusY.value());
    if (!item)
        return;
    m_preparing = true;
    // The lambda captures nothing and gets all it needs as arguments. Arguments are copied into
    // the coroutine's frame, while captures would live in the temporary lambda object, which is
    // gone once the coroutine has been suspended and this statement ends.
    playerViewTasks().keep([](QPointer<PlayerCoverControlsView> self, QString key,
                          std::function<QByteArray()> read) -> QCoro::Task<void> {
        // Reading, decoding, scaling and encoding all run on a worker.
        auto work = [read = std::move(read)] {
            const QByteArray bytes = read ? read() : QByteArray();
            auto made = PlayerCover::makeCoverJPEG(bytes);
            // Asked only after a failure, to tell an oversized photo from an unreadable one. It
            // needs the bytes, so it is done here on the worker as well.
            const bool tooManyPixels = !made && PlayerCover::tooManyPixels(bytes);
            return std::pair(std::move(made), tooManyPixels);
        };
        std::optional<PlayerCover::Prepared> prepared;
        bool tooManyPixels = false;
        // Anything thrown while reading or decoding ends up as an empty result and is reported
        // through refusal() like other unusable photos.
        try {
            auto made = co_await offMainThread(std::move(work));
            prepared = std::move(made.first);
            tooManyPixels = made.second;
        } catch (...) {
            prepared = std::nullopt;
        }
        if (!self)
            co_return;
        if (self->m_selection.value() != key) {
            // A newer pick owns the state.
            self->m_preparing = false;
            co_return;
        }
        // The lines after this block dereference prepared unchecked, so refusal() must return a
        // text whenever it is empty. m_selection is kept on refusal, which leaves Done disabled
        // until another photo is picked.
        if (const auto refused = PlayerCover::refusal(prepared, tooManyPixels)) {
            self->m_error = *refused;
            self->m_preparing = false;
            co_return;
        }
        self->m_image = prepared->image;
        self->m_jpeg = prepared->jpeg;
        self->m_preparedSelection = key;
        // Without the blockers each setValue() would call setFocus() on its own, the first time
        // with the old focus of the other axis. They hold until the coroutine returns.
        const QSignalBlocker blockX(self->m_horizontal);
        const QSignalBlocker blockY(self->m_vertical);
        self->m_horizontal->setValue(kSliderSteps / 2);
        self->m_vertical->setValue(kSliderSteps / 2);
        // Needed because the sliders are silent here: it stores the middle, 500 of 1000, as 0.5
        // and hands the new image to the preview.
        self->setFocus(0.5, 0.5);
        self->m_preparing = false;
    }(QPointer<PlayerCoverControlsView>(this), *item, std::move(load)));
}

// Tries the cases in order: nothing happens during preparation, a running share is abandoned, a
// prepared photo brings up the discard question, and otherwise the sheet finishes. A refused photo
// has no JPEG, so it finishes without a question.
void PlayerCoverControlsView::cancel() {
    if (m_preparing.value())
        return;
    if (m_busy.value()) {
        // m_busy covers both requests; only a share has a run id, so a null id means that a
        // removal is running.
        if (m_shareRun.isNull())
            return; // a removal runs to its end
        // The share is abandoned: its answer, whenever it comes, is dropped.
        m_shareRun = QUuid();
        // The JPEG, selection and focus are kept, so Done can start a new share with the same
        // crop.
        m_error = QStringLiteral("Upload stopped. Click Done to try again.");
        m_busy = false;
        return;
    }
    if (m_jpeg.value()) {
        m_confirming = Confirmation::discard;
        return;
    }
    finish();
}

// Shares a prepared photo, or simply finishes when none was picked. The unprepared check keeps a
// refused pick from counting as no pick, which would close the sheet as if all were well.
void PlayerCoverControlsView::done() {
    if (m_busy.value() || m_preparing.value() || m_render.model().unprepared)
        return;
    if (m_jpeg.value())
        share();
    else
        finish();
}

// Only raises the question; removeCover() is called from the dialog's confirming button.
void PlayerCoverControlsView::requestRemoval() {
    if (!m_busy.value())
        m_confirming = Confirmation::removal;
}

void PlayerCoverControlsView::share() {
    const auto jpeg = m_jpeg.value();
    if (!jpeg || m_busy.value() || !teamIsActive())
        return;
    // Set before the task starts, so a second call returns at the check above.
    m_busy = true;
    m_error = std::nullopt;
    // A fresh id for each share lets the answer of an abandoned one be told from that of a later
    // attempt.
    const QUuid run = QUuid::createUuid();
    m_shareRun = run;
    playerViewTasks().keep([](QPointer<PlayerCoverControlsView> self, AppStore* store, QUuid run, QString team,
                          QString player, QByteArray bytes, double x, double y) -> QCoro::Task<void> {
        // Remembered before the request and compared after it, so that an answer is not applied
        // once the store has moved to another scope.
        const QUuid scope = store->scope();
        std::optional<PlayerCoverResponse> reply;
        std::exception_ptr failure;
        try {
            const QString path = PlayerCover::coverPath(team, player);
            reply = co_await PlayerCover::share(&store->api(), path, bytes, x, y);
            // A reply without a cover image counts as a failure, so the success path below has an
            // image to pass on.
            if (!reply->coverImage)
                throw APIError::invalidResponse();
        } catch (...) {
            failure = std::current_exception();
        }
        // An outdated run must leave before it touches m_busy or m_error, because a newer share
        // may own them by now.
        if (!self || self->m_shareRun != run)
            co_return; // closed, or stopped with Cancel
        self->m_shareRun = QUuid();
        if (failure) {
            self->m_error = isCancellation(failure) ? QStringLiteral("Upload stopped. Click Done to try again.")
                                                    : APIError::userMessage(failure);
            self->m_busy = false;
            co_return;
        }
        if (store->scope() != scope) {
            self->m_busy = false;
            co_return;
        }
        self->m_busy = false;
        if (self->m_onCoverChanged)
            self->m_onCoverChanged(reply->coverImage);
        BCAnnouncer::announce(QStringLiteral("Photo shared with teammates"), self);
        self->finish();
    }(QPointer<PlayerCoverControlsView>(this), &m_store, run, m_teamID, m_playerID, *jpeg, m_focusX.value(),
      m_focusY.value()));
}

// Works like share() but without a run id, which is why cancel() does not interrupt it.
void PlayerCoverControlsView::removeCover() {
    if (m_busy.value() || !teamIsActive())
        return;
    m_busy = true;
    m_error = std::nullopt;
    playerViewTasks().keep([](QPointer<PlayerCoverControlsView> self, AppStore* store, QString team,
                          QString player) -> QCoro::Task<void> {
        const QUuid scope = store->scope();
        std::optional<PlayerCoverResponse> reply;
        std::exception_ptr failure;
        try {
            const QString path = PlayerCover::coverPath(team, player);
            reply = co_await PlayerCover::remove(&store->api(), path);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            // A cancelled removal ends silently, whereas a cancelled share shows a text.
            if (!isCancellation(failure))
                self->m_error = APIError::userMessage(failure);
            self->m_busy = false;
            co_return;
        }
        if (store->scope() != scope) {
            self->m_busy = false;
            co_return;
        }
        if (self->m_onCoverChanged)
            self->m_onCoverChanged(reply->coverImage);
        // Also drops a photo that was picked but not shared, so Cancel then finishes without
        // asking.
        self->setSelection(std::nullopt);
        BCAnnouncer::announce(QStringLiteral("Shared photo removed"), self);
        self->m_busy = false;
    }(QPointer<PlayerCoverControlsView>(this), &m_store, m_teamID, m_playerID));
}

// Reachable from Cancel, Done, Escape, the discard question and a completed share, but
// m_onFinished runs once. The flag is set before the call, so a callback that leads back here
// returns at once.
void PlayerCoverControlsView::finish() {
    if (m_finished)
        return;
    m_finished = true;
    if (m_onFinished)
        m_onFinished();
}

// Stricter than cancel(): a picked photo blocks this way out, while Cancel offers to discard it.
void PlayerCoverControlsView::reject() {
    // Escape and the window's close button: refused while anything is picked or running.
    if (m_render.model().dismissRefused)
        return;
    finish();
    BCSheet::reject();
}

// Only the destructive button of either dialog carries an action; the Cancel button leaves photo
// and state as they are.
QDialog* PlayerCoverControlsView::confirmation(Confirmation kind) {
    if (kind == Confirmation::discard)
        return BCAlert::make(this, QStringLiteral("Discard selected photo?"),
                             QStringLiteral("This photo has not been saved or shared."),
                             {{QStringLiteral("Discard photo"), BCAlert::Role::destructive, [this] { finish(); }},
                              {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    return BCAlert::make(this, QStringLiteral("Remove your shared photo?"),
                         QStringLiteral("Teammates will see the initials-and-court header instead."),
                         {{QStringLiteral("Remove photo"), BCAlert::Role::destructive, [this] { removeCover(); }},
                          {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
}

void PlayerCoverControlsView::apply(const Model& model) {
    m_choose->setTitle(model.hasPhoto ? QStringLiteral("Choose another photo") : QStringLiteral("Choose photo"));
    m_choose->setEnabled(!model.busy && !model.preparing);
    m_preparingRow->setVisible(model.preparing);
    m_sharingRow->setVisible(model.busy);
    m_errorLabel->setVisible(model.error.has_value());
    m_errorLabel->setText(model.error.value_or(QString()));
    m_cropSection->setVisible(model.hasPhoto);
    m_remove->setVisible(model.hasCover);
    m_remove->setEnabled(!model.busy);
    // Stays enabled during a share so that it can be stopped, but not during preparation, when
    // cancel() would ignore the click.
    cancelButton()->setEnabled(!model.preparing);
    setConfirmPending(model.busy);
    setConfirmEnabled(!model.busy && !model.preparing && !model.unprepared);
    setDismissRefused(model.dismissRefused);
}
