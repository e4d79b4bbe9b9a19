#pragma once
// The round picture of a person beside a name: chooses the picture (the active team's
// cover of that user wins over the person's own picture) and keeps the team's covers
// loaded; the drawing is BCAvatar's. Works without a store (only the picture text counts).
#include "design/BCAvatar.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

class AppStore;
class BCImageLoader;
class BCViewTasks;

class AvatarView : public QWidget {
    Q_OBJECT
public:
    AvatarView(AppStore* store, const QString& name, std::optional<QString> image, std::optional<QString> userID,
               bool prominent, double size, QWidget* parent = nullptr, BCImageLoader* loader = nullptr);

    // The size step of a wanted diameter; each upper bound inclusive (28, 36, 44, 64).
    static BCAvatar::Size sizeStep(double size);
    // The picture to draw: the store's rule, or the picture text alone without a store.
    // Only addresses the image loader may fetch are passed on (https; http to this machine).
    static std::optional<QUrl> pictureURL(const AppStore* store, const std::optional<QString>& userID,
                                          const std::optional<QString>& image);

    BCAvatar* avatar() const { return m_avatar; }
    void setPerson(const QString& name, std::optional<QString> image, std::optional<QString> userID);

private:
    void refreshPicture();
    void startCoverTask();

    QPointer<AppStore> m_store;
    QString m_name;
    std::optional<QString> m_image;
    std::optional<QString> m_userID;
    BCAvatar* m_avatar;
    BCViewTasks* m_tasks;
};
