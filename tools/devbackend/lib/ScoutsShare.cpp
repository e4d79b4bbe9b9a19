/*
 * Finds the lent lists among the backend's own children.
 */
#include "ScoutsShare.h"

namespace devbackend {

const ScoutsShare* scoutsShare(const DevBackend& backend) {
    // `ScoutsShare` has no Q_OBJECT, hence `dynamic_cast`; the first one lent wins.
    for (QObject* child : backend.children())
        if (const auto* share = dynamic_cast<const ScoutsShare*>(child))
            return share;
    return nullptr;
}

} // namespace devbackend
