/*
 * Drives an EffectInstance the way a host does: initialise it with a layout, then process blocks
 * in place, change parameters and read back what it publishes. Tests that need to see what reaches
 * the processor put a ProbeProcessor inside through a factory and read its records of preparations
 * and process calls. The others use the instance's default processor. Initialisation is asserted
 * first, because the later steps depend on it.
 */
#include "host/EffectInstance.h"

#include "support/BlockRunner.h"
#include "support/ProbeProcessor.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int probeLatency = 64;

    // An instance around a probe, which the test can still look into.
    struct ProbeInstance
    {
        // Declared ahead of the instance, so that its nullptr initialiser cannot overwrite a
        // pointer set by the factory while the instance is being constructed. The instance
        // receives the unique_ptr, so this pointer is valid only as long as the processor lives.
        // The lambda captures this, so the struct must stay where it was built.
        ProbeProcessor* probe = nullptr;
        EffectInstance instance { [this] {
            auto made = std::make_unique<ProbeProcessor> (probeLatency);
            probe = made.get();
            return made;
        } };
    };

    // Joining before the return means the caller can read the block, the thread id and the probe's
    // records without further locking.
    void processOnOwnThread (EffectInstance& instance, juce::AudioBuffer<float>& block, std::thread::id& threadId)
    {
        std::thread audio ([&] {
            threadId = std::this_thread::get_id();
            instance.process (block);
        });
        audio.join();
    }
}

TEST (EffectInstance, PublishesTheProcessorsParametersInOrderThenMasterBypass)
{
    EffectInstance instance;
    ASSERT_TRUE (instance.initialise (sampleRate, juce::AudioChannelSet::stereo()));

    const auto& own = instance.getProcessor().getParameters();
    const auto& published = instance.getParameters();
    ASSERT_EQ (own.size(), 38);
    ASSERT_EQ (published.size(), 39u);

    // The published list starts with the processor's own parameter objects, index for index. That
    // leaves entry 38, the last of 39, for the bypass, which the processor itself does not hold.
    for (int i = 0; i < own.size(); ++i)
    {
        EXPECT_EQ (published[(size_t) i].parameter, own[i]);
        EXPECT_EQ (published[(size_t) i].id, dynamic_cast<juce::AudioProcessorParameterWithID*> (own[i])->getParameterID());
    }

    const auto& bypass = published.back();
    EXPECT_EQ (bypass.id, "MasterBypassID");
    EXPECT_EQ (bypass.parameter->getName (64), "Master Bypass");
    EXPECT_FALSE (own.contains (bypass.parameter));
}

TEST (EffectInstance, RefusedLayoutFailsInitialisation)
{
    using Set = juce::AudioChannelSet;
    // Differing input and output, a matching pair with too many channels, and a pair with no
    // channels at all.
    const struct { Set input, output; } refused[] = {
        { Set::mono(), Set::stereo() },
        { Set::stereo(), Set::mono() },
        { Set::create5point1(), Set::create5point1() },
        { Set::disabled(), Set::disabled() },
    };

    for (const auto& layout : refused)
    {
        // Adds the layout to any failure message, since all four cases share the same
        // expectations.
        SCOPED_TRACE ((layout.input.getDescription() + " to " + layout.output.getDescription()).toStdString());
        EffectInstance instance;
        EXPECT_FALSE (instance.initialise (sampleRate, layout.input, layout.output));
        EXPECT_FALSE (instance.isInitialised());
        EXPECT_EQ (instance.getPreparedBlockSize(), 0);

        // The same instance still takes a layout it supports.
        EXPECT_TRUE (instance.initialise (sampleRate, Set::mono()));
        EXPECT_EQ (instance.getNumChannels(), 1);
    }
}

TEST (EffectInstance, BlockLongerThanAnyBeforePreparesAgainFirstOnTheAudioThreadInsideTheLock)
{
    ProbeInstance probed;
    ASSERT_TRUE (probed.instance.initialise (sampleRate, juce::AudioChannelSet::stereo()));

    // A reference, so the checks further down see entries added by later blocks.
    auto& preparations = probed.probe->preparations;
    ASSERT_EQ (preparations.size(), 1u);
    EXPECT_EQ (preparations[0].sampleRate, sampleRate);
    // Initialisation alone prepares for 1024 samples, on the calling thread and outside the
    // callback lock.
    EXPECT_EQ (preparations[0].blockSize, 1024);
    EXPECT_EQ (preparations[0].thread, std::this_thread::get_id());
    EXPECT_FALSE (preparations[0].insideCallbackLock);

    // Longer, shorter, and as long again: only the first prepares.
    std::thread::id audioThread;

    // 2048 exceeds the prepared 1024 and prepares again. The next 1024 fits, and the last 2048
    // equals the prepared size, so neither adds an entry.
    for (const auto length : { 2048, 1024, 2048 })
    {
        juce::AudioBuffer<float> block (2, length);
        block.clear();
        processOnOwnThread (probed.instance, block, audioThread);
    }

    ASSERT_EQ (preparations.size(), 2u);
    EXPECT_EQ (preparations[1].sampleRate, sampleRate);
    EXPECT_EQ (preparations[1].blockSize, 2048);
    EXPECT_NE (preparations[1].thread, std::this_thread::get_id());
    EXPECT_TRUE (preparations[1].insideCallbackLock);
    EXPECT_EQ (probed.probe->processCalls.load(), 3);
    // Zero here shows that the new preparation came before the long block was processed, not after
    // it.
    EXPECT_EQ (probed.probe->blocksLongerThanPrepared.load(), 0);
    EXPECT_EQ (probed.instance.getPreparedBlockSize(), 2048);

    // As a host that does not prepare again, the longer block goes straight in.
    probed.instance.setPreparesForLongerBlocks (false);
    // 4096 exceeds the prepared 2048, but with preparing switched off the count stays at 2 and the
    // probe notes one block that is too long.
    juce::AudioBuffer<float> longer (2, 4096);
    longer.clear();
    probed.instance.process (longer);
    EXPECT_EQ (preparations.size(), 2u);
    EXPECT_EQ (probed.probe->blocksLongerThanPrepared.load(), 1);
}

TEST (EffectInstance, HostIsToldOfEachNewLatencyOnce)
{
    ProbeInstance probed;
    ASSERT_TRUE (probed.instance.initialise (sampleRate, juce::AudioChannelSet::stereo()));
    EXPECT_EQ (probed.instance.getLatencySamples(), probeLatency);
    EXPECT_EQ (probed.instance.getLatencyReportCount(), 1);

    // 2048 is over the initial 1024, so the instance prepares again, but the latency is still 64
    // and the report count stays at 1.
    juce::AudioBuffer<float> longer (2, 2048);
    longer.clear();
    probed.instance.process (longer);
    EXPECT_EQ (probed.instance.getLatencyReportCount(), 1) << "an unchanged latency was told again";

    // The new value of 128 is picked up when the next block, 4096 against a prepared 2048, forces
    // another preparation.
    probed.probe->latencyToReport = 2 * probeLatency;
    juce::AudioBuffer<float> longerStill (2, 4096);
    longerStill.clear();
    probed.instance.process (longerStill);
    EXPECT_EQ (probed.instance.getLatencySamples(), 2 * probeLatency);
    EXPECT_EQ (probed.instance.getLatencyReportCount(), 2);
}

TEST (EffectInstance, BypassPassesTheInputThroughWithoutLatencyOrProcessBlock)
{
    ProbeInstance probed;
    ASSERT_TRUE (probed.instance.initialise (sampleRate, juce::AudioChannelSet::stereo()));
    const auto input = TestSignals::noise (2, 512, 0.5f);

    ASSERT_TRUE (probed.instance.setParameter (EffectInstance::bypassParameterId, 1.0f));
    EXPECT_TRUE (probed.instance.isBypassed());
    // The difference must be exactly zero over all four blocks of 128, so even the probe's 64
    // samples of delay would show up here.
    EXPECT_EQ (TestSignals::maxDifference (runInBlocks (probed.instance, input, 128), input), 0.0f);
    EXPECT_EQ (probed.probe->processCalls.load(), 0);

    // Back on, the processor's own latency shows again.
    probed.instance.setBypassed (false);
    // Processing works in place, so a copy keeps the input for the comparison below.
    auto block = input;
    probed.instance.process (block);
    EXPECT_EQ (probed.probe->processCalls.load(), 1);
    // With a delay of 64, sample 63 is still silent and sample 64 carries the input's sample 0.
    EXPECT_EQ (block.getSample (1, probeLatency - 1), 0.0f);
    EXPECT_EQ (block.getSample (1, probeLatency), input.getSample (1, 0));
}

TEST (EffectInstance, PlayHeadMovesOnWithEveryBlockWhilePlaying)
{
    ProbeInstance probed;
    ASSERT_TRUE (probed.instance.initialise (sampleRate, juce::AudioChannelSet::stereo()));
    auto& playHead = probed.instance.getPlayHead();
    juce::AudioBuffer<float> block (2, 480);
    block.clear();

    // Without a tempo the position has no BPM at all, and while stopped the time stays at 0 even
    // though a block has been processed.
    playHead.setTempo (std::nullopt);
    probed.instance.process (block);
    auto position = probed.probe->getPlayHead()->getPosition();
    ASSERT_TRUE (position.hasValue());
    EXPECT_FALSE (position->getIsPlaying());
    EXPECT_FALSE (position->getBpm().hasValue());
    EXPECT_EQ (*position->getTimeInSamples(), 0);

    // Bypassed blocks count too: the transport runs whatever the effect does.
    playHead.setPlaying (true);
    probed.instance.process (block);
    probed.instance.setBypassed (true);
    probed.instance.process (block);
    // Bypass is still on for this third block, which nevertheless counts towards the position.
    playHead.setTempo (90.0);
    probed.instance.process (block);

    position = probed.probe->getPlayHead()->getPosition();
    EXPECT_TRUE (position->getIsPlaying());
    EXPECT_EQ (*position->getTimeInSamples(), 3 * 480);
    EXPECT_EQ (*position->getBpm(), 90.0);
    // Only the last block ran with a tempo, so only it adds quarter notes: 480 samples at 48000 Hz
    // last 0.01 s, and at 90 BPM that makes 0.015. The time in samples counts all three blocks,
    // 1440.
    EXPECT_DOUBLE_EQ (*position->getPpqPosition(), 480 / sampleRate * 90.0 / 60.0);

    probed.instance.setPlayHeadConnected (false);
    EXPECT_EQ (probed.probe->getPlayHead(), nullptr);
}

TEST (EffectInstance, RestoreRepublishesEveryParameterButTheHostsBypass)
{
    EffectInstance instance;
    ASSERT_TRUE (instance.initialise (sampleRate, juce::AudioChannelSet::stereo()));

    // Parameters store normalised values from 0 to 1, so this converts back to the plain units
    // that setPlainValue takes.
    const auto plainValue = [&instance] (const juce::String& id) {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (instance.findParameter (id));
        return parameter->convertFrom0to1 (parameter->getValue());
    };

    ASSERT_TRUE (instance.setPlainValue ("mix", 25.0f));
    ASSERT_TRUE (instance.setPlainValue ("speedFree", 1234.0f));
    ASSERT_TRUE (instance.setPlainValue ("on", 0.0f));
    // An unknown id is reported as false.
    EXPECT_FALSE (instance.setPlainValue ("wobble", 1.0f));
    const auto saved = instance.saveState();

    // Moves each saved value away first, so the checks after the restore cannot pass on leftovers.
    instance.setPlainValue ("mix", 80.0f);
    instance.setPlainValue ("speedFree", 50.0f);
    instance.setPlainValue ("on", 1.0f);
    instance.setBypassed (true);
    instance.restoreState (saved);

    EXPECT_NEAR (plainValue ("mix"), 25.0f, 1.0e-3f);
    EXPECT_NEAR (plainValue ("speedFree"), 1234.0f, 0.1f);
    EXPECT_EQ (plainValue ("on"), 0.0f);
    // Bypass was switched on after the save and stays on through the restore.
    EXPECT_TRUE (instance.isBypassed());

    const auto& republished = instance.getRepublishedValues();
    ASSERT_EQ (republished.size(), 38u);

    // The bypass is last in the published list, so the 38 republished entries line up with it by
    // index. Their values are normalised, like getValue().
    for (size_t i = 0; i < republished.size(); ++i)
    {
        EXPECT_EQ (republished[i].id, instance.getParameters()[i].id);
        EXPECT_EQ (republished[i].value, instance.getParameters()[i].parameter->getValue());
    }
}

TEST (EffectInstanceThreads, ChangesFromOtherThreadsWhileBlocksRunAllArrive)
{
    EffectInstance instance;
    ASSERT_TRUE (instance.initialise (sampleRate, juce::AudioChannelSet::stereo()));
    instance.getPlayHead().setPlaying (true);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        auto block = TestSignals::noise (2, 256, 0.5f);

        while (running)
        {
            instance.process (block);
            ++blocks;
        }
    });

    // Waits for the first finished block, so the changes below really do overlap with processing.
    while (blocks == 0)
        std::this_thread::yield();

    // The host's automation and its transport, each from a thread of its own.
    std::thread automation ([&] {
        // The two writers touch separate parameters, so each final value depends on one thread
        // only. The last step, 2000, leaves mix at 81, as 2000 is 19 times 101 plus 81, and bypass
        // off because it is even.
        for (int i = 0; i <= 2000; ++i)
        {
            instance.setPlainValue ("mix", static_cast<float> (i % 101));
            instance.setBypassed (i % 2 == 1);
        }
    });
    std::thread transport ([&] {
        for (int i = 0; i <= 2000; ++i)
        {
            // Every third step clears the tempo. 2000 leaves a remainder of 2, so the last step
            // sets 60 + 100 = 160, and pitchAmt ends at 1.
            instance.getPlayHead().setTempo (i % 3 == 0 ? std::optional<double>() : 60.0 + i / 20.0);
            instance.setParameter ("pitchAmt", static_cast<float> (i) / 2000.0f);
        }
    });

    // Both writers finish before the audio loop is told to stop, so blocks keep running through
    // all of the changes.
    automation.join();
    transport.join();
    running = false;
    audio.join();

    EXPECT_FALSE (instance.isBypassed());
    EXPECT_EQ (instance.findParameter ("pitchAmt")->getValue(), 1.0f);
    auto* mix = dynamic_cast<juce::RangedAudioParameter*> (instance.findParameter ("mix"));
    EXPECT_NEAR (mix->convertFrom0to1 (mix->getValue()), static_cast<float> (2000 % 101), 1.0e-3f);
    EXPECT_EQ (instance.getPlayHead().getTempo(), std::optional<double> (160.0));
}
