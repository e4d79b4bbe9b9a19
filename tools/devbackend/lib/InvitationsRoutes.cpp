// Invitations and the web sign-in. The demo club has no place waiting for its player, so
// every claim link and player QR code is unknown; a web sign-in started in a browser can
// be looked at and approved.
#include "Routes.h"

#include "api/WebSignIn.h"
#include "api/contracts/RequestBodies.h"
#include "api/contracts/Success.h"

namespace devbackend {

namespace {

struct CodeBody {
    QString code;
    static constexpr auto coding = coding::fields(coding::field("code", &CodeBody::code));
};

class InvitationsArea : public Area {
public:
    QString name() const override { return QStringLiteral("invitations"); }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        const auto unknown = [](Call&) { return DevBackend::error(404, QStringLiteral("InvitationNotFound")); };
        backend.on("GET", "claim/{}", unknown, DevBackend::Access::publicRoute);
        backend.on("POST", "claim/{}/email", unknown, DevBackend::Access::publicRoute);
        // One path, two uses: with a bearer token it claims, without it reserves an address.
        backend.on("POST", "claim/{}", unknown, DevBackend::Access::publicRoute);
        backend.on("GET", "player-qr/{}", unknown, DevBackend::Access::publicRoute);
        backend.on("POST", "player-qr/{}", unknown);

        backend.on("POST", "web-sign-in/inspect", [b](Call& call) {
            const auto body = DevBackend::body<CodeBody>(call.request);
            if (!body || body->code.trimmed().isEmpty())
                return DevBackend::error(404, QStringLiteral("WebSignInNotFound"));
            return DevBackend::reply(WebSignIn::Inspection{QStringLiteral("Firefox on Linux"), b->now().addSecs(600)});
        });
        backend.on("POST", "web-sign-in/approve", [b](Call& call) {
            const auto body = DevBackend::body<WebSignInApproval>(call.request);
            if (!body || body->code.trimmed().isEmpty())
                return DevBackend::error(404, QStringLiteral("WebSignInNotFound"));
            b->announce(QStringLiteral("Web sign-in %1 approved by %2").arg(body->code, call.accountID));
            return DevBackend::reply(APIContracts::Success{true});
        });
    }
};

} // namespace

std::unique_ptr<Area> makeInvitationsArea() {
    return std::make_unique<InvitationsArea>();
}

} // namespace devbackend
