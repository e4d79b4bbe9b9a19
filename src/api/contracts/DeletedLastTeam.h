#pragma once
#include <QString>
#include <optional>

// Set on the device when the account's last team was deleted: the root view then shows
// the team-deleted screen instead of onboarding. Never exchanged with the server.
struct DeletedLastTeam {
    QString teamName;
    std::optional<QString> clubName;
    bool operator==(const DeletedLastTeam&) const = default;
};
