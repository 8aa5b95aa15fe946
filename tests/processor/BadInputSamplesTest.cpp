#include "AudioPathFixture.h"
#include "support/AllocationCounter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

// One bad sample from a faulty host or plug-in upstream used to leave NaN in the
// shifter, the filters or the compressor for good, and so in the output, "off"
// included. Each case runs one stage that holds state (or the delay lines alone,
// with "on" off) on noise with a short silent gap, then puts bad samples into the
// gap: samples that are not finite must count as silence, so the output is that of
// the plain noise exactly; huge finite ones must leave the output finite and back
// to its normal level within the latency plus the engine's cycle.
namespace
{
    struct StageSetup
    {
        const char* name;
        std::vector<std::pair<const char*, float>> parameters;
        // A compressor or a limiter may still be releasing from a huge peak, for seconds.
        bool mayStayQuiet = false;
    };

    const StageSetup delayLinesOnly { "delayLines", { { "on", 0.0f }, { "input", 12.0f }, { "output", -6.0f }, { "mix", 30.0f } } };

    const std::vector<StageSetup> stageSetups {
        { "pitch", { { "pitchAmt", 5.0f } } },
        { "lowPass", { { "loPassFreq", 1000.0f } } },
        { "highPass", { { "hiPassFreq", 300.0f } } },
        { "compressor", { { "compThresh", -20.0f } }, true },
        { "limiter", { { "limitThresh", -6.0f } }, true },
        { "degrade", { { "degradePercent", 50.0f } } },
        // With the transport playing, the capture holds the bad samples until the next restart.
        { "engineCapture", { { "mix", 50.0f }, { "output", 6.0f } } },
        delayLinesOnly,
    };

    struct BadInput
    {
        const char* name;
        float value;
        bool wholeBlock;
    };

    const BadInput badInputs[] {
        { "one NaN", std::numeric_limits<float>::quiet_NaN(), false },
        { "one +inf", std::numeric_limits<float>::infinity(), false },
        { "a block of NaN", std::numeric_limits<float>::quiet_NaN(), true },
        { "one 1e30", 1.0e30f, false },
        { "one largest float", std::numeric_limits<float>::max(), false },
    };

    struct BadSampleCase
    {
        const StageSetup* stage;
        bool playing;
        double sampleRate;
        int blockSize;
    };

    void PrintTo (const BadSampleCase& c, std::ostream* os)
    {
        *os << c.stage->name << (c.playing ? ", playing, " : ", stopped, ") << c.sampleRate << " Hz, blocks of " << c.blockSize;
    }

    std::vector<BadSampleCase> allCases()
    {
        std::vector<BadSampleCase> cases;

        for (const auto& stage : stageSetups)
            for (const auto playing : { true, false })
                for (const auto rate : { 32000.0, 44100.0 })
                    for (const auto blockSize : { 64, 1024 })
                        cases.push_back ({ &stage, playing, rate, blockSize });

        return cases;
    }

    float peak (const juce::AudioBuffer<float>& buffer, int channel, int from)
    {
        return buffer.getMagnitude (channel, from, buffer.getNumSamples() - from);
    }

    class BadInputSamples : public testing::TestWithParam<BadSampleCase>
    {
    protected:
        // Short free cycles keep the signal short: the engine restarts every 150 ms,
        // which is longer than the shifter's window and the filters' ringing reach
        // past its latency.
        static constexpr float refreshMs = 150.0f;
        static constexpr float speedMs = 50.0f;

        // Prepared with the case's settings and transport.
        void initialise (AudioPath& path) const
        {
            path.set ("speedSyncOn", 0.0f);
            path.set ("refreshSyncOn", 0.0f);
            path.set ("speedFree", speedMs);
            path.set ("refreshFree", refreshMs);

            for (const auto& [id, value] : GetParam().stage->parameters)
                path.set (id, value);

            path.initialise();
            path.instance.getPlayHead().setPlaying (GetParam().playing);
        }

        int latency() const
        {
            AudioPath path (GetParam().sampleRate);
            initialise (path);
            return path.latency;
        }

        juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input) const
        {
            AudioPath path (GetParam().sampleRate);
            initialise (path);
            return path.run (input, GetParam().blockSize);
        }
    };
}

TEST_P (BadInputSamples, CountAsSilenceOrFadeWithinTheLatencyAndTheEngineCycle)
{
    const auto& c = GetParam();
    const auto refreshLength = (int) (refreshMs / 1000.0f * (float) c.sampleRate);

    const auto latency = this->latency();

    // Inside a speed cycle, once the shifter delivers.
    const auto badAt = (latency / refreshLength + 1) * refreshLength + refreshLength / 4;
    const auto gapLength = c.blockSize;
    const auto recovered = badAt + gapLength + latency + refreshLength;

    auto clean = TestSignals::noise (2, recovered + 2048, 0.5f);

    for (int channel = 0; channel < 2; ++channel)
        clean.clear (channel, badAt, gapLength);

    const auto reference = render (clean);

    for (const auto& bad : badInputs)
    {
        SCOPED_TRACE (bad.name);

        auto input = clean;

        if (bad.wholeBlock)
            for (int channel = 0; channel < 2; ++channel)
                juce::FloatVectorOperations::fill (input.getWritePointer (channel, badAt), bad.value, gapLength);
        else
            input.setSample (0, badAt, bad.value);

        const auto out = render (input);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* samples = out.getReadPointer (channel);
            const auto* notFinite = std::find_if_not (samples, samples + out.getNumSamples(), [] (float x) { return std::isfinite (x); });
            ASSERT_EQ (notFinite - samples, out.getNumSamples()) << "channel " << channel;
        }

        if (c.stage == &delayLinesOnly)
        {
            // Off: the input as it came, bad samples silenced, exactly one latency late.
            const auto& asCame = std::isfinite (bad.value) ? input : clean;

            for (int channel = 0; channel < 2; ++channel)
                EXPECT_TRUE (std::equal (out.getReadPointer (channel, latency), out.getReadPointer (channel) + out.getNumSamples(),
                                         asCame.getReadPointer (channel)))
                    << "channel " << channel;
        }
        else if (! std::isfinite (bad.value))
        {
            EXPECT_TRUE (sameAudio (out, reference));
        }
        else
        {
            // Back to the level without them: not louder, and not silent either, as a
            // stage left broken behind the output's own guard would be.
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto normal = peak (reference, channel, recovered);
                EXPECT_LE (peak (out, channel, recovered), 2.0f * normal) << channel;

                if (! c.stage->mayStayQuiet)
                {
                    EXPECT_GE (peak (out, channel, recovered), 0.5f * normal) << channel;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (StagesTransportsRatesAndBlocks, BadInputSamples, testing::ValuesIn (allCases()),
                          [] (const testing::TestParamInfo<BadSampleCase>& info)
                          {
                              const auto& c = info.param;
                              return std::string (c.stage->name) + (c.playing ? "_playing_" : "_stopped_")
                                   + std::to_string ((int) c.sampleRate) + "Hz_" + std::to_string (c.blockSize);
                          });

// The largest float overflows inside the high-pass, which then starts afresh.
TEST (RealTimeSafety, RecoveringFromBadSamplesAllocatesNothing)
{
    AudioPath path;
    path.set ("hiPassFreq", 200.0f);
    path.set ("compThresh", -20.0f);
    path.set ("limitThresh", -6.0f);
    path.initialise();

    auto& processor = path.processor();
    juce::MidiBuffer midi;
    auto block = TestSignals::noise (2, 1024, 0.5f);

    // The first blocks may let the pitch shifter settle.
    for (int i = 0; i < 8; ++i)
        processor.processBlock (block, midi);

    const float badValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::max() };
    size_t allocations = 0;

    for (int round = 0; round < 24; ++round)
    {
        path.instance.getPlayHead().setPlaying (round % 12 >= 6);
        block = TestSignals::noise (2, 1024, 0.5f, round);

        if (round % 3 == 0)
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (channel, 100, badValues[(size_t) (round / 3) % std::size (badValues)]);

        AllocationCounter counter;
        processor.processBlock (block, midi);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
}

// A whole block of the largest floats used to overflow inside the shifter at some
// pitches; resetting it then allocated on the next block.
TEST (RealTimeSafety, HugeBlockThroughTheShifterAllocatesNothing)
{
    for (const auto semitones : { -7.0f, 0.5f, 12.0f })
    {
        AudioPath path;
        path.set ("pitchAmt", semitones);
        path.initialise();

        auto& processor = path.processor();
        juce::MidiBuffer midi;
        size_t allocations = 0;
        bool allFinite = true;

        for (int round = 0; round < 30; ++round)
        {
            auto block = TestSignals::noise (2, 1024, 0.5f, round);

            if (round == 10)
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < block.getNumSamples(); ++i)
                        block.setSample (channel, i, (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::max());

            AllocationCounter counter;
            processor.processBlock (block, midi);

            if (round >= 10)
                allocations += counter.count();

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    allFinite = allFinite && std::isfinite (block.getSample (channel, i));
        }

        EXPECT_EQ (allocations, 0u) << semitones << " semitones";
        EXPECT_TRUE (allFinite) << semitones << " semitones";
    }
}
