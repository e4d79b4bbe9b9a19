#pragma once
// The cover photos players share on their player pages.
#include "DevBackend.h"

#include <optional>

namespace devbackend {

std::unique_ptr<Area> makePlayerCoversArea();
// The server path of the player's shared cover in the team, if any.
std::optional<QString> playerCoverPath(const DevBackend& backend, const QString& teamId, const QString& userId);

} // namespace devbackend
