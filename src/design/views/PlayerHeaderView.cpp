/*
 * Shows either a cover photo or a drawn placeholder, and m_photo alone decides which: height,
 * accessibility and painting all ask showsPhoto(). m_url is the address wanted and m_loadedURL the
 * one already settled, whether it loaded or failed. setPlayer changes the wanted address, and
 * loading starts there or in showEvent, whichever first finds the widget visible. refresh() has to
 * follow each change of the photo.
 */
#include "design/views/PlayerHeaderView.h"

#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCImageLoader.h"
#include "design/BrindleTokens.h"
#include "design/views/CourtArt.h"

#include <QPainter>
#include <cmath>

PlayerHeaderView::PlayerHeaderView(const QString& name, std::optional<QString> coverImage, QWidget* parent,
                                   BCImageLoader* loader)
    : QWidget(parent), m_loader(loader ? loader : BCImageLoader::shared()) {
    setObjectName(QStringLiteral("player-header"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] { refresh(); });
    // Comes last because it calls refresh and may use the loader set above.
    setPlayer(name, std::move(coverImage));
}

// A relative path such as "photos/a.jpg" gives none, and so does text that strict parsing rejects.
// "HTTPS" in capitals is refused too, although QUrl itself would accept it.
std::optional<QUrl> PlayerHeaderView::coverURL(const std::optional<QString>& coverImage) {
    if (!coverImage)
        return std::nullopt;
    const QUrl url(*coverImage, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    // QUrl lower-cases the scheme: compare it as written.
    const QString written = coverImage->section(QLatin1Char(':'), 0, 0);
    if (written != QLatin1String("https") && written != QLatin1String("http"))
        return std::nullopt;
    return url;
}

// "anna maria lee" gives "AM". Repeated spaces add no empty words, and an empty name gives an
// empty string.
QString PlayerHeaderView::initials(const QString& name) {
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        const QString& word = words.at(i);
        // One user-perceived character: keep a surrogate pair together.
        const qsizetype length = word.size() > 1 && word.at(0).isHighSurrogate() ? 2 : 1;
        letters += word.left(length);
    }
    return letters.toUpper();
}

void PlayerHeaderView::setPlayer(const QString& name, std::optional<QString> coverImage) {
    m_name = name;
    const std::optional<QUrl> url = coverURL(coverImage);
    // Just a different address drops the picture and its load; a new name for the same address
    // keeps the photo on screen.
    if (url != m_url) {
        m_url = url;
        m_photo = QImage();
        m_loadedURL.reset();
        m_load = TaskHandle();
        // A hidden header loads nothing yet; showEvent starts it when the header appears.
        if (isVisible())
            startLoad();
    }
    refresh();
}

// The photo and the placeholder have different heights, so the height is set again each time. The
// placeholder is decoration for assistive tools: it is hidden and loses its name.
void PlayerHeaderView::refresh() {
    const bool large = BCEnvironment::instance().isAccessibilitySize();
    setFixedHeight(showsPhoto() ? photoHeight(large) : placeholderHeight(large));
    if (showsPhoto()) {
        BCAccessible::setHidden(this, false);
        setAccessibleName(tr("Photo of ") + m_name);
    } else {
        BCAccessible::setHidden(this, true);
        setAccessibleName(QString());
    }
    update();
}

void PlayerHeaderView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // After a failure m_loadedURL equals m_url as well, so showing the header again does not
    // repeat the request.
    if (m_url && m_loadedURL != m_url && !m_load.isRunning())
        startLoad();
}

void PlayerHeaderView::startLoad() {
    if (!m_url || !m_loader)
        return;
    // A cached image is taken at once, without a task, so the placeholder does not flash first.
    if (auto hit = m_loader->cached(*m_url)) {
        m_photo = *hit;
        m_loadedURL = m_url;
        refresh();
        return;
    }
    QPointer<PlayerHeaderView> self = this;
    QPointer<BCImageLoader> loader = m_loader;
    const QUrl url = *m_url;
    // The task holds guarded pointers and its own copy of the address, because the widget or the
    // loader may be gone, or another player set, before the image arrives.
    m_load = TaskHandle([self, loader, url](CancellationToken token) -> QCoro::Task<void> {
        if (!loader)
            co_return;
        try {
            QImage image = co_await loader->load(url);
            // self is tested first, since the widget may have been destroyed during the wait. The
            // address test keeps a late photo from replacing that of a newer player.
            if (!self || token.isCancelled() || self->m_url != url)
                co_return;
            self->m_photo = std::move(image);
            self->m_loadedURL = url;
            self->refresh();
        } catch (const std::exception&) {
            // A photo that cannot load leaves the placeholder; nothing is reported.
            if (self && !token.isCancelled() && self->m_url == url)
                self->m_loadedURL = url;
        }
    });
}

QRectF PlayerHeaderView::courtRect() const {
    // Fixed size against the top right corner: a header 390 wide puts it at x 180.
    return QRectF(width() - 210.0, 0, 210, 130);
}

// The initials at one and a half times the large title, or as large as fits the header's
// height less its 20-point margins (the header is lower at the accessibility sizes).
static QFont playerHeaderInitialsFont(int height) {
    QFont font = BC::font(BC::TextStyle::largeTitle, QFont::Bold);
    font.setPixelSize(qRound(font.pixelSize() * 1.5));
    // Twenty points above and twenty below, never less than 1 so that the division stays
    // meaningful.
    const double room = std::max(1, height - 40);
    const double tall = QFontMetricsF(font).height();
    // At height 90 the room is 50. A font of 51 pixels with a line height of 60 becomes floor(51 *
    // 50 / 60) = 42.
    if (tall > room)
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * room / tall))));
    return font;
}

// Measures with the same font as paintEvent, so the rectangle matches what is drawn; its lower
// edge lies 20 above the header's.
QRectF PlayerHeaderView::initialsRect() const {
    const QFontMetricsF metrics(playerHeaderInitialsFont(height()));
    const QSizeF text(metrics.horizontalAdvance(initials(m_name)), metrics.height());
    return QRectF(20, height() - 20 - text.height(), text.width(), text.height());
}

void PlayerHeaderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (showsPhoto()) {
        // Fill the header, keep the aspect ratio, crop what overflows.
        const QSizeF target = size();
        // A photo of 400 by 200 in a header of 300 by 250 becomes 500 by 250, drawn from x -100,
        // so equal parts are cut left and right.
        QSizeF scaled = QSizeF(m_photo.size()).scaled(target, Qt::KeepAspectRatioByExpanding);
        const QRectF drawn((target.width() - scaled.width()) / 2, (target.height() - scaled.height()) / 2,
                           scaled.width(), scaled.height());
        painter.setClipRect(rect());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(drawn, m_photo);
        return;
    }
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    painter.fillRect(rect(), BC::Brand::blue.resolve(scheme));
    QColor line(Qt::white);
    line.setAlphaF(0.38);
    QPen pen(line, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(CourtArt::path(courtRect()));
    painter.setFont(playerHeaderInitialsFont(height()));
    painter.setPen(Qt::white);
    // The rect places the initials; a bold letter's ink may run past its advance, never cut.
    painter.drawText(initialsRect(), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip,
                     initials(m_name));
}
