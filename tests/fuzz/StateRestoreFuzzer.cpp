// Any bytes as the state block a host hands back to setStateInformation.

#include "FuzzChecks.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace
{
    // One processor for the whole run: a restore replaces all of its values or none.
    struct Fixture
    {
        juce::ScopedJuceInitialiser_GUI juce;
        QLRuvelloAudioProcessor processor;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    auto& processor = fixture.processor;

    processor.setStateInformation (data, (int) std::min (size, (std::size_t) INT_MAX));

    FuzzChecks::requireValuesInRange (processor);
    FuzzChecks::requireCleanStateRoundTrip (processor);
    return 0;
}
