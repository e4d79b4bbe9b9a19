#pragma once
// The pictures of a video as the program shows them: images the media host draws into
// shared memory, painted straight from there by a plain widget or a graphics item (the
// whole picture fitted on black). The program itself loads no multimedia library.
#include <QGraphicsObject>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

// One picture: its image (over the shared pages while the host keeps the slot for it) and
// its time in the video.
struct VideoPicture {
    QImage image;
    qint64 timeUs = -1;
    bool isNull() const { return image.isNull(); }
    // The same picture in memory of its own, for a surface that keeps it once no longer fed.
    VideoPicture detached() const;
};

// What a video picture can be shown in: a VideoPictureWidget or a VideoPictureItem.
class VideoPictureTarget {
public:
    virtual ~VideoPictureTarget() = default;
    virtual void showPicture(const VideoPicture& picture) = 0;
    virtual const VideoPicture& picture() const = 0;
    // The target behind an output passed to setVideoOutput(); none for any other object.
    static VideoPictureTarget* of(QObject* output);
};

// Paints the newest picture, the whole picture fitted on black. A plain widget, not a
// native video window: whatever lies over it (a play button, a loading note, a sheet's
// controls) draws over the picture, with or without a compositor, and a grab shows it.
class VideoPictureWidget final : public QWidget, public VideoPictureTarget {
    Q_OBJECT
public:
    explicit VideoPictureWidget(QWidget* parent = nullptr);
    void showPicture(const VideoPicture& picture) override;
    const VideoPicture& picture() const override { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VideoPicture m_picture;
};

// The same for a graphics scene (theater mode): fills `size` with black and fits the picture
// into it.
class VideoPictureItem final : public QGraphicsObject, public VideoPictureTarget {
    Q_OBJECT
    Q_PROPERTY(QSizeF size READ size WRITE setSize)
public:
    explicit VideoPictureItem(QGraphicsItem* parent = nullptr);
    void showPicture(const VideoPicture& picture) override;
    const VideoPicture& picture() const override { return m_picture; }
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF& size);
    // The size of the pictures shown; empty before the first.
    QSizeF nativeSize() const { return m_picture.isNull() ? QSizeF() : QSizeF(m_picture.image.size()); }

    QRectF boundingRect() const override { return QRectF(QPointF(), m_size); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void nativeSizeChanged(const QSizeF& size);

private:
    VideoPicture m_picture;
    QSizeF m_size;
};

// The pictures' shared memory on the program's side: a read-only mapping of what the host
// passed, and the checks of every picture it announces against it.
class SharedPictures {
public:
    // Maps `fd` (taken) as `count` slots of `slotBytes`; none when the memory is not that
    // large, can still shrink, or cannot be mapped.
    static std::shared_ptr<SharedPictures> map(int fd, quint32 generation, quint32 count, quint64 slotBytes);
    ~SharedPictures();
    SharedPictures(const SharedPictures&) = delete;
    SharedPictures& operator=(const SharedPictures&) = delete;

    quint32 generation() const { return m_generation; }
    // The picture in `slot`, over the mapping (which it keeps while it lives); none when
    // the slot, the size or the format does not fit.
    static std::optional<VideoPicture> picture(const std::shared_ptr<SharedPictures>& pictures, quint32 slot,
                                               quint32 width, quint32 height, quint32 bytesPerLine,
                                               quint32 format, qint64 timeUs);
    // Whether a picture of this shape fits a slot of these.
    static bool fits(quint32 count, quint64 slotBytes, quint32 slot, quint32 width, quint32 height,
                     quint32 bytesPerLine, quint32 format);

private:
    SharedPictures() = default;
    uchar* m_data = nullptr;
    size_t m_bytes = 0;
    quint32 m_generation = 0;
    quint32 m_count = 0;
    quint64 m_slotBytes = 0;
};
