/*
 * Computes the upload fraction, by bytes for a resumable job and by stored parts otherwise.
 */
#include "video/MatchVideoJob.h"

#include <algorithm>

BC_CODING_INSTANTIATE(MatchVideoJob);

double MatchVideoJob::uploadProgress() const {
    if (isResumable() && sizeBytes && *sizeBytes > 0) {
        const double fraction = double(uploadedBytes.value_or(0)) / double(*sizeBytes);
        return std::clamp(fraction, 0.0, 1.0); // a damaged job file may hold anything
    }
    // A resumable job without a positive size also lands here. With 3 of 12 parts stored this
    // gives 0.25.
    if (partCount && *partCount > 0)
        return std::clamp(double(uploadedParts.size()) / double(*partCount), 0.0, 1.0);
    return 0;
}
