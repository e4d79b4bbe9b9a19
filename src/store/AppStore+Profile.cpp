// The signed-in person's own settings: the notification kinds offered to them and adding
// a sign-in e-mail to an account that has none confirmed.
#include "store/AppStore.h"
#include "store/StoreSupport.h"


#include <QLocale>

QList<NotificationKind> AppStore::availableNotificationKinds() const {
    const bool hasLicences = !ownRefereeLicences().isEmpty();
    const auto boot = bootstrap();
    const bool admin = boot && boot->user.role == QStringLiteral("ADMIN");
    QList<NotificationKind> kinds;
    for (NotificationKind kind : allNotificationKinds()) {
        if (kind == NotificationKind::refereeLicenceExpiring && !(admin || hasLicences))
            continue;
        if (kind == NotificationKind::refereeDutyAssigned && !hasLicences)
            continue;
        kinds.append(kind);
    }
    return kinds;
}

QString AppStore::languageDisplayName(const QString& code) {
    QLocale locale(code);
    // An unknown code gives the C locale, which names no language.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return code;
    // A bare language code names the language itself, not its most common country's
    // form ("English", not "American English").
    if (!code.contains(QLatin1Char('-')) && !code.contains(QLatin1Char('_')))
        locale = QLocale(locale.language(), QLocale::World);
    const QString name = locale.nativeLanguageName();
    if (name.isEmpty())
        return code;
    return locale.toUpper(name.left(1)) + name.mid(1);
}

namespace {
// The account an own-e-mail operation works for: none without a bootstrap.
std::optional<QString> profileAccountIdentity(const AppStore& store) {
    const auto boot = store.bootstrap();
    return boot ? std::optional(boot->user.id) : std::nullopt;
}

void profileGuardOwnEmail(const AppStore& store) {
    if (store.phase() != AppStore::Phase::ready)
        throw APIError::accessDenied();
    const auto boot = store.bootstrap();
    if (boot && boot->user.emailVerified)
        throw APIError::accessDenied();
}
} // namespace

QCoro::Task<void> AppStore::requestOwnEmail(QString email) {
    profileGuardOwnEmail(*this);
    const auto identity = profileAccountIdentity(*this);
    if (!m_api)
        throw CancelledError();
    const QString trimmed = email.trimmed();
    const QString pending = co_await guarded(m_api->requestAccountEmail(trimmed));
    if (profileAccountIdentity(*this) != identity)
        throw CancelledError();
    if (bootstrap())
        editBootstrap([&](std::optional<APIContracts::Bootstrap>& boot) { boot->user.pendingEmail = pending; });
}

QCoro::Task<void> AppStore::confirmOwnEmail(QString email, QString code) {
    profileGuardOwnEmail(*this);
    const auto identity = profileAccountIdentity(*this);
    if (!m_api)
        throw CancelledError();
    std::exception_ptr first;
    try {
        co_await guarded(m_api->verifyAccountEmail(email, code));
    } catch (...) {
        first = std::current_exception();
    }
    if (storesupport::isCancelled(first))
        std::rethrow_exception(first);
    if (!first) {
        try {
            co_await guarded(loadBootstrap());
        } catch (...) {
            first = std::current_exception();
        }
        if (storesupport::isCancelled(first))
            std::rethrow_exception(first);
        if (!first) {
            setShowEmailPrompt(false);
            co_return;
        }
    }
    // The verification may have gone through although its answer was lost: a fresh
    // account that shows the address confirmed counts as success.
    std::exception_ptr reload;
    try {
        co_await guarded(loadBootstrap());
    } catch (...) {
        reload = std::current_exception();
    }
    if (storesupport::isCancelled(reload))
        std::rethrow_exception(reload);
    if (reload)
        std::rethrow_exception(first);
    const auto boot = bootstrap();
    if (profileAccountIdentity(*this) == identity && boot && boot->user.emailVerified) {
        setShowEmailPrompt(false);
        co_return;
    }
    std::rethrow_exception(first);
}
