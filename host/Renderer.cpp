#include "host/Renderer.h"

#include "host/BuiltInSignal.h"
#include "host/EffectInstance.h"
#include "host/ProgressBar.h"
#include "host/RenderOptions.h"
#include "presets/PresetManager.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iomanip>
#include <limits>
#include <sstream>

namespace
{
    constexpr int outputBitDepth = 24;

    struct Failure
    {
        int exitCode;
        juce::String message;
    };

    struct Audio
    {
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
    };

    juce::String quoted (const juce::File& file)
    {
        return "'" + file.getFullPathName() + "'";
    }

    std::optional<Failure> checkOutput (const juce::File& output)
    {
        if (output.isDirectory())
            return Failure { Renderer::fileError, "cannot write " + quoted (output) + ": it is a folder" };

        if (! output.getParentDirectory().isDirectory())
            return Failure { Renderer::fileError, "cannot write " + quoted (output) + ": its folder does not exist" };

        return std::nullopt;
    }

    std::optional<Failure> readInput (const juce::File& file, Audio& audio)
    {
        if (file.isDirectory())
            return Failure { Renderer::fileError, "cannot read " + quoted (file) + ": it is a folder" };

        if (! file.existsAsFile())
            return Failure { Renderer::fileError, "input file not found: " + quoted (file) };

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            return Failure { Renderer::fileError, "cannot read " + quoted (file) + ": not a WAV, AIFF or FLAC file, or damaged" };

        if (reader->lengthInSamples > std::numeric_limits<int>::max() || reader->sampleRate <= 0.0)
            return Failure { Renderer::fileError, "cannot read " + quoted (file) + ": too long, or without a sample rate" };

        const auto numChannels = static_cast<int> (reader->numChannels);
        const auto numSamples = static_cast<int> (reader->lengthInSamples);
        audio.samples.setSize (numChannels, numSamples);
        audio.sampleRate = reader->sampleRate;

        if (! reader->read (&audio.samples, 0, numSamples, 0, true, true))
            return Failure { Renderer::fileError, "cannot read " + quoted (file) + ": reading its audio failed" };

        return std::nullopt;
    }

    // The list position of a factory preset given by its shown number or by its
    // name, with or without that number; -1 when there is none.
    int findFactoryPreset (const PresetManager& manager, const juce::String& wanted)
    {
        const auto names = manager.getFactoryPresetNames();
        const auto text = wanted.trim();

        if (text.containsOnly ("0123456789"))
        {
            const auto number = text.getIntValue();
            return number >= 1 && number <= names.size() ? number - 1 : -1;
        }

        for (int i = 0; i < names.size(); ++i)
            if (names[i].equalsIgnoreCase (text) || names[i].fromFirstOccurrenceOf (" - ", false, false).equalsIgnoreCase (text))
                return i;

        return -1;
    }

    std::optional<Failure> applySettings (EffectInstance& instance, const RenderOptions& options, std::ostream& err)
    {
        if (options.preset)
        {
            auto* processor = dynamic_cast<QLRuvelloAudioProcessor*> (&instance.getProcessor());
            jassert (processor != nullptr);

            PresetManager presets (*processor);
            const auto index = findFactoryPreset (presets, *options.preset);

            if (index < 0)
                return Failure { Renderer::usageError, "unknown factory preset '" + *options.preset
                                                           + "': give its number, 1 to " + juce::String (presets.getFactoryPresetNames().size())
                                                           + ", or its name" };

            presets.loadFactoryPreset (index);
            err << "ruvello-render: factory preset " << presets.currentPresetName << "\n";
        }

        for (const auto& setting : options.parameters)
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (instance.findParameter (setting.id));

            if (parameter == nullptr)
                return Failure { Renderer::usageError, "unknown parameter '" + setting.id + "' (--list shows the parameter IDs)" };

            const auto& range = parameter->getNormalisableRange();
            const auto value = static_cast<float> (setting.value);

            if (value < range.start || value > range.end)
                err << "ruvello-render: note: " << setting.id << "=" << juce::String (setting.value)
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
                out << "  " << juce::String (range.start) << " to " << juce::String (range.end)
                    << ", default " << juce::String (range.convertFrom0to1 (ranged->getDefaultValue()));
            }

            out << "\n";
        }
    }

    // Runs the audio through in blocks and takes the output latency samples
    // later, feeding silence at the end, so that output sample i belongs to
    // input sample i.
    juce::AudioBuffer<float> process (EffectInstance& instance, const juce::AudioBuffer<float>& input,
                                      int blockSize, ProgressBar* progress)
    {
        const auto numChannels = input.getNumChannels();
        const auto inputLength = input.getNumSamples();
        juce::AudioBuffer<float> output (numChannels, inputLength);
        juce::AudioBuffer<float> block (numChannels, blockSize);

        juce::int64 produced = 0;

        // The latency is read again after every block: a preparation for a
        // block longer than the first one may change it.
        while (produced < static_cast<juce::int64> (inputLength) + instance.getLatencySamples())
        {
            const auto wanted = static_cast<juce::int64> (inputLength) + instance.getLatencySamples() - produced;
            const auto numSamples = static_cast<int> (juce::jmin (static_cast<juce::int64> (blockSize), wanted));
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), numChannels, numSamples);
            view.clear();

            if (produced < inputLength)
            {
                const auto start = static_cast<int> (produced);
                const auto available = juce::jmin (numSamples, inputLength - start);

                for (int channel = 0; channel < numChannels; ++channel)
                    view.copyFrom (channel, 0, input, channel, start, available);
            }

            instance.process (view);

            // The part of this block that lands inside the output once moved
            // back by the latency.
            const auto latency = instance.getLatencySamples();
            const auto first = static_cast<int> (juce::jlimit<juce::int64> (0, numSamples, latency - produced));
            const auto end = static_cast<int> (juce::jlimit<juce::int64> (0, numSamples, inputLength + latency - produced));

            for (int channel = 0; channel < numChannels && first < end; ++channel)
                output.copyFrom (channel, static_cast<int> (produced + first - latency), view, channel, first, end - first);

            produced += numSamples;

            if (progress != nullptr)
                progress->update (static_cast<double> (produced) / static_cast<double> (inputLength + latency));
        }

        return output;
    }

    std::optional<Failure> writeOutput (const juce::File& target, const juce::AudioBuffer<float>& audio, double sampleRate)
    {
        const auto cannotWrite = Failure { Renderer::fileError, "cannot write " + quoted (target) };

        // The temporary file beside the target is deleted unless it is complete
        // and has taken the target's place.
        const juce::TemporaryFile temporary (target);
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr)
            return cannotWrite;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()),
                                 outputBitDepth, {}, 0));

        if (writer == nullptr)
            return cannotWrite;

        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) || ! writer->flush())
            return cannotWrite;

        writer.reset();

        if (! temporary.overwriteTargetFileWithTemporary())
            return cannotWrite;

        return std::nullopt;
    }

    std::optional<Failure> render (const RenderOptions& options, std::ostream& out, std::ostream& err, bool showProgress,
                                   const ProcessorFactory& factory)
    {
        EffectInstance instance (factory);

        if (options.listParameters)
        {
            listParameters (instance, out);
            return std::nullopt;
        }

        if (auto failure = checkOutput (options.output))
            return failure;

        if (auto failure = applySettings (instance, options, err))
            return failure;

        Audio input;

        if (options.input)
        {
            if (auto failure = readInput (*options.input, input))
                return failure;
        }
        else
        {
            input.samples = BuiltInSignal::make (options.signalSeconds.value_or (RenderOptions::defaultSignalSeconds), options.bpm);
            input.sampleRate = BuiltInSignal::sampleRate;
        }

        const auto numChannels = input.samples.getNumChannels();

        if (! instance.initialise (input.sampleRate, juce::AudioChannelSet::canonicalChannelSet (numChannels)))
            return Failure { Renderer::fileError, "the effect takes mono or stereo audio, and the input has "
                                                      + juce::String (numChannels) + " channels" };

        instance.setNonRealtime (true);
        instance.getPlayHead().setTempo (options.bpm);
        instance.getPlayHead().setPlaying (true);

        std::optional<ProgressBar> progress;

        if (showProgress)
            progress.emplace (err);

        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto output = process (instance, input.samples, options.blockSize, progress ? &*progress : nullptr);
        const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;

        if (progress)
            progress->finish();

        if (auto failure = writeOutput (options.output, output, input.sampleRate))
            return failure;

        const auto seconds = output.getNumSamples() / input.sampleRate;
        std::ostringstream summary;
        summary << options.output.getFullPathName() << ": " << std::fixed << std::setprecision (3) << seconds << " s ("
                << output.getNumSamples() << " samples, " << numChannels << (numChannels == 1 ? " channel, " : " channels, ")
                << std::setprecision (0) << input.sampleRate << " Hz), latency " << instance.getLatencySamples()
                << " samples, " << std::setprecision (1) << seconds / juce::jmax (elapsedSeconds, 1.0e-6)
                << "x faster than real time\n";
        out << summary.str();

        return std::nullopt;
    }
}

int Renderer::run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, bool showProgress,
                   const ProcessorFactory& factory)
{
    RenderOptions options;

    if (const auto mistake = RenderOptions::parse (arguments, options))
    {
        err << "ruvello-render: " << *mistake << "\n";
        return usageError;
    }

    if (options.showHelp)
    {
        out << RenderOptions::usage();
        return success;
    }

    if (const auto failure = render (options, out, err, showProgress, factory))
    {
        err << "ruvello-render: " << failure->message << "\n";
        return failure->exitCode;
    }

    return success;
}
