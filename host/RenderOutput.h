#pragma once

#include "host/SoundFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <optional>
#include <vector>

// The file a render ends in, in the format its extension names, written through
// libsndfile block by block. It goes to a temporary file beside the target that
// is opened before the render, so that a target that cannot be written is found
// at once, and it takes the target's place only when complete; on any failure,
// or when the render is given up, the target stays as it was.
class RenderOutput
{
public:
    static constexpr int integerBitsPerSample = 24;
    static constexpr int floatBitsPerSample = 32;
    static const char* const extensionsTaken; // for messages

    enum class Format { wav, aiff, flac };

    // The format for a file's extension; nothing for one that is not taken.
    static std::optional<Format> formatForFile (const juce::File& file);

    explicit RenderOutput (const juce::File& target);
    ~RenderOutput();

    // Opens the temporary file and its writer: 32-bit float when the samples
    // are float and the format holds them, else 24-bit. On failure, the reason.
    std::optional<juce::String> open (double sampleRate, int numChannels, bool floatSamples, int maxBlockFrames);

    // Appends frames of a block, from the given one on. On failure, the reason.
    std::optional<juce::String> write (const juce::AudioBuffer<float>& block, int startFrame, int numFrames);

    // Completes the file and moves it into place. On failure, the reason.
    std::optional<juce::String> finish();

    const juce::File& getTargetFile() const noexcept { return target; }
    int getBitsPerSample() const noexcept { return bitsPerSample; }
    bool holdsFloatSamples() const noexcept { return bitsPerSample == floatBitsPerSample; }
    juce::String getFormatName() const;
    juce::int64 getNumFramesWritten() const noexcept { return framesWritten; }
    // Samples beyond full scale that an integer format clipped.
    juce::int64 getNumClippedSamples() const noexcept { return numClipped; }

private:
    void close();

    juce::File target;
    juce::TemporaryFile temporary;
    std::optional<Format> format;
    int descriptor = -1;
    SoundFile sndfile; // closed before the temporary file goes
    int numChannels = 0;
    int bitsPerSample = 0;
    juce::int64 framesWritten = 0;
    juce::int64 numClipped = 0;
    std::vector<std::int32_t> codes;   // one block, interleaved
    std::vector<float> floats;

    JUCE_DECLARE_NON_COPYABLE (RenderOutput)
};
