#pragma once

#include <cstddef>

// Counts the heap allocations the current thread makes while an instance lives:
// malloc, calloc, realloc, the aligned forms and so every operator new.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    std::size_t count() const;
};
