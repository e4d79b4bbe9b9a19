/*
 * Draws one player as a round picture and as the token that follows a drag. The static paint does
 * the drawing for both widgets: the avatar passes its own photo, the token passes none and so
 * shows the initials. The avatar's constructor takes a cached picture at once, or starts a load
 * whose result comes back through a guarded callback that stores the image and repaints. Until
 * then, and after a failed load, the initials stand in.
 */
#include "planner/desktop/PlannerPlayerAvatar.h"

#include "design/BCImageLoader.h"
#include "design/BrindleTokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace {

// The light scheme's blue in either appearance, so disc, ring and label text keep one colour.
QColor plannerCardBlue() { return BC::Assets::cardBlue.resolve(BCColorScheme::light); }

// The parameters are taken by value, so they live in the coroutine's frame across the await. The
// avatar may be destroyed meanwhile, hence the check before delivering.
QCoro::Task<void> loadPlannerPhoto(QPointer<PlannerPlayerAvatar> avatar, BCImageLoader* loader, QUrl url,
                                   std::function<void(QImage)> deliver) {
    try {
        QImage image = co_await loader->load(url);
        if (avatar)
            deliver(std::move(image));
    } catch (...) {
        // The initials stay.
    }
}

} // namespace

PlannerPlayerAvatar::PlannerPlayerAvatar(PlannerContracts::Participant player, double size, bool selected,
                                         QWidget* parent)
    : QWidget(parent), m_player(std::move(player)), m_size(size), m_selected(selected) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int side = qRound(outerSize(m_size, m_selected));
    setFixedSize(side, side);
    BCImageLoader* loader = BCImageLoader::shared();
    if (!m_player.image || !loader)
        return;
    // StrictMode makes a malformed address invalid instead of repairing it.
    const QUrl url(*m_player.image, QUrl::StrictMode);
    if (!url.isValid() || !loader->fetches(url))
        return; // never a file, never plain http to another machine
    // A cached picture is in place before the first paint, so the initials don't flash and no task
    // is started.
    if (const auto cached = loader->cached(url)) {
        m_photo = *cached;
        return;
    }
    QPointer<PlannerPlayerAvatar> self(this);
    m_load = TaskHandle([self, loader, url](CancellationToken) {
        std::function<void(QImage)> deliver = [self](QImage image) {
            if (self) {
                self->m_photo = std::move(image);
                self->update();
            }
        };
        // This lambda is no coroutine: it hands copies to loadPlannerPhoto, which keeps them, so
        // nothing in the task refers back to these locals.
        QPointer<PlannerPlayerAvatar> target = self;
        QUrl address = url;
        return loadPlannerPhoto(target, loader, address, std::move(deliver));
    });
}

QSize PlannerPlayerAvatar::sizeHint() const {
    const int side = qRound(outerSize(m_size, m_selected));
    return {side, side};
}

void PlannerPlayerAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()).center(), m_player, m_size, m_selected, m_photo);
}

void PlannerPlayerAvatar::paint(QPainter& painter, QPointF centre, const PlannerContracts::Participant& player,
                                double size, bool selected, const QImage& photo) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue = plannerCardBlue();
    if (selected) {
        const double outer = size + 8;
        const QRectF halo(centre - QPointF(outer / 2, outer / 2), QSizeF(outer, outer));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, qRound(0.9 * 255)));
        painter.drawEllipse(halo);
        painter.setPen(QPen(blue, 3));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 3 px pen, so the ring's outer edge meets the halo's. With size 58 the
        // halo is 66 wide.
        painter.drawEllipse(halo.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    const QRectF disc(centre - QPointF(size / 2, size / 2), QSizeF(size, size));
    QPainterPath clip;
    clip.addEllipse(disc);
    if (!photo.isNull()) {
        painter.setClipPath(clip);
        // Fills the disc without distortion and crops the middle: a 200x100 photo on a disc of 58
        // becomes 116x58, and the part drawn starts at x = 29.
        const QImage scaled = photo.scaled(disc.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawImage(disc, scaled,
                          QRectF((scaled.width() - disc.width()) / 2, (scaled.height() - disc.height()) / 2,
                                 disc.width(), disc.height()));
        painter.setClipping(false);
    } else {
        painter.fillPath(clip, blue);
        QFont font = BC::systemFont(std::max(0.34 * size, 1.0), QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(disc, Qt::AlignCenter, player.initials());
    }
    painter.setPen(QPen(QColor(255, 255, 255, qRound(0.95 * 255)), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(1, 1, -1, -1));
    painter.restore();
}

PlannerLiftedToken::PlannerLiftedToken(PlannerContracts::Participant player, QWidget* parent)
    : QWidget(parent), m_player(std::move(player)) {
    setObjectName(QStringLiteral("plannerLiftedToken"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // The flag is already false; the call is for the accessible name, which is built there.
    setOnCourt(false);
    resize(sizeHint());
}

QString PlannerLiftedToken::labelText() const {
    return m_onCourt ? QStringLiteral("Release to place") : QStringLiteral("Move over court");
}

void PlannerLiftedToken::setOnCourt(bool onCourt) {
    m_onCourt = onCourt;
    setAccessibleName(QStringLiteral("Dragging ") + m_player.displayName() + QStringLiteral(". ") + labelText() +
                      QLatin1Char('.'));
    update();
}

// The 66 px picture (58 plus its halo), a gap of 4, 24 for the label and 12 to spare: 106 high.
// paintEvent relies on it with its centre at y = 33 and its label at y = 70.
QSize PlannerLiftedToken::sizeHint() const { return {140, 66 + 4 + 24 + 12}; }

void PlannerLiftedToken::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, 33);
    painter.setPen(Qt::NoPen);
    // Three discs of alpha 20 lie over each other, so the shadow is darkest under the picture and
    // fades over its outer 4 px.
    painter.setBrush(QColor(0, 0, 0, qRound(0.24 * 255 / 3)));
    for (int ring = 0; ring < 3; ++ring)
        painter.drawEllipse(centre + QPointF(0, 5), 33.0 + ring * 2, 33.0 + ring * 2);
    PlannerPlayerAvatar::paint(painter, centre, m_player, 58, true);
    QFont font = BC::font(BC::TextStyle::caption, QFont::Bold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString text = labelText();
    const QSizeF label(metrics.horizontalAdvance(text) + 16, metrics.height() + 8);
    const QRectF capsule(QPointF((width() - label.width()) / 2, 70), label);
    painter.setBrush(palette().window());
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(plannerCardBlue());
    painter.drawText(capsule, Qt::AlignCenter, text);
}
