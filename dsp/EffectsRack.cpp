#include "dsp/EffectsRack.h"

#include "dsp/FiniteSamples.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The shifter's output arrives in steps of up to this many samples.
    constexpr int outputStepSlack = 32;

    // Near the float limit the shifter's arithmetic overflows, and a shifter reset
    // after that allocates on its next process. Samples beyond 1e30 (600 dB above
    // full scale) are no signal anyway: they reach it limited to that.
    constexpr float maxShifterInput = 1.0e30f;

    // Below the range gives the lower bound; anything else is limited to the upper one.
    float clampSetting (float value, float lower, float upper) noexcept
    {
        return value < lower ? lower : juce::jmin (upper, value);
    }

    constexpr float distortionThreshold = 0.005f;
    constexpr float bitcrushThreshold = 0.005f;
    constexpr float degradeThreshold = 0.005f;
    constexpr float lowPassOffAtOrAbove = 19900.0f;
    constexpr float highPassOffAtOrBelow = 25.0f;
    constexpr float dynamicsOffAtOrAbove = -0.5f;

    constexpr float filterQ = 0.707f;

    // JUCE's biquad designs only hold up to half the sample rate; below 40 kHz the
    // cut-off range reaches it, so the design stops a little short of it.
    constexpr float maxDesignFractionOfSampleRate = 0.49f;
}

//==============================================================================
void EffectsRack::prepare (const juce::dsp::ProcessSpec& spec)
{
    using Stretcher = RubberBand::RubberBandStretcher;

    sampleRate = (float) spec.sampleRate;
    blockSize = (int) spec.maximumBlockSize;
    numChannels = (int) spec.numChannels;

    pitchShifter = std::make_unique<Stretcher> ((size_t) (int) sampleRate,
                                                (size_t) numChannels,
                                                Stretcher::OptionProcessRealTime
                                                    | Stretcher::OptionPitchHighConsistency
                                                    | Stretcher::OptionEngineFiner,
                                                1.0,
                                                1.0);
    pitchShifter->setMaxProcessSize ((size_t) blockSize);
    pitchShifter->setTimeRatio (1.0);
    pitchShifter->setPitchScale (1.0);

    // In real time the shifter gives nothing back until it holds its start pad
    // and its start delay, and then hands its output over in steps of up to 32
    // samples; its stream is aligned with its input. With that much delay the
    // output keeps up for any block size.
    latency = (int) (pitchShifter->getPreferredStartPad() + pitchShifter->getStartDelay()) + outputStepSlack;

    const auto channels = (size_t) numChannels;
    const auto samples = (size_t) blockSize;

    shifterOutput.assign (channels, std::vector<float> (samples, 0.0f));
    shifterInputPointers.assign (channels, nullptr);
    shifterOutputPointers.resize (channels);

    for (size_t ch = 0; ch < channels; ++ch)
        shifterOutputPointers[ch] = shifterOutput[ch].data();

    downsamplers = std::vector<juce::LagrangeInterpolator> (channels);
    upsamplers = std::vector<juce::LagrangeInterpolator> (channels);
    degradeBuffers.assign (channels, std::vector<float> (samples, 0.0f));

    // Built afresh so that every section owns its coefficient object.
    lowPassFilters = std::vector<FilterPair> (channels);
    highPassFilters = std::vector<FilterPair> (channels);

    compressor.prepare (spec);
    compressor.setAttack (10.0f);
    compressor.setRelease (100.0f);
    compressor.setRatio (4.0f);
    compressor.setThreshold (compThreshold);

    limiter.prepare (spec);
    limiter.setThreshold (limitThreshold);
    limiter.setRelease (50.0f);

    // The first coefficients are second order where the sections start out first
    // order; the reset after them sizes each section's state for that, here and
    // not on the audio thread.
    updateLowPass();
    updateHighPass();
    reset();
}

void EffectsRack::reset()
{
    resetPitchShifter();
    resetDegrade();
    resetFilters (lowPassFilters);
    resetFilters (highPassFilters);
    compressor.reset();
    limiter.reset();
}

void EffectsRack::resetPitchShifter()
{
    if (pitchShifter != nullptr)
        pitchShifter->reset();

    startSilenceRemaining = latency;
}

void EffectsRack::resetDegrade()
{
    for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
    {
        downsamplers[ch].reset();
        upsamplers[ch].reset();
    }
}

void EffectsRack::resetFilters (std::vector<FilterPair>& filters)
{
    for (auto& sections : filters)
        for (auto& section : sections)
            section.reset();
}

//==============================================================================
void EffectsRack::process (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    const auto numChannelsUsed = juce::jmin (numChannels, buffer.getNumChannels());

    if (numSamples == 0)
        return;

    // Unprepared, or a block longer than prepared: the shifter and the stage
    // buffers cannot take it.
    if (pitchShifter == nullptr || numSamples > blockSize)
    {
        jassertfalse;
        buffer.clear();
        return;
    }

    // A stage whose output is not finite (huge samples can overflow inside it) may
    // hold that in its state: those samples become silence and the stage starts
    // afresh, so every stage gets finite input. tanh keeps the distortion finite.
    const auto silenceIfNotFinite = [&] { return FiniteSamples::silenceNonFinite (buffer, numChannelsUsed, numSamples); };

    shiftPitch (buffer, numChannelsUsed, numSamples);

    if (silenceIfNotFinite())
        resetPitchShifter();

    if (distortionDrive > distortionThreshold)
        distort (buffer, numChannelsUsed, numSamples);

    if (bitcrushAmount > bitcrushThreshold)
    {
        crushBits (buffer, numChannelsUsed, numSamples);
        silenceIfNotFinite();
    }

    if (degradeAmount > degradeThreshold)
    {
        degrade (buffer, numChannelsUsed, numSamples);

        if (silenceIfNotFinite())
            resetDegrade();
    }

    if (lowPassFrequency < lowPassOffAtOrAbove)
    {
        filter (lowPassFilters, buffer, numChannelsUsed, numSamples);

        if (silenceIfNotFinite())
            resetFilters (lowPassFilters);
    }

    if (highPassFrequency > highPassOffAtOrBelow)
    {
        filter (highPassFilters, buffer, numChannelsUsed, numSamples);

        if (silenceIfNotFinite())
            resetFilters (highPassFilters);
    }

    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannelsUsed, (size_t) numSamples);
    const juce::dsp::ProcessContextReplacing<float> context (block);

    if (compThreshold < dynamicsOffAtOrAbove)
    {
        compressor.process (context);

        if (silenceIfNotFinite())
            compressor.reset();
    }

    if (limitThreshold < dynamicsOffAtOrAbove)
    {
        limiter.process (context);

        if (silenceIfNotFinite())
            limiter.reset();
    }
}

void EffectsRack::shiftPitch (juce::AudioBuffer<float>& buffer, int numChannelsUsed, int numSamples)
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto index = (size_t) ch;

        if (ch < numChannelsUsed)
        {
            auto* samples = buffer.getWritePointer (ch);
            juce::FloatVectorOperations::clip (samples, samples, -maxShifterInput, maxShifterInput, numSamples);
            shifterInputPointers[index] = samples;
        }
        else
        {
            // A channel that the block lacks feeds silence, so that the shifter's
            // channels stay in step. The retrieve target is free until retrieve.
            std::fill_n (shifterOutput[index].data(), numSamples, 0.0f);
            shifterInputPointers[index] = shifterOutput[index].data();
        }
    }

    pitchShifter->process (shifterInputPointers.data(), (size_t) numSamples, false);

    // Exactly `latency` samples of silence after a reset, then the stream. Should
    // the shifter fall behind later (a lower pitch delays it more), only the
    // samples it lacks are silent, not the whole block.
    const auto startSilence = juce::jmin (numSamples, startSilenceRemaining);
    startSilenceRemaining -= startSilence;

    const auto wanted = numSamples - startSilence;
    const auto delivered = juce::jmin (wanted, (int) pitchShifter->available());
    const auto silent = numSamples - delivered;

    if (delivered > 0)
        pitchShifter->retrieve (shifterOutputPointers.data(), (size_t) delivered);

    for (int ch = 0; ch < numChannelsUsed; ++ch)
    {
        buffer.clear (ch, 0, silent);

        if (delivered > 0)
            buffer.copyFrom (ch, silent, shifterOutput[(size_t) ch].data(), delivered);
    }
}

void EffectsRack::distort (juce::AudioBuffer<float>& buffer, int numChannelsUsed, int numSamples) const
{
    const auto gain = 1.0f + distortionDrive / 100.0f * 19.0f;

    for (int ch = 0; ch < numChannelsUsed; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::tanh (gain * samples[i]);
    }
}

void EffectsRack::crushBits (juce::AudioBuffer<float>& buffer, int numChannelsUsed, int numSamples) const
{
    // The bit depth is not rounded, so the step changes smoothly with the amount.
    const auto steps = std::exp2 (16.0f - bitcrushAmount / 100.0f * 15.0f - 1.0f);

    for (int ch = 0; ch < numChannelsUsed; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::floor (steps * samples[i] + 0.5f) / steps;
    }
}

void EffectsRack::degrade (juce::AudioBuffer<float>& buffer, int numChannelsUsed, int numSamples)
{
    const auto reducedRate = sampleRate * (1.0f - degradeAmount / 100.0f);
    const auto ratio = reducedRate / sampleRate;
    const auto downSpeed = sampleRate / reducedRate;
    const auto numReduced = juce::jmax (1, (int) (ratio * (float) numSamples));

    for (int ch = 0; ch < numChannelsUsed; ++ch)
    {
        const auto index = (size_t) ch;
        auto* samples = buffer.getWritePointer (ch);
        auto* reduced = degradeBuffers[index].data();

        // The interpolators carry their fractional position over from the last
        // block, so a pass can ask for one input more than the block holds.
        // Bounded by what was written, with a wrap-around of one sample: past
        // the end the last input is held rather than read beyond it.
        downsamplers[index].process ((double) downSpeed, samples, reduced, numReduced, numSamples, 1);
        upsamplers[index].process ((double) ratio, reduced, samples, numSamples, numReduced, 1);
    }
}

void EffectsRack::filter (std::vector<FilterPair>& filters,
                          juce::AudioBuffer<float>& buffer,
                          int numChannelsUsed,
                          int numSamples)
{
    for (int ch = 0; ch < numChannelsUsed; ++ch)
    {
        auto& sections = filters[(size_t) ch];
        auto* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = sections[1].processSample (sections[0].processSample (samples[i]));
    }
}

//==============================================================================
void EffectsRack::updateLowPass()
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    setCoefficients (lowPassFilters,
                     Design::makeLowPass ((double) sampleRate, limitDesignFrequency (lowPassFrequency), filterQ));
}

void EffectsRack::updateHighPass()
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    setCoefficients (highPassFilters,
                     Design::makeHighPass ((double) sampleRate, limitDesignFrequency (highPassFrequency), filterQ));
}

void EffectsRack::setCoefficients (std::vector<FilterPair>& filters, const std::array<float, 6>& coefficients)
{
    // Written into each section's own coefficient object: no allocation once
    // prepare has made them second order, and the sections keep their state.
    for (auto& sections : filters)
        for (auto& section : sections)
            *section.coefficients = coefficients;
}

float EffectsRack::limitDesignFrequency (float hz) const noexcept
{
    return juce::jmin (hz, sampleRate * maxDesignFractionOfSampleRate);
}

//==============================================================================
void EffectsRack::setPitchSemitones (float semitones)
{
    if (pitchShifter != nullptr)
        pitchShifter->setPitchScale (std::pow (2.0, (double) semitones / 12.0));
}

void EffectsRack::setDistortion (float percent)
{
    distortionDrive = clampSetting (percent, 0.0f, 100.0f);
}

void EffectsRack::setBitcrush (float percent)
{
    bitcrushAmount = clampSetting (percent, 0.0f, 100.0f);
}

void EffectsRack::setDegrade (float percent)
{
    // 99 at most keeps the reduced rate at 1 % of the sample rate or more.
    degradeAmount = clampSetting (percent, 0.0f, 99.0f);
}

void EffectsRack::setLowPassFrequency (float hz)
{
    lowPassFrequency = clampSetting (hz, 20.0f, 20000.0f);

    if (sampleRate > 0.0f)
        updateLowPass();
}

void EffectsRack::setHighPassFrequency (float hz)
{
    highPassFrequency = clampSetting (hz, 20.0f, 20000.0f);

    if (sampleRate > 0.0f)
        updateHighPass();
}

void EffectsRack::setCompressorThreshold (float decibels)
{
    compThreshold = clampSetting (decibels, -60.0f, 0.0f);
    compressor.setThreshold (compThreshold);
}

void EffectsRack::setLimiterThreshold (float decibels)
{
    limitThreshold = clampSetting (decibels, -60.0f, 0.0f);
    limiter.setThreshold (limitThreshold);
}

//==============================================================================
int EffectsRack::getLatency() const
{
    return pitchShifter != nullptr ? latency : 0;
}

double EffectsRack::getPitchScale() const
{
    return pitchShifter != nullptr ? pitchShifter->getPitchScale() : 1.0;
}
