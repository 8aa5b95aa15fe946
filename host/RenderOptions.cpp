/*
 * Turns the argument list into a RenderOptions in one pass from left to right, then checks the
 * combinations that no single argument can decide. A mistake ends the parsing at once with its
 * message. Settings of the form id=value are kept as texts in the order given, with neither ids
 * nor values looked up here. When an option with a value is repeated, the last one stands.
 */
#include "host/RenderOptions.h"

#include "host/RenderOutput.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

const char* const RenderOptions::defaultOutputName = "ruvello-render.wav";

// Surrounding spaces are dropped, then strtod must use up the rest to its last character: " 12 "
// gives 12 and "1e2" gives 100, while "12x" gives nothing.
std::optional<double> RenderOptions::readNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return std::nullopt;

    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    const auto value = std::strtod (utf8.c_str(), &end);

    // The finite test is for "inf" and "nan", which strtod accepts without an error.
    if (errno != 0 || end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

namespace
{
    // A relative path is resolved against the working directory; getChildFile takes an absolute
    // one as it is.
    juce::File fileFromArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
}

std::optional<juce::String> RenderOptions::parse (const juce::StringArray& arguments, RenderOptions& options)
{
    // Starting from the defaults keeps settings of an earlier parse from mixing with the new ones.
    options = RenderOptions {};
    options.output = fileFromArgument (defaultOutputName);

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (argument == "-h" || argument == "--help")
        {
            // Parsing goes on, so a mistake further along the line still returns its message even
            // though help was asked for.
            options.showHelp = true;
            continue;
        }

        if (argument == "--list")
        {
            options.listParameters = true;
            continue;
        }

        if (argument == "--presets")
        {
            options.listPresets = true;
            continue;
        }

        // Only the start of the argument counts, so a negative number is fine in a setting: mix=-5
        // does not begin with a dash.
        if (argument.startsWith ("-"))
        {
            static const juce::StringArray withValue { "-i", "--input", "-o", "--output", "-p", "--preset",
                                                       "--preset-file", "--bpm", "--seconds", "--block" };

            // Tested before the value is looked for, so a misspelt option at the end of the line
            // is called unknown, not short of a value.
            if (! withValue.contains (argument))
                return "unknown option '" + argument + "' (see --help)";

            // Whatever follows is taken as the value, even with a dash in front: "-i -p" names an
            // input file called -p. An empty text counts as missing.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return "option " + argument + " needs a value";

            // Moving i on here keeps the loop from reading the value again as an argument of its
            // own.
            const auto value = arguments[++i];

            if (argument == "-i" || argument == "--input")
            {
                options.input = fileFromArgument (value);
                continue;
            }

            if (argument == "-o" || argument == "--output")
            {
                // The path would lose the slash, and with it what was meant.
                if (value.endsWithChar ('/'))
                    return "cannot write '" + value + "': a name that ends in '/' is a folder, not a file";

                options.output = fileFromArgument (value);
                continue;
            }

            if (argument == "-p" || argument == "--preset")
            {
                options.preset = value;
                continue;
            }

            if (argument == "--preset-file")
            {
                options.presetFile = fileFromArgument (value);
                continue;
            }

            // Only --bpm, --seconds and --block get this far, as the options that take text have
            // continued above.
            const auto number = readNumber (value);

            if (argument == "--bpm")
            {
                if (! number || *number < 1.0 || *number > 999.0)
                    return "--bpm needs a tempo from 1 to 999, not '" + value + "'";

                options.bpm = *number;
            }
            else if (argument == "--seconds")
            {
                if (! number || *number <= 0.0 || *number > 3600.0)
                    return "--seconds needs a length above 0 and up to 3600, not '" + value + "'";

                options.signalSeconds = *number;
            }
            else if (argument == "--block")
            {
                // The range is settled before the cast below, so the conversion to int cannot
                // overflow. The floor test refuses 512.5 but lets 512.0 through.
                if (! number || *number < 1.0 || *number > 65536.0 || *number != std::floor (*number))
                    return "--block needs a whole number of samples from 1 to 65536, not '" + value + "'";

                options.blockSize = static_cast<int> (*number);
            }

            continue;
        }

        // The first equals sign splits the argument and later ones stay in the value: a=b=c gives
        // the id a and the value b=c. No sign (-1) and a sign at position 0, with nothing before
        // it, are both refused below.
        const auto equals = argument.indexOfChar ('=');

        if (equals <= 0)
            return "unexpected argument '" + argument + "': parameters are given as id=value (see --help)";

        // Read once the parameter is known: a value may be a number or one of its texts.
        options.parameters.push_back ({ argument.substring (0, equals).trim(), argument.substring (equals + 1) });
    }

    // Checked after the loop so that the order of the two options does not matter.
    if (options.input && options.signalSeconds)
        return "--seconds sets the length of the built-in signal and cannot go with --input";

    if (options.preset && options.presetFile)
        return "--preset and --preset-file cannot go together: give one of them";

    // Help and the lists write no audio, so an output name with another ending does not stop them.
    // For a render, the name is refused here, before any audio is processed.
    const auto rendering = ! (options.showHelp || options.listParameters || options.listPresets);

    if (rendering && ! RenderOutput::formatForFile (options.output))
        return "cannot write '" + options.output.getFullPathName() + "': the output's name must end in "
             + RenderOutput::extensionsTaken;

    return std::nullopt;
}

// The tempo range and the defaults for tempo, length and block size are typed out in this text, so
// a change in parse or in the struct has to be repeated here. Only the default output name comes
// from its constant.
juce::String RenderOptions::usage()
{
    return juce::String()
         + "Usage: ruvello-render [options] [id=value ...]\n"
         + "\n"
         + "Runs audio through the Ruvello effect offline, with the transport playing, and\n"
         + "writes the result lined up with the input (the effect's latency removed).\n"
         + "\n"
         + "Options:\n"
         + "  -i, --input FILE   WAV, AIFF or FLAC file to process, mono or stereo, at 8 to\n"
         + "                     384 kHz, of any length (default: a built-in stereo test\n"
         + "                     signal at 48 kHz)\n"
         + "  -o, --output FILE  file to write, never the input itself (default:\n"
         + "                     " + defaultOutputName + "); .wav, .aif, .aiff or .flac, the name\n"
         + "                     picks the format: 24-bit, or 32-bit float in a WAV when the\n"
         + "                     input is float\n"
         + "  -p, --preset P     a factory preset first: its number (1 to 250) or its name,\n"
         + "                     e.g. 2 or \"1/4T Loop Scratch\"; id=value settings follow it\n"
         + "      --preset-file FILE\n"
         + "                     a preset file (.rvpr) first, read as the editor's \"Load\n"
         + "                     Preset\" reads it; id=value settings follow it\n"
         + "      --bpm N        host tempo, 1 to 999 (default: 120)\n"
         + "      --seconds N    length of the built-in test signal (default: 4)\n"
         + "      --block N      samples per block handed to the effect (default: 1024)\n"
         + "      --list         list the parameters with their ranges or value texts\n"
         + "      --presets      list the factory presets, numbered as the editor shows them\n"
         + "  -h, --help         show this text\n"
         + "\n"
         + "Parameters are set as id=value in the parameter's own units, or by one of the\n"
         + "value texts that --list shows (in any letter case), for example\n"
         + "  ruvello-render -i drums.wav -o out.flac mode=\"Tape Stop\" speedBPM=\"1/8 D\" mix=50\n"
         + "Numbers outside a parameter's range are limited to it.\n"
         + "\n"
         + "Exit status: 0 on success, 1 when a file cannot be read or written,\n"
         + "2 for a mistake on the command line, 130 or 143 when SIGINT or SIGTERM\n"
         + "stopped the render (nothing is written then).\n";
}
