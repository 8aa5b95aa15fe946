#include "host/RenderInput.h"

#include <limits>

namespace
{
    // The frames the file really holds. A streaming reader pads whatever its
    // header promises beyond the end of the file with silence; a memory-mapped
    // reader maps only what is there, so where the format has one it tells.
    juce::int64 framesHeld (juce::AudioFormatManager& formats, const juce::File& file,
                            const juce::AudioFormatReader& reader,
                            std::unique_ptr<juce::MemoryMappedAudioFormatReader>& mapped)
    {
        for (auto* format : formats)
        {
            if (format->getFormatName() != reader.getFormatName())
                continue;

            mapped.reset (format->createMemoryMappedReader (file));

            if (mapped == nullptr)
                break;

            // Nothing to map, not even one frame, fails the mapping.
            return mapped->mapEntireFile() ? mapped->getMappedSection().getEnd() : 0;
        }

        return reader.lengthInSamples;
    }
}

std::optional<juce::String> RenderInput::read (const juce::File& file, RenderInput& input)
{
    if (file.isDirectory())
        return juce::String ("it is a folder");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::String ("not a WAV, AIFF or FLAC file, or damaged");

    if (reader->sampleRate <= 0.0)
        return juce::String ("it has no sample rate");

    std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped;
    const auto numFrames = juce::jmin (framesHeld (formats, file, *reader, mapped), reader->lengthInSamples);

    if (numFrames <= 0)
        return juce::String ("it holds no audio");

    if (numFrames > std::numeric_limits<int>::max())
        return juce::String ("it is too long");

    auto& source = mapped != nullptr ? static_cast<juce::AudioFormatReader&> (*mapped) : *reader;
    const auto numChannels = static_cast<int> (reader->numChannels);
    input.samples.setSize (numChannels, static_cast<int> (numFrames));
    input.sampleRate = reader->sampleRate;
    input.floatSamples = reader->usesFloatingPointData;
    input.framesPromised = reader->lengthInSamples;

    if (! source.read (&input.samples, 0, input.samples.getNumSamples(), 0, true, true))
        return juce::String ("reading its audio failed");

    return std::nullopt;
}
