#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// Measurements on the first channel of a recorded or exported WAV file: levels,
// zero-crossing rates and the dominant frequency, over spans given in seconds.
class ToneAnalysis
{
public:
    ToneAnalysis (juce::AudioBuffer<float> samples, double sampleRate);

    // Reads the file's first channel; on failure returns nothing and says why.
    static std::optional<ToneAnalysis> load (const juce::File& file, juce::String& error);

    double getSampleRate() const noexcept { return sampleRate; }
    double getLengthSeconds() const noexcept;
    int getNumSamples() const noexcept { return samples.getNumSamples(); }
    const float* getSamples() const noexcept { return samples.getReadPointer (0); }

    // RMS level in dBFS; -200 for silence.
    double rmsDecibels (double fromSeconds, double toSeconds) const;

    // Sign changes per second divided by two: the frequency of a pure tone.
    double zeroCrossingRate (double fromSeconds, double toSeconds) const;

    // The strongest spectral peak (Hann-windowed FFT frames, averaged, with a
    // parabolic fit around the peak bin), in Hz.
    double dominantFrequency (double fromSeconds, double toSeconds) const;

    // Averaged magnitude spectrum near the given frequency, dB relative to the
    // strongest bin of the same span.
    double relativeLevelAt (double frequency, double fromSeconds, double toSeconds) const;

    // The zero-crossing rate of consecutive windows, one value per hop.
    std::vector<double> zeroCrossingProfile (double windowSeconds, double hopSeconds) const;

    // The RMS level in dBFS of consecutive windows, one value per hop.
    std::vector<double> rmsProfile (double windowSeconds, double hopSeconds) const;

    // The first time at or after fromSeconds where the level over 10 ms rises
    // above the threshold, or a negative value when it never does.
    double firstSoundAt (double thresholdDecibels, double fromSeconds = 0.0) const;

    // Length, rate, level and frequency over the given span, for logs.
    juce::String describe (double fromSeconds, double toSeconds) const;

private:
    juce::Range<int> span (double fromSeconds, double toSeconds) const;
    std::vector<double> averagedSpectrum (juce::Range<int> range) const;

    juce::AudioBuffer<float> samples;
    double sampleRate;
};
