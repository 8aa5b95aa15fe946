/*
 * Loads one channel of an audio file into memory and measures levels, zero-crossing rates and
 * spectra over spans of it. The measurements pass their seconds through span, which clamps them to
 * the recording, so a span outside it comes out empty and yields a floor value. dominantFrequency
 * and relativeLevelAt both work on averagedSpectrum, while the two profiles and firstSoundAt
 * repeat a single measurement over successive windows.
 */
#include "tests/hosts/ToneAnalysis.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
    // 32768 samples, about 0.68 s at 48 kHz, with bins about 1.46 Hz apart; the spectral
    // measurements need a span at least this long.
    constexpr int fftOrder = 15;
    constexpr int fftSize = 1 << fftOrder;

    double toDecibels (double rms)
    {
        return rms > 0.0 ? 20.0 * std::log10 (rms) : -200.0;
    }

    // Looks back one sample across the start of the range, so a change on the border of two
    // adjacent ranges is counted once; jmax keeps index 0 from reading data[-1]. Zero counts as
    // positive.
    int countSignChanges (const float* data, int start, int end)
    {
        int count = 0;

        for (int i = juce::jmax (1, start); i < end; ++i)
            if ((data[i - 1] < 0.0f) != (data[i] < 0.0f))
                ++count;

        return count;
    }
}

ToneAnalysis::ToneAnalysis (juce::AudioBuffer<float> samplesToUse, double rate)
    : samples (std::move (samplesToUse)), sampleRate (rate)
{
}

std::optional<ToneAnalysis> ToneAnalysis::load (const juce::File& file, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName();
        return std::nullopt;
    }

    // An AudioBuffer counts its samples in int, so a longer file must be refused before the cast
    // below.
    if (reader->lengthInSamples <= 0 || reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        error = file.getFullPathName() + " holds " + juce::String (reader->lengthInSamples) + " samples";
        return std::nullopt;
    }

    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> buffer (1, length);
    reader->read (&buffer, 0, length, 0, true, false);
    return ToneAnalysis (std::move (buffer), reader->sampleRate);
}

double ToneAnalysis::getLengthSeconds() const noexcept
{
    return samples.getNumSamples() / sampleRate;
}

// The end is limited to the start or later, so a reversed pair such as 2 s to 1 s gives an empty
// range, not a negative length.
juce::Range<int> ToneAnalysis::span (double fromSeconds, double toSeconds) const
{
    const auto start = juce::jlimit (0, samples.getNumSamples(), (int) std::lround (fromSeconds * sampleRate));
    const auto end = juce::jlimit (start, samples.getNumSamples(), (int) std::lround (toSeconds * sampleRate));
    return { start, end };
}

double ToneAnalysis::rmsDecibels (double fromSeconds, double toSeconds) const
{
    const auto range = span (fromSeconds, toSeconds);

    if (range.isEmpty())
        return -200.0;

    return toDecibels (samples.getRMSLevel (0, range.getStart(), range.getLength()));
}

double ToneAnalysis::zeroCrossingRate (double fromSeconds, double toSeconds) const
{
    const auto range = span (fromSeconds, toSeconds);

    if (range.getLength() < 2)
        return 0.0;

    const auto changes = countSignChanges (getSamples(), range.getStart(), range.getEnd());
    // A cycle changes sign twice: 880 changes in one second make 440 Hz.
    return changes / 2.0 / (range.getLength() / sampleRate);
}

std::vector<double> ToneAnalysis::averagedSpectrum (juce::Range<int> range) const
{
    std::vector<double> magnitudes (fftSize / 2, 0.0);

    // All zeros stand for a span that is too short: dominantFrequency then returns 0 and
    // relativeLevelAt -200.
    if (range.getLength() < fftSize)
        return magnitudes;

    juce::dsp::FFT fft (fftOrder);
    juce::dsp::WindowingFunction<float> window (fftSize, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<float> frame (2 * fftSize);

    int frames = 0;

    // Frames overlap by half: 65536 samples give three, at offsets 0, 16384 and 32768. A tail that
    // fills no whole frame is left out.
    for (int start = range.getStart(); start + fftSize <= range.getEnd(); start += fftSize / 2)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        std::copy (getSamples() + start, getSamples() + start + fftSize, frame.begin());
        window.multiplyWithWindowingTable (frame.data(), fftSize);
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);

        for (size_t bin = 0; bin < magnitudes.size(); ++bin)
            magnitudes[bin] += frame[bin];

        ++frames;
    }

    for (auto& magnitude : magnitudes)
        magnitude /= frames;

    return magnitudes;
}

double ToneAnalysis::dominantFrequency (double fromSeconds, double toSeconds) const
{
    const auto magnitudes = averagedSpectrum (span (fromSeconds, toSeconds));
    // The first and last bins are left out because the fit below reads both neighbours of the
    // peak.
    const auto peak = (size_t) std::distance (magnitudes.begin(), std::max_element (magnitudes.begin() + 1, magnitudes.end() - 1));

    if (magnitudes[peak] <= 0.0)
        return 0.0;

    // Parabolic fit on log magnitudes: the peak between bins.
    const auto a = std::log (magnitudes[peak - 1] + 1.0e-12);
    const auto b = std::log (magnitudes[peak] + 1.0e-12);
    const auto c = std::log (magnitudes[peak + 1] + 1.0e-12);
    const auto denominator = a - 2.0 * b + c;
    // The offset leans towards the larger neighbour: logs of 0, 2 and 1 give 0.5 * (0 - 1) / (0 -
    // 4 + 1), about 0.17 of a bin upwards.
    const auto offset = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;

    return ((double) peak + offset) * sampleRate / fftSize;
}

double ToneAnalysis::relativeLevelAt (double frequency, double fromSeconds, double toSeconds) const
{
    const auto magnitudes = averagedSpectrum (span (fromSeconds, toSeconds));
    const auto strongest = *std::max_element (magnitudes.begin(), magnitudes.end());

    if (strongest <= 0.0)
        return -200.0;

    // A Hann window spreads a tone over about two bins either side.
    const auto centre = (int) std::lround (frequency * fftSize / sampleRate);
    // A frequency beyond the spectrum leaves the loop without a bin and the result at -200 dB.
    double local = 0.0;

    for (int bin = juce::jmax (0, centre - 3); bin <= juce::jmin ((int) magnitudes.size() - 1, centre + 3); ++bin)
        local = juce::jmax (local, magnitudes[(size_t) bin]);

    return toDecibels (local / strongest);
}

std::vector<double> ToneAnalysis::zeroCrossingProfile (double windowSeconds, double hopSeconds) const
{
    std::vector<double> profile;

    // Only whole windows count: 1 s in windows and hops of 0.25 s gives four values. The hop must
    // be above zero, or start does not advance.
    for (double start = 0.0; start + windowSeconds <= getLengthSeconds(); start += hopSeconds)
        profile.push_back (zeroCrossingRate (start, start + windowSeconds));

    return profile;
}

std::vector<double> ToneAnalysis::rmsProfile (double windowSeconds, double hopSeconds) const
{
    std::vector<double> profile;

    for (double start = 0.0; start + windowSeconds <= getLengthSeconds(); start += hopSeconds)
        profile.push_back (rmsDecibels (start, start + windowSeconds));

    return profile;
}

double ToneAnalysis::firstSoundAt (double thresholdDecibels, double fromSeconds) const
{
    constexpr double window = 0.01;

    // The result is the start of a window, so a search from 0 can report a sound at 0.123 s as
    // 0.12. Less than 10 ms left at the end is not looked at.
    for (double start = fromSeconds; start + window <= getLengthSeconds(); start += window)
        if (rmsDecibels (start, start + window) > thresholdDecibels)
            return start;

    return -1.0;
}

juce::String ToneAnalysis::describe (double fromSeconds, double toSeconds) const
{
    return juce::String (getLengthSeconds(), 3) + " s at " + juce::String (sampleRate, 0) + " Hz; over "
         + juce::String (fromSeconds, 2) + ".." + juce::String (toSeconds, 2) + " s: level "
         + juce::String (rmsDecibels (fromSeconds, toSeconds), 2) + " dBFS, dominant frequency "
         + juce::String (dominantFrequency (fromSeconds, toSeconds), 2) + " Hz, zero-crossing rate "
         + juce::String (zeroCrossingRate (fromSeconds, toSeconds), 2) + " Hz";
}
