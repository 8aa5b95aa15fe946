#include "support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
    // Keeps the optimiser from eliding allocations whose results are unused.
    void* volatile sink = nullptr;
}

// The counter must see every route to the heap that audio code could take.
TEST (AllocationCounter, SeesNewMallocAndJuceBuffers)
{
    auto countOf = [] (auto&& allocate)
    {
        AllocationCounter counter;
        allocate();
        return counter.count();
    };

    EXPECT_EQ (countOf ([] { auto p = std::make_unique<int> (1); sink = p.get(); }), 1u);
    EXPECT_EQ (countOf ([] { std::vector<float> v; v.reserve (100); sink = v.data(); }), 1u);
    EXPECT_EQ (countOf ([] { juce::HeapBlock<char> block (100); sink = block.get(); }), 1u);
    EXPECT_EQ (countOf ([] { void* p = nullptr; EXPECT_EQ (posix_memalign (&p, 64, 256), 0); sink = p; std::free (p); }), 1u);
    EXPECT_GE (countOf ([] { juce::AudioBuffer<float> buffer (2, 512); sink = buffer.getWritePointer (0); }), 1u);
    EXPECT_EQ (countOf ([] { float local[16] {}; juce::ignoreUnused (local); }), 0u);
}
