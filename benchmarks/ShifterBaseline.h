#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <rubberband/RubberBandStretcher.h>

#include <benchmark/benchmark.h>

#include <functional>

// The floor every benchmark here is measured against: RubberBand's stretcher
// alone, with the plug-in's options and pitch, fed and drained block by block.
namespace ShifterBaseline
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 1024;
    constexpr int numChannels = 2;

    // A few seconds of tones, stereo, looped by the benchmarks.
    juce::AudioBuffer<float> makeSource();

    class Shifter
    {
    public:
        explicit Shifter (float semitones);
        void process (juce::AudioBuffer<float>& block);

    private:
        RubberBand::RubberBandStretcher stretcher;
        juce::AudioBuffer<float> output;
    };

    struct PairedSeconds
    {
        double measured = 0.0;
        double shifter = 0.0;
    };

    // Times `measured` and the shifter on the same source blocks, alternating
    // which goes first, after a warm-up past the shifter's silent start. The
    // benchmark's own time is the measured side's.
    PairedSeconds runPaired (benchmark::State& state, Shifter& shifter,
                             const std::function<void (juce::AudioBuffer<float>&)>& measured);

    // The counters every comparison prints: the ratio, the shifter's time per
    // block and how many times faster than real time the measured side runs.
    void report (benchmark::State& state, const PairedSeconds& seconds);
}
