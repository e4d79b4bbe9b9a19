#include "video/LocalVideoAccess.h"

QCoro::Task<LocalVideoAccessState> MemoryLocalVideoAccess::load() {
    // A copy: QCoro 0.8 moves from an lvalue given to co_return.
    LocalVideoAccessState copy = state;
    co_return copy;
}

QCoro::Task<void> MemoryLocalVideoAccess::save(LocalVideoAccessState newState) {
    state = std::move(newState);
    co_return;
}
