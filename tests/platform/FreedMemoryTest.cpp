// The allocator bound for the media threads: a large block freed goes back to the system
// at once, however large the blocks freed before it were. Left to glibc's defaults, the
// free of a 4 MiB mapped block raises the mapping threshold to 4 MiB, and every picture
// buffer of the next pipeline then stays in an arena after it is freed.
#include "platform/FreedMemory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

size_t mappedBytes() {
    return mallinfo2().hblkhd;
}

} // namespace

TEST(FreedMemory, LargeBlocksStayMappedOnTheirOwnAfterALargerOneIsFreed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's, whose mappings this reads";
#endif
    FreedMemory::boundAllocator();
    FreedMemory::boundAllocator(); // a second call changes nothing
    // A block far above the threshold, freed: glibc alone would raise its threshold now.
    void* big = std::malloc(4 << 20);
    ASSERT_TRUE(big);
    std::memset(big, 1, 4 << 20);
    std::free(big);
    // Blocks of a picture buffer's size (a 640×360 frame is about 340 KiB).
    for (const size_t size : {size_t(160) << 10, size_t(340) << 10, size_t(1) << 20}) {
        const size_t before = mappedBytes();
        void* block = std::malloc(size);
        ASSERT_TRUE(block);
        std::memset(block, 1, size);
        EXPECT_GE(mappedBytes(), before + size) << size << " bytes were not mapped on their own";
        std::free(block);
        EXPECT_EQ(mappedBytes(), before) << size << " bytes stayed mapped after the free";
    }
}
