#pragma once
#include "video/LocalVideoGrant.h"

#include <QCoro/QCoroTask>

// Where the local video access state is kept. Used on the main thread only.
// Both calls may throw: a store failure as APIError::storage, an item that no longer
// decodes as the coding layer's DecodeError. Neither ever waits without bound.
class LocalVideoAccess {
public:
    virtual ~LocalVideoAccess() = default;
    virtual QCoro::Task<LocalVideoAccessState> load() = 0;
    // Replaces the whole stored state.
    virtual QCoro::Task<void> save(LocalVideoAccessState state) = 0;
};

// Kept in memory only; lost when the application ends. Never fails.
class MemoryLocalVideoAccess final : public LocalVideoAccess {
public:
    LocalVideoAccessState state;

    QCoro::Task<LocalVideoAccessState> load() override;
    QCoro::Task<void> save(LocalVideoAccessState newState) override;
};
