/*
 * Writes a finished render to disk through a JUCE format writer and a temporary file. The
 * constructor picks the format from the extension, open creates the stream and the writer, and
 * write fills them, closes them and swaps the file into place. open must succeed before write, and
 * write can succeed only once per open, because it gives the writer up.
 */
#include "host/RenderOutput.h"

#include <cmath>

const char* const RenderOutput::extensionsTaken = ".wav, .aif, .aiff or .flac";

std::unique_ptr<juce::AudioFormat> RenderOutput::formatForFile (const juce::File& file)
{
    if (file.hasFileExtension (".wav"))
        return std::make_unique<juce::WavAudioFormat>();

    if (file.hasFileExtension (".aif;.aiff"))
        return std::make_unique<juce::AiffAudioFormat>();

    if (file.hasFileExtension (".flac"))
        return std::make_unique<juce::FlacAudioFormat>();

    return nullptr;
}

RenderOutput::RenderOutput (const juce::File& targetFile)
    : target (targetFile),
      temporary (targetFile),
      format (formatForFile (targetFile))
{
}

juce::String RenderOutput::getFormatName() const
{
    return format != nullptr ? format->getFormatName() : juce::String();
}

juce::String RenderOutput::streamError (const juce::String& otherwise) const
{
    // The stream's own error says more than the general text, so it is preferred when there is
    // one.
    if (stream != nullptr && stream->getStatus().failed())
        return stream->getStatus().getErrorMessage();

    return otherwise;
}

std::optional<juce::String> RenderOutput::open (double sampleRate, int numChannels, bool floatSamples)
{
    if (format == nullptr)
        return juce::String ("its name must end in ") + extensionsTaken;

    const auto possibleDepths = format->getPossibleBitDepths();
    // Float input falls back to 24 bits where the format does not list 32 among its depths.
    bitsPerSample = floatSamples && possibleDepths.contains (floatBitsPerSample) ? floatBitsPerSample : integerBitsPerSample;

    auto fileStream = std::make_unique<juce::FileOutputStream> (temporary.getFile());

    if (fileStream->failedToOpen())
        return fileStream->getStatus().getErrorMessage();

    // Kept beside the writer because the writer does not report why a write failed; the stream's
    // status does.
    stream = fileStream.get();
    writer.reset (format->createWriterFor (fileStream.get(), sampleRate, static_cast<unsigned int> (numChannels),
                                           bitsPerSample, {}, 0));

    if (writer == nullptr)
    {
        // The stream is still owned by fileStream here and is deleted on return.
        stream = nullptr;
        return format->getFormatName() + " cannot hold " + juce::String (numChannels) + " channels of "
             + juce::String (bitsPerSample) + "-bit audio at " + juce::String (sampleRate) + " Hz";
    }

    fileStream.release(); // the writer owns it now
    return std::nullopt;
}

std::optional<juce::String> RenderOutput::write (const juce::AudioBuffer<float>& audio)
{
    jassert (writer != nullptr);

    // Counted before writing, from the float samples. Exactly 1.0 or -1.0 is not counted, 1.01 is.
    if (! holdsFloatSamples())
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (std::abs (audio.getSample (channel, i)) > 1.0f)
                    ++numClipped;

    const auto written = writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    // Pushes buffered data out so that an error such as a full disk shows in the status checked
    // next.
    stream->flush();

    if (! written || stream->getStatus().failed())
        return streamError ("writing the audio failed");

    // Closing the writer finishes the file's header.
    writer.reset();
    // The writer has just deleted the stream it owned, so the pointer must go too.
    stream = nullptr;

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::String ("it could not take the place of the file there");

    return std::nullopt;
}
