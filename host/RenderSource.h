#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Where a render's audio comes from: block by block, so that nothing holds more
// than a block whatever the length.
class RenderSource
{
public:
    virtual ~RenderSource() = default;

    virtual int getNumChannels() const = 0;
    virtual double getSampleRate() const = 0;
    virtual bool holdsFloatSamples() const = 0;
    // How many frames to expect, for the progress shown; a file may hold fewer.
    virtual juce::int64 getExpectedFrames() const = 0;

    // Fills the block's channels from their start with the next frames, at most
    // numFrames of them, and returns how many; fewer only at the end.
    virtual int read (juce::AudioBuffer<float>& block, int numFrames) = 0;
};
