#pragma once

#include "host/RenderSource.h"

// The renderer's signal when it is given no file: stereo chords that change
// every bar over a click on every beat, at the host tempo, so that the
// tempo-synced motion has something musical to work on.
class BuiltInSignal : public RenderSource
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int numChannels = 2;

    BuiltInSignal (double seconds, double beatsPerMinute);

    int getNumChannels() const override { return numChannels; }
    double getSampleRate() const override { return sampleRate; }
    bool holdsFloatSamples() const override { return false; }
    juce::int64 getExpectedFrames() const override { return length; }
    int read (juce::AudioBuffer<float>& block, int numFrames) override;

private:
    const juce::int64 length;
    const double beatLength;
    juce::int64 position = 0;
};
