// Counts operator new and delete by the allocator's own block sizes, so a delete needs no size.
#include "app/heap_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Both counters are constant-initialised, so they are ready for allocations made by static
// constructors before main.
std::atomic<std::size_t> g_live{0}, g_peak{0};

// Returns a block or throws, never null. aligned_alloc gets a size rounded up to a multiple of the
// alignment: 20 bytes at 32 become 32. On the malloc path a request for 0 bytes asks for 1, so
// that null can only mean failure.
void* take(std::size_t n, std::size_t align = 0) {
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align)
                                                : std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    // The addition yields the new total, this block included, even while other threads allocate.
    const std::size_t live = g_live += malloc_usable_size(p);
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has recorded one at least as high.
    for (std::size_t peak = g_peak; live > peak && !g_peak.compare_exchange_weak(peak, live);) {
    }
    return p;
}

void give(void* p) noexcept {
    if (!p) return;
    // The size must be read before the block is freed.
    g_live -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

namespace sanshi {
HeapUse heapUse() {
    // Two separate loads, so under concurrent allocation the pair is not one snapshot.
    return {g_live, g_peak, true};
}
}  // namespace sanshi

void* operator new(std::size_t n) {
    return take(n);
}
void* operator new[](std::size_t n) {
    return take(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return take(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return take(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // take reports failure by throwing, which must not leave a noexcept function.
    try {
        return take(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return operator new(n, std::nothrow);
}
void operator delete(void* p) noexcept {
    give(p);
}
void operator delete[](void* p) noexcept {
    give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    give(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    give(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    give(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    give(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    give(p);
}
