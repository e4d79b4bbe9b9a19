/*
 * Shows a team's crest, or its initials where no crest address resolves, and runs three
 * asynchronous jobs: loading the image, uploading a chosen file and removing the crest. What is
 * visible and enabled is set in render(), which runs at construction, on the card store's
 * settingsChanged, around a file pick and whenever m_saving changes. m_saving keeps an upload and
 * a removal from overlapping, and m_choosing keeps a second chooser from opening. The jobs hold
 * QPointers, because the row or a store can be gone before they finish.
 */
#include "playercards/desktop/DesktopPlayerCardCrestRow.h"

#include "api/APIError.h"
#include "base/async/OffMainThread.h"
#include "design/BCButton.h"
#include "design/BCKeyboardBack.h"
#include "design/BCFileChooser.h"
#include "design/BCImageLoader.h"
#include "design/BrindleTokens.h"
#include "playercards/CrestImage.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/services/PlayerCardStore.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>

namespace crestrow {

QString initials(const QString& name) {
    // SkipEmptyParts drops the empty strings that doubled spaces leave, so w.at(0) below always
    // has a character. An empty or blank name gives an empty result.
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString out;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        const QString& w = words.at(i);
        // A character outside the basic plane takes two code units, and left(1) would cut it in
        // half. "red foxes united" gives "RF": the third word is not reached.
        out += w.left(w.at(0).isHighSurrogate() && w.size() > 1 ? 2 : 1);
    }
    return out.toUpper();
}

QString initialsText(const QString& teamName) {
    return QStringLiteral("Initials “") + initials(teamName) + QStringLiteral("”");
}

} // namespace crestrow

namespace {

// The crest in a 26-point circle, or a faint disc while it loads or when it fails.
class CrestCircle : public QWidget {
public:
    CrestCircle() { setFixedSize(26, 26); }
    // A null image is allowed and brings the faint disc back, which is how loadImage() clears the
    // former crest.
    void setImage(QImage image) {
        m_image = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        p.setClipPath(circle);
        if (m_image.isNull()) {
            QColor fill = palette().color(QPalette::WindowText);
            fill.setAlphaF(0.15f);
            p.fillPath(circle, fill);
            return;
        }
        // The whole image is fitted and centred, not cropped to fill: 200 × 100 becomes 26 × 13,
        // drawn 6 px from the top.
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

} // namespace

DesktopPlayerCardCrestRow::DesktopPlayerCardCrestRow(AppStore& store, PlayerCardStore* cards, QString teamName,
                                                     std::function<void(const QString&)> onError, Chooser chooser,
                                                     QWidget* parent)
    : QWidget(parent), m_store(store), m_cards(cards), m_teamName(std::move(teamName)), m_onError(std::move(onError)),
      m_chooser(chooser ? std::move(chooser) : fileDialogChooser()) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName(QStringLiteral("player-card-crest"));
    // The parts on one line where they fit, else on further lines (a large text size beside
    // the form's labels).
    auto* row = new BCWordFlow(10, this);
    m_spinner = new QProgressBar;
    // An empty range makes the bar a busy indicator without a percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(40);
    row->addWidget(m_spinner);
    m_circle = new CrestCircle;
    m_circle->setAccessibleName(QStringLiteral("Team crest"));
    row->addWidget(m_circle);
    m_remove = new BCButton(QStringLiteral("Remove"), QString(), BCButton::Variant::ghost, BCButton::Size::small);
    m_remove->setObjectName(QStringLiteral("player-card-crest-remove"));
    connect(m_remove, &QAbstractButton::clicked, this, &DesktopPlayerCardCrestRow::remove);
    row->addWidget(m_remove);
    m_initials = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); },
                                          BC::Desktop::Colors::textSecondary);
    m_initials->setWordWrap(false);
    row->addWidget(m_initials);
    m_choose = new BCButton(QStringLiteral("Choose Image…"), QString(), BCButton::Variant::secondary, BCButton::Size::small);
    m_choose->setObjectName(QStringLiteral("player-card-crest-choose"));
    m_choose->setToolTip(QStringLiteral("A JPEG or PNG; it’s shown in a circle on every card"));
    connect(m_choose, &QAbstractButton::clicked, this, &DesktopPlayerCardCrestRow::choose);
    row->addWidget(m_choose);
    if (m_cards)
        connect(m_cards, &PlayerCardStore::settingsChanged, this, &DesktopPlayerCardCrestRow::render);
    // The notifier has to be kept in a member, since it stops notifying when it is destroyed.
    // Thanks to it, setting m_saving is enough to refresh the row.
    m_savingNotifier = m_saving.addNotifier([this] { render(); });
    render();
}

DesktopPlayerCardCrestRow::Chooser DesktopPlayerCardCrestRow::fileDialogChooser() {
    return [](QWidget* parent, std::function<void(std::optional<QString>)> done) {
        BCFileChooser::open(parent,
                            {.objectName = QStringLiteral("player-card-crest-chooser"),
                             .title = QStringLiteral("Choose Image"),
                             .directory = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                             .nameFilter = QStringLiteral("Images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)")},
                            [done](QList<QUrl> files) {
                                // A cancelled dialog gives an empty list. An address that is not a
                                // local file is answered the same way, because upload() needs a
                                // path to read.
                                if (files.isEmpty() || !files.first().isLocalFile())
                                    done(std::nullopt);
                                else
                                    done(files.first().toLocalFile());
                            });
    };
}

// isHidden() tells what render() decided even while the window itself is not on screen, where
// isVisible() would be false.
QString DesktopPlayerCardCrestRow::initialsShown() const {
    return m_initials->isHidden() ? QString() : m_initials->text();
}

bool DesktopPlayerCardCrestRow::showsCrest() const {
    return !m_circle->isHidden();
}

void DesktopPlayerCardCrestRow::render() {
    const auto settings = m_cards ? m_cards->settings() : std::nullopt;
    const auto url = m_store.api().resolvedTeamURL(settings ? settings->crestImage : std::nullopt);
    const bool saving = m_saving.value();
    m_spinner->setVisible(saving);
    m_circle->setVisible(url.has_value());
    m_remove->setVisible(url.has_value());
    m_initials->setVisible(!url);
    m_initials->setText(crestrow::initialsText(m_teamName));
    m_remove->setEnabled(!saving);
    m_choose->setEnabled(!saving && !m_choosing);
    // render() runs often, so the address is compared to fetch a crest once and not at each pass.
    // An unchanged address is not asked for again, even after its load failed.
    if (url && url->toString() != m_loadedURL)
        loadImage(*url);
    // Forgetting the address lets the same crest load again if it returns after a removal.
    if (!url)
        m_loadedURL.clear();
}

void DesktopPlayerCardCrestRow::loadImage(const QUrl& url) {
    m_loadedURL = url.toString();
    // The former crest goes at once, so it is never shown for the new address while that loads.
    static_cast<CrestCircle*>(m_circle)->setImage(QImage());
    BCImageLoader* loader = BCImageLoader::shared();
    // Only the API's own host over https (or this machine's backend) is ever asked.
    if (!loader || !loader->fetches(url))
        return;
    QPointer<DesktopPlayerCardCrestRow> self(this);
    QPointer<BCImageLoader> images(loader);
    // The lambda captures nothing on purpose: its closure ends with this statement, while a
    // coroutine's parameters are copied into its frame and survive the wait.
    desktopcards::tasks().keep([](QPointer<DesktopPlayerCardCrestRow> row, QPointer<BCImageLoader> images,
                                  QUrl address) -> QCoro::Task<void> {
        QImage image;
        try {
            if (images)
                image = co_await images->load(address);
        } catch (...) {
            co_return; // the faint disc stays
        }
        // An answer that arrives late is dropped: if the crest changes from A to B while A loads,
        // m_loadedURL is B and A's image is ignored.
        if (row && row->m_loadedURL == address.toString())
            static_cast<CrestCircle*>(row->m_circle)->setImage(image);
    }(self, images, url));
}

void DesktopPlayerCardCrestRow::choose() {
    if (m_choosing || m_saving.value())
        return;
    // Set before the chooser runs, since one may answer within the call. Set afterwards, the flag
    // would stay true and the Choose button disabled.
    m_choosing = true;
    render();
    QPointer<DesktopPlayerCardCrestRow> self(this);
    m_chooser(this, [self](std::optional<QString> path) {
        if (!self)
            return;
        self->m_choosing = false;
        self->render();
        // A cancelled pick shows nothing.
        if (path)
            self->upload(*path);
    });
}

void DesktopPlayerCardCrestRow::upload(const QString& path) {
    if (m_saving.value())
        return;
    // The notifier runs render() here, which shows the spinner and disables both buttons.
    m_saving = true;
    QPointer<DesktopPlayerCardCrestRow> self(this);
    QPointer<PlayerCardStore> cards = m_cards;
    const auto onError = m_onError;
    desktopcards::tasks().keep([](QPointer<DesktopPlayerCardCrestRow> row, QPointer<PlayerCardStore> store, QString file,
                                  std::function<void(const QString&)> report) -> QCoro::Task<void> {
        // Either outcome is only noted inside the try, so m_saving is reset in one place however
        // the work ended.
        std::optional<QString> refusal;
        std::exception_ptr failure;
        try {
            auto work = [file] { return PlayerCards::readCrestFile(file); };
            auto read = co_await offMainThread(std::move(work));
            // The reader answers with a refusal or a file. The refusal is tested first, which
            // makes the std::get below valid.
            if (const auto* refused = std::get_if<PlayerCards::CrestRefusal>(&read)) {
                refusal = PlayerCards::refusalText(*refused);
            } else if (store) {
                auto crest = std::get<PlayerCards::CrestFile>(std::move(read));
                co_await store->uploadCrest(crest.bytes, crest.contentType);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (row)
            row->m_saving = false;
        // The message goes to the page even when the row is gone; a cancellation shows nothing.
        if (refusal && report)
            report(*refusal);
        else if (failure && report && !storesupport::isCancelled(failure))
            report(APIError::userMessage(failure));
    }(self, cards, path, onError));
}

// Success and failure each have to reset m_saving, or both buttons would stay disabled. The error
// handler owns a copy of onError, so it can report without the row.
void DesktopPlayerCardCrestRow::remove() {
    if (m_saving.value())
        return;
    m_saving = true;
    QPointer<DesktopPlayerCardCrestRow> self(this);
    QPointer<PlayerCardStore> cards = m_cards;
    const auto onError = m_onError;
    desktopcards::runAction(
        this,
        [cards]() -> QCoro::Task<void> {
            if (cards)
                co_await cards->removeCrest();
        },
        [self, onError](const QString& message) {
            if (self)
                self->m_saving = false;
            if (onError)
                onError(message);
        },
        [self] {
            if (self)
                self->m_saving = false;
        });
}
