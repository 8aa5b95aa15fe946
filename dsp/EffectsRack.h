#pragma once

#include <juce_dsp/juce_dsp.h>
#include <rubberband/RubberBandStretcher.h>

#include <array>
#include <memory>
#include <vector>

/** The colouring effects behind the turntable engine: pitch shift, distortion,
    bit crushing, degrading (sample-rate reduction), low-pass, high-pass,
    compressor and limiter, run in that order on one buffer, in place.

    The pitch shifter runs on every block and gives the rack its latency; every
    other stage runs only while its setting is past its neutral threshold.

    prepare() and process() must not run at the same time, and the setters run
    between blocks (on the audio thread or in prepare). process() and the
    setters allocate nothing of their own; RubberBand's process grows its own
    buffers when it first delivers output, after some pitch changes and once
    after the shifter has been reset (its resampler builds its filter anew);
    its input is limited far above any signal so that it never needs that reset.
*/
class EffectsRack
{
public:
    EffectsRack() = default;

    /** Builds a new pitch shifter (pitch scale 1) and sizes and resets every stage. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the shifter and every stage's state; the settings stay. */
    void reset();

    /** Runs the eight stages in place. The buffer holds at most the prepared
        number of channels and samples. Output samples that are not finite
        become silence and their stage starts afresh: the output is always finite. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Gives the current cut-off to both low-pass sections of every channel. */
    void updateLowPass();

    /** Gives the current cut-off to both high-pass sections of every channel. */
    void updateHighPass();

    /** Sets the shifter's pitch scale; does nothing before the first prepare. */
    void setPitchSemitones (float semitones);
    void setDistortion (float percent);
    void setBitcrush (float percent);
    void setDegrade (float percent);
    void setLowPassFrequency (float hz);
    void setHighPassFrequency (float hz);
    void setCompressorThreshold (float decibels);
    void setLimiterThreshold (float decibels);

    /** The delay of the rack's output in samples: the shifter's start pad plus its
        start delay at unity pitch, read when prepared; 0 before the first prepare.
        At unity pitch the output is the input exactly this much later. */
    int getLatency() const;

    /** The shifter's pitch scale, or 1 before the first prepare. */
    double getPitchScale() const;

    float getDistortionDrive() const noexcept       { return distortionDrive; }
    float getBitcrushAmount() const noexcept        { return bitcrushAmount; }
    float getDegradeAmount() const noexcept         { return degradeAmount; }
    float getLowPassFrequency() const noexcept      { return lowPassFrequency; }
    float getHighPassFrequency() const noexcept     { return highPassFrequency; }
    float getCompressorThreshold() const noexcept   { return compThreshold; }
    float getLimiterThreshold() const noexcept      { return limitThreshold; }

private:
    using FilterPair = std::array<juce::dsp::IIR::Filter<float>, 2>;

    void resetPitchShifter();
    void resetDegrade();
    static void resetFilters (std::vector<FilterPair>& filters);

    void shiftPitch (juce::AudioBuffer<float>& buffer, int numChannelsUsed, int numSamples);
    void distort (juce::AudioBuffer<float>& buffer, int numChannelsUsed, int numSamples) const;
    void crushBits (juce::AudioBuffer<float>& buffer, int numChannelsUsed, int numSamples) const;
    void degrade (juce::AudioBuffer<float>& buffer, int numChannelsUsed, int numSamples);
    static void filter (std::vector<FilterPair>& filters, juce::AudioBuffer<float>& buffer,
                        int numChannelsUsed, int numSamples);
    static void setCoefficients (std::vector<FilterPair>& filters, const std::array<float, 6>& coefficients);
    float limitDesignFrequency (float hz) const noexcept;

    float sampleRate = 44100.0f;
    int blockSize = 0;
    int numChannels = 0;

    std::unique_ptr<RubberBand::RubberBandStretcher> pitchShifter;
    int latency = 0;
    int startSilenceRemaining = 0;
    std::vector<std::vector<float>> shifterOutput;
    std::vector<float*> shifterInputPointers;
    std::vector<float*> shifterOutputPointers;

    float distortionDrive = 0.0f;
    float bitcrushAmount = 0.0f;
    float degradeAmount = 0.0f;
    std::vector<juce::LagrangeInterpolator> downsamplers;
    std::vector<juce::LagrangeInterpolator> upsamplers;
    std::vector<std::vector<float>> degradeBuffers;

    std::vector<FilterPair> lowPassFilters;
    std::vector<FilterPair> highPassFilters;
    float lowPassFrequency = 20000.0f;
    float highPassFrequency = 20.0f;

    juce::dsp::Compressor<float> compressor;
    float compThreshold = 0.0f;
    juce::dsp::Limiter<float> limiter;
    float limitThreshold = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (EffectsRack)
};
