#include "platform/FreedMemory.h"

#include <QThreadPool>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace FreedMemory {

namespace {

// Two arenas: the main thread's and one all other threads share. The media threads'
// allocations are small apart from the picture buffers, which are mapped on their own.
constexpr int kArenas = 2;
// A fixed threshold also stops glibc from raising it (up to 32 MiB) after the first free.
constexpr int kMappedFrom = 128 * 1024;

std::atomic_bool g_queued{false};

} // namespace

void boundAllocator() {
#if defined(__GLIBC__)
    static const bool bounded = [] {
        mallopt(M_ARENA_MAX, kArenas);
        mallopt(M_MMAP_THRESHOLD, kMappedFrom);
        return true;
    }();
    (void)bounded;
#endif
}

bool giveBackNow() {
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

void giveBack() {
    if (g_queued.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        g_queued = false;
        giveBackNow();
    });
}

} // namespace FreedMemory
