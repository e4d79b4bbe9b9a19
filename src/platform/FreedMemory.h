#pragma once
// Keeps memory that the media threads free from staying with the process. A pipeline's
// threads (demuxing, decoding, the sink) allocate and free picture buffers of a few hundred
// kilobytes each; glibc's allocator gives each such thread an arena of its own (up to eight
// per core) and, once the first large block is freed, raises its threshold for mapping
// large blocks, so that the buffers of later pipelines land in the arenas, where freed
// pages stay mapped. Opening and closing a video again and again then grew the program
// by tens of megabytes a time and kept them.
namespace FreedMemory {

// Before any thread exists (program start): few arenas, and large blocks always mapped
// on their own, so that freeing one unmaps it. Once per process; later calls do nothing.
void boundAllocator();

// Hands the free pages every arena holds back to the system (malloc_trim), on a worker
// thread: over a large heap it takes a few milliseconds. A request while one waits to
// start joins it.
void giveBack();

// The same, on the calling thread; true when pages were given back.
bool giveBackNow();

} // namespace FreedMemory
