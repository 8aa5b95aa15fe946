#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

// An input file read whole: the frames it really holds, which a cut-short WAV
// or AIFF has fewer of than its header promises.
struct RenderInput
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    bool floatSamples = false;
    juce::int64 framesPromised = 0; // by the file's header

    bool isCutShort() const noexcept { return samples.getNumSamples() < framesPromised; }

    // On failure, what makes the file unusable.
    static std::optional<juce::String> read (const juce::File& file, RenderInput& input);
};
