/*
 * Looks up a web sign-in by its code and approves it, each with one POST whose reply is decoded
 * into a typed value.
 */
#include "api/MobileAPI.h"

namespace {

struct ApprovalBody {
    QString code;
    // Optional, which the plain string values of a StringBody cannot express, so the approval has
    // a body type of its own.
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
    StringBody fields;
    fields.insert(QStringLiteral("code"), code);
    const std::optional<StringBody> body = fields;
    co_return co_await guarded(
        request<WebSignIn::Inspection>(QStringLiteral("web-sign-in/inspect"), QStringLiteral("POST"), body));
}

QCoro::Task<bool> MobileAPI::approveWebSignIn(WebSignIn::Request request) {
    // Named locals: g++ 12 mishandles aggregate temporaries inside a co_await expression.
    ApprovalBody body;
    body.code = request.code;
    body.next = request.next;
    const QString path = QStringLiteral("web-sign-in/approve");
    const Success reply = co_await guarded(requestWith<Success>(path, QStringLiteral("POST"), body));
    // A false here is the service's own answer; a failed request throws instead.
    co_return reply.success;
}
