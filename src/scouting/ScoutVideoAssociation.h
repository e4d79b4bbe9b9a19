#pragma once
#include <QString>
#include <QUuid>
#include <optional>

// Which match video a scout is shown with: a video job on this device, an
// uploaded video, both or neither.
struct ScoutVideoAssociation {
    std::optional<QUuid> localJobID;
    std::optional<QString> remoteVideoID;

    bool operator==(const ScoutVideoAssociation&) const = default;
};
