/*
 * Synthesises the signal sample by sample, working out each one from its absolute time in the
 * stream. The read position is the only state that changes, so the block sizes a caller picks do
 * not alter the sound. Each read carries on where the last one stopped, until the length is
 * reached.
 */
#include "host/BuiltInSignal.h"

#include <cmath>

namespace
{
    constexpr int beatsPerBar = 4;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // Am, F, C, G as MIDI notes, bass first.
    constexpr int progression[4][4] = { { 45, 57, 60, 64 }, { 41, 57, 60, 65 }, { 48, 55, 60, 64 }, { 43, 55, 59, 62 } };
    // Where each voice sits between left (0) and right (1).
    constexpr double voicePan[4] = { 0.5, 0.2, 0.5, 0.8 };
    constexpr double voiceLevel[4] = { 0.16, 0.10, 0.10, 0.10 };

    // Multiplies two clamped ramps: with a 2 s segment and a 0.02 s attack, 0.01 s in gives 0.5,
    // and the segment's end gives 0.
    double envelope (double timeInSegment, double segmentLength, double attack, double release)
    {
        const auto rise = juce::jlimit (0.0, 1.0, timeInSegment / attack);
        const auto fall = juce::jlimit (0.0, 1.0, (segmentLength - timeInSegment) / release);
        return rise * fall;
    }
}

BuiltInSignal::BuiltInSignal (double seconds, double beatsPerMinute)
    : length (static_cast<juce::int64> (seconds * sampleRate)),
      beatLength (60.0 / beatsPerMinute)
{
}

// Writes channels 0 and 1 from sample 0, so the block needs both and room for the frames; returns
// 0 once the end is reached.
int BuiltInSignal::read (juce::AudioBuffer<float>& block, int numFrames)
{
    // Takes the minimum in 64 bits, so a long remainder is cut to numFrames before narrowing.
    const auto numSamples = static_cast<int> (juce::jmin (static_cast<juce::int64> (numFrames), length - position));
    const auto barLength = beatLength * beatsPerBar;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto i = position + n;
        const auto t = static_cast<double> (i) / sampleRate;
        const auto bar = static_cast<int> (t / barLength);
        const auto inBar = t - bar * barLength;
        const auto& chord = progression[bar % 4];
        // The gain is zero where bars meet, which hides the phase jump when the notes change.
        const auto chordGain = envelope (inBar, barLength, 0.02, 0.05);

        double left = 0.0, right = 0.0;

        for (int voice = 0; voice < 4; ++voice)
        {
            const auto frequency = juce::MidiMessage::getMidiNoteInHertz (chord[voice]);
            const auto phase = twoPi * frequency * t;
            const auto tone = voiceLevel[voice] * chordGain * (std::sin (phase) + 0.3 * std::sin (2.0 * phase));
            // Cosine and sine keep the power constant: a pan of 0.5 gives about 0.707 on each
            // side.
            left += tone * std::cos (voicePan[voice] * juce::MathConstants<double>::halfPi);
            right += tone * std::sin (voicePan[voice] * juce::MathConstants<double>::halfPi);
        }

        // A short decaying burst on each beat, the first of the bar higher and louder.
        const auto beat = static_cast<int> (t / beatLength);
        const auto inBeat = t - beat * beatLength;
        const auto downbeat = beat % beatsPerBar == 0;
        const auto click = (downbeat ? 0.35 : 0.22) * std::exp (-inBeat * 250.0)
                         * std::sin (twoPi * (downbeat ? 2000.0 : 1500.0) * inBeat);

        // Fades at both ends keep the file itself free of clicks.
        const auto ends = envelope (t, static_cast<double> (length) / sampleRate, 0.005, 0.02);
        block.setSample (0, n, static_cast<float> ((left + click) * ends));
        block.setSample (1, n, static_cast<float> ((right + click) * ends));
    }

    position += numSamples;
    return numSamples;
}
