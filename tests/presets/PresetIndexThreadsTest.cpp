#include "presets/PresetManager.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The preset bar stores the current position on the message thread while the
// host may save or restore the state on a thread of its own. Run under
// ThreadSanitizer, a write of "presetIndex" outside the processor's state lock
// shows up here as a race with the copy and the replacement of the tree.
TEST (PresetIndexThreads, StoringThePositionDoesNotRaceTheHostsSaveAndRestore)
{
    TemporaryHome home;
    QLRuvelloAudioProcessor processor;
    PresetManager manager (processor);

    // The host keeps restoring a state that holds another position.
    juce::MemoryBlock restored;
    processor.valueTreeState.state.setProperty ("presetIndex", 7, nullptr);
    processor.getStateInformation (restored);

    const auto emptyPreset = home.getFolder().getChildFile ("Empty.rvpr");
    ASSERT_TRUE (emptyPreset.replaceWithText ("<PARAMETERS/>"));

    std::atomic<bool> hostStarted { false };
    std::atomic<bool> finished { false };
    std::atomic<int> hostRounds { 0 };

    std::thread host ([&]
    {
        juce::MemoryBlock saved;
        hostStarted.store (true);

        while (! finished.load())
        {
            processor.getStateInformation (saved);
            processor.setStateInformation (restored.getData(), (int) restored.getSize());
            hostRounds.fetch_add (1);
        }
    });

    while (! hostStarted.load())
        std::this_thread::yield();

    // Each load stores a position: -1 for the file, the preset's own for a factory one.
    for (int round = 0; round < 200; ++round)
    {
        manager.loadPresetFile (emptyPreset);
        manager.loadFactoryPreset (round % 250);
    }

    finished.store (true);
    host.join();

    EXPECT_GT (hostRounds.load(), 0);

    const int stored = processor.valueTreeState.state.getProperty ("presetIndex");
    EXPECT_TRUE (stored == 7 || stored == 199) << stored;
}
