/*
 * Runs a piece of work and a lone RubberBand stretcher over the same synthetic audio and turns the
 * two total times into counters. The caller builds a Shifter and hands it to runPaired, which owns
 * the benchmark loop, warms both sides up and sums their seconds. Those sums go to report, which
 * has to follow the loop because it divides by the iterations done.
 */
#include "ShifterBaseline.h"

#include <chrono>
#include <cmath>

namespace ShifterBaseline
{
    namespace
    {
        // 64 blocks of 1024 samples make 65536 samples, about 1.37 s at 48 kHz, before the source
        // repeats.
        constexpr int sourceBlocks = 64;

        double timed (const std::function<void()>& work)
        {
            const auto start = std::chrono::steady_clock::now();
            work();
            return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        }
    }

    juce::AudioBuffer<float> makeSource()
    {
        juce::AudioBuffer<float> source (numChannels, sourceBlocks * blockSize);
        const auto twoPi = juce::MathConstants<double>::twoPi;

        // The low tone is 220 Hz on channel 0 and 330 Hz on channel 1, so the channels differ. The
        // amplitudes 0.3 and 0.2 keep the sum within ±0.5.
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
                source.setSample (ch, i, (float) (0.3 * std::sin (twoPi * (220.0 + 110.0 * ch) * i / sampleRate)
                                                  + 0.2 * std::sin (twoPi * 1900.0 * i / sampleRate)));

        return source;
    }

    // The pitch scale is 2^(semitones / 12): 0 gives 1.0 and 5 gives about 1.335. The time ratio
    // stays 1.0, so pitch changes but duration does not.
    Shifter::Shifter (float semitones)
        : stretcher ((size_t) sampleRate,
                     (size_t) numChannels,
                     RubberBand::RubberBandStretcher::OptionProcessRealTime
                         | RubberBand::RubberBandStretcher::OptionPitchHighConsistency
                         | RubberBand::RubberBandStretcher::OptionEngineFiner,
                     1.0,
                     std::pow (2.0, (double) semitones / 12.0)),
          output (numChannels, blockSize)
    {
        stretcher.setMaxProcessSize ((size_t) blockSize);
    }

    void Shifter::process (juce::AudioBuffer<float>& block)
    {
        stretcher.process (block.getArrayOfReadPointers(), (size_t) block.getNumSamples(), false);

        // With less than a whole block ready, nothing is retrieved and the block keeps its input.
        // The output buffer bounds a block to blockSize samples.
        if ((int) stretcher.available() >= block.getNumSamples())
        {
            stretcher.retrieve (output.getArrayOfWritePointers(), (size_t) block.getNumSamples());

            for (int ch = 0; ch < numChannels; ++ch)
                block.copyFrom (ch, 0, output, ch, 0, block.getNumSamples());
        }
    }

    PairedSeconds runPaired (benchmark::State& state, Shifter& shifter,
                             const std::function<void (juce::AudioBuffer<float>&)>& measured)
    {
        static const auto source = makeSource();
        juce::AudioBuffer<float> measuredBlock (numChannels, blockSize), shifterBlock (numChannels, blockSize);
        int sourceBlock = 0;

        const auto fill = [&] (juce::AudioBuffer<float>& block)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                block.copyFrom (ch, 0, source, ch, sourceBlock * blockSize, blockSize);
        };

        // The warm-up covers 16384 samples, about 0.34 s, and the timed loop carries on from
        // source block 16.
        for (int i = 0; i < 16; ++i, sourceBlock = (sourceBlock + 1) % sourceBlocks)
        {
            fill (measuredBlock);
            measured (measuredBlock);
            fill (shifterBlock);
            shifter.process (shifterBlock);
        }

        PairedSeconds seconds;
        bool measuredFirst = true;

        for (auto _ : state)
        {
            // Both sides overwrite their block, so each gets a fresh copy, made before either
            // clock starts.
            fill (measuredBlock);
            fill (shifterBlock);

            // Alternated, so that neither side always finds the other's data in cache.
            const auto runMeasured = [&] { return timed ([&] { measured (measuredBlock); }); };
            const auto runShifter = [&] { return timed ([&] { shifter.process (shifterBlock); }); };
            double measuredTime = 0.0, shifterTime = 0.0;

            if (measuredFirst)
            {
                measuredTime = runMeasured();
                shifterTime = runShifter();
            }
            else
            {
                shifterTime = runShifter();
                measuredTime = runMeasured();
            }

            benchmark::DoNotOptimize (measuredBlock.getReadPointer (0));
            benchmark::DoNotOptimize (shifterBlock.getReadPointer (0));

            state.SetIterationTime (measuredTime);
            seconds.measured += measuredTime;
            seconds.shifter += shifterTime;
            measuredFirst = ! measuredFirst;
            sourceBlock = (sourceBlock + 1) % sourceBlocks;
        }

        return seconds;
    }

    void report (benchmark::State& state, const PairedSeconds& seconds)
    {
        // For example, 1000 blocks hold about 21.3 s of audio; measured in 0.5 s, they give an
        // xRealTime of about 43.
        const auto blocks = (double) state.iterations();
        state.counters["vsShifter"] = seconds.measured / seconds.shifter;
        state.counters["shifterUs"] = 1.0e6 * seconds.shifter / blocks;
        state.counters["xRealTime"] = blocks * blockSize / sampleRate / seconds.measured;
    }
}
