// Any bytes as a user preset file, loaded the way the preset bar loads one.

#include "FuzzChecks.h"
#include "presets/PresetManager.h"
#include "support/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

namespace
{
    // Members are built from top to bottom and destroyed in reverse, so JUCE and the temporary
    // home are there before the processor and the manager, and outlast them.
    struct Fixture
    {
        juce::ScopedJuceInitialiser_GUI juce;
        TemporaryHome home; // the manager makes its preset folder there
        QLRuvelloAudioProcessor processor;
        PresetManager manager { processor };
        const juce::File file = home.getFolder().getChildFile ("Fuzzed.rvpr");
    };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Built on the first call and reused for later inputs, so state carries over unless it is
    // reset.
    static Fixture fixture;
    auto& manager = fixture.manager;
    auto& processor = fixture.processor;

    // Puts the values and the preset index back to a known start, which the refusal check below
    // relies on.
    manager.loadFactoryPreset (0);
    const auto before = FuzzChecks::plainValues (processor);

    FuzzChecks::require (fixture.file.replaceWithData (data, size), "the input is written to the file");
    const bool applied = manager.loadPresetFile (fixture.file);

    FuzzChecks::requireValuesInRange (processor);

    // The name comes from Fuzzed.rvpr without its extension, and -1 means that no factory preset
    // is current.
    if (applied)
        FuzzChecks::require (manager.currentPresetName == "Fuzzed" && manager.currentPresetIndex == -1, "an applied file is current");
    else
        FuzzChecks::require (FuzzChecks::plainValues (processor) == before && manager.currentPresetIndex == 0,
                             "a refused file changes nothing");

    FuzzChecks::requireCleanStateRoundTrip (processor);
    return 0;
}
