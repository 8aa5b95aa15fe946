#include "dsp/TurntableEngine.h"

#include <cmath>
#include <limits>

namespace
{
    // +3 dB into the saturation.
    const float saturationDrive = std::pow (10.0f, 0.15f);

    constexpr float halfPi = 1.5707964f;
    constexpr float shortFadeLength = 10.0f;
    constexpr float captureSeconds = 24.0f;
    constexpr float rampSeconds = 0.01f;
}

TurntableEngine::TurntableEngine()
{
    // Triplet, straight and dotted values of each power of two, then one and two bars.
    for (size_t k = 0; k < 6; ++k)
    {
        const auto scale = (float) (1 << k);
        noteBeats[3 * k]     = scale * (1.0f / 24.0f);
        noteBeats[3 * k + 1] = scale * (1.0f / 16.0f);
        noteBeats[3 * k + 2] = scale * (3.0f / 32.0f);
    }

    noteBeats[18] = 4.0f;
    noteBeats[19] = 8.0f;
}

void TurntableEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    numChannels = (int) spec.numChannels;

    const auto captureLength = sampleRate > 0.0f ? (int) (sampleRate * captureSeconds) : 0;

    // Old contents need no clearing: a read never reaches a sample the current cycle has not written.
    if (captureBuffer.getNumChannels() != numChannels || captureBuffer.getNumSamples() != captureLength)
        captureBuffer.setSize (numChannels, captureLength, false, true);

    rampGain = 0.0f;
    active = false;
    wasActive = false;
    rampLength = (int) (sampleRate * rampSeconds);

    // The lengths come from the settings held before this call.
    restart();

    if (sampleRate > 0.0f)
        restoreDefaultParameters();
}

void TurntableEngine::process (juce::AudioBuffer<float>& block,
                               juce::AudioBuffer<float>& dryBlendEnvelope,
                               juce::AudioBuffer<float>& engineGainEnvelope,
                               float newBpm,
                               bool isPlaying)
{
    if (! isPlaying)
    {
        // Costs the same whatever the capture length: nothing is cleared.
        restart();
        started = false;
        rampGain = 0.0f;
        wasActive = false;
        return;
    }

    // A tempo that is not finite and positive would give no usable cycle length. Comparing
    // truncated hundredths as floats keeps a huge tempo from overflowing an int.
    if (std::isfinite (newBpm) && newBpm > 0.0f
        && std::trunc (newBpm * 100.0f) != std::trunc (bpm * 100.0f))
        bpm = newBpm;

    if (! started)
        restart();

    started = true;

    if (active && ! wasActive)
        restart();

    wasActive = active;

    jassert (block.getNumChannels() <= captureBuffer.getNumChannels());
    jassert (dryBlendEnvelope.getNumChannels() > 0 && engineGainEnvelope.getNumChannels() > 0);
    jassert (dryBlendEnvelope.getNumSamples() >= block.getNumSamples()
             && engineGainEnvelope.getNumSamples() >= block.getNumSamples());

    const auto numSamples = juce::jmin (block.getNumSamples(),
                                        dryBlendEnvelope.getNumSamples(),
                                        engineGainEnvelope.getNumSamples());
    const auto numCaptured = juce::jmin (block.getNumChannels(), captureBuffer.getNumChannels());

    auto* const* samples = block.getArrayOfWritePointers();
    auto* const* capture = captureBuffer.getArrayOfWritePointers();
    auto* dry = dryBlendEnvelope.getWritePointer (0);
    auto* gain = engineGainEnvelope.getWritePointer (0);

    // The settings change only between blocks.
    const auto rampTarget = active ? 1.0f : 0.0f;
    const auto rampStep = rampLength < 1 ? 1.0f : 1.0f / (float) rampLength;
    const auto longFadeLength = sampleRate * rampSeconds;
    const auto fadeInLength = turntableMode == tapeStart ? longFadeLength : shortFadeLength;
    const auto fadeOutLength = turntableMode == tapeStop ? longFadeLength : shortFadeLength;

    for (int i = 0; i < numSamples; ++i)
    {
        if (refreshCounter >= refreshCycleLength)
            restart();

        rampGain = rampGain < rampTarget ? juce::jmin (rampGain + rampStep, rampTarget)
                                         : juce::jmax (rampGain - rampStep, rampTarget);

        const auto running = writePosition < speedCycleLength;
        auto wetGain = 0.0f;
        auto dryGain = 1.0f;

        if (running)
        {
            const auto fadeIn = juce::jlimit (0.0f, 1.0f, (float) writePosition / fadeInLength);
            const auto fadeOut = juce::jlimit (0.0f, 1.0f, (float) (speedCycleLength - 1 - writePosition) / fadeOutLength);
            const auto angle = juce::jmin (fadeIn, fadeOut) * halfPi;
            wetGain = std::sin (angle);
            dryGain = std::cos (angle);
        }

        dry[i] = dryGain;
        gain[i] = 1.0f;

        for (int c = 0; c < numCaptured; ++c)
        {
            if (running)
            {
                capture[c][writePosition] = samples[c][i];
                samples[c][i] = std::tanh (saturationDrive * readCaptured (c, writePosition)) * wetGain * rampGain;
            }
            else
            {
                samples[c][i] = 0.0f;
            }
        }

        if (running)
            ++writePosition;

        ++refreshCounter;
    }

    // Channels without a capture have nothing to play.
    for (int c = numCaptured; c < block.getNumChannels(); ++c)
        block.clear (c, 0, numSamples);
}

void TurntableEngine::restoreDefaultParameters()
{
    speedNoteIndex = 13;
    refreshNoteIndex = 18;
    speedFreeRunning = false;
    refreshFreeRunning = false;
    speedFreeMs = 500.0f;
    refreshFreeMs = 2000.0f;
    curveShape = 50.0f;
    curveDepth = 50.0f;
    turntableMode = scratch;
    scratchOffset = 0.0f;
    inputGainDb = 0.0f;
    mixPercent = 100.0f;
    outputGainDb = 0.0f;
}

void TurntableEngine::restart()
{
    resetCapture();
    updateRefreshCycle();
}

void TurntableEngine::resetCapture()
{
    // The capture is not cleared: readCaptured treats every sample this cycle has not yet
    // written as silence, which is exactly what a cleared capture would hold.
    speedCycleLength = cycleLengthInSamples (speedFreeRunning, speedFreeMs, speedNoteIndex,
                                             captureBuffer.getNumSamples());
    writePosition = 0;
}

void TurntableEngine::updateRefreshCycle()
{
    refreshCycleLength = cycleLengthInSamples (refreshFreeRunning, refreshFreeMs, refreshNoteIndex,
                                               std::numeric_limits<int>::max());
    refreshCounter = 0;
}

int TurntableEngine::cycleLengthInSamples (bool freeRunning, float freeMs, int noteIndex, int maximumLength) const
{
    const auto beats = noteBeats[(size_t) juce::jlimit (0, (int) noteBeats.size() - 1, noteIndex)];
    const auto seconds = freeRunning ? freeMs / 1000.0f : 60.0f / bpm * beats;
    const auto samples = seconds * sampleRate;

    // Checked in float, before any conversion can overflow; this also catches NaN.
    if (! (samples >= 1.0f))
        return juce::jmin (1, maximumLength);

    if (samples >= (float) maximumLength)
        return maximumLength;

    return juce::jmin ((int) samples, maximumLength);
}

float TurntableEngine::readCaptured (int channel, int position) const
{
    const auto cycle = (float) speedCycleLength;
    auto slowDownLength = 0.0f;
    auto speedUpLength = 0.0f;

    if (turntableMode == tapeStop)
    {
        slowDownLength = cycle;
    }
    else if (turntableMode == tapeStart)
    {
        speedUpLength = cycle;
    }
    else
    {
        const auto turn = scratchOffset / 100.0f + 0.5f;
        slowDownLength = cycle * turn;
        speedUpLength = (1.0f - turn) * cycle;
    }

    const auto x = (float) position;
    auto r = x < slowDownLength
                 ? slowDownLength * travelCurve (x / slowDownLength, true)
                 : slowDownLength * travelCurve (1.0f, true)
                       + speedUpLength * travelCurve ((x - slowDownLength) / speedUpLength, false);

    if (r >= cycle)
        r -= cycle;

    if (r < 0.0f)
        r += cycle;

    if (r >= cycle)
        r -= cycle;

    auto i0 = (int) std::floor (r);
    auto i1 = (int) std::ceil (r);

    if (i0 >= speedCycleLength)
        i0 -= speedCycleLength;

    if (i1 >= speedCycleLength)
        i1 -= speedCycleLength;

    // Float rounding lets r run up to a fraction of a sample ahead of the write position,
    // so i1 can name a sample this cycle has not written yet: that one reads as silence.
    const auto* s = captureBuffer.getReadPointer (channel);
    const auto sampleAt = [s, position] (int index) { return index >= 0 && index <= position ? s[index] : 0.0f; };
    const auto s0 = sampleAt (i0);
    const auto s1 = sampleAt (i1);

    return s0 + (s1 - s0) * (r - (float) i0);
}

float TurntableEngine::travelCurve (float x, bool slowingDown) const
{
    const auto depth = curveDepth / 100.0f;
    const auto power = 2.0f + 4.0f * curveShape / 100.0f;

    if (slowingDown)
        return depth * (x - x * x / 2.0f) + (1.0f - depth) * (1.0f - std::pow (1.0f - x, power)) / power;

    return depth * (x * x) / 2.0f + (1.0f - depth) * std::pow (x, power) / power;
}
