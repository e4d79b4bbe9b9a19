/*
 * Receives pictures lying in shared memory and paints them in a widget or a graphics item.
 * SharedPictures maps the memory once, checks each announced picture against the slot layout and
 * wraps the slot's pixels in an image without copying. Both targets hold the newest picture and
 * paint it fitted on black. The mapping is reference counted: it is unmapped when its last owner,
 * possibly an image still on screen, is gone.
 */
#include "video/player/VideoPicture.h"

#include <QPaintEvent>
#include <QPainter>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole picture fitted into `bounds` (letterboxed, never cropped or stretched).
QRectF fitted(const QSize& picture, const QRectF& bounds) {
    // A 1080x1920 picture in 400x400 bounds becomes 225x400, with its left edge at 87.5.
    QRectF at(QPointF(), QSizeF(picture).scaled(bounds.size(), Qt::KeepAspectRatio));
    at.moveCenter(bounds.center());
    return at;
}

// Four bytes a pixel, the forms the host hands over.
bool shownFormat(quint32 format) {
    // The format arrives as a bare number, so unlisted values are refused. The width times 4 check
    // in fits() relies on this list: a format with another pixel size must not be added alone.
    switch (QImage::Format(format)) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

} // namespace

VideoPicture VideoPicture::detached() const {
    VideoPicture copy;
    // QImage::copy() duplicates the pixels, so the result neither holds the mapping nor changes
    // when the slot is drawn again.
    copy.image = image.copy();
    copy.timeUs = timeUs;
    return copy;
}

VideoPictureTarget* VideoPictureTarget::of(QObject* output) {
    // A null output fails both casts and gives null.
    if (auto* widget = qobject_cast<VideoPictureWidget*>(output))
        return widget;
    if (auto* item = qobject_cast<VideoPictureItem*>(output))
        return item;
    return nullptr;
}

VideoPictureWidget::VideoPictureWidget(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent() must cover the whole exposed area
    // itself, which its black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoPictureWidget::showPicture(const VideoPicture& picture) {
    m_picture = picture;
    update();
}

void VideoPictureWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (!m_picture.isNull())
        painter.drawImage(fitted(m_picture.image.size(), QRectF(rect())), m_picture.image);
}

VideoPictureItem::VideoPictureItem(QGraphicsItem* parent) : QGraphicsObject(parent) {
    setFlag(QGraphicsItem::ItemHasNoContents, false);
}

void VideoPictureItem::showPicture(const VideoPicture& picture) {
    // Read before the picture is replaced. The first picture counts as a size change, while a null
    // one clears the item without a signal.
    const QSizeF before = nativeSize();
    m_picture = picture;
    update();
    if (nativeSize() != before && !picture.isNull())
        emit nativeSizeChanged(nativeSize());
}

void VideoPictureItem::setSize(const QSizeF& size) {
    if (size == m_size)
        return;
    // Must run before m_size changes: the scene indexes the item by boundingRect(), which is
    // derived from it.
    prepareGeometryChange();
    m_size = size;
    update();
}

void VideoPictureItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->fillRect(boundingRect(), Qt::black);
    if (!m_picture.isNull())
        painter->drawImage(fitted(m_picture.image.size(), boundingRect()), m_picture.image);
}

std::shared_ptr<SharedPictures> SharedPictures::map(int fd, quint32 generation, quint32 count,
                                                    quint64 slotBytes) {
    struct stat about {};
    const quint64 bytes = quint64(count) * slotBytes;
    // The host seals its memory against shrinking: pages read here can't vanish under a paint.
    const int seals = ::fcntl(fd, F_GET_SEALS);
    // The size must match exactly: 3 slots of 8294400 bytes need 24883200 bytes. The descriptor is
    // closed on failure too, so callers must not close it again.
    if (fd < 0 || count == 0 || slotBytes == 0 || ::fstat(fd, &about) != 0 ||
        quint64(about.st_size) != bytes || seals < 0 || !(seals & F_SEAL_SHRINK)) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    // A mapping outlives its descriptor, which is therefore closed at once whether or not mmap()
    // succeeded.
    void* data = ::mmap(nullptr, size_t(bytes), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED)
        return nullptr;
    std::shared_ptr<SharedPictures> pictures(new SharedPictures);
    pictures->m_data = static_cast<uchar*>(data);
    pictures->m_bytes = size_t(bytes);
    pictures->m_generation = generation;
    pictures->m_count = count;
    pictures->m_slotBytes = slotBytes;
    return pictures;
}

SharedPictures::~SharedPictures() {
    if (m_data)
        ::munmap(m_data, m_bytes);
}

bool SharedPictures::fits(quint32 count, quint64 slotBytes, quint32 slot, quint32 width, quint32 height,
                          quint32 bytesPerLine, quint32 format) {
    // Products are taken in 64 bits so that large 32-bit values can't wrap. A 1920x1080 picture
    // with 7680 bytes a line needs 8294400 bytes and just fits a slot of that size; slot 3 of 3 is
    // refused, as slots count from 0.
    return slot < count && width > 0 && height > 0 && shownFormat(format) &&
           quint64(bytesPerLine) >= quint64(width) * 4 && quint64(bytesPerLine) * height <= slotBytes;
}

std::optional<VideoPicture> SharedPictures::picture(const std::shared_ptr<SharedPictures>& pictures,
                                                    quint32 slot, quint32 width, quint32 height,
                                                    quint32 bytesPerLine, quint32 format, qint64 timeUs) {
    if (!pictures ||
        !fits(pictures->m_count, pictures->m_slotBytes, slot, width, height, bytesPerLine, format))
        return std::nullopt;
    // The image keeps the mapping while it (or a copy sharing its pixels) lives.
    auto* keep = new std::shared_ptr<SharedPictures>(pictures);
    VideoPicture picture;
    // Read-only pixels: anything that would write copies them first.
    picture.image = QImage(
        static_cast<const uchar*>(pictures->m_data + size_t(slot) * pictures->m_slotBytes), int(width),
        int(height), qsizetype(bytesPerLine), QImage::Format(format),
        [](void* held) { delete static_cast<std::shared_ptr<SharedPictures>*>(held); }, keep);
    picture.timeUs = timeUs;
    return picture;
}
