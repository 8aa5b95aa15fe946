#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Guards for the audio path against samples that are not finite (NaN, infinity):
// a host may hand them over after a fault upstream, and huge finite ones can
// overflow on the way. Each function looks at the first numSamples samples of
// the first numChannels channels; none allocates.
namespace FiniteSamples
{
    // True when every sample is finite.
    bool areAllFinite (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    // Sets every sample that is not finite to 0 and leaves the others as they
    // are; true when it changed any.
    bool silenceNonFinite (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
}
