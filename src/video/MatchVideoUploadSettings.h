#pragma once
// The tuning of match video uploads; the store uses the defaults.
#include <QtGlobal>
#include <algorithm>
#include <chrono>

struct MatchVideoUploadSettings {
    qint64 muxChunkSize = 16777216;
    std::chrono::milliseconds processingPollDelay{std::chrono::seconds(3)};
    int parallelism = 3;
    int urlBatchSize = 9;
    std::chrono::milliseconds partTimeout{std::chrono::seconds(300)};
    int maxAttempts = 6;
    int autoResumes = 12;
    // Largest part size accepted from the server: a part is held in memory while it is sent.
    qint64 maxPartSizeBytes = 134217728; // 128 MiB

    // min(2^n, 30) seconds; 0 for negative n.
    static std::chrono::seconds retryDelay(int n) {
        if (n < 0)
            return std::chrono::seconds(0);
        if (n >= 5)
            return std::chrono::seconds(30);
        return std::chrono::seconds(std::min<qint64>(qint64(1) << n, 30));
    }
    // min(15 × 2^(n−1), 300) seconds; below 1, 15 halved (1 − n) times, rounded down.
    static std::chrono::seconds autoResumeDelay(int n) {
        if (n < 1) {
            qint64 value = 15;
            for (int i = 0; i < 1 - n && value > 0; ++i)
                value /= 2;
            return std::chrono::seconds(value);
        }
        if (n >= 6)
            return std::chrono::seconds(300);
        return std::chrono::seconds(std::min<qint64>(15 * (qint64(1) << (n - 1)), 300));
    }
};
