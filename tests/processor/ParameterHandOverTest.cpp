/*
 * Follows parameter changes from the writer to the audio code. A change marks a hand-over as
 * pending, the next processBlock() takes it at its start, and initialise() leaves none open
 * because the current values are applied there. The tests watch this through
 * isParameterHandOverPending() and through output levels, with mix at 0 so that the output gain
 * can be read straight off a constant input. The last test counts heap allocations while blocks
 * run and parameters change between them.
 */
#include "AudioPathFixture.h"

#include "support/AllocationCounter.h"

namespace
{
    // A play head that lets a test act while a block is in progress: the
    // processor asks for the position after it has taken the pending hand-over.
    struct MidBlockPlayHead : juce::AudioPlayHead
    {
        // Runs inside processBlock() on the test's own thread, so a change lands in the middle of
        // a block without a second thread and its timing.
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (duringBlock)
                duringBlock();

            return PositionInfo {};
        }

        std::function<void()> duringBlock;
    };

    // Peak magnitude of channel 0 over the samples from "from" up to, but not including, "to".
    float level (const juce::AudioBuffer<float>& buffer, int from, int to)
    {
        return buffer.getMagnitude (0, from, to - from);
    }
}

TEST (ParameterHandOver, ChangeDuringABlockActsFromTheNextBlock)
{
    // Mix 0: once the delay has run out, the output is the steady input times the output gain.
    AudioPath path;
    path.set ("mix", 0.0f);
    path.initialise();
    // Fills the delay with the steady input, so that later level changes can only come from the
    // gain.
    path.run (TestSignals::constant (2, 8192, 0.5f), 1024);

    MidBlockPlayHead playHead;
    path.processor().setPlayHead (&playHead);
    playHead.duringBlock = [&] { path.instance.setPlainValue ("output", -24.0f); playHead.duringBlock = {}; };

    juce::MidiBuffer midi;
    auto first = TestSignals::constant (2, 1024, 0.5f);
    path.processor().processBlock (first, midi);
    auto second = TestSignals::constant (2, 1024, 0.5f);
    path.processor().processBlock (second, midi);

    // The whole first block keeps the old gain, although the value changed while it was in
    // progress.
    EXPECT_NEAR (level (first, 0, 1024), 0.5f, 1.0e-5f);
    // -24 dB is a factor of about 0.063, so 0.5 becomes 0.0315. The first and last samples agree:
    // the new gain holds from the start of the block, without a ramp.
    EXPECT_NEAR (second.getSample (0, 0), 0.5f * juce::Decibels::decibelsToGain (-24.0f), 1.0e-5f);
    EXPECT_NEAR (second.getSample (0, 1023), 0.5f * juce::Decibels::decibelsToGain (-24.0f), 1.0e-5f);
    // The play head is destroyed before path, as it was declared later, so the processor must let
    // go of its pointer first.
    path.processor().setPlayHead (nullptr);
}

TEST (ParameterHandOver, ManyChangesMakeOnePendingPassAndTrimsMakeNone)
{
    AudioPath path;
    path.initialise();
    auto& processor = path.processor();
    EXPECT_FALSE (processor.isParameterHandOverPending());

    for (const auto* trim : { "pitchInput", "distortOutput", "loPassInput", "limitOutput" })
        path.set (trim, 3.0f);

    // These gains need no hand-over pass, so writing them must leave the flag alone.
    EXPECT_FALSE (processor.isParameterHandOverPending());

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.3f);

    processor.updateParameters();
    EXPECT_TRUE (processor.isParameterHandOverPending());

    auto block = TestSignals::noise (2, 1024, 0.5f);
    path.instance.process (block);
    // One block takes the whole batch, however many parameters changed.
    EXPECT_FALSE (processor.isParameterHandOverPending());

    // "on" makes a pass pending too; it acts through the audio path's own reads.
    path.set ("on", 1.0f);
    EXPECT_TRUE (processor.isParameterHandOverPending());
}

TEST (ParameterHandOver, PrepareToPlayAppliesTheCurrentValues)
{
    AudioPath path;
    path.set ("mix", 0.0f);
    path.set ("output", -12.0f);
    path.initialise();
    EXPECT_FALSE (path.processor().isParameterHandOverPending());

    const auto out = path.run (TestSignals::constant (2, 8192, 0.5f), 8192);
    // Lies past the delay, where -12 dB turns 0.5 into about 0.126. No parameter was written after
    // initialise(), so the gain must have been applied there.
    EXPECT_NEAR (out.getSample (1, path.latency + 100), 0.5f * juce::Decibels::decibelsToGain (-12.0f), 1.0e-5f);
}

// With both cycles free-running, the host tempo changes nothing; synced, it does.
TEST (ParameterHandOver, SyncOffGivesFreeRunningCycles)
{
    auto render = [] (bool synced, double tempo)
    {
        AudioPath path;
        path.set ("speedSyncOn", synced ? 1.0f : 0.0f);
        // Both cycles have to run free; a single synced one would let the tempo back in.
        path.set ("refreshSyncOn", synced ? 1.0f : 0.0f);
        path.set ("speedFree", 300.0f);
        path.set ("refreshFree", 700.0f);
        path.initialise();
        path.instance.getPlayHead().setTempo (tempo);
        path.instance.getPlayHead().setPlaying (true);
        return path.run (TestSignals::noise (2, 96000, 0.5f), 1024);
    };

    EXPECT_TRUE (sameAudio (render (false, 120.0), render (false, 77.0)));
    // The counterpart: it proves that the two tempos can be told apart in this setup.
    EXPECT_FALSE (sameAudio (render (true, 120.0), render (true, 77.0)));
}

TEST (RealTimeSafety, ProcessBlockAllocatesNothing)
{
    AudioPath path;
    // Moves the effects off their defaults, so that the count covers them at work.
    path.set ("distortGain", 40.0f);
    path.set ("bitcrushBits", 30.0f);
    path.set ("degradePercent", 50.0f);
    path.set ("loPassFreq", 5000.0f);
    path.set ("hiPassFreq", 200.0f);
    path.set ("compThresh", -20.0f);
    path.set ("limitThresh", -6.0f);
    path.set ("pitchAmt", 5.0f);
    path.initialise();
    path.instance.getPlayHead().setPlaying (true);

    auto& processor = path.processor();
    juce::MidiBuffer midi;
    // Processed in place again and again; only the allocations matter here, not the sound.
    auto block = TestSignals::noise (2, 1024, 0.5f);

    // The first blocks may let the pitch shifter settle.
    for (int i = 0; i < 8; ++i)
        processor.processBlock (block, midi);

    const char* const changes[][2] = {
        { "loPassFreq", "3000" }, { "hiPassFreq", "400" }, { "compThresh", "-30" }, { "limitThresh", "-3" },
        { "mode", "1" }, { "depth", "20" }, { "on", "0" }, { "on", "1" }, { "speedBPM", "4" }, { "mix", "70" },
    };

    size_t allocations = 0;

    // 40 rounds go through the ten changes four times. Later passes repeat the same values, except
    // that "on" still flips twice in each.
    for (int round = 0; round < 40; ++round)
    {
        const auto& change = changes[round % std::size (changes)];
        path.set (change[0], juce::String (change[1]).getFloatValue());

        // Created after set(), so what the parameter write allocates is not counted, only what the
        // block does.
        AllocationCounter counter;
        processor.processBlock (block, midi);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
}
