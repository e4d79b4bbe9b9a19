#include "api/MobileAPI.h"

namespace {

struct ApprovalBody {
    QString code;
    std::optional<QString> next;
    static constexpr auto coding = coding::fields(coding::field("code", &ApprovalBody::code),
                                                  coding::field("next", &ApprovalBody::next));
};
struct Success {
    bool success = false;
    static constexpr auto coding = coding::fields(coding::field("success", &Success::success));
};

} // namespace

QCoro::Task<WebSignIn::Inspection> MobileAPI::inspectWebSignIn(QString code) {
    StringBody body;
    body.insert(QStringLiteral("code"), code);
    co_return co_await request<WebSignIn::Inspection>(QStringLiteral("web-sign-in/inspect"), QStringLiteral("POST"),
                                                      body);
}

QCoro::Task<bool> MobileAPI::approveWebSignIn(WebSignIn::Request request) {
    const Success reply = co_await requestWith<Success>(QStringLiteral("web-sign-in/approve"), QStringLiteral("POST"),
                                                        ApprovalBody{request.code, request.next});
    co_return reply.success;
}
