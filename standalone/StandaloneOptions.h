#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the Standalone is asked on its command line: the tempo its transport runs
// at, or only its usage.
struct StandaloneOptions
{
    double bpm = 120.0;
    bool help = false;

    // Reads the arguments (without the program name); on a mistake returns the
    // message to show and leaves the defaults. "--help" or "-h" anywhere asks for
    // the usage alone, whatever else is there.
    static std::optional<juce::String> parse (const juce::StringArray& arguments, StandaloneOptions& options);

    static juce::String usage();
};
