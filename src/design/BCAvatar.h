#pragma once
// The round picture of a person: a photo when one loads, else initials on a quiet disc (or a
// person symbol when the name gives none), with an accent ring for the signed-in user; and a
// stack of initials discs with a chip counting the rest. Hidden from accessibility.
#include "base/async/TaskHandle.h"
#include "design/BrindleTokens.h"

#include <QImage>
#include <QUrl>
#include <QWidget>
#include <optional>

class BCImageLoader;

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
    std::optional<QUrl> imageURL() const { return m_url; }
    void setImageURL(std::optional<QUrl> url);
    bool isCurrentUser() const { return m_isCurrentUser; }
    bool hasPhoto() const { return !m_photo.isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startLoad();

    QString m_name;
    std::optional<QUrl> m_url;
    Size m_size;
    bool m_isCurrentUser;
    BCImageLoader* m_loader;
    QImage m_photo;
    TaskHandle m_load;
};

namespace BC {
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
