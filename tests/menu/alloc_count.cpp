// Every allocation of the test program counted, so a test can see whether a
// frame allocates. Every form of the global allocation functions is
// replaced, so each block goes back to the allocator it came from.
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

void* Take(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}

void* TakeAligned(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = std::size_t(a);
    const std::size_t size = (n + align - 1) / align * align;
    return std::aligned_alloc(align, size ? size : align);
}

// Every block goes back through this one call, which is never inlined: the
// replacement delete's free() seen inlined beside the standard allocator's
// operator new reads to GCC as a mismatched pair (-Wmismatched-new-delete),
// though the replacement new took the block from malloc.
[[gnu::noinline]] void Give(void* p) noexcept { std::free(p); }

void* OrAbort(void* p) {
    if (!p) std::abort();
    return p;
}

}  // namespace

namespace menutest {
long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace menutest

void* operator new(std::size_t n) { return OrAbort(Take(n)); }
void* operator new[](std::size_t n) { return OrAbort(Take(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void* operator new(std::size_t n, std::align_val_t a) { return OrAbort(TakeAligned(n, a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return OrAbort(TakeAligned(n, a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return TakeAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return TakeAligned(n, a); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete(void* p, std::align_val_t) noexcept { Give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Give(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Give(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Give(p); }
