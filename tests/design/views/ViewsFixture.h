/*
 * Builds a signed-in AppStore on a fake transport and a small HTTP server for pictures, so that
 * views can be tested without a real backend. SetUp scripts the two auth replies, creates the API
 * client, the library and the store in that order, and restores a stored session before a test
 * body runs. The client, library and store share the fake transport, the token storage, one
 * temporary folder and one settable clock. PictureServer stands apart: it picks its port, then
 * hands out URLs and a loader that match it.
 */
#pragma once
// The offscreen view fixture with a store on the in-memory transport, and a loopback
// picture server for the views that load photos.
#include "design/BCImageLoader.h"
#include "store/StoreFixture.h"
#include "support/ui/PictureLoaders.h"
#include "support/ui/ViewFixture.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>

namespace viewstest {

using testsupport::FakeReply;
using testsupport::FakeTransport;

inline QByteArray viewsPng(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class SmallViewTest : public testsupport::ui::EnglishViewTest {
protected:
    QTemporaryDir support;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<storetest::ScriptedLocalVideoAccess> access = std::make_shared<storetest::ScriptedLocalVideoAccess>();
    std::shared_ptr<MobileAPI> api;
    std::shared_ptr<LocalVideoLibrary> library;
    std::unique_ptr<AppStore> store;
    // The library and the store read this through callbacks, so assigning a new value in a test
    // moves both clocks. The offset is 3600 seconds: 08:00 here reaches the library as 07:00 UTC.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone(3600));

    void SetUp() override {
        EnglishViewTest::SetUp();
        ASSERT_TRUE(support.isValid());
        transport->on("GET", storetest::kApi + "auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        library = std::make_shared<LocalVideoLibrary>(support.path(), "https://api.example.test", access,
                                                      [this] { return now.toUTC(); });
        store = std::make_unique<AppStore>(api, library, nullptr, support.path());
        store->setNow([this] { return now; });
        // A signed-in session, so that requests go out.
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
        // Restoring the session may itself send requests; they are dropped here so that a test
        // sees just the ones it causes.
        transport->requests.clear();
    }
    void TearDown() override {
        // The store goes before the base fixture is torn down, while the client and library it was
        // built on still exist.
        store.reset();
        EnglishViewTest::TearDown();
    }

    static Team team(const QString& id, const QString& name) {
        Team t;
        t.id = id;
        t.name = name;
        t.membership.role = QStringLiteral("PLAYER");
        t.membership.status = QStringLiteral("ACTIVE");
        return t;
    }
    void ownTeams(QList<Team> teams) {
        APIContracts::Bootstrap boot;
        boot.teams = std::move(teams);
        store->setBootstrap(boot);
    }
};

// Serves PNG pictures on this machine; its loader fetches plain http from it.
struct PictureServer {
    QHttpServer server;
    QNetworkAccessManager network;
    quint16 port = 0;
    // Declared last and so destroyed first: the loader was given a raw pointer to network, which
    // must outlive it.
    std::unique_ptr<BCImageLoader> loader;

    PictureServer() {
        // No port is named, so the system picks a free one. url() reads the port, hence the loader
        // can be made only after this line.
        port = server.listen(QHostAddress::LocalHost);
        loader = testsupport::ui::pictureLoader(&network, url(""));
    }
    void serve(const QString& path, QByteArray png) {
        server.route(path, [png] { return QHttpServerResponse("image/png", png); });
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path); }
};

} // namespace viewstest
