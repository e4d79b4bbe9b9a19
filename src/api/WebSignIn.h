#pragma once
// Approving, from the signed-in application, a sign-in that the web front end started.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace WebSignIn {

struct Request {
    QString code;               // the token of the "go" link
    std::optional<QString> next; // passed on unchanged; links carry none
    bool operator==(const Request&) const = default;
};

struct Inspection {
    std::optional<QString> browser;
    QDateTime expiresAt;
    bool operator==(const Inspection&) const = default;
    static constexpr auto coding = coding::fields(coding::field("browser", &Inspection::browser),
                                                  coding::field("expiresAt", &Inspection::expiresAt));
};

} // namespace WebSignIn
