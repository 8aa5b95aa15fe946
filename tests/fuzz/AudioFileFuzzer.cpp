// Any bytes as the renderer's input file, read the way a render reads it: opened
// with its checks, then block by block to its end.

#include "FuzzChecks.h"
#include "host/RenderInput.h"
#include "support/TemporaryFolder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
    constexpr int blockSize = 1024;

    struct Fixture
    {
        TemporaryFolder folder;
        const juce::File file = folder.getChildFile ("fuzzed.wav");
        juce::AudioBuffer<float> block { 2, blockSize };
    };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    FuzzChecks::require (fixture.file.replaceWithData (data, size), "the input is written to the file");

    RenderInput input;

    if (const auto problem = input.open (fixture.file, blockSize))
    {
        FuzzChecks::require (problem->isNotEmpty(), "a refusal says why");
        return 0;
    }

    FuzzChecks::require (input.getNumChannels() == 1 || input.getNumChannels() == 2, "mono or stereo");
    FuzzChecks::require (input.getSampleRate() >= RenderInput::lowestSampleRate
                             && input.getSampleRate() <= RenderInput::highestSampleRate, "a rate the effect takes");

    juce::int64 total = 0;

    for (;;)
    {
        const auto got = input.read (fixture.block, blockSize);
        FuzzChecks::require (got >= 0 && got <= blockSize, "no more frames than asked");
        total += got;

        // Integer codes are within full scale; float files may hold anything,
        // which the effect itself makes safe.
        if (! input.holdsFloatSamples())
            for (int channel = 0; channel < input.getNumChannels(); ++channel)
                for (int i = 0; i < got; ++i)
                    FuzzChecks::require (std::abs (fixture.block.getSample (channel, i)) <= 1.0f, "integer samples within full scale");

        if (got < blockSize)
            break;
    }

    FuzzChecks::require (total == input.getFramesRead(), "the frames counted are the frames read");
    FuzzChecks::require (input.getFramesPromised() >= 0, "a promise is never negative");
    return 0;
}
