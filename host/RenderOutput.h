#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

// The file a render ends in, in the format its extension names. It is written to
// a temporary file beside the target that is opened before the render, so that a
// target that cannot be written is found at once, and it takes the target's place
// only when complete; on any failure the target stays as it was.
class RenderOutput
{
public:
    static constexpr int integerBitsPerSample = 24;
    static constexpr int floatBitsPerSample = 32;
    static const char* const extensionsTaken; // for messages

    // The format for a file's extension; null for one that is not taken.
    static std::unique_ptr<juce::AudioFormat> formatForFile (const juce::File& file);

    explicit RenderOutput (const juce::File& target);

    // Opens the temporary file and its writer: 32-bit float when the samples
    // are float and the format holds them, else 24-bit. On failure, the reason.
    std::optional<juce::String> open (double sampleRate, int numChannels, bool floatSamples);

    // Writes the whole result and moves it into place. On failure, the reason.
    std::optional<juce::String> write (const juce::AudioBuffer<float>& audio);

    int getBitsPerSample() const noexcept { return bitsPerSample; }
    bool holdsFloatSamples() const noexcept { return bitsPerSample == floatBitsPerSample; }
    juce::String getFormatName() const;
    // Samples beyond full scale that an integer format clipped.
    juce::int64 getNumClippedSamples() const noexcept { return numClipped; }

private:
    juce::String streamError (const juce::String& otherwise) const;

    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormat> format;
    juce::FileOutputStream* stream = nullptr; // owned by the writer
    std::unique_ptr<juce::AudioFormatWriter> writer; // closed before the temporary file goes
    int bitsPerSample = 0;
    juce::int64 numClipped = 0;

    JUCE_DECLARE_NON_COPYABLE (RenderOutput)
};
