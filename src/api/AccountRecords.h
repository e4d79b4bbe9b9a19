#pragma once
// The member takeover offer and the account's signed-in devices.
#include "base/coding/Coding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Non-blank text unchanged (untrimmed); none when only white space remains.
std::optional<QString> nonBlank(const QString& text);

struct MemberTakeover {
    struct TeamRef {
        QString teamId;
        QString teamName;
        QString organizationName;
        bool operator==(const TeamRef&) const = default;
        static constexpr auto coding = coding::fields(coding::field("teamId", &TeamRef::teamId),
                                                      coding::field("teamName", &TeamRef::teamName),
                                                      coding::field("organizationName", &TeamRef::organizationName));
    };
    QString playerName;
    QString teamName;
    QString organizationName;
    std::optional<QList<TeamRef>> teams;

    // The team names after the first, in order.
    QStringList otherTeamNames() const;

    bool operator==(const MemberTakeover&) const = default;
    static constexpr auto coding = coding::fields(coding::field("playerName", &MemberTakeover::playerName),
                                                  coding::field("teamName", &MemberTakeover::teamName),
                                                  coding::field("organizationName", &MemberTakeover::organizationName),
                                                  coding::field("teams", &MemberTakeover::teams));
};

struct DeviceSession {
    QString id;
    QString platform;
    std::optional<QString> deviceName;
    QString status;
    QDateTime lastSeenAt;

    // The device's own name when not blank; else "Web browser" for "WEB", else "Unnamed device".
    QString displayName() const;

    bool operator==(const DeviceSession&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &DeviceSession::id), coding::field("platform", &DeviceSession::platform),
        coding::field("deviceName", &DeviceSession::deviceName), coding::field("status", &DeviceSession::status),
        coding::field("lastSeenAt", &DeviceSession::lastSeenAt));
};
