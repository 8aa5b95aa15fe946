/*
 * Turns one parsed command line into a listing or a rendered file, and into an exit code. run
 * parses and hands over to render, which builds the effect, rejects a bad output path, applies the
 * settings, reads the first block, prepares the effect and opens the output, in that order, so
 * that cheap mistakes surface before costly work. process then loops over blocks, reusing a single
 * buffer for input and effect output. Each step hands back an optional Failure; an early return
 * from render destroys the output before finish has moved it into place.
 */
#include "host/Renderer.h"

#include "host/BuiltInSignal.h"
#include "host/EffectInstance.h"
#include "host/ParameterChoices.h"
#include "host/ProgressBar.h"
#include "host/RenderInput.h"
#include "host/RenderInterruption.h"
#include "host/RenderOptions.h"
#include "host/RenderOutput.h"
#include "presets/PresetManager.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include <csignal>
#include <iomanip>
#include <limits>
#include <sstream>

#include <sys/stat.h>

namespace
{
    // An optional of this is the result of nearly every step here: empty means the step went well,
    // otherwise run prints the message after the program's name and returns the exit code.
    struct Failure
    {
        int exitCode;
        juce::String message;
    };

    juce::String quoted (const juce::File& file)
    {
        return "'" + file.getFullPathName() + "'";
    }

    // Looks at the path only. Whether the file can really be created shows later, in
    // RenderOutput::open. A folder given as output counts as a mistake on the command line, a
    // missing parent folder as a file error.
    std::optional<Failure> checkOutput (const juce::File& output)
    {
        if (output.isDirectory())
            return Failure { Renderer::usageError, "cannot write " + quoted (output) + ": it is a folder" };

        if (! output.getParentDirectory().isDirectory())
            return Failure { Renderer::fileError, "cannot write " + quoted (output) + ": its folder does not exist" };

        return std::nullopt;
    }

    // Whether two paths lead to one file, however they are spelt: through
    // "..", a symbolic link or another hard link. A path to nothing is no file.
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        // stat follows symbolic links, and a device number together with an inode number names one
        // file; an inode number alone may recur on another device.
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
        const auto names = manager.getFactoryPresetNames();
        const auto text = withPlainDashes (wanted.trim());

        if (text.containsOnly ("0123456789"))
        {
            // The shown numbers start at 1 and the list at 0, so "7" and "007" both give 6. An
            // empty text also passes containsOnly, reads as 0 and ends as -1.
            const auto number = text.getIntValue();
            return number >= 1 && number <= names.size() ? number - 1 : -1;
        }

        // An entry "012 - Name" matches in full or by what follows its first " - ", whatever the
        // case. If two presets share a name, the earlier one is taken; the number still reaches
        // the other.
        for (int i = 0; i < names.size(); ++i)
            if (names[i].equalsIgnoreCase (text) || names[i].fromFirstOccurrenceOf (" - ", false, false).equalsIgnoreCase (text))
                return i;

        return -1;
    }

    juce::String quotedTexts (const juce::StringArray& texts)
    {
        return "\"" + texts.joinIntoString ("\", \"") + "\"";
    }

    // A factory preset or a preset file, as the preset bar applies them.
    std::optional<Failure> applyPresets (QLRuvelloAudioProcessor& processor, const RenderOptions& options, std::ostream& err)
    {
        // The manager can be local because the values it loads are set on the processor, which
        // outlives it. Constructing it also creates the user's preset folder if nothing stands at
        // that path.
        PresetManager presets (processor);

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

        // Not an else: when both are set, the file goes over the factory preset and changes only
        // the parameters it names.
        if (options.presetFile)
        {
            const auto& file = *options.presetFile;

            // loadPresetFile only answers true or false, so the folder and the missing file are
            // told apart first to give each its own message.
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

    // Presets go first and single parameters after them, in the order given, so that a parameter
    // set by name overrides the preset's value and a repeated one ends with its last value.
    std::optional<Failure> applySettings (EffectInstance& instance, const RenderOptions& options, std::ostream& err)
    {
        if (options.preset || options.presetFile)
        {
            // Presets need the concrete processor type. With the cast inside this branch,
            // parameters alone can be set on whatever processor the factory makes.
            auto* processor = dynamic_cast<QLRuvelloAudioProcessor*> (&instance.getProcessor());
            jassert (processor != nullptr);

            if (auto failure = applyPresets (*processor, options, err))
                return failure;
        }

        for (const auto& setting : options.parameters)
        {
            // The cast gives null both for an ID that is not found and for a parameter without a
            // range, so both are reported as unknown.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (instance.findParameter (setting.id));

            if (parameter == nullptr)
                return Failure { Renderer::usageError, "unknown parameter '" + setting.id + "' (--list shows the parameter IDs)" };

            const auto& range = parameter->getNormalisableRange();

            if (const auto texts = ParameterChoices::valueTexts (setting.id, *parameter); ! texts.isEmpty())
            {
                const auto position = ParameterChoices::positionOf (texts, setting.value);

                if (! position)
                    return Failure { Renderer::usageError, "'" + setting.value + "' is no value of parameter '" + setting.id
                                                               + "': give one of " + quotedTexts (texts)
                                                               + " or its position, 0 to " + juce::String (texts.size() - 1) };

                // A position counts from 0, while the plain value counts from the range's start:
                // in a range starting at 1, the third text has position 2 and sets 3.
                instance.setPlainValue (setting.id, range.start + static_cast<float> (*position));
                continue;
            }

            const auto number = RenderOptions::readNumber (setting.value);

            if (! number)
                return Failure { Renderer::usageError, "the value of parameter '" + setting.id + "' is not a number: '"
                                                           + setting.value + "'" };

            // Narrowed before the comparison, since the limits are floats: 0.1 as a double lies
            // just below 0.1f, and would otherwise be reported as outside a range that starts
            // there.
            const auto value = static_cast<float> (*number);

            // Being out of range is only noted and the render goes on. The value is passed on as
            // typed, so the limiting is left to what setPlainValue does.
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

            if (const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (published.parameter))
            {
                const auto& range = ranged->getNormalisableRange();
                // getDefaultValue is normalised to 0 to 1, so it is converted to the plain units
                // in which the limits are printed and --param values are compared.
                const auto defaultValue = range.convertFrom0to1 (ranged->getDefaultValue());

                // The reverse of the step in applySettings: with a range starting at 1 and a
                // default of 3, the text at index 2 is shown.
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

    // Gives the exit code a shell reports for a process ended by that signal: 130 for SIGINT (2),
    // 143 for SIGTERM (15). The message holds only while the output has not been finished, so this
    // must not be used after RenderOutput::finish.
    Failure interrupted (int signal, const juce::File& target)
    {
        return { Renderer::interruptedBy (signal), juce::String ("stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM")
                                                       + ": nothing written, and " + quoted (target) + " is as it was" };
    }

    // Runs the source through in blocks, the first of which is already in the
    // block, and writes the output as many samples later as the path delays it,
    // feeding silence behind the end, so that output frame i belongs to input
    // frame i. Only the block is held, whatever the length.
    std::optional<Failure> process (EffectInstance& instance, RenderSource& source, juce::AudioBuffer<float>& block,
                                    int framesInBlock, RenderOutput& output, ProgressBar* progress)
    {
        // A marker, not a length: adding the delay to it would overflow, so each sum below first
        // makes sure that the length is known.
        constexpr auto unknown = std::numeric_limits<juce::int64>::max();
        const auto numChannels = block.getNumChannels();
        const auto blockSize = block.getNumSamples();
        auto inputLength = unknown; // known once the source has ended
        // Counts the frames put through the effect, the silence behind the end included, and not
        // the frames written.
        juce::int64 produced = 0;

        for (;;)
        {
            // A short block marks the end. With blocks of 512 and 1000 input frames, the second
            // read gives 488 and the length becomes 512 + 488 = 1000. If the input fills its last
            // block exactly, the next read gives 0 and the length is what has been produced.
            if (framesInBlock < blockSize && inputLength == unknown)
                inputLength = produced + framesInBlock;

            // The delay is read again after every block: a preparation for a
            // block longer than the first one may change the latency.
            const auto delay = instance.getPathDelaySamples();

            if (inputLength != unknown && produced >= inputLength + delay)
                return std::nullopt;

            // Continuing with 1000 frames and a delay of 100, 1100 frames must go through: blocks
            // of 512, 512 and 76. The last is cut so that no more silence is processed than
            // needed.
            const auto numSamples = inputLength == unknown
                                      ? blockSize
                                      : static_cast<int> (juce::jmin (static_cast<juce::int64> (blockSize), inputLength + delay - produced));
            // Refers to the block's own memory without copying, so the effect's output replaces
            // the input in place.
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), numChannels, numSamples);

            // Behind the input frames the block still holds output of the previous pass, which
            // would be fed into the effect again if it were not cleared.
            for (int channel = 0; channel < numChannels; ++channel)
                view.clear (channel, framesInBlock, numSamples - framesInBlock);

            instance.process (view);

            // The part of this block that lands inside the output once moved
            // back by the delay.
            const auto delayAfter = instance.getPathDelaySamples();
            // With a delay of 100, the first block skips 100 frames and writes 412, the second
            // writes 512 and the third 76: 1000 in all, as many as came in.
            const auto first = static_cast<int> (juce::jlimit<juce::int64> (0, numSamples, delayAfter - produced));
            const auto end = inputLength == unknown
                               ? numSamples
                               : static_cast<int> (juce::jlimit<juce::int64> (0, numSamples, inputLength + delayAfter - produced));

            // Nothing is written while a whole block lies within the delay: with a delay of 600
            // and blocks of 512, first and end are both 512.
            if (first < end)
            {
                // Output frames must follow one another without gap or overlap, which holds only
                // if the delay stays the same once writing has begun.
                jassert (produced + first - delayAfter == output.getNumFramesWritten());

                if (const auto problem = output.write (view, first, end - first))
                    return Failure { Renderer::fileError, "cannot write " + quoted (output.getTargetFile()) + ": " + *problem };
            }

            produced += numSamples;

            if (progress != nullptr)
            {
                // Until the end is reached the total is an estimate. It is raised to what has been
                // produced when a source gives more than expected, so the fraction stays at or
                // below 1.
                const auto total = (inputLength != unknown ? inputLength : juce::jmax (source.getExpectedFrames(), produced)) + delayAfter;
                progress->update (juce::jmin (1.0, static_cast<double> (produced) / static_cast<double> (juce::jmax (total, produced))));
            }

            // Asked once per block, so a signal takes effect after the block in hand has been
            // processed and written.
            if (const auto signal = RenderInterruption::pendingSignal())
                return interrupted (signal, output.getTargetFile());

            // Once the end is known the source is not read again; 0 frames makes the next block
            // pure silence, which pushes out the delayed rest.
            framesInBlock = inputLength == unknown ? source.read (block, blockSize) : 0;
        }
    }

    std::optional<Failure> render (const RenderOptions& options, std::ostream& out, std::ostream& err, int progressColumns,
                                   const ProcessorFactory& factory)
    {
        EffectInstance instance (factory);

        // Both lists return before the input and output options are looked at, so they need
        // neither file.
        if (options.listParameters)
        {
            listParameters (instance, out);
            return std::nullopt;
        }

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

        if (auto failure = checkOutput (options.output))
            return failure;

        if (auto failure = applySettings (instance, options, err))
            return failure;

        std::unique_ptr<RenderSource> source;
        // Keeps the concrete type for the frame counts reported at the end. It is owned by source,
        // which lives as long as this function, and stays null for the built-in signal.
        RenderInput* inputFile = nullptr;

        if (options.input)
        {
            const auto& file = *options.input;
            auto opened = std::make_unique<RenderInput>();

            if (const auto problem = opened->open (file, options.blockSize))
            {
                // A signal may arrive while the file is being opened; it is then reported in place
                // of the problem, with the signal's exit code.
                if (const auto signal = RenderInterruption::pendingSignal())
                    return interrupted (signal, options.output);

                if (*problem == RenderInput::notFound)
                    return Failure { Renderer::fileError, "input file not found: " + quoted (file) };

                return Failure { Renderer::fileError, "cannot read " + quoted (file) + ": " + *problem };
            }

            inputFile = opened.get();
            source = std::move (opened);
        }
        else
        {
            source = std::make_unique<BuiltInSignal> (options.signalSeconds.value_or (RenderOptions::defaultSignalSeconds), options.bpm);
        }

        const auto numChannels = source->getNumChannels();
        const auto sampleRate = source->getSampleRate();
        juce::AudioBuffer<float> block (numChannels, options.blockSize);
        // Read ahead of initialise and of opening the output, so that an empty input file is
        // refused before a temporary file exists. process must therefore be told how many frames
        // the block already holds.
        const auto framesInFirstBlock = source->read (block, options.blockSize);

        if (inputFile != nullptr && framesInFirstBlock == 0)
            return Failure { Renderer::fileError, "cannot read " + quoted (*options.input) + ": it holds no audio" };

        if (! instance.initialise (sampleRate, juce::AudioChannelSet::canonicalChannelSet (numChannels)))
            return Failure { Renderer::fileError, "the effect takes mono or stereo audio, and the input has "
                                                      + juce::String (numChannels) + " channels" };

        // Opened before the render, so that an output that cannot be written
        // costs no rendering time.
        RenderOutput output (options.output);

        if (const auto problem = output.open (sampleRate, numChannels, source->holdsFloatSamples(), options.blockSize))
            return Failure { Renderer::fileError, "cannot write " + quoted (options.output) + ": " + *problem };

        instance.setNonRealtime (true);
        // The same tempo that the built-in signal is constructed with, so that signal and
        // transport agree.
        instance.getPlayHead().setTempo (options.bpm);
        instance.getPlayHead().setPlaying (true);

        std::optional<ProgressBar> progress;

        if (progressColumns > 0)
            progress.emplace (err, progressColumns);

        // The time covers reading, processing and writing the blocks, but neither the effect's
        // preparation nor the completion of the file.
        const auto started = juce::Time::getMillisecondCounterHiRes();
        auto failure = process (instance, *source, block, framesInFirstBlock, output, progress ? &*progress : nullptr);
        const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;

        // Comes before the check for failure, so that the bar is ended before a message goes to
        // the same stream.
        if (progress)
            progress->finish();

        if (failure)
            return failure;

        if (const auto problem = output.finish())
            return Failure { Renderer::fileError, "cannot write " + quoted (options.output) + ": " + *problem };

        // Meaningful only now that the source has been read to its end. A short file is a warning
        // and the exit code remains success.
        if (inputFile != nullptr && inputFile->getFramesRead() < inputFile->getFramesPromised())
            err << "ruvello-render: warning: " << quoted (*options.input) << " is cut short: its header promises "
                << inputFile->getFramesPromised() << " frames, the file holds " << inputFile->getFramesRead()
                << "; only those are rendered\n";

        if (output.getNumClippedSamples() > 0)
            err << "ruvello-render: warning: " << output.getNumClippedSamples() << " samples went beyond full scale and were clipped in the "
                << output.getBitsPerSample() << "-bit output\n";

        const auto framesWritten = output.getNumFramesWritten();
        const auto seconds = static_cast<double> (framesWritten) / sampleRate;
        // Built in a stream of its own, so that fixed and the changing precision do not stick to
        // the caller's stream.
        std::ostringstream summary;
        // Seconds get three decimals, the rate none and the speed one: 10 s of audio rendered in
        // 0.5 s reads 20.0x. The lower limit on the elapsed time prevents a division by zero.
        summary << options.output.getFullPathName() << ": " << std::fixed << std::setprecision (3) << seconds << " s ("
                << framesWritten << " samples, " << numChannels << (numChannels == 1 ? " channel, " : " channels, ")
                << std::setprecision (0) << sampleRate << " Hz, " << output.getBitsPerSample()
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

    if (const auto mistake = RenderOptions::parse (arguments, options))
    {
        err << "ruvello-render: " << *mistake << "\n";
        return usageError;
    }

    // Answered before render is called, so asking for help creates no effect instance.
    if (options.showHelp)
    {
        out << RenderOptions::usage();
        return success;
    }

    if (const auto failure = render (options, out, err, progressColumns, factory))
    {
        err << "ruvello-render: " << failure->message << "\n";
        return failure->exitCode;
    }

    return success;
}
