/*
 * Lets two threads write random parameter values and call updateParameters() while an audio thread
 * processes blocks, then checks that each output sample was finite. The audio thread sets the
 * pace: when its blocks are through it sets done, which ends the other two loops.
 */
#include "AudioPathFixture.h"

#include <atomic>
#include <cmath>
#include <thread>

// Two threads automate while a third processes ten seconds of audio; run under
// ThreadSanitizer as well.
TEST (HandOverThreads, ParametersChangedWhileBlocksRun)
{
    AudioPath path;
    path.initialise();
    path.instance.getPlayHead().setPlaying (true);

    std::atomic<bool> done { false };

    auto automate = [&] (std::vector<const char*> ids, int seed)
    {
        juce::Random random (seed);

        while (! done.load())
        {
            for (const auto* id : ids)
                path.instance.setParameter (id, random.nextFloat());

            path.processor().updateParameters();
            std::this_thread::yield();
        }
    };

    // The two lists share no parameter, but both threads call updateParameters(), so hand-overs
    // can overlap. Fixed seeds keep the value sequences the same in each run.
    std::thread first (automate, std::vector<const char*> { "speedBPM", "depth", "shape", "mode", "mix", "on", "pitchAmt" }, 1);
    std::thread second (automate, std::vector<const char*> { "loPassFreq", "hiPassFreq", "compThresh", "limitThresh",
                                                             "distortGain", "degradePercent", "bitcrushBits" }, 2);

    // A plain bool is enough: only the audio thread touches it until join() returns.
    bool finite = true;
    std::thread audio ([&]
                       {
                           auto block = TestSignals::noise (2, 1024, 0.5f, 3);
                           const auto input = block;

                           // 480000 / 1024 gives 468 blocks.
                           for (int i = 0; i < 48000 * 10 / 1024; ++i)
                           {
                               // process() overwrites the block, so without a fresh copy each
                               // round would process the previous output.
                               block.makeCopyOf (input, true);
                               path.instance.process (block);

                               for (int c = 0; c < 2; ++c)
                                   for (int s = 0; s < block.getNumSamples(); ++s)
                                       finite = finite && std::isfinite (block.getSample (c, s));
                           }

                           done = true;
                       });

    audio.join();
    first.join();
    second.join();
    EXPECT_TRUE (finite);
}
