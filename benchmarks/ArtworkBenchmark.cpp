#include "editor/ArtworkCache.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

// What the artwork costs a host that opens many instances: the first processor
// decodes every picture, every later one should only share them, and closing them
// all should give the memory back.
//
// firstLoadMs          constructing the first processor, the whole decode included
// decodedMB            pixel data of all pictures, held once per process
// laterMs, laterMaxMs  constructing each processor after the first: mean and slowest
// addedMBEach          resident memory each processor after the first adds
// startMB              resident memory once one processor has come and gone (what
//                      any first instance leaves: the framework's and the tables'
//                      one-time state); coldStartMB before even that
// with32MB, afterMB    resident memory with 32 processors, and after deleting them
// afterVsStart         afterMB / startMB
namespace
{
using Clock = std::chrono::steady_clock;

constexpr int numProcessors = 32;
constexpr double megabyte = 1024.0 * 1024.0;

double residentMegabytes()
{
    // Second field: resident pages.
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    return fields[1].getDoubleValue() * (double) juce::SystemStats::getPageSize() / megabyte;
}

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

void artworkSharing (benchmark::State& state)
{
    for (auto _ : state)
    {
        // Pictures left by earlier benchmarks would make the first load look free.
        ArtworkCache::releaseUnused();
        const auto coldStartMB = residentMegabytes();

        auto start = Clock::now();
        auto first = std::make_unique<QLRuvelloAudioProcessor>();
        const auto firstLoadMs = millisecondsSince (start);
        const auto decodedBytes = ArtworkCache::getDecodedBytes();
        first.reset();
        const auto startMB = residentMegabytes();

        std::vector<std::unique_ptr<QLRuvelloAudioProcessor>> processors;
        processors.push_back (std::make_unique<QLRuvelloAudioProcessor>());
        const auto withOneMB = residentMegabytes();
        double laterTotalMs = 0.0, laterMaxMs = 0.0;

        while ((int) processors.size() < numProcessors)
        {
            start = Clock::now();
            processors.push_back (std::make_unique<QLRuvelloAudioProcessor>());
            const auto ms = millisecondsSince (start);
            laterTotalMs += ms;
            laterMaxMs = std::max (laterMaxMs, ms);
        }

        const auto with32MB = residentMegabytes();
        processors.clear();
        const auto afterMB = residentMegabytes();

        state.SetIterationTime (firstLoadMs / 1000.0);
        state.counters["firstLoadMs"] = firstLoadMs;
        state.counters["decodedMB"] = (double) decodedBytes / megabyte;
        state.counters["laterMs"] = laterTotalMs / (numProcessors - 1);
        state.counters["laterMaxMs"] = laterMaxMs;
        state.counters["addedMBEach"] = (with32MB - withOneMB) / (numProcessors - 1);
        state.counters["coldStartMB"] = coldStartMB;
        state.counters["startMB"] = startMB;
        state.counters["with32MB"] = with32MB;
        state.counters["afterMB"] = afterMB;
        state.counters["afterVsStart"] = afterMB / startMB;
    }
}
}

BENCHMARK (artworkSharing)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
