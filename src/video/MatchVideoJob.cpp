#include "video/MatchVideoJob.h"

BC_CODING_INSTANTIATE(MatchVideoJob);

double MatchVideoJob::uploadProgress() const {
    if (isResumable() && sizeBytes && *sizeBytes > 0) {
        const double fraction = double(uploadedBytes.value_or(0)) / double(*sizeBytes);
        return fraction >= 1 ? 1.0 : fraction;
    }
    if (partCount && *partCount > 0)
        return double(uploadedParts.size()) / double(*partCount);
    return 0;
}
