#pragma once
// The round picture of a person: a photo when one loads, else initials on a quiet disc (or a
// person symbol when the name gives none), with an accent ring for the signed-in user; and a
// stack of initials discs with a chip counting the rest. Hidden from accessibility.
#include "base/async/TaskHandle.h"
#include "design/BrindleTokens.h"

#include <QImage>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class BCImageLoader;
class QPainter;

// The photo of an avatar at a URL, loaded through the image loader (at once when the loader
// holds it); `changed` runs when a photo arrives. An avatar widget keeps one, and so does a row
// that draws its avatar itself. A photo that cannot load leaves it empty, and nothing is reported.
class BCAvatarPhoto {
public:
    explicit BCAvatarPhoto(std::function<void()> changed, BCImageLoader* loader = nullptr);
    BCAvatarPhoto(const BCAvatarPhoto&) = delete;
    BCAvatarPhoto& operator=(const BCAvatarPhoto&) = delete;

    const std::optional<QUrl>& url() const { return m_url; }
    // Forgets the photo shown and loads the one at `url`; the same URL changes nothing.
    void setURL(std::optional<QUrl> url);
    const QImage& image() const { return m_image; }

private:
    void startLoad();

    std::function<void()> m_changed;
    BCImageLoader* m_loader;
    std::optional<QUrl> m_url;
    QImage m_image;
    TaskHandle m_load;
};

class BCAvatar : public QWidget {
    Q_OBJECT
public:
    enum class Size { xs, sm, md, lg, xl };

    BCAvatar(const QString& name, std::optional<QUrl> imageURL, Size size, bool isCurrentUser,
             QWidget* parent = nullptr, BCImageLoader* loader = nullptr);

    static double baseDiameter(Size size);
    // base × min(text-size scale, 1.5).
    static double diameter(Size size, double scale);
    double diameter() const;
    static QString initials(const QString& name);

    QString name() const { return m_name; }
    void setName(const QString& name);
    std::optional<QUrl> imageURL() const { return m_photo.url(); }
    void setImageURL(std::optional<QUrl> url);
    bool isCurrentUser() const { return m_isCurrentUser; }
    bool hasPhoto() const { return !m_photo.image().isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_initials;
    Size m_size;
    bool m_isCurrentUser;
    BCAvatarPhoto m_photo;
};

namespace BC {
// Draws an avatar of diameter `d` centred in a box of `box`'s size at the painter's origin, as
// the avatar widget of that size draws itself: `photo` when it is not null, else the initials
// (`initials` are BCAvatar::initials(name)); ringed for the signed-in user.
void paintAvatar(QPainter& painter, QSize box, const QString& name, const QString& initials, const QImage& photo,
                 double d, bool ring, BCColorScheme scheme, qreal ratio);
// Draws the initials disc (or the person symbol) of `name` in a d × d square.
void paintInitials(QPainter& painter, const QRectF& square, const QString& name, double fontSize,
                   BCColorScheme scheme);
} // namespace BC

class BCAvatarStack : public QWidget {
    Q_OBJECT
public:
    BCAvatarStack(QStringList names, std::optional<int> total, BCAvatar::Size size, int maxVisible,
                  QWidget* parent = nullptr);

    int visibleCount() const;
    int overflowCount() const;
    // "+N" when the chip shows, else empty.
    QString chipText() const;
    // Rectangles of the drawn items (the 2-point surface ring included), chip last.
    QList<QRectF> itemRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double chipWidth() const;

    QStringList m_names;
    std::optional<int> m_total;
    BCAvatar::Size m_size;
    int m_maxVisible;
};
