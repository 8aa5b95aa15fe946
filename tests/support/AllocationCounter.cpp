/*
 * Replaces the C allocation functions with versions that note the call and forward it to glibc;
 * sanitizer builds use the sanitizer's malloc hook instead. An AllocationCounter zeroes and
 * switches on the calling thread's tally, and its destructor switches it off.
 */
#include "support/AllocationCounter.h"


namespace
{
    // This state belongs to the thread, not to an instance: a second counter on the same thread
    // would restart the first one's count, and stop it when destroyed.
    thread_local bool counting = false;
    thread_local std::size_t allocations = 0;

    // Runs inside malloc itself, so it must not allocate, or it would call itself without end.
    void noteAllocation()
    {
        if (counting)
            ++allocations;
    }
}

AllocationCounter::AllocationCounter()
{
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter() { counting = false; }

std::size_t AllocationCounter::count() const { return allocations; }

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// The sanitizers own malloc; they call this hook, when a program defines it, for
// every allocation.
extern "C" void __sanitizer_malloc_hook (const volatile void*, std::size_t)
{
    noteAllocation();
}

#else

// glibc's own entry points, which the replacements below forward to.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);

// free needs no replacement, because the blocks still come from glibc's heap.
extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

extern "C" void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    // The error is returned, and a null result for zero bytes counts as success.
    return *result != nullptr || size == 0 ? 0 : 12; // ENOMEM
}

#endif
