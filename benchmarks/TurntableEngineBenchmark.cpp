#include "dsp/TurntableEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

// Engine blocks at 48 kHz stereo, 1024 samples, each reported as "xCopy": its time as a
// multiple of one plain copy of a block of the same size, measured in the same run.
namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchChannels = 2;
constexpr int benchBlock = 1024;

using Clock = std::chrono::steady_clock;

void fillWithSignal (juce::AudioBuffer<float>& buffer)
{
    juce::Random random (1);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() - 0.5f);
}

void copyBlock (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination)
{
    for (int c = 0; c < source.getNumChannels(); ++c)
        destination.copyFrom (c, 0, source, c, 0, source.getNumSamples());

    benchmark::DoNotOptimize (destination.getReadPointer (0));
    benchmark::ClobberMemory();
}

// The best of a few timed runs of many copies, so that one preemption does not skew the unit.
double copySeconds()
{
    static const double seconds = []
    {
        juce::AudioBuffer<float> source (benchChannels, benchBlock), destination (benchChannels, benchBlock);
        fillWithSignal (source);
        constexpr int copies = 20000;
        auto best = 1.0;

        for (int run = 0; run < 5; ++run)
        {
            const auto start = Clock::now();

            for (int i = 0; i < copies; ++i)
                copyBlock (source, destination);

            const std::chrono::duration<double> elapsed = Clock::now() - start;
            best = std::min (best, elapsed.count() / copies);
        }

        return best;
    }();

    return seconds;
}

// Time per iteration over the copy time, from the wall time of the whole timed loop.
void reportInCopies (benchmark::State& state, Clock::time_point loopStart)
{
    const std::chrono::duration<double> elapsed = Clock::now() - loopStart;
    state.counters["xCopy"] = elapsed.count() / (double) state.iterations() / copySeconds();
}

struct EngineBench
{
    EngineBench()
    {
        engine.prepare ({ benchRate, (juce::uint32) benchBlock, (juce::uint32) benchChannels });
        engine.active = true;
        fillWithSignal (block);
    }

    // The output goes back in as the next input; its values do not change the work done.
    void process (bool isPlaying)
    {
        dry.clear();
        gain.clear();
        engine.process (block, dry, gain, 120.0f, isPlaying);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    TurntableEngine engine;
    juce::AudioBuffer<float> block { benchChannels, benchBlock }, dry { 1, benchBlock }, gain { 1, benchBlock };
    juce::ScopedNoDenormals noDenormals;
};

void BM_PlainBlockCopy (benchmark::State& state)
{
    juce::AudioBuffer<float> source (benchChannels, benchBlock), destination (benchChannels, benchBlock);
    fillWithSignal (source);

    const auto start = Clock::now();

    for (auto _ : state)
        copyBlock (source, destination);

    reportInCopies (state, start);
}

// Inside a running speed cycle: capture, curve, interpolation, window and saturation.
void BM_PlayingBlock (benchmark::State& state)
{
    EngineBench bench;
    bench.engine.speedFreeRunning = bench.engine.refreshFreeRunning = true;
    bench.engine.speedFreeMs = bench.engine.refreshFreeMs = 10000.0f;

    const auto start = Clock::now();

    for (auto _ : state)
        bench.process (true);

    reportInCopies (state, start);
}

// Every stopped block restarts the cycles; none of it depends on the capture's length.
void BM_StoppedBlock (benchmark::State& state)
{
    EngineBench bench;
    bench.process (true);

    const auto start = Clock::now();

    for (auto _ : state)
        bench.process (false);

    reportInCopies (state, start);
}

// A refresh cycle of exactly one block (21.34 ms at 48 kHz is 1024 samples), so every block
// restarts at its first sample and then runs the speed cycle.
void BM_BlockWithRestart (benchmark::State& state)
{
    EngineBench bench;
    bench.engine.refreshFreeRunning = true;
    bench.engine.refreshFreeMs = 21.34f;
    bench.process (true);

    if (bench.engine.getRefreshCycleLength() != benchBlock)
        state.SkipWithError ("the refresh cycle is not one block long");

    const auto start = Clock::now();

    for (auto _ : state)
        bench.process (true);

    reportInCopies (state, start);
}

// What a stopped block or a restart would cost if it cleared the whole 24-second capture.
void BM_ClearWholeCapture (benchmark::State& state)
{
    juce::AudioBuffer<float> capture (benchChannels, (int) (benchRate * 24.0));

    const auto start = Clock::now();

    for (auto _ : state)
    {
        for (int c = 0; c < capture.getNumChannels(); ++c)
            juce::FloatVectorOperations::clear (capture.getWritePointer (c), capture.getNumSamples());

        benchmark::DoNotOptimize (capture.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportInCopies (state, start);
}
} // namespace

BENCHMARK (BM_PlainBlockCopy);
BENCHMARK (BM_PlayingBlock);
BENCHMARK (BM_StoppedBlock);
BENCHMARK (BM_BlockWithRestart);
BENCHMARK (BM_ClearWholeCapture)->Unit (benchmark::kMicrosecond);
