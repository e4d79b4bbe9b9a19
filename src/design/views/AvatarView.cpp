/*
 * Shows one person's avatar by passing a vetted picture address to a BCAvatar child. Name, picture
 * text and user ID are kept as members, so the address can be worked out again when the person
 * changes or the store reports new covers. A keyed task asks the store to load the covers; their
 * arrival comes back through the store's signal, not through the task's result.
 */
#include "design/views/AvatarView.h"

#include "api/URLSessionTransport.h"
#include "design/BCImageLoader.h"
#include "design/BCViewTasks.h"
#include "store/AppStore.h"

#include <QHBoxLayout>

// The avatar's initializer reads m_userID and m_image, so both must stay declared before m_avatar
// in the class: members are initialized in declaration order.
AvatarView::AvatarView(AppStore* store, const QString& name, std::optional<QString> image,
                       std::optional<QString> userID, bool prominent, double size, QWidget* parent,
                       BCImageLoader* loader)
    : QWidget(parent), m_store(store), m_name(name), m_image(std::move(image)), m_userID(std::move(userID)),
      m_avatar(new BCAvatar(name, pictureURL(store, m_userID, m_image), sizeStep(size), prominent, this,
                            loader ? loader : BCImageLoader::shared())),
      m_tasks(new BCViewTasks(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_avatar);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_store)
        connect(m_store, &AppStore::playerCoversChanged, this, &AvatarView::refreshPicture);
    startCoverTask();
}

BCAvatar::Size AvatarView::sizeStep(double size) {
    if (size <= 28)
        return BCAvatar::Size::xs;
    // Steps are tried from smallest to largest, so 36 gives sm while 36.5 falls through to md.
    if (size <= 36)
        return BCAvatar::Size::sm;
    if (size <= 44)
        return BCAvatar::Size::md;
    if (size <= 64)
        return BCAvatar::Size::lg;
    return BCAvatar::Size::xl;
}

std::optional<QUrl> AvatarView::pictureURL(const AppStore* store, const std::optional<QString>& userID,
                                           const std::optional<QString>& image) {
    std::optional<QUrl> chosen = store ? store->avatarURL(userID, image) : std::nullopt;
    // The plain picture text is tried when there is no store and also when the store yields
    // nothing; either result then passes the same address check.
    if (!chosen)
        chosen = AppStore::pictureURL(image);
    // Never a file, a relative text or another scheme.
    if (chosen && !URLSessionTransport::isSendableURL(*chosen))
        return std::nullopt;
    return chosen;
}

void AvatarView::setPerson(const QString& name, std::optional<QString> image, std::optional<QString> userID) {
    m_name = name;
    m_image = std::move(image);
    // Compared before the move below overwrites the old ID. A change of name or picture alone
    // leaves the task's key as it is.
    const bool userChanged = userID != m_userID;
    m_userID = std::move(userID);
    m_avatar->setName(name);
    refreshPicture();
    if (userChanged)
        m_tasks->setKey(QStringLiteral("covers"), m_userID ? QVariant(*m_userID) : QVariant());
}

void AvatarView::refreshPicture() {
    m_avatar->setImageURL(pictureURL(m_store, m_userID, m_image));
}

void AvatarView::startCoverTask() {
    QPointer<AvatarView> self(this);
    m_tasks->task(
        QStringLiteral("covers"),
        [self](CancellationToken token) -> QCoro::Task<void> {
            if (!self || token.isCancelled() || !self->m_store || !self->m_userID)
                co_return;
            // A guarded copy of its own, so nothing after the suspension point needs the view,
            // which may be gone by then.
            QPointer<AppStore> store = self->m_store;
            co_await store->loadPlayerCovers(false);
            // The covers arrive through the store's change signal; nothing to do here.
        },
        m_userID ? QVariant(*m_userID) : QVariant());
}
