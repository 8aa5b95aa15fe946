/*
 * Sends whole signals through the processor held by AudioPath and compares the output, sample by
 * sample, with an expectation built from the same input: delayed by path.latency, scaled, or
 * rendered by a second rack. Starting values go in before initialise(); run() then cuts the signal
 * into blocks and calls the given function ahead of each one, which is how a test switches
 * something at a known sample. The comparisons rest on onResidue, because a fully switched-on
 * effect still lets a trace of the delayed input through.
 */
#include "AudioPathFixture.h"

#include "dsp/EffectsRack.h"

#include <cmath>

namespace
{
    constexpr float halfPi = 1.5707964f;
    // The float nearest to pi/2 lies slightly above it, so this comes out near -4.4e-8 and not 0.
    const float onResidue = std::cos (halfPi); // what is left of the bypass copy while fully on

    // out[i] == expected[i - delay] (silence before), within the tolerance.
    void expectDelayedCopy (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& expected,
                            int delay, float tolerance, int from = 0)
    {
        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int i = from; i < out.getNumSamples(); ++i)
            {
                const auto want = i >= delay ? expected.getSample (c, i - delay) : 0.0f;
                // ASSERT leaves only this helper, at the first mismatch, so a broken path logs one
                // sample instead of thousands and the calling test carries on.
                ASSERT_NEAR (out.getSample (c, i), want, tolerance) << "channel " << c << " sample " << i;
            }
    }

    // Takes its buffer by value, so the caller's signal keeps its level.
    juce::AudioBuffer<float> scaled (juce::AudioBuffer<float> buffer, float gain)
    {
        buffer.applyGain (gain);
        return buffer;
    }
}

TEST (BlockProcessing, OffGivesTheUntouchedInputExactlyOneLatencyLate)
{
    AudioPath path;
    path.set ("on", 0.0f);
    // With the effect off these three must do nothing; values away from neutral make a leak into
    // the bypassed path visible.
    path.set ("input", 12.0f);
    path.set ("output", -6.0f);
    path.set ("mix", 30.0f);
    path.initialise();
    // With a latency of 0 a delayed and an undelayed copy would look the same.
    ASSERT_GT (path.latency, 0);

    const auto input = TestSignals::noise (2, 48000, 0.5f);
    expectDelayedCopy (path.run (input, 512), input, path.latency, 0.0f);
}

TEST (BlockProcessing, SwitchedOffForLongEnoughGivesTheInputExactly)
{
    AudioPath path;
    path.set ("input", 6.0f);
    path.initialise();

    const auto input = TestSignals::noise (2, 24000, 0.5f);
    const auto out = path.run (input, 256, [&] (int block, int) { if (block == 4) path.set ("on", 0.0f); });

    // Block 4 starts at sample 1024; the switch shows one latency later and the fade takes 480
    // samples at 48 kHz. From there on the match must be exact.
    const auto settled = 4 * 256 + path.latency + (int) (48000 * 0.01);
    expectDelayedCopy (out, input, path.latency, 0.0f, settled);
}

// With the transport stopped the engine is idle: the rack on the input, plus the bypass residue.
TEST (BlockProcessing, OnWithTransportStoppedIsTheRackOnTheInput)
{
    AudioPath path;
    path.initialise();

    const auto input = TestSignals::noise (2, 16384, 0.5f);
    const auto out = path.run (input, 1024);

    // The reference rack gets the same 1024-sample blocks as the path, so processing that depends
    // on block bounds comes out alike on both sides.
    EffectsRack rack;
    rack.prepare ({ 48000.0, 1024, 2 });
    auto rackOut = input;

    for (int start = 0; start < rackOut.getNumSamples(); start += 1024)
    {
        // Refers to rackOut's own samples, so process() works in place. 16384 is 16 times 1024, so
        // the last block ends exactly at the buffer's end.
        juce::AudioBuffer<float> block (rackOut.getArrayOfWritePointers(), 2, start, 1024);
        rack.process (block);
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            // Only the bypass copy is shifted here; whatever delay the rack has is already in
            // rackOut.
            const auto residue = i >= path.latency ? input.getSample (c, i - path.latency) * onResidue : 0.0f;
            ASSERT_NEAR (out.getSample (c, i), rackOut.getSample (c, i) + residue, 1.0e-6f) << c << " " << i;
        }
}

TEST (BlockProcessing, MixZeroGivesTheGainedInputOneLatencyLate)
{
    AudioPath path;
    path.set ("mix", 0.0f);
    path.set ("input", 6.0f);
    path.set ("output", -3.0f);
    path.initialise();

    const auto input = TestSignals::noise (2, 16384, 0.5f);
    const auto out = path.run (input, 1000);
    // 6 dB and -3 dB multiply to about 1.995 * 0.708 = 1.413. The residue is added to the gain
    // because it scales the same delayed input.
    const auto gain = juce::Decibels::decibelsToGain (6.0f) * juce::Decibels::decibelsToGain (-3.0f) + onResidue;
    expectDelayedCopy (out, scaled (input, gain), path.latency, 1.0e-6f);
}

// A constant input with mix 0 and -24 dB out shows the crossfade's gains directly.
TEST (BlockProcessing, CrossfadeStartsOneLatencyAfterTheSwitchAndLastsTenMilliseconds)
{
    struct Case { double rate; bool switchOn; };

    for (const auto& c : { Case { 44100.0, false }, Case { 44100.0, true }, Case { 48000.0, false } })
    {
        SCOPED_TRACE (juce::String (c.rate) + (c.switchOn ? " on" : " off"));
        AudioPath path (c.rate);
        // Starts in the state opposite to the one the case switches to.
        path.set ("on", c.switchOn ? 0.0f : 1.0f);
        path.set ("mix", 0.0f);
        path.set ("output", -24.0f);
        path.initialise();

        const int rampLength = (int) (c.rate * 0.01);
        // Has to be a multiple of the block size 512, or no block would start here and the switch
        // would never happen.
        const int switchAt = 2048;
        const auto out = path.run (TestSignals::constant (2, 16384, 1.0f), 512, [&] (int, int start)
                                   { if (start == switchAt) path.set ("on", c.switchOn ? 1.0f : 0.0f); });

        const auto processedGain = juce::Decibels::decibelsToGain (-24.0f);
        // Position 0 is all bypass, rampLength fully on. The input is 1, so the output equals the
        // gain: 1 at position 0, about 0.752 halfway and 0.063 at the end.
        auto gainAt = [&] (int position)
        {
            const auto r = (float) position / (float) rampLength;
            return processedGain * std::sin (r * halfPi) + std::cos (r * halfPi);
        };

        const auto fadeStart = switchAt + path.latency;

        // Before this sample the delay has not yet delivered any input.
        for (int i = path.latency; i < out.getNumSamples(); ++i)
        {
            // The + 1 makes the sample at fadeStart take the first step already, so the ramp ends
            // at fadeStart + rampLength - 1 and jlimit holds it there.
            const auto steps = juce::jlimit (0, rampLength, i - fadeStart + 1);
            const auto position = c.switchOn ? steps : rampLength - steps;
            ASSERT_NEAR (out.getSample (0, i), gainAt (position), 1.0e-6f) << i;
        }
    }
}

TEST (BlockProcessing, BelowOneHundredHertzTheCrossfadeJumps)
{
    // Ten milliseconds at 80 Hz are 0.8 samples, cut to a ramp of 0, so the gain has to change
    // from one sample to the next.
    AudioPath path (80.0, juce::AudioChannelSet::mono());
    path.set ("mix", 0.0f);
    path.initialise();

    const auto out = path.run (TestSignals::constant (1, 4096, 1.0f), 64, [&] (int block, int)
                               { if (block == 8) path.set ("on", 0.0f); });

    const auto switchAt = 8 * 64 + path.latency;
    EXPECT_NEAR (out.getSample (0, switchAt - 1), 1.0f + onResidue, 1.0e-6f);
    EXPECT_EQ (out.getSample (0, switchAt), 1.0f);
}

TEST (BlockProcessing, EmptyBlocksChangeNothing)
{
    const auto input = TestSignals::noise (2, 8192, 0.5f);

    AudioPath plain;
    plain.initialise();
    const auto expected = plain.run (input, 512);

    AudioPath withEmptyBlocks;
    withEmptyBlocks.initialise();
    // An empty block goes in before each real one, along with a write of "on" at its default
    // value. A fade or delay that moved without samples would show up as a difference.
    juce::AudioBuffer<float> empty (2, 0);
    const auto out = withEmptyBlocks.run (input, 512, [&] (int, int)
                                          {
                                              withEmptyBlocks.instance.process (empty);
                                              withEmptyBlocks.set ("on", 1.0f);
                                          });

    expectDelayedCopy (out, expected, 0, 0.0f);
}

TEST (BlockProcessing, LatencyIsToldOnceAndAgainOnlyWhenItChanges)
{
    AudioPath path (48000.0);
    path.initialise();
    EXPECT_EQ (path.instance.getLatencyReportCount(), 1);
    EXPECT_EQ (path.instance.getLatencySamples(), path.processor().getLatencySamples());

    path.processor().prepareToPlay (48000.0, 1024);
    EXPECT_EQ (path.instance.getLatencyReportCount(), 1);

    const auto before = path.instance.getLatencySamples();
    path.processor().prepareToPlay (192000.0, 1024);

    // Either answer is fine for 192 kHz; the report count only has to follow whether the latency
    // really changed.
    const auto expectedReports = path.processor().getLatencySamples() != before ? 2 : 1;
    EXPECT_EQ (path.instance.getLatencyReportCount(), expectedReports);
}

TEST (BlockProcessing, AnImpulseLeavesEveryPathAtTheReportedLatency)
{
    struct Case { const char* path; float on; float mix; };

    for (const auto& c : { Case { "bypass copy", 0.0f, 100.0f }, Case { "dry", 1.0f, 0.0f }, Case { "processed", 1.0f, 100.0f } })
    {
        SCOPED_TRACE (c.path);
        AudioPath path;
        path.set ("on", c.on);
        path.set ("mix", c.mix);
        path.initialise();

        // Past the shifter's start-up, so the processed path delivers.
        const int at = 8192;
        const auto out = path.run (TestSignals::impulse (2, 16384, at), 1024);

        // The processed path need not keep the impulse a single sample, so the largest magnitude
        // marks its arrival; the strict comparison keeps the earliest of equal peaks.
        int peak = 0;
        for (int i = 0; i < out.getNumSamples(); ++i)
            if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, peak)))
                peak = i;

        EXPECT_EQ (peak, at + path.latency);
    }
}

TEST (BlockProcessing, NoTempoMeansOneHundredAndTwentyBeatsPerMinute)
{
    auto render = [] (std::optional<double> tempo)
    {
        AudioPath path;
        path.initialise();
        path.instance.getPlayHead().setTempo (tempo);
        // With the transport stopped the engine is idle, and the tempo could not be heard.
        path.instance.getPlayHead().setPlaying (true);
        return path.run (TestSignals::noise (2, 96000, 0.5f), 1024);
    };

    const auto withoutTempo = render (std::nullopt);
    EXPECT_TRUE (sameAudio (withoutTempo, render (120.0)));
    // Shows that tempo reaches the output at all; without this the equality above would prove
    // little.
    EXPECT_FALSE (sameAudio (withoutTempo, render (90.0)));
}

// A host that does not prepare again before a longer block used to reach past
// every buffer the processor had sized; now such a block goes in slices.
TEST (BlockProcessing, BlockLongerThanPreparedIsProcessedInSlices)
{
    const auto input = TestSignals::noise (2, 3000, 0.5f);

    AudioPath sliced;
    sliced.instance.setPreparesForLongerBlocks (false);
    sliced.initialise();
    const auto out = sliced.run (input, 3000);
    EXPECT_EQ (sliced.instance.getPreparedBlockSize(), 1024);

    AudioPath blocks;
    blocks.initialise();
    // Slices of 1024, 1024 and 952 samples make up the 3000, so the result must equal a run in
    // ordinary blocks.
    EXPECT_TRUE (sameAudio (out, blocks.run (input, 1024)));
}
