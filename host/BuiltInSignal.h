#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The renderer's signal when it is given no file: stereo chords that change
// every bar over a click on every beat, at the host tempo, so that the
// tempo-synced motion has something musical to work on.
struct BuiltInSignal
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int numChannels = 2;

    static juce::AudioBuffer<float> make (double seconds, double beatsPerMinute);
};
