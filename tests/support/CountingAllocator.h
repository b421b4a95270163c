// A replacement of the global operator new and delete that counts the allocations made on a thread
// while counting is on, for the benchmarks and the test that show a frame touches no heap.
//
// Include it in exactly ONE source file of a program: it defines the replacements. Other files of
// the same program that read the counters define COUNTING_ALLOCATOR_COUNTERS_ONLY first. Everything is
// forwarded to malloc and free, so the rest of the program sees an ordinary heap. Sanitizer builds
// bring their own allocator: there the replacement is left out and `kHeapCounted` is false.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DYESHOP_HEAP_IS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DYESHOP_HEAP_IS_SANITIZED 1
#endif

namespace counting_allocator {

#if defined(DYESHOP_HEAP_IS_SANITIZED)
inline constexpr bool kHeapCounted = false;
#else
inline constexpr bool kHeapCounted = true;
#endif

inline thread_local bool g_counting = false;
inline thread_local std::size_t g_allocations = 0;
inline thread_local std::size_t g_allocatedBytes = 0;

inline void* Allocate(std::size_t size) noexcept {
    if (g_counting) {
        ++g_allocations;
        g_allocatedBytes += size;
    }
    return std::malloc(size == 0 ? 1 : size);
}

inline void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
    if (g_counting) {
        ++g_allocations;
        g_allocatedBytes += size;
    }
    void* p = nullptr;
    const std::size_t alignment = std::max(static_cast<std::size_t>(align), sizeof(void*));
    if (posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0) return nullptr;
    return p;
}

inline void* OrThrow(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace counting_allocator

#if !defined(DYESHOP_HEAP_IS_SANITIZED) && !defined(COUNTING_ALLOCATOR_COUNTERS_ONLY)

// GCC inlines these into callers it has seen call operator new and then takes free() for a
// mismatch; in a replacement of the whole set that is what is meant.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) { return counting_allocator::OrThrow(counting_allocator::Allocate(size)); }
void* operator new[](std::size_t size) { return counting_allocator::OrThrow(counting_allocator::Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counting_allocator::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counting_allocator::Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    return counting_allocator::OrThrow(counting_allocator::AllocateAligned(size, align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return counting_allocator::OrThrow(counting_allocator::AllocateAligned(size, align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return counting_allocator::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return counting_allocator::AllocateAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif  // !DYESHOP_HEAP_IS_SANITIZED
