#pragma once

#include "host/RenderSource.h"
#include "host/SoundFile.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

// An audio file that anyone may have made, read through libsndfile block by
// block. Only a regular file of the formats the renderer names, mono or stereo,
// at a rate the effect is made for, is opened; the frames rendered are those
// the reader really delivers, whatever the header promises.
class RenderInput : public RenderSource
{
public:
    static constexpr int lowestSampleRate = 8000;
    static constexpr int highestSampleRate = 384000;
    static const char* const formatsRead; // for messages

    RenderInput();
    ~RenderInput() override;

    // What makes the file unusable, or nothing when it is open. A file that is
    // not there gives notFound.
    static const juce::String notFound;
    std::optional<juce::String> open (const juce::File& file, int maxBlockFrames);

    int getNumChannels() const override { return numChannels; }
    double getSampleRate() const override { return sampleRate; }
    bool holdsFloatSamples() const override { return floatSamples; }
    juce::int64 getExpectedFrames() const override { return framesExpected; }
    int read (juce::AudioBuffer<float>& block, int numFrames) override;

    // How many frames the header promises, and how many have been read so far.
    juce::int64 getFramesPromised() const noexcept { return framesPromised; }
    juce::int64 getFramesRead() const noexcept { return framesRead; }

private:
    int descriptor = -1;
    SoundFile sndfile;
    int numChannels = 0;
    double sampleRate = 0.0;
    bool floatSamples = false;
    juce::int64 framesExpected = 0, framesPromised = 0, framesRead = 0;
    std::vector<std::int32_t> codes;   // one block, interleaved
    std::vector<float> floats;

    JUCE_DECLARE_NON_COPYABLE (RenderInput)
};
