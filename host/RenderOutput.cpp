/*
 * Writes audio to a temporary file that takes the target's place only once it is complete. The
 * target's extension settles the format at construction; open creates the file and sizes one
 * interleaved buffer, write fills that buffer and passes it on block by block, and finish closes
 * everything and makes the swap. If finish is not reached, the destructor closes what is open and
 * the target stays as it was.
 */
#include "host/RenderOutput.h"

#include "host/SampleCodes.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

const char* const RenderOutput::extensionsTaken = ".wav, .aif, .aiff or .flac";

// hasFileExtension ignores letter case and takes several endings separated by semicolons, so
// TAKE.AIFF gives aiff.
std::optional<RenderOutput::Format> RenderOutput::formatForFile (const juce::File& file)
{
    if (file.hasFileExtension (".wav"))
        return Format::wav;

    if (file.hasFileExtension (".aif;.aiff"))
        return Format::aiff;

    if (file.hasFileExtension (".flac"))
        return Format::flac;

    return std::nullopt;
}

RenderOutput::RenderOutput (const juce::File& targetFile)
    : target (targetFile),
      temporary (targetFile),
      format (formatForFile (targetFile))
{
}

RenderOutput::~RenderOutput()
{
    close();
}

void RenderOutput::close()
{
    // The writer goes first, because closing it still writes to the descriptor. Resetting the
    // descriptor to -1 afterwards makes a second call do nothing.
    sndfile.reset();

    if (descriptor >= 0)
        ::close (descriptor);

    descriptor = -1;
}

juce::String RenderOutput::getFormatName() const
{
    if (! format)
        return {};

    switch (*format)
    {
        case Format::wav:  return "WAV file";
        case Format::aiff: return "AIFF file";
        case Format::flac: return "FLAC file";
    }

    return {};
}

std::optional<juce::String> RenderOutput::open (double sampleRate, int channels, bool floatSamples, int maxBlockFrames)
{
    jassert (sndfile == nullptr && maxBlockFrames > 0);

    if (! format)
        return juce::String ("its name must end in ") + extensionsTaken;

    // Only a WAV file holds float samples here; AIFF and FLAC take 24 bits.
    bitsPerSample = floatSamples && *format == Format::wav ? floatBitsPerSample : integerBitsPerSample;
    numChannels = channels;

    descriptor = ::open (temporary.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (descriptor < 0)
        return juce::String (std::strerror (errno));

    // A WAV file past 4 GiB needs RF64's sizes; below that it stays a plain WAV file.
    const int container = *format == Format::wav ? SF_FORMAT_RF64 : *format == Format::aiff ? SF_FORMAT_AIFF : SF_FORMAT_FLAC;
    SF_INFO info {};
    info.samplerate = juce::roundToInt (sampleRate);
    info.channels = channels;
    info.format = container | (holdsFloatSamples() ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24);
    // SF_FALSE leaves the descriptor in this class's hands, so sf_close does not close it and
    // close or finish must.
    sndfile.reset (sf_open_fd (descriptor, SFM_WRITE, &info, SF_FALSE));

    if (sndfile == nullptr)
        return getFormatName() + " cannot hold " + juce::String (channels) + " channels of " + juce::String (bitsPerSample)
             + "-bit audio at " + juce::String (sampleRate) + " Hz (" + sf_strerror (nullptr) + ")";

    // libsndfile takes this command only before the first audio is written.
    if (*format == Format::wav)
        sf_command (sndfile.get(), SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);

    // This is the most that one write may bring: 1024 stereo frames need 2048 values.
    const auto blockValues = static_cast<size_t> (maxBlockFrames) * static_cast<size_t> (channels);

    if (holdsFloatSamples())
        floats.resize (blockValues);
    else
        codes.resize (blockValues);

    return std::nullopt;
}

std::optional<juce::String> RenderOutput::write (const juce::AudioBuffer<float>& block, int startFrame, int numFrames)
{
    jassert (sndfile != nullptr && numFrames * numChannels <= (int) std::max (floats.size(), codes.size()));

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = block.getReadPointer (channel, startFrame);

        if (holdsFloatSamples())
        {
            // Interleaves the channels: in stereo, frame 3 of channel 1 lands at 3 * 2 + 1 = 7.
            for (int i = 0; i < numFrames; ++i)
                floats[(size_t) (i * numChannels + channel)] = samples[i];
        }
        else
        {
            for (int i = 0; i < numFrames; ++i)
            {
                // Counts samples, not frames, so a stereo frame can add two. Exactly 1.0 is not
                // counted, and float output, which can hold larger values, never gets here.
                if (std::abs (samples[i]) > 1.0f)
                    ++numClipped;

                codes[(size_t) (i * numChannels + channel)] = SampleCodes::toCode24 (samples[i]);
            }
        }
    }

    // The writef calls count in frames, so the result is compared with numFrames and not with the
    // number of values.
    const auto written = holdsFloatSamples() ? sf_writef_float (sndfile.get(), floats.data(), numFrames)
                                             : sf_writef_int (sndfile.get(), codes.data(), numFrames);

    if (written != numFrames)
        return juce::String ("writing the audio failed (") + sf_strerror (sndfile.get()) + ")";

    framesWritten += numFrames;
    return std::nullopt;
}

std::optional<juce::String> RenderOutput::finish()
{
    jassert (sndfile != nullptr);

    // Closing the writer completes the file's header.
    const auto closed = sf_close (sndfile.release());
    // Closed before either result is looked at, so an error return leaves nothing open. The -1
    // keeps the destructor from closing a number that may by then belong to another file.
    const auto descriptorClosed = ::close (descriptor) == 0;
    descriptor = -1;

    if (closed != SF_ERR_NO_ERROR)
        return juce::String ("completing the file failed (") + sf_error_number (closed) + ")";

    if (! descriptorClosed)
        return juce::String (std::strerror (errno));

    // Reached only after both closes succeeded, so a file that could not be completed does not
    // replace the target.
    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::String ("it could not take the place of the file there");

    return std::nullopt;
}
