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
        juce::String value; // a number in the parameter's own units, or one of its value texts
    };

    std::optional<juce::File> input;   // none: the built-in test signal
    juce::File output;
    double bpm = 120.0;
    std::optional<double> signalSeconds; // length of the built-in signal
    int blockSize = 1024;
    bool showHelp = false;
    bool listParameters = false;
    bool listPresets = false;
    std::vector<ParameterSetting> parameters;
    // A factory preset by its number (1 to 250) or its name, applied before the parameters.
    std::optional<juce::String> preset;
    // A user preset file, applied before the parameters as the preset bar loads it.
    std::optional<juce::File> presetFile;

    static constexpr double defaultSignalSeconds = 4.0;
    static const char* const defaultOutputName;

    // Reads the arguments (without the program name); on a mistake returns the
    // message to show and leaves the options incomplete.
    static std::optional<juce::String> parse (const juce::StringArray& arguments, RenderOptions& options);

    // A whole argument as a finite number, or nothing.
    static std::optional<double> readNumber (const juce::String& text);

    static juce::String usage();
};
