#pragma once
// What the start benchmarks share: a session saved in the Secret Service under the program's
// service name for an origin, as its sign-in saves it.
#include "api/BundleSettings.h"
#include "api/KeychainTokenStorage.h"
#include "api/SessionTokens.h"
#include "app/ui/BrindlecotApp.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <memory>
#include <optional>

namespace startbench {

// False when the keyring refused it (or there is none). Without tokens, the item goes: a start
// for that origin is then a signed-out one.
inline bool saveInKeyring(const QString& origin, const std::optional<SessionTokens>& tokens) {
    BundleSettings settings;
    settings.apiOriginText = origin;
    auto storage = std::make_shared<KeychainTokenStorage>(BrindlecotApp::keychainService(settings.storageOrigin()));
    bool done = false;
    bool saved = false;
    QEventLoop loop;
    [](std::shared_ptr<KeychainTokenStorage> into, std::optional<SessionTokens> value, bool* ended, bool* ok,
       QEventLoop* waiting) -> QCoro::Task<void> {
        try {
            co_await into->save(value);
            *ok = true;
        } catch (...) {
        }
        *ended = true;
        waiting->quit();
    }(storage, tokens, &done, &saved, &loop);
    if (!done)
        loop.exec();
    return saved;
}

} // namespace startbench
