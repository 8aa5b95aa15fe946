#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// What one run of the renderer is asked to do, read from its command line.
struct RenderOptions
{
    struct ParameterSetting
    {
        juce::String id;
        double value;   // in the parameter's own units
    };

    std::optional<juce::File> input;   // none: the built-in test signal
    juce::File output;
    double bpm = 120.0;
    std::optional<double> signalSeconds; // length of the built-in signal
    int blockSize = 1024;
    bool showHelp = false;
    bool listParameters = false;
    std::vector<ParameterSetting> parameters;
    // A factory preset by its number (1 to 250) or its name, applied before the parameters.
    std::optional<juce::String> preset;

    static constexpr double defaultSignalSeconds = 4.0;
    static const char* const defaultOutputName;

    // Reads the arguments (without the program name); on a mistake returns the
    // message to show and leaves the options incomplete.
    static std::optional<juce::String> parse (const juce::StringArray& arguments, RenderOptions& options);

    static juce::String usage();
};
