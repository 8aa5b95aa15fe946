/*
 * Carries out one command-line run, from the arguments to the exit status. run parses the options
 * and answers help itself; render does the rest with one EffectInstance, which it either lists
 * from or configures, prepares and feeds. Settings go in first, then the input is loaded, the
 * effect is initialised for its rate and channels, the output is opened, and process pushes the
 * audio through before the result is written. Steps that can fail return an optional Failure,
 * which travels up to run, where it is printed.
 */
#include "host/Renderer.h"

#include "host/BuiltInSignal.h"
#include "host/EffectInstance.h"
#include "host/ParameterChoices.h"
#include "host/ProgressBar.h"
#include "host/RenderInput.h"
#include "host/RenderOptions.h"
#include "host/RenderOutput.h"
#include "presets/PresetManager.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include <iomanip>
#include <sstream>

#include <sys/stat.h>

namespace
{
    // What ended a run early: the exit status to return and the message, to which run adds the
    // program's prefix.
    struct Failure
    {
        int exitCode;
        juce::String message;
    };

    juce::String quoted (const juce::File& file)
    {
        return "'" + file.getFullPathName() + "'";
    }

    std::optional<Failure> checkOutput (const juce::File& output)
    {
        // A file already at the target is no failure here, since the finished render replaces it.
        // Only a folder in its place or a missing parent folder is refused.
        if (output.isDirectory())
            return Failure { Renderer::fileError, "cannot write " + quoted (output) + ": it is a folder" };

        if (! output.getParentDirectory().isDirectory())
            return Failure { Renderer::fileError, "cannot write " + quoted (output) + ": its folder does not exist" };

        return std::nullopt;
    }

    // Whether two paths lead to one file, however they are spelt: through
    // "..", a symbolic link or another hard link. A path to nothing is no file.
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        // stat follows symbolic links, and device and inode together identify a file. An output
        // that does not exist yet makes its stat fail, so it never counts as the input.
        struct stat first {}, second {};

        return ::stat (a.getFullPathName().toRawUTF8(), &first) == 0
            && ::stat (b.getFullPathName().toRawUTF8(), &second) == 0
            && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }

    // The factory list spells the dash after a preset's number as an em dash,
    // the preset bar as a hyphen; either is taken, and an en dash too.
    juce::String withPlainDashes (const juce::String& name)
    {
        return name.replace (juce::String::charToString (0x2014), "-")
                   .replace (juce::String::charToString (0x2013), "-");
    }

    // The list position of a factory preset given by its shown number or by its
    // name, with or without that number; -1 when there is none.
    int findFactoryPreset (const PresetManager& manager, const juce::String& wanted)
    {
        // A text of digits alone is read as the number shown to the user, which starts at 1, and
        // becomes a position that starts at 0: "2" gives 1, while "0" or a number above the list's
        // size gives -1. A text such as "1/4T Loop Scratch" holds other characters and so is
        // compared as a name.
        const auto names = manager.getFactoryPresetNames();
        const auto text = withPlainDashes (wanted.trim());

        if (text.containsOnly ("0123456789"))
        {
            const auto number = text.getIntValue();
            return number >= 1 && number <= names.size() ? number - 1 : -1;
        }

        // Letter case is ignored, and a name matches whole or by what follows its first " - ".
        // With duplicates the first in the list wins.
        for (int i = 0; i < names.size(); ++i)
            if (names[i].equalsIgnoreCase (text) || names[i].fromFirstOccurrenceOf (" - ", false, false).equalsIgnoreCase (text))
                return i;

        return -1;
    }

    juce::String quotedTexts (const juce::StringArray& texts)
    {
        // The separator carries the inner quotes, so A and B become "A", "B".
        return "\"" + texts.joinIntoString ("\", \"") + "\"";
    }

    // A factory preset or a preset file, as the preset bar applies them.
    std::optional<Failure> applyPresets (QLRuvelloAudioProcessor& processor, const RenderOptions& options, std::ostream& err)
    {
        PresetManager presets (processor);

        // Parsing refuses a preset together with a preset file, so at most one of the two branches
        // runs.
        if (options.preset)
        {
            const auto index = findFactoryPreset (presets, *options.preset);

            if (index < 0)
                return Failure { Renderer::usageError, "unknown factory preset '" + *options.preset
                                                           + "': give its number, 1 to " + juce::String (presets.getFactoryPresetNames().size())
                                                           + ", or its name (--presets lists them)" };

            presets.loadFactoryPreset (index);
            err << "ruvello-render: factory preset " << presets.currentPresetName << "\n";
        }

        if (options.presetFile)
        {
            const auto& file = *options.presetFile;

            // Tested before existsAsFile, which is false for a folder too and would have it
            // reported as not found.
            if (file.isDirectory())
                return Failure { Renderer::fileError, "cannot load the preset file " + quoted (file) + ": it is a folder" };

            if (! file.existsAsFile())
                return Failure { Renderer::fileError, "preset file not found: " + quoted (file) };

            // The same reading as the editor's "Load Preset", with its refusals.
            if (! presets.loadPresetFile (file))
                return Failure { Renderer::fileError, "cannot load the preset file " + quoted (file)
                                                          + ": not a " + presets.presetExtension
                                                          + " file, unreadable, or not a preset" };

            err << "ruvello-render: preset file " << presets.currentPresetName << "\n";
        }

        return std::nullopt;
    }

    // Applies the preset first and then the single settings in the order given, so that a setting
    // overrides what the preset chose and a repeated id ends with its last value. The first bad
    // setting stops the run, and the ones before it have already been applied to the instance.
    std::optional<Failure> applySettings (EffectInstance& instance, const RenderOptions& options, std::ostream& err)
    {
        // The concrete processor type is needed for presets alone, so a factory that makes another
        // kind of processor still works with plain id=value settings.
        if (options.preset || options.presetFile)
        {
            auto* processor = dynamic_cast<QLRuvelloAudioProcessor*> (&instance.getProcessor());
            jassert (processor != nullptr);

            if (auto failure = applyPresets (*processor, options, err))
                return failure;
        }

        for (const auto& setting : options.parameters)
        {
            // The cast gives null both for an id that is not found and for a parameter without a
            // range, and either is reported as unknown.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (instance.findParameter (setting.id));

            if (parameter == nullptr)
                return Failure { Renderer::usageError, "unknown parameter '" + setting.id + "' (--list shows the parameter IDs)" };

            const auto& range = parameter->getNormalisableRange();

            // Parameters with value texts take a text or a position and never reach the plain
            // number reading below.
            if (const auto texts = ParameterChoices::valueTexts (setting.id, *parameter); ! texts.isEmpty())
            {
                const auto position = ParameterChoices::positionOf (texts, setting.value);

                if (! position)
                    return Failure { Renderer::usageError, "'" + setting.value + "' is no value of parameter '" + setting.id
                                                               + "': give one of " + quotedTexts (texts)
                                                               + " or its position, 0 to " + juce::String (texts.size() - 1) };

                // Positions count from 0 but the range need not: in a range that starts at 1,
                // position 2 is the plain value 3.
                instance.setPlainValue (setting.id, range.start + static_cast<float> (*position));
                continue;
            }

            const auto number = RenderOptions::readNumber (setting.value);

            if (! number)
                return Failure { Renderer::usageError, "the value of parameter '" + setting.id + "' is not a number: '"
                                                           + setting.value + "'" };

            const auto value = static_cast<float> (*number);

            // Leaving the range is worth a note but is no mistake, so the run continues.
            if (value < range.start || value > range.end)
                err << "ruvello-render: note: " << setting.id << "=" << juce::String (*number)
                    << " is outside " << juce::String (range.start) << " to " << juce::String (range.end)
                    << "; limited to the range\n";

            instance.setPlainValue (setting.id, value);
        }

        return std::nullopt;
    }

    void listParameters (EffectInstance& instance, std::ostream& out)
    {
        for (const auto& published : instance.getParameters())
        {
            out << published.id << "  \"" << published.parameter->getName (64) << "\"";

            // A parameter without a range is listed with its id and name alone.
            if (const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (published.parameter))
            {
                const auto& range = ranged->getNormalisableRange();
                // getDefaultValue is normalised from 0 to 1; the range turns it into the units the
                // user types.
                const auto defaultValue = range.convertFrom0to1 (ranged->getDefaultValue());

                // Subtracting the start reverses the sum in applySettings: a default of 3 in a
                // range from 1 is the text at position 2.
                if (const auto texts = ParameterChoices::valueTexts (published.id, *ranged); ! texts.isEmpty())
                    out << "  " << quotedTexts (texts) << ", default \""
                        << texts[static_cast<int> (defaultValue - range.start)] << "\"";
                else
                    out << "  " << juce::String (range.start) << " to " << juce::String (range.end)
                        << ", default " << juce::String (defaultValue);
            }

            out << "\n";
        }
    }

    // Runs the audio through in blocks and takes the output as many samples
    // later as the path delays it, feeding silence at the end, so that output
    // sample i belongs to input sample i.
    juce::AudioBuffer<float> process (EffectInstance& instance, const juce::AudioBuffer<float>& input,
                                      int blockSize, ProgressBar* progress)
    {
        // Take 2500 input samples, a delay of 100 and blocks of 1024. The effect gets blocks of
        // 1024, 1024 and 552 samples, 2600 in all. The first loses its first 100 samples and fills
        // output 0 to 923, the second fills 924 to 1947 and the third 1948 to 2499.
        const auto numChannels = input.getNumChannels();
        const auto inputLength = input.getNumSamples();
        juce::AudioBuffer<float> output (numChannels, inputLength);
        juce::AudioBuffer<float> block (numChannels, blockSize);

        // Counts the samples that have been through the effect, including the silence at the end,
        // and so is also the position where the next block starts.
        juce::int64 produced = 0;

        // The delay is read again after every block: a preparation for a
        // block longer than the first one may change the latency.
        while (produced < static_cast<juce::int64> (inputLength) + instance.getPathDelaySamples())
        {
            // Above 0 because of the loop's condition, so a block holds at least one sample. The
            // last one is shortened to what is still needed.
            const auto wanted = static_cast<juce::int64> (inputLength) + instance.getPathDelaySamples() - produced;
            const auto numSamples = static_cast<int> (juce::jmin (static_cast<juce::int64> (blockSize), wanted));
            // Refers to the memory of block without copying, so that a shorter last block needs no
            // new buffer.
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), numChannels, numSamples);
            // The memory still holds the previous block's output, and what the input does not
            // cover must be silent.
            view.clear();

            if (produced < inputLength)
            {
                const auto start = static_cast<int> (produced);
                // Less than the block where the input ends inside it: in the example the third
                // block takes 452 samples and leaves 100 silent.
                const auto available = juce::jmin (numSamples, inputLength - start);

                for (int channel = 0; channel < numChannels; ++channel)
                    view.copyFrom (channel, 0, input, channel, start, available);
            }

            instance.process (view);

            // The part of this block that lands inside the output once moved
            // back by the delay.
            const auto delay = instance.getPathDelaySamples();
            // A block that lies wholly within the delay gets first equal to numSamples, and
            // nothing is copied from it.
            const auto first = static_cast<int> (juce::jlimit<juce::int64> (0, numSamples, delay - produced));
            // Stops at the input's end moved on by the delay, so that the copy cannot run past the
            // output buffer.
            const auto end = static_cast<int> (juce::jlimit<juce::int64> (0, numSamples, inputLength + delay - produced));

            for (int channel = 0; channel < numChannels && first < end; ++channel)
                output.copyFrom (channel, static_cast<int> (produced + first - delay), view, channel, first, end - first);

            produced += numSamples;

            // Measured against the input plus the delay, so the bar reaches 100% only after the
            // silence at the end has gone through too.
            if (progress != nullptr)
                progress->update (static_cast<double> (produced) / static_cast<double> (inputLength + delay));
        }

        return output;
    }

    std::optional<Failure> render (const RenderOptions& options, std::ostream& out, std::ostream& err, int progressColumns,
                                   const ProcessorFactory& factory)
    {
        // Made before anything else because the listings need the processor's parameters and
        // presets as well.
        EffectInstance instance (factory);

        if (options.listParameters)
        {
            listParameters (instance, out);
            return std::nullopt;
        }

        // Comes after the parameter listing, which returns, so when both are asked for only the
        // parameters are listed.
        if (options.listPresets)
        {
            auto* processor = dynamic_cast<QLRuvelloAudioProcessor*> (&instance.getProcessor());
            jassert (processor != nullptr);

            for (const auto& name : PresetManager (*processor).getFactoryPresetNames())
                out << name << "\n";

            return std::nullopt;
        }

        // Before anything is read or set: a render over its own input would destroy it.
        if (options.input && isSameFile (*options.input, options.output))
            return Failure { Renderer::usageError, "the output " + quoted (options.output) + " is the input "
                                                       + quoted (*options.input) + " itself: give another output" };

        // Cheap path checks come first, so a wrong output folder is reported before a long input
        // is read.
        if (auto failure = checkOutput (options.output))
            return failure;

        // Done before the input is loaded, so that a mistyped setting is reported without reading
        // the file.
        if (auto failure = applySettings (instance, options, err))
            return failure;

        RenderInput input;

        if (options.input)
        {
            const auto& file = *options.input;

            // exists is true for a folder as well, which lets RenderInput::read give the more
            // exact reason.
            if (! file.exists())
                return Failure { Renderer::fileError, "input file not found: " + quoted (file) };

            if (const auto problem = RenderInput::read (file, input))
                return Failure { Renderer::fileError, "cannot read " + quoted (file) + ": " + *problem };

            // A warning only: the frames that are there get rendered, and the result is as long as
            // they are.
            if (input.isCutShort())
                err << "ruvello-render: warning: " << quoted (file) << " is cut short: its header promises "
                    << input.framesPromised << " frames, the file holds " << input.samples.getNumSamples()
                    << "; only those are rendered\n";
        }
        else
        {
            // The signal is made for the tempo the play head will report. floatSamples keeps its
            // default of false, so this output has 24 bits.
            input.samples = BuiltInSignal::make (options.signalSeconds.value_or (RenderOptions::defaultSignalSeconds), options.bpm);
            input.sampleRate = BuiltInSignal::sampleRate;
        }

        const auto numChannels = input.samples.getNumChannels();

        // The effect can be prepared only now, because the rate and the channel count come from
        // the input.
        if (! instance.initialise (input.sampleRate, juce::AudioChannelSet::canonicalChannelSet (numChannels)))
            return Failure { Renderer::fileError, "the effect takes mono or stereo audio, and the input has "
                                                      + juce::String (numChannels) + " channels" };

        // Opened before the render, so that an output that cannot be written
        // costs no rendering time.
        RenderOutput output (options.output);

        if (const auto problem = output.open (input.sampleRate, numChannels, input.floatSamples))
            return Failure { Renderer::fileError, "cannot write " + quoted (options.output) + ": " + *problem };

        instance.setNonRealtime (true);
        // Tempo and play state must be set before the first block. A stopped play head ignores
        // advance and would keep its position at the start for the whole render.
        instance.getPlayHead().setTempo (options.bpm);
        instance.getPlayHead().setPlaying (true);

        std::optional<ProgressBar> progress;

        // A width of 0, as terminalColumns returns when there is no terminal, leaves the bar out
        // and keeps its control characters out of a log.
        if (progressColumns > 0)
            progress.emplace (err, progressColumns);

        const auto started = juce::Time::getMillisecondCounterHiRes();
        // The clock is read directly around this call, so loading, preparing and writing do not
        // count towards the speed shown.
        const auto result = process (instance, input.samples, options.blockSize, progress ? &*progress : nullptr);
        const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;

        // Must come before anything else goes to err, or the text would land on the bar's line.
        if (progress)
            progress->finish();

        // The target is replaced only inside this call, so a failure up to here leaves an existing
        // file as it was.
        if (const auto problem = output.write (result))
            return Failure { Renderer::fileError, "cannot write " + quoted (options.output) + ": " + *problem };

        // Stays 0 for float output, which can hold values beyond full scale.
        if (output.getNumClippedSamples() > 0)
            err << "ruvello-render: warning: " << output.getNumClippedSamples() << " samples went beyond full scale and were clipped in the "
                << output.getBitsPerSample() << "-bit output\n";

        const auto seconds = result.getNumSamples() / input.sampleRate;
        // A stream of its own keeps std::fixed and the precision from sticking to the caller's
        // stream. 192000 samples at 48000 Hz read "4.000 s", and if they took half a second,
        // "8.0x". The lower limit on the elapsed time avoids a division by zero when the clock
        // shows no difference.
        std::ostringstream summary;
        summary << options.output.getFullPathName() << ": " << std::fixed << std::setprecision (3) << seconds << " s ("
                << result.getNumSamples() << " samples, " << numChannels << (numChannels == 1 ? " channel, " : " channels, ")
                << std::setprecision (0) << input.sampleRate << " Hz, " << output.getBitsPerSample()
                << (output.holdsFloatSamples() ? "-bit float " : "-bit ") << output.getFormatName() << "), latency "
                << instance.getPathDelaySamples() << " samples, " << std::setprecision (1)
                << seconds / juce::jmax (elapsedSeconds, 1.0e-6) << "x faster than real time\n";
        out << summary.str();

        return std::nullopt;
    }
}

int Renderer::run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, int progressColumns,
                   const ProcessorFactory& factory)
{
    RenderOptions options;

    // Mistakes are looked at before the help switch, so a faulty line with --help ends with the
    // usage error.
    if (const auto mistake = RenderOptions::parse (arguments, options))
    {
        err << "ruvello-render: " << *mistake << "\n";
        return usageError;
    }

    // Answered without calling render, so no processor is created for it.
    if (options.showHelp)
    {
        out << RenderOptions::usage();
        return success;
    }

    // The failure brings its own status, which tells a mistake on the command line from a file
    // problem.
    if (const auto failure = render (options, out, err, progressColumns, factory))
    {
        err << "ruvello-render: " << failure->message << "\n";
        return failure->exitCode;
    }

    return success;
}
