#include "host/EffectInstance.h"
#include "presets/PresetManager.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
    struct Level
    {
        bool allFinite = true;
        int subnormals = 0;
        float peak = 0.0f;
        double sumOfSquares = 0.0;
        juce::int64 samples = 0;

        void add (const juce::AudioBuffer<float>& block)
        {
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
            {
                for (int i = 0; i < block.getNumSamples(); ++i)
                {
                    const auto sample = block.getSample (channel, i);

                    if (! std::isfinite (sample))
                    {
                        allFinite = false;
                        continue;
                    }

                    if (std::fpclassify (sample) == FP_SUBNORMAL)
                        ++subnormals;

                    peak = std::max (peak, std::abs (sample));
                    sumOfSquares += (double) sample * sample;
                    ++samples;
                }
            }
        }

        double rmsDecibels() const
        {
            return juce::Decibels::gainToDecibels (std::sqrt (sumOfSquares / (double) juce::jmax ((juce::int64) 1, samples)), -200.0);
        }
    };
}

// One run per preset, so that a failure names it and the runs can go in parallel.
class FactoryPresetAudio : public ::testing::TestWithParam<int>
{
};

TEST_P (FactoryPresetAudio, TwoSecondsOfNoiseGiveFiniteOutputAtASaneLevel)
{
    TemporaryHome home;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = EffectInstance::initialBlockSize;
    constexpr int numBlocks = (int) (2.0 * sampleRate) / blockSize;

    // Input: white noise, uniform in +-0.5 (-10.8 dBFS RMS), the same for every preset.
    // Every preset keeps input and output at 0 dB, and the chain saturates: the
    // engine's tanh, the distortion's clipping near 1.5, plus the dry share the
    // engine adds back, peak at about 2.4 over the set. A peak above 4 (+12 dBFS),
    // or an RMS above that of a full square wave at 2 (+6 dBFS), means gain has
    // run away; the quietest presets (long tape stops, a low-pass near 600 Hz)
    // stay near -35 dBFS, so below -60 dBFS the output has died.
    constexpr float maximumPeak = 4.0f;
    constexpr double maximumRmsDecibels = 6.0;
    constexpr double minimumRmsDecibels = -60.0;

    const int index = GetParam();

    EffectInstance instance;
    ASSERT_TRUE (instance.initialise (sampleRate, juce::AudioChannelSet::stereo()));
    instance.getPlayHead().setPlaying (true);

    auto& processor = dynamic_cast<QLRuvelloAudioProcessor&> (instance.getProcessor());
    PresetManager manager (processor);
    manager.loadFactoryPreset (index);
    ASSERT_EQ (manager.currentPresetIndex, index);

    juce::Random random (1234);
    juce::AudioBuffer<float> block (2, blockSize);
    Level level;

    for (int b = 0; b < numBlocks; ++b)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (channel, i, random.nextFloat() - 0.5f);

        instance.process (block);
        level.add (block);
    }

    const auto& name = manager.currentPresetName;
    EXPECT_TRUE (level.allFinite) << name;
    EXPECT_EQ (level.subnormals, 0) << name;
    EXPECT_LE (level.peak, maximumPeak) << name;
    EXPECT_LE (level.rmsDecibels(), maximumRmsDecibels) << name;
    EXPECT_GE (level.rmsDecibels(), minimumRmsDecibels) << name;
}

INSTANTIATE_TEST_SUITE_P (AllFactoryPresets, FactoryPresetAudio, ::testing::Range (0, 250),
                          [] (const ::testing::TestParamInfo<int>& info)
                          {
                              return juce::String (info.param + 1).paddedLeft ('0', 3).toStdString();
                          });
