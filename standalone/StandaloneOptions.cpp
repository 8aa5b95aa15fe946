/*
 * Turns the command line into a StandaloneOptions: parse returns nothing on success or the error's
 * text, and an error leaves the caller with the defaults.
 */
#include "standalone/StandaloneOptions.h"

namespace
{
    // The renderer's tempo range.
    constexpr double lowestBpm = 1.0;
    constexpr double highestBpm = 999.0;

    // A plain decimal number ("100", "92.5") within the range, or nothing.
    std::optional<double> readTempo (const juce::String& text)
    {
        // The length difference counts the points: "92.5" loses one and passes, "1.2.3" loses two
        // and fails. A sign or an exponent fails the digit test.
        const auto digits = text.removeCharacters (".");

        if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || text.length() - digits.length() > 1
            || text.startsWithChar ('.') || text.endsWithChar ('.'))
            return std::nullopt;

        const auto value = text.getDoubleValue();

        if (value < lowestBpm || value > highestBpm)
            return std::nullopt;

        return value;
    }
}

std::optional<juce::String> StandaloneOptions::parse (const juce::StringArray& arguments, StandaloneOptions& options)
{
    StandaloneOptions read;
    options = read;

    // Help wins wherever it stands, even over an error: "--bpm --help" is not a bad tempo.
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        options.help = true;
        return std::nullopt;
    }

    for (int i = 0; i < arguments.size(); ++i)
    {
        if (arguments[i] != "--bpm")
            return "unknown argument '" + arguments[i] + "'";

        if (i + 1 >= arguments.size())
            return "--bpm needs a tempo";

        // Stepping past the value keeps the loop from reading it as an argument; of several --bpm
        // the last counts.
        const auto& value = arguments[++i];
        const auto tempo = readTempo (value);

        if (! tempo)
            return "--bpm needs a tempo from 1 to 999, not '" + value + "'";

        read.bpm = *tempo;
    }

    options = read;
    return std::nullopt;
}

juce::String StandaloneOptions::usage()
{
    return "usage: Ruvello [--bpm N]\n"
           "  --bpm N     the tempo of the Standalone's transport, 1 to 999 (default: 120)\n"
           "  -h, --help  show this and exit\n"
           "The window opens on the X display that DISPLAY names.\n";
}
