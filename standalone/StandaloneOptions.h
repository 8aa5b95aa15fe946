#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the Standalone is asked on its command line: the tempo its transport runs at.
struct StandaloneOptions
{
    double bpm = 120.0;

    // Reads the arguments (without the program name); on a mistake returns the
    // message to show and leaves the defaults.
    static std::optional<juce::String> parse (const juce::StringArray& arguments, StandaloneOptions& options);

    static juce::String usage();
};
