#include "allocationprobe.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<bool> g_armed{false};
std::atomic<size_t> g_largest{0};

void note(size_t size)
{
    if (!g_armed.load(std::memory_order_relaxed))
        return;
    size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator owns malloc; it calls hooks for each block.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, size_t),
                                                         void (*freeHook)(const volatile void *));

namespace {
void mallocHook(const volatile void *, size_t size)
{
    note(size);
}

void freeHook(const volatile void *)
{
}

void install()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook) != 0;
    Q_UNUSED(installed);
}
} // namespace
#else
// glibc's allocator under its own names; the program's malloc is this one.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);

void *malloc(size_t size)
{
    note(size);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    note(count * size);
    return __libc_calloc(count, size);
}

void *realloc(void *block, size_t size)
{
    note(size);
    return __libc_realloc(block, size);
}
}

namespace {
void install()
{
}
} // namespace
#endif

AllocationProbe::AllocationProbe()
{
    install();
    g_largest = 0;
    g_armed = true;
}

AllocationProbe::~AllocationProbe()
{
    g_armed = false;
}

qint64 AllocationProbe::largest() const
{
    return qint64(g_largest.load());
}
