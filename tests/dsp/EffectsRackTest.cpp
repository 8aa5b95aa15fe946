#include "dsp/EffectsRack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
    using Signal = std::vector<std::vector<float>>;

    juce::dsp::ProcessSpec specFor (double sampleRate, int blockSize, int numChannels)
    {
        return { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };
    }

    // A few steady tones per channel, different on each channel.
    Signal makeTones (double sampleRate, int numChannels, int numSamples, float level = 1.0f)
    {
        Signal signal ((size_t) numChannels, std::vector<float> ((size_t) numSamples));

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double frequencies[] = { 220.0 + 110.0 * ch, 1000.0 + 700.0 * ch, 3150.0 };
            const float levels[] = { 0.25f, 0.2f, 0.15f };

            for (int i = 0; i < numSamples; ++i)
            {
                double value = 0.0;

                for (int k = 0; k < 3; ++k)
                    value += levels[k] * std::sin (juce::MathConstants<double>::twoPi * frequencies[k] * i / sampleRate + k);

                signal[(size_t) ch][(size_t) i] = level * (float) value;
            }
        }

        return signal;
    }

    Signal makeSine (double sampleRate, double frequency, float level, int numChannels, int numSamples)
    {
        Signal signal ((size_t) numChannels, std::vector<float> ((size_t) numSamples));

        for (auto& channel : signal)
            for (int i = 0; i < numSamples; ++i)
                channel[(size_t) i] = level * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);

        return signal;
    }

    // Feeds a signal through the rack in blocks whose sizes cycle through the
    // given list. Each block lies in storage of the prepared size plus a margin,
    // and everything past the block is NaN: a read beyond the block shows up as
    // NaN in the output, a write beyond it as a changed guard.
    Signal runThrough (EffectsRack& rack, const Signal& input, int preparedBlockSize, const std::vector<int>& blockSizes)
    {
        constexpr int margin = 16;
        const auto numChannels = (int) input.size();
        const auto numSamples = (int) input.front().size();
        const auto nan = std::numeric_limits<float>::quiet_NaN();

        Signal output ((size_t) numChannels, std::vector<float> ((size_t) numSamples));
        Signal storage ((size_t) numChannels, std::vector<float> ((size_t) (preparedBlockSize + margin)));
        std::vector<float*> pointers;

        for (auto& channel : storage)
            pointers.push_back (channel.data());

        size_t next = 0;

        for (int start = 0; start < numSamples;)
        {
            const auto n = juce::jmin (blockSizes[next++ % blockSizes.size()], numSamples - start);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto& channel = storage[(size_t) ch];
                std::fill (channel.begin(), channel.end(), nan);
                std::copy_n (input[(size_t) ch].begin() + start, n, channel.begin());
            }

            juce::AudioBuffer<float> block (pointers.data(), numChannels, n);
            rack.process (block);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto& channel = storage[(size_t) ch];
                const auto guardsKept = std::all_of (channel.begin() + n, channel.end(), [] (float x) { return std::isnan (x); });

                if (! guardsKept)
                {
                    ADD_FAILURE() << "wrote past a block of " << n << " samples at " << start;
                    return output;
                }

                std::copy_n (channel.begin(), n, output[(size_t) ch].begin() + start);
            }

            start += n;
        }

        return output;
    }

    Signal runThrough (EffectsRack& rack, const Signal& input, int blockSize)
    {
        return runThrough (rack, input, blockSize, { blockSize });
    }

    int countLeadingSilence (const std::vector<float>& channel)
    {
        const auto firstSound = std::find_if (channel.begin(), channel.end(), [] (float x) { return x != 0.0f; });
        return (int) std::distance (channel.begin(), firstSound);
    }

    // The lag, up to maxDelay, at which the output best matches the input.
    int findDelay (const std::vector<float>& input, const std::vector<float>& output, int maxDelay)
    {
        const auto from = maxDelay, to = (int) output.size();
        auto best = 0;
        auto bestScore = -std::numeric_limits<double>::infinity();

        for (int lag = 0; lag <= maxDelay; ++lag)
        {
            double score = 0.0;

            for (int i = from; i < to; ++i)
                score += (double) output[(size_t) i] * input[(size_t) (i - lag)];

            if (score > bestScore)
            {
                bestScore = score;
                best = lag;
            }
        }

        return best;
    }

    // The dominant frequency of a stretch, from the peak bin of a windowed FFT
    // refined by a parabola through its neighbours.
    double dominantFrequency (const std::vector<float>& channel, int start, double sampleRate)
    {
        constexpr int order = 14;
        constexpr int size = 1 << order;
        juce::dsp::FFT fft (order);
        juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::hann, false);

        std::vector<float> data ((size_t) (2 * size), 0.0f);
        std::copy_n (channel.begin() + start, size, data.begin());
        window.multiplyWithWindowingTable (data.data(), (size_t) size);
        fft.performFrequencyOnlyForwardTransform (data.data(), true);

        const auto peak = (int) std::distance (data.begin(), std::max_element (data.begin() + 1, data.begin() + size / 2));
        const auto left = data[(size_t) peak - 1], centre = data[(size_t) peak], right = data[(size_t) peak + 1];
        const auto offset = 0.5 * (left - right) / (left - 2.0 * centre + right);
        return (peak + offset) * sampleRate / size;
    }
}

//==============================================================================
// RubberBand 3 (R3, real time) gives no output before it holds its start pad plus
// its start delay, hands its output over in steps of up to 32 samples, and its
// stream is aligned with its input: the rack reports that sum plus 32, and its
// output trails the input by exactly that, silent until then, for any block size.
// The stream itself fades in over another latency.
TEST (EffectsRack, NeutralRackPassesTheInputDelayedByItsLatency)
{
    struct Case { double sampleRate; int blockSize; int expectedLatency; };

    for (const auto& c : { Case { 48000.0, 1024, 4128 }, Case { 44100.0, 512, 4128 }, Case { 22050.0, 256, 2080 },
                           Case { 48000.0, 1000, 4128 }, Case { 44100.0, 441, 4128 }, Case { 48000.0, 1, 4128 } })
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, blocks of " << c.blockSize);

        EffectsRack rack;
        rack.prepare (specFor (c.sampleRate, c.blockSize, 2));
        ASSERT_EQ (rack.getLatency(), c.expectedLatency);

        const auto numSamples = 6 * rack.getLatency() + 16 * c.blockSize;
        const auto input = makeTones (c.sampleRate, 2, numSamples);
        const auto output = runThrough (rack, input, c.blockSize);

        const auto delay = findDelay (input[0], output[0], 4 * rack.getLatency());
        EXPECT_EQ (delay, rack.getLatency());
        EXPECT_EQ (findDelay (input[1], output[1], 4 * rack.getLatency()), delay);

        for (const auto& channel : output)
            EXPECT_GE (countLeadingSilence (channel), delay);

        // Past the fade-in and up to the shifter's own colouring (measured on these
        // tones, peaking near 0.6: RMS error 0.65 % of the signal, largest error
        // 0.004), every sample is its input from `delay` samples before.
        for (size_t ch = 0; ch < 2; ++ch)
        {
            double errorEnergy = 0.0, signalEnergy = 0.0, worst = 0.0;

            for (int i = 2 * delay; i < numSamples; ++i)
            {
                const auto expected = (double) input[ch][(size_t) (i - delay)];
                const auto error = (double) output[ch][(size_t) i] - expected;
                errorEnergy += error * error;
                signalEnergy += expected * expected;
                worst = std::max (worst, std::abs (error));
            }

            EXPECT_LT (std::sqrt (errorEnergy / signalEnergy), 0.01) << "channel " << ch;
            EXPECT_LT (worst, 0.01) << "channel " << ch;
        }
    }
}

TEST (EffectsRack, StagesStayOutUpToTheirThresholdsAndApplyJustPast)
{
    struct Row
    {
        const char* stage;
        std::function<void (EffectsRack&, float)> set;
        float leftOut;
        float applied;
    };

    const Row rows[] = {
        { "distortion", [] (EffectsRack& r, float v) { r.setDistortion (v); },          0.005f,   0.01f },
        { "bit crush",  [] (EffectsRack& r, float v) { r.setBitcrush (v); },            0.005f,   0.01f },
        { "degrade",    [] (EffectsRack& r, float v) { r.setDegrade (v); },             0.005f,   0.01f },
        { "low-pass",   [] (EffectsRack& r, float v) { r.setLowPassFrequency (v); },    19900.0f, 19899.0f },
        { "high-pass",  [] (EffectsRack& r, float v) { r.setHighPassFrequency (v); },   25.0f,    25.01f },
        { "compressor", [] (EffectsRack& r, float v) { r.setCompressorThreshold (v); }, -0.5f,    -0.51f },
        { "limiter",    [] (EffectsRack& r, float v) { r.setLimiterThreshold (v); },    -0.5f,    -0.51f },
    };

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 1024;
    // Past the shifter's silent start and fade-in, and hot enough for the
    // compressor to act just below 0 dB.
    const auto input = makeTones (sampleRate, 1, 16 * blockSize, 4.0f);

    EffectsRack neutral;
    neutral.prepare (specFor (sampleRate, blockSize, 1));
    const auto reference = runThrough (neutral, input, blockSize)[0];
    ASSERT_LT (countLeadingSilence (reference), (int) reference.size());

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.stage);

        for (const auto applied : { false, true })
        {
            EffectsRack rack;
            rack.prepare (specFor (sampleRate, blockSize, 1));
            row.set (rack, applied ? row.applied : row.leftOut);
            const auto output = runThrough (rack, input, blockSize)[0];

            EXPECT_EQ (output == reference, ! applied) << (applied ? row.applied : row.leftOut);
        }
    }
}

//==============================================================================
// Each stage sees the shifter's output, which a neutral rack fed the same
// input gives exactly.
class EffectsRackStage : public testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    EffectsRackStage()
        : input (makeTones (sampleRate, 1, 32 * blockSize, 2.0f))
    {
        EffectsRack neutral;
        neutral.prepare (specFor (sampleRate, blockSize, 1));
        shifted = runThrough (neutral, input, blockSize)[0];
    }

    std::vector<float> runWith (const std::function<void (EffectsRack&)>& setUp) const
    {
        EffectsRack rack;
        rack.prepare (specFor (sampleRate, blockSize, 1));
        setUp (rack);
        return runThrough (rack, input, blockSize)[0];
    }

    Signal input;
    std::vector<float> shifted;
};

TEST_F (EffectsRackStage, FullDistortionIsTanhOfTwentyTimesTheSignal)
{
    const auto output = runWith ([] (EffectsRack& r) { r.setDistortion (100.0f); });

    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_FLOAT_EQ (output[i], std::tanh (20.0f * shifted[i])) << i;
}

TEST_F (EffectsRackStage, FullBitCrushRoundsToWholeNumbers)
{
    const auto output = runWith ([] (EffectsRack& r) { r.setBitcrush (100.0f); });

    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_EQ (output[i], std::floor (shifted[i] + 0.5f)) << i;
}

TEST_F (EffectsRackStage, HalfBitCrushQuantisesToEightAndAHalfBits)
{
    const auto output = runWith ([] (EffectsRack& r) { r.setBitcrush (50.0f); });
    const auto steps = std::pow (2.0, 7.5);

    for (size_t i = 0; i < output.size(); ++i)
    {
        const auto level = output[i] * steps;
        ASSERT_NEAR (level, std::round (level), 1.0e-4) << i;
        ASSERT_LE (std::abs (output[i] - shifted[i]), 0.5 / steps + 1.0e-6) << i;
    }
}

// At 99 % a block of 512 goes through int (0.01 x 512) = 5 reduced samples, down
// at speed 100 and back up at 0.01 (both in single precision). The up pass asks
// for about 5.12 inputs a block, so past the fifth it must hold the last one
// rather than read on into samples that this block did not write.
TEST_F (EffectsRackStage, DegradeAtMostResamplesABlockOf512ThroughFiveSamples)
{
    const auto output = runWith ([] (EffectsRack& r) { r.setDegrade (99.0f); });

    const auto reducedRate = (float) sampleRate * (1.0f - 0.99f);
    const auto downSpeed = (double) ((float) sampleRate / reducedRate);
    const auto upSpeed = (double) (reducedRate / (float) sampleRate);

    juce::LagrangeInterpolator down, up;
    std::vector<float> reduced (5), expected ((size_t) blockSize);

    for (size_t start = 0; start < shifted.size(); start += blockSize)
    {
        down.process (downSpeed, shifted.data() + start, reduced.data(), 5, blockSize, 1);
        up.process (upSpeed, reduced.data(), expected.data(), blockSize, 5, 1);

        for (size_t i = 0; i < (size_t) blockSize; ++i)
            ASSERT_FLOAT_EQ (output[start + i], expected[i]) << start + i;
    }
}

//==============================================================================
TEST (EffectsRack, SettersClampToTheirRanges)
{
    struct Row
    {
        const char* setting;
        std::function<void (EffectsRack&, float)> set;
        std::function<float (const EffectsRack&)> get;
        float value;
        float stored;
    };

    const auto distortion = [] (EffectsRack& r, float v) { r.setDistortion (v); };
    const auto bitcrush = [] (EffectsRack& r, float v) { r.setBitcrush (v); };
    const auto degrade = [] (EffectsRack& r, float v) { r.setDegrade (v); };
    const auto lowPass = [] (EffectsRack& r, float v) { r.setLowPassFrequency (v); };
    const auto highPass = [] (EffectsRack& r, float v) { r.setHighPassFrequency (v); };
    const auto compressor = [] (EffectsRack& r, float v) { r.setCompressorThreshold (v); };
    const auto limiter = [] (EffectsRack& r, float v) { r.setLimiterThreshold (v); };

    const Row rows[] = {
        { "distortion", distortion, &EffectsRack::getDistortionDrive,     -1.0f,    0.0f },
        { "distortion", distortion, &EffectsRack::getDistortionDrive,     120.0f,   100.0f },
        { "distortion", distortion, &EffectsRack::getDistortionDrive,     37.5f,    37.5f },
        { "bit crush",  bitcrush,   &EffectsRack::getBitcrushAmount,      -3.0f,    0.0f },
        { "bit crush",  bitcrush,   &EffectsRack::getBitcrushAmount,      100.5f,   100.0f },
        { "degrade",    degrade,    &EffectsRack::getDegradeAmount,       150.0f,   99.0f },
        { "degrade",    degrade,    &EffectsRack::getDegradeAmount,       100.0f,   99.0f },
        { "degrade",    degrade,    &EffectsRack::getDegradeAmount,       -1.0f,    0.0f },
        { "degrade",    degrade,    &EffectsRack::getDegradeAmount,       98.9f,    98.9f },
        { "low-pass",   lowPass,    &EffectsRack::getLowPassFrequency,    5.0f,     20.0f },
        { "low-pass",   lowPass,    &EffectsRack::getLowPassFrequency,    25000.0f, 20000.0f },
        { "low-pass",   lowPass,    &EffectsRack::getLowPassFrequency,    1234.5f,  1234.5f },
        { "high-pass",  highPass,   &EffectsRack::getHighPassFrequency,   5.0f,     20.0f },
        { "high-pass",  highPass,   &EffectsRack::getHighPassFrequency,   25000.0f, 20000.0f },
        { "compressor", compressor, &EffectsRack::getCompressorThreshold, -80.0f,   -60.0f },
        { "compressor", compressor, &EffectsRack::getCompressorThreshold, 3.0f,     0.0f },
        { "compressor", compressor, &EffectsRack::getCompressorThreshold, -12.25f,  -12.25f },
        { "limiter",    limiter,    &EffectsRack::getLimiterThreshold,    3.0f,     0.0f },
        { "limiter",    limiter,    &EffectsRack::getLimiterThreshold,    -80.0f,   -60.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.setting << " set to " << row.value);

        EffectsRack rack;
        row.set (rack, row.value);
        EXPECT_EQ (row.get (rack), row.stored);

        // Settings outlive prepare; only the pitch goes back to unity.
        rack.prepare (specFor (44100.0, 64, 2));
        EXPECT_EQ (row.get (rack), row.stored);
    }
}

TEST (EffectsRack, SemitonesBecomeThePitchScaleOnceAShifterExists)
{
    EffectsRack rack;
    rack.setPitchSemitones (12.0f);
    EXPECT_EQ (rack.getPitchScale(), 1.0);
    EXPECT_EQ (rack.getLatency(), 0);

    rack.prepare (specFor (48000.0, 1024, 2));
    EXPECT_EQ (rack.getPitchScale(), 1.0);

    rack.setPitchSemitones (12.0f);
    EXPECT_DOUBLE_EQ (rack.getPitchScale(), 2.0);
    rack.setPitchSemitones (-12.0f);
    EXPECT_DOUBLE_EQ (rack.getPitchScale(), 0.5);
    rack.setPitchSemitones (7.0f);
    EXPECT_DOUBLE_EQ (rack.getPitchScale(), std::pow (2.0, 7.0 / 12.0));

    // A new prepare brings a new shifter at unity; the other settings stay.
    rack.setDegrade (40.0f);
    rack.prepare (specFor (48000.0, 1024, 2));
    EXPECT_EQ (rack.getPitchScale(), 1.0);
    EXPECT_EQ (rack.getDegradeAmount(), 40.0f);
}

TEST (EffectsRack, OctaveUpMovesASineToTwiceItsFrequency)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 1024;

    EffectsRack rack;
    rack.prepare (specFor (sampleRate, blockSize, 1));
    rack.setPitchSemitones (12.0f);

    const auto input = makeSine (sampleRate, 1000.0, 0.5f, 1, 48 * blockSize);
    const auto output = runThrough (rack, input, blockSize)[0];

    // Measured: 2000.2 Hz, where the same estimate gives 999.8 Hz for the input.
    const auto start = (int) output.size() - (1 << 14);
    EXPECT_NEAR (dominantFrequency (output, start, sampleRate), 2000.0, 1.0);
}

//==============================================================================
// Below 40 kHz the cut-off range reaches half the sample rate; designed there,
// the sections become unstable and the output runs away.
TEST (EffectsRack, FilterDesignAboveHalfTheSampleRateStaysStable)
{
    for (const auto sampleRate : { 22050.0, 32000.0 })
    {
        for (const auto& setUp : { std::function<void (EffectsRack&)> ([] (EffectsRack& r) { r.setLowPassFrequency (19000.0f); }),
                                   std::function<void (EffectsRack&)> ([] (EffectsRack& r) { r.setHighPassFrequency (20000.0f); }) })
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz");

            EffectsRack rack;
            rack.prepare (specFor (sampleRate, 512, 1));
            setUp (rack);

            const auto input = makeTones (sampleRate, 1, (int) sampleRate);
            const auto output = runThrough (rack, input, 512)[0];

            for (const auto x : output)
                ASSERT_LT (std::abs (x), 2.0f);
        }
    }

    EffectsRack rack;
    rack.prepare (specFor (22050.0, 512, 1));
    rack.setLowPassFrequency (19000.0f);
    EXPECT_EQ (rack.getLowPassFrequency(), 19000.0f);
}

// The down pass carries its fractional position across blocks and can ask for
// one input past the block; runThrough poisons everything there with NaN.
TEST (EffectsRack, DegradeReadsNothingPastTheBlock)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    const auto input = makeTones (sampleRate, 2, 40 * blockSize);

    for (const auto amount : { 0.01f, 3.0f, 33.3f, 50.0f, 77.7f, 98.5f, 99.0f })
    {
        EffectsRack rack;
        rack.prepare (specFor (sampleRate, blockSize, 2));
        rack.setDegrade (amount);
        const auto output = runThrough (rack, input, blockSize, { 1, 7, 512, 100, 511, 64, 3, 257 });

        for (const auto& channel : output)
            for (size_t i = 0; i < channel.size(); ++i)
                ASSERT_FALSE (std::isnan (channel[i])) << "amount " << amount << " at " << i;
    }
}

// Every stage busy, at the far ends of the ranges too, over the rates and block
// sizes a host uses: the output stays finite and free of denormals, and nothing
// is read or written past a block.
TEST (EffectsRack, EveryRateAndBlockSizeGivesCleanOutput)
{
    const std::function<void (EffectsRack&)> settings[] = {
        [] (EffectsRack& r)
        {
            r.setPitchSemitones (5.0f);
            r.setDistortion (40.0f);
            r.setBitcrush (30.0f);
            r.setDegrade (60.0f);
            r.setLowPassFrequency (8000.0f);
            r.setHighPassFrequency (120.0f);
            r.setCompressorThreshold (-20.0f);
            r.setLimiterThreshold (-6.0f);
        },
        [] (EffectsRack& r)
        {
            r.setPitchSemitones (-12.0f);
            r.setDistortion (100.0f);
            r.setBitcrush (100.0f);
            r.setDegrade (99.0f);
            r.setLowPassFrequency (20.0f);
            r.setHighPassFrequency (20000.0f);
            r.setCompressorThreshold (-60.0f);
            r.setLimiterThreshold (-60.0f);
        },
        [] (EffectsRack& r)
        {
            r.setPitchSemitones (12.0f);
            r.setDegrade (0.01f);
            r.setLowPassFrequency (19899.0f);
            r.setHighPassFrequency (25.01f);
            r.setCompressorThreshold (-0.51f);
            r.setLimiterThreshold (-0.51f);
        },
    };

    for (const auto sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto blockSize : { 1, 64, 512, 1024 })
        {
            for (size_t s = 0; s < std::size (settings); ++s)
            {
                SCOPED_TRACE (testing::Message() << sampleRate << " Hz, blocks of " << blockSize << ", settings " << s);

                EffectsRack rack;
                rack.prepare (specFor (sampleRate, blockSize, 2));
                const auto latencyAtUnity = rack.getLatency();
                settings[s] (rack);

                // Well past the silent start, with full and shorter blocks.
                const auto numSamples = 3 * latencyAtUnity + 4 * juce::jmax (blockSize, 2048);
                const auto input = makeTones (sampleRate, 2, numSamples, 1.5f);
                const auto output = runThrough (rack, input, blockSize, { blockSize, blockSize, juce::jmax (1, blockSize / 3) });

                EXPECT_LT (countLeadingSilence (output[0]), numSamples);

                for (const auto& channel : output)
                {
                    for (size_t i = 0; i < channel.size(); ++i)
                    {
                        const auto kind = std::fpclassify (channel[i]);
                        ASSERT_TRUE (kind == FP_ZERO || kind == FP_NORMAL) << channel[i] << " at " << i;
                    }
                }
            }
        }
    }
}

// A lower pitch delays the shifter more; the rack used to silence every block in
// which it fell short, dropping a whole block of audio at each such change.
TEST (EffectsRack, PitchChangeWhilePlayingSilencesOnlyTheMissingSamples)
{
    constexpr int blockSize = 1024;
    EffectsRack rack;
    rack.prepare (specFor (48000.0, blockSize, 2));

    const auto input = makeTones (48000.0, 2, 64 * blockSize);
    auto buffer = juce::AudioBuffer<float> (2, blockSize);
    int longestSilence = 0, run = 0;

    for (int block = 0; block < 64; ++block)
    {
        if (block == 16)
            rack.setPitchSemitones (-12.0f);

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data() + block * blockSize, blockSize);

        rack.process (buffer);

        for (int i = 0; i < blockSize; ++i)
        {
            run = buffer.getSample (0, i) == 0.0f ? run + 1 : 0;

            if (block * blockSize + i >= 2 * rack.getLatency())
                longestSilence = juce::jmax (longestSilence, run);
        }
    }

    EXPECT_LT (longestSilence, blockSize);
}
