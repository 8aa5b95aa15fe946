#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"
#include "support/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <chrono>
#include <vector>

// The renderer, run as a user runs it, on a 1-minute and a 60-minute file side
// by side: its peak memory ("peakMB") and how much faster than real time it is
// ("xRealTime"). Streaming shows as "peakRatio" near 1 however long the file.
// "bypassed" renders with the host bypass, so the figures are the reading and
// writing alone; "effect" with the effect at its defaults.
namespace
{
    const juce::File renderProgram { RUVELLO_RENDER_PROGRAM };
    constexpr int sampleRate = 44100;

    // A mono 24-bit noise file, written block by block.
    bool writeNoise (const juce::File& file, int minutes)
    {
        SF_INFO info {};
        info.samplerate = sampleRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        auto* writer = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);

        if (writer == nullptr)
            return false;

        juce::Random random (minutes);
        std::vector<float> block (static_cast<size_t> (sampleRate));

        for (int second = 0; second < minutes * 60; ++second)
        {
            for (auto& sample : block)
                sample = 0.5f * (random.nextFloat() - 0.5f);

            sf_writef_float (writer, block.data(), sampleRate);
        }

        return sf_close (writer) == 0;
    }

    struct Figures
    {
        double peakMegabytes = 0.0, timesRealTime = 0.0;
        bool succeeded = false;
    };

    Figures render (const juce::File& input, int minutes, const char* setting)
    {
        const auto output = input.getSiblingFile ("out.wav");
        const auto start = std::chrono::steady_clock::now();
        const auto run = ProgramRun::run (renderProgram, { "-i", input.getFullPathName(), "-o", output.getFullPathName(), setting });
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        output.deleteFile();

        return { static_cast<double> (run.peakMemoryKilobytes) / 1024.0, minutes * 60.0 / seconds, run.exitCode == 0 };
    }

    void renderOneAndSixtyMinutes (benchmark::State& state, const char* setting)
    {
        const TemporaryHome home;
        const TemporaryFolder folder;
        const auto short1 = folder.getChildFile ("one-minute.wav");
        const auto long60 = folder.getChildFile ("sixty-minutes.wav");

        if (! writeNoise (short1, 1) || ! writeNoise (long60, 60))
        {
            state.SkipWithError ("cannot write the input files");
            return;
        }

        for (auto _ : state)
        {
            const auto one = render (short1, 1, setting);
            const auto sixty = render (long60, 60, setting);

            if (! one.succeeded || ! sixty.succeeded)
            {
                state.SkipWithError ("a render failed");
                return;
            }

            state.counters["1minPeakMB"] = one.peakMegabytes;
            state.counters["60minPeakMB"] = sixty.peakMegabytes;
            state.counters["peakRatio"] = sixty.peakMegabytes / one.peakMegabytes;
            state.counters["1minXRealTime"] = one.timesRealTime;
            state.counters["60minXRealTime"] = sixty.timesRealTime;
        }
    }
}

BENCHMARK_CAPTURE (renderOneAndSixtyMinutes, bypassed, "MasterBypassID=1")->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (renderOneAndSixtyMinutes, effect, "mix=100")->Iterations (1)->Unit (benchmark::kSecond);
