/*
 * Prepares the audio path and runs it slice by slice. Each slice feeds three signals: the input
 * for bypass, the dry signal after the input gain, and a copy that goes through the turntable
 * engine and the effects rack. When the rack adds latency, the other signals, the envelopes and
 * the on state are delayed by the same amount, so that the final mix and the bypass crossfade join
 * samples of the same moment. prepareToPlay must run first, because it sizes the buffers, delay
 * lines and ramp that the other methods index.
 */
#include "processor/QLRuvelloAudioProcessor.h"

#include "dsp/FiniteSamples.h"

#include <cmath>
#include <utility>

namespace
{
    constexpr float halfPi = 1.5707964f;

    // Sizes a buffer's shape within memory it already holds where it can.
    void reshape (juce::AudioBuffer<float>& buffer, int channels, int samples)
    {
        buffer.setSize (channels, samples, false, false, true);
    }

    // Reallocates only when the shape differs, then clears.
    void resizeAndClear (juce::AudioBuffer<float>& buffer, int channels, int samples)
    {
        if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
            buffer.setSize (channels, samples);

        buffer.clear();
    }
}

bool QLRuvelloAudioProcessor::isOn() const
{
    return onValue->load (std::memory_order_relaxed) >= 0.5f;
}

void QLRuvelloAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto channels = getTotalNumOutputChannels();
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (juce::jmax (0, samplesPerBlock)),
                                        static_cast<juce::uint32> (channels) };

    turntableEngine.prepare (spec);
    effectsRack.prepare (spec);

    // Read after the rack is prepared; the delay told to the host is also the length of every
    // delay line, which keeps the paths aligned.
    const auto latency = effectsRack.getLatency();
    setLatencySamples (latency);
    compensationDelay = latency;

    if (latency > 0)
    {
        resizeAndClear (dryDelayLine, channels, latency);
        resizeAndClear (bypassDelayLine, channels, latency);
        resizeAndClear (dryBlendDelayLine, 1, latency);
        resizeAndClear (engineGainDelayLine, 1, latency);
        delayWritePosition = 0;
    }

    // The crossfade lasts 10 ms: 480 samples at 48000 Hz.
    bypassRampLength = static_cast<int> (sampleRate * 0.01);

    const auto on = isOn();
    // Starting at the end that matches the current state avoids a fade right after preparing.
    bypassRampPosition = on ? bypassRampLength : 0;

    resizeAndClear (crossfadeGains, 2, samplesPerBlock);

    preparedBlockSize = juce::jmax (0, samplesPerBlock);
    // Room for a full slice is taken here, so that shorter slices can later be reshaped without
    // allocating on the audio thread.
    processedBuffer.setSize (channels, preparedBlockSize);
    bypassBuffer.setSize (channels, preparedBlockSize);
    dryBlendEnvelope.setSize (1, preparedBlockSize);
    engineGainEnvelope.setSize (1, preparedBlockSize);

    if (latency > 0)
    {
        if (onStateDelayLine.getNumSamples() != latency || onStateDelayLine.getNumChannels() != 1)
            onStateDelayLine.setSize (1, latency);

        // Filled with the current state: zeros would read as off and start a processor that is on
        // with a fade towards the bypass signal.
        juce::FloatVectorOperations::fill (onStateDelayLine.getWritePointer (0), on ? 1.0f : 0.0f, latency);
        onStateDelayPosition = 0;
    }

    turntableEngine.active = on;

    // Cleared before applying, so a request that arrives while applyParameters runs stays pending
    // for the next block.
    parameterUpdatePending.store (false, std::memory_order_relaxed);
    applyParameters();
}

void QLRuvelloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (parameterUpdatePending.exchange (false, std::memory_order_acq_rel))
        applyParameters();

    const auto numSamples = buffer.getNumSamples();

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    auto bpm = 120.0;
    auto isPlaying = false;

    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            if (const auto tempo = position->getBpm())
                bpm = *tempo;

            isPlaying = position->getIsPlaying();
        }
    }

    // With no prepared room the loop below would advance by 0 and never end.
    if (preparedBlockSize <= 0)
        return;

    // Never beyond the prepared room: a host that does not prepare again before a
    // longer block gets it processed in slices of the prepared size.
    const auto channels = juce::jmin (buffer.getNumChannels(), processedBuffer.getNumChannels());
    const auto inputGain = juce::Decibels::decibelsToGain (turntableEngine.inputGainDb);

    // For example, 1200 samples with 512 prepared run as slices of 512, 512 and 176.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - start);
        juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), channels, start, length);

        // A sample that is not finite (a fault upstream) counts as silence on every
        // path, so none reaches a delay line, the engine or the rack.
        FiniteSamples::silenceNonFinite (slice, channels, length);
        // Copied before the input gain, so that bypass gives the input at its own level.
        bypassBuffer.makeCopyOf (slice, true);

        for (int channel = 0; channel < channels; ++channel)
            juce::FloatVectorOperations::multiply (slice.getWritePointer (channel), inputGain, length);

        // A huge sample times a gain above 1 can overflow.
        FiniteSamples::silenceNonFinite (slice, channels, length);

        processAndMix (slice, static_cast<float> (bpm), isPlaying);
    }
}

// block comes in as the dry signal after the input gain and leaves as the finished output;
// bypassBuffer must already hold the same slice without that gain.
void QLRuvelloAudioProcessor::processAndMix (juce::AudioBuffer<float>& block, float bpm, bool isPlaying)
{
    const auto channels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    processedBuffer.makeCopyOf (block, true);

    reshape (dryBlendEnvelope, 1, numSamples);
    reshape (engineGainEnvelope, 1, numSamples);
    // Start values that change nothing if the engine leaves them alone: no dry signal added, and a
    // gain of 1.
    dryBlendEnvelope.clear();
    juce::FloatVectorOperations::fill (engineGainEnvelope.getWritePointer (0), 1.0f, numSamples);

    turntableEngine.active = isOn();
    turntableEngine.process (processedBuffer, dryBlendEnvelope, engineGainEnvelope, bpm, isPlaying);
    effectsRack.process (processedBuffer);

    // Must follow the engine, which is handed the envelopes while they are still undelayed, and
    // precede the mixing below, which needs all signals equally late.
    if (compensationDelay > 0)
        compensateLatency (block);

    const auto* dryBlend = dryBlendEnvelope.getReadPointer (0);
    const auto* engineGain = engineGainEnvelope.getReadPointer (0);

    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* dry = block.getReadPointer (channel);
        auto* processed = processedBuffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            processed[i] = (dryBlend[i] * dry[i] + processed[i]) * engineGain[i];
    }

    const auto mix = turntableEngine.mixPercent / 100.0f;
    const auto outputGain = juce::Decibels::decibelsToGain (turntableEngine.outputGainDb);

    auto* onStateLine = compensationDelay > 0 ? onStateDelayLine.getWritePointer (0) : nullptr;
    auto* processedGains = crossfadeGains.getWritePointer (0);
    auto* bypassGains = crossfadeGains.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        auto on = isOn();

        // The crossfade follows "on" as late as the delayed signals it fades between.
        if (compensationDelay > 0)
        {
            auto& delayed = onStateLine[onStateDelayPosition];
            const auto wasOn = delayed >= 0.5f;
            delayed = on ? 1.0f : 0.0f;
            onStateDelayPosition = (onStateDelayPosition + 1) % compensationDelay;
            on = wasOn;
        }

        const auto target = on ? bypassRampLength : 0;

        // One step per sample, so switching back midway turns the fade around from where it
        // stands, without a jump.
        if (bypassRampPosition < target)
            ++bypassRampPosition;
        else if (bypassRampPosition > target)
            --bypassRampPosition;

        // A sample rate below 100 Hz gives a ramp length of 0; the state then switches at once
        // instead of dividing by 0.
        const auto ramp = bypassRampLength > 0 ? static_cast<float> (bypassRampPosition) / static_cast<float> (bypassRampLength)
                                               : (on ? 1.0f : 0.0f);

        // Sine and cosine keep the summed power constant: halfway both gains are about 0.707,
        // whose squares add up to 1.
        processedGains[i] = std::sin (ramp * halfPi);
        bypassGains[i] = std::cos (ramp * halfPi);
    }

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* out = block.getWritePointer (channel);
        const auto* processed = processedBuffer.getReadPointer (channel);
        const auto* bypass = bypassBuffer.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
            out[i] = ((1.0f - mix) * out[i] + mix * processed[i]) * outputGain * processedGains[i] + bypass[i] * bypassGains[i];
    }

    // Huge input times the gains can leave the float range: such a sample keeps only
    // its bypass share, so that off still gives the input as it came.
    if (! FiniteSamples::areAllFinite (block, channels, numSamples))
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            auto* out = block.getWritePointer (channel);
            const auto* bypass = bypassBuffer.getReadPointer (channel);

            // The bypass share is finite, because non-finite samples were silenced before the copy
            // was taken and the gain never exceeds 1.
            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (out[i]))
                    out[i] = bypass[i] * bypassGains[i];
        }
    }
}

// Delays the dry and bypass signals and both envelopes in place, through circular lines that share
// one position. With a delay of 3, sample 0 is stored at position 0 and comes back in place of
// sample 3, when the position has wrapped round; samples 0 to 2 get the zeros left by
// prepareToPlay.
void QLRuvelloAudioProcessor::compensateLatency (juce::AudioBuffer<float>& block)
{
    const auto channels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();
    auto position = delayWritePosition;

    auto* const* dry = block.getArrayOfWritePointers();
    auto* const* dryLine = dryDelayLine.getArrayOfWritePointers();
    auto* const* bypass = bypassBuffer.getArrayOfWritePointers();
    auto* const* bypassLine = bypassDelayLine.getArrayOfWritePointers();
    auto* dryBlend = dryBlendEnvelope.getWritePointer (0);
    auto* engineGain = engineGainEnvelope.getWritePointer (0);
    auto* dryBlendLine = dryBlendDelayLine.getWritePointer (0);
    auto* engineGainLine = engineGainDelayLine.getWritePointer (0);

    // Each exchange hands out the sample written compensationDelay samples ago.
    for (int i = 0; i < numSamples; ++i)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            std::swap (dry[channel][i], dryLine[channel][position]);
            std::swap (bypass[channel][i], bypassLine[channel][position]);
        }

        std::swap (dryBlend[i], dryBlendLine[position]);
        std::swap (engineGain[i], engineGainLine[position]);
        position = (position + 1) % compensationDelay;
    }

    // Kept for the next slice, so that the delay runs on across block borders.
    delayWritePosition = position;
}
