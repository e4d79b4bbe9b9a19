#pragma once
// The wide banner at the top of a player's page: the cover photo when one is set and
// loads, otherwise a blue placeholder with the court drawing and the player's initials.
// The caller places it edge to edge. It loads the photo itself and never retries.
#include "base/async/TaskHandle.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

class BCImageLoader;

class PlayerHeaderView : public QWidget {
    Q_OBJECT
public:
    PlayerHeaderView(const QString& name, std::optional<QString> coverImage, QWidget* parent = nullptr,
                     BCImageLoader* loader = nullptr);

    // An absolute web address, its scheme written exactly "https" or "http"; else none.
    static std::optional<QUrl> coverURL(const std::optional<QString>& coverImage);
    // First letters of the first two words (split at spaces), upper-cased.
    static QString initials(const QString& name);
    static int placeholderHeight(bool accessibilitySize) { return accessibilitySize ? 90 : 132; }
    static int photoHeight(bool accessibilitySize) { return accessibilitySize ? 140 : 250; }

    void setPlayer(const QString& name, std::optional<QString> coverImage);
    bool showsPhoto() const { return !m_photo.isNull(); }
    // Where the court art and the initials are drawn in the placeholder.
    QRectF courtRect() const;
    QRectF initialsRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startLoad();
    void refresh();

    QString m_name;
    std::optional<QUrl> m_url;
    std::optional<QUrl> m_loadedURL;
    QPointer<BCImageLoader> m_loader;
    QImage m_photo;
    TaskHandle m_load;
};
