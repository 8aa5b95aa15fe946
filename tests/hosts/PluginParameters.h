#pragma once

#include "tests/hosts/CheckReport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

// The plug-in's parameters as the hosts see them: values to set, normalised
// through the plug-in's own ranges and value texts, and the lists that the
// hosts showed, checked against the expected table.
namespace PluginParameters
{
    struct Expected
    {
        juce::String id, name;
    };

    struct Assignment
    {
        int index = -1;
        juce::String id;
        float normalised = 0.0f;
        float plain = 0.0f;
        juce::String text;
    };

    // The expected table: one "ID<TAB>Name" line per parameter, in host order.
    std::vector<Expected> readTable (const juce::File& file, juce::String& error);

    // Each argument "id=value" names a parameter by ID; the value is a plain
    // number in its range or one of its own value texts ("mode=Tape Stop").
    std::optional<std::vector<Assignment>> parseAssignments (juce::AudioProcessor& processor,
                                                            const juce::StringArray& arguments,
                                                            juce::String& error);

    // Writes an LV2 state folder (manifest.ttl, state.ttl) that holds the
    // plug-in's own state block with the assignments applied.
    bool writeLv2State (juce::AudioProcessor& processor, const std::vector<Assignment>& assignments,
                        const juce::File& folder, juce::String& error);

    // Writes the Standalone's settings file (the framework's properties file)
    // with the audio set up on JACK's "system" ports, the input not muted, and the
    // plug-in's own state block with the assignments applied.
    bool writeStandaloneSettings (juce::AudioProcessor& processor, const std::vector<Assignment>& assignments,
                                  const juce::File& file, juce::String& error);

    // Checks the settings file as the Standalone leaves it when it quits: its
    // window's place (which only the Standalone writes), the audio on JACK, and
    // the plug-in's state with the assignments' values.
    void checkStandaloneSettings (juce::AudioProcessor& processor, const std::vector<Assignment>& assignments,
                                  const juce::File& file, CheckReport& report);

    // Ardour's list, printed by the session script as "param|index|name|default|toggled"
    // lines: the expected names in order, the plug-in's defaults, and exactly
    // one bypass, a toggle that is off.
    void checkArdourList (juce::AudioProcessor& processor, const std::vector<Expected>& table,
                          const juce::StringArray& log, CheckReport& report);

    // jalv's "controls" answer ("symbol = value" lines): every parameter ID
    // once and no bypass among them.
    void checkJalvControls (const std::vector<Expected>& table, const juce::StringArray& log, CheckReport& report);
}
