#include "dsp/EffectsRack.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

// The rack's cost per block against the cost of its pitch shifter alone: the
// same RubberBand stretcher, options and pitch, fed and drained the same way,
// timed in the same loop on the same audio. "vsShifter" near 1 means the
// seven stages around the shifter add little.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 1024;
    constexpr int numChannels = 2;
    constexpr int sourceBlocks = 64;

    struct Settings
    {
        float semitones, distortion, bitcrush, degrade, lowPass, highPass, compressor, limiter;
    };

    constexpr Settings defaults { 0.0f, 0.0f, 0.0f, 0.0f, 20000.0f, 20.0f, 0.0f, 0.0f };
    constexpr Settings everyStage { 5.0f, 40.0f, 30.0f, 60.0f, 8000.0f, 120.0f, -20.0f, -6.0f };

    double pitchScaleFor (float semitones)
    {
        return std::pow (2.0, (double) semitones / 12.0);
    }

    juce::AudioBuffer<float> makeSource()
    {
        juce::AudioBuffer<float> source (numChannels, sourceBlocks * blockSize);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
                source.setSample (ch, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * (220.0 + 110.0 * ch) * i / sampleRate)
                                                  + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 1900.0 * i / sampleRate)));

        return source;
    }

    class ShifterAlone
    {
    public:
        explicit ShifterAlone (double pitchScale)
            : stretcher ((size_t) sampleRate,
                         (size_t) numChannels,
                         RubberBand::RubberBandStretcher::OptionProcessRealTime
                             | RubberBand::RubberBandStretcher::OptionPitchHighConsistency
                             | RubberBand::RubberBandStretcher::OptionEngineFiner,
                         1.0,
                         pitchScale),
              output (numChannels, blockSize)
        {
            stretcher.setMaxProcessSize ((size_t) blockSize);
        }

        void process (juce::AudioBuffer<float>& block)
        {
            stretcher.process (block.getArrayOfReadPointers(), (size_t) block.getNumSamples(), false);

            if (stretcher.available() >= block.getNumSamples())
            {
                stretcher.retrieve (output.getArrayOfWritePointers(), (size_t) block.getNumSamples());

                for (int ch = 0; ch < numChannels; ++ch)
                    block.copyFrom (ch, 0, output, ch, 0, block.getNumSamples());
            }
        }

    private:
        RubberBand::RubberBandStretcher stretcher;
        juce::AudioBuffer<float> output;
    };

    void apply (EffectsRack& rack, const Settings& settings)
    {
        rack.setPitchSemitones (settings.semitones);
        rack.setDistortion (settings.distortion);
        rack.setBitcrush (settings.bitcrush);
        rack.setDegrade (settings.degrade);
        rack.setLowPassFrequency (settings.lowPass);
        rack.setHighPassFrequency (settings.highPass);
        rack.setCompressorThreshold (settings.compressor);
        rack.setLimiterThreshold (settings.limiter);
    }

    void effectsRackProcess (benchmark::State& state, const Settings& settings)
    {
        using Clock = std::chrono::steady_clock;

        const auto source = makeSource();

        EffectsRack rack;
        rack.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
        apply (rack, settings);

        ShifterAlone shifter (pitchScaleFor (settings.semitones));

        juce::AudioBuffer<float> rackBlock (numChannels, blockSize), shifterBlock (numChannels, blockSize);
        int sourceBlock = 0;

        const auto fill = [&] (juce::AudioBuffer<float>& block)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                block.copyFrom (ch, 0, source, ch, sourceBlock * blockSize, blockSize);
        };

        const auto timed = [] (auto&& work)
        {
            const auto start = Clock::now();
            work();
            return std::chrono::duration<double> (Clock::now() - start).count();
        };

        // Past the silent start, so that both run at their steady cost.
        for (int i = 0; i < 16; ++i, sourceBlock = (sourceBlock + 1) % sourceBlocks)
        {
            fill (rackBlock);
            rack.process (rackBlock);
            fill (shifterBlock);
            shifter.process (shifterBlock);
        }

        double rackSeconds = 0.0, shifterSeconds = 0.0;
        bool rackFirst = true;

        for (auto _ : state)
        {
            fill (rackBlock);
            fill (shifterBlock);

            // Alternated, so that neither side always finds the other's data in cache.
            double rackTime = 0.0, shifterTime = 0.0;

            if (rackFirst)
            {
                rackTime = timed ([&] { rack.process (rackBlock); });
                shifterTime = timed ([&] { shifter.process (shifterBlock); });
            }
            else
            {
                shifterTime = timed ([&] { shifter.process (shifterBlock); });
                rackTime = timed ([&] { rack.process (rackBlock); });
            }

            benchmark::DoNotOptimize (rackBlock.getReadPointer (0));
            benchmark::DoNotOptimize (shifterBlock.getReadPointer (0));

            state.SetIterationTime (rackTime);
            rackSeconds += rackTime;
            shifterSeconds += shifterTime;
            rackFirst = ! rackFirst;
            sourceBlock = (sourceBlock + 1) % sourceBlocks;
        }

        const auto blocks = (double) state.iterations();
        state.counters["vsShifter"] = rackSeconds / shifterSeconds;
        state.counters["shifterUs"] = 1.0e6 * shifterSeconds / blocks;
        state.counters["xRealTime"] = blocks * blockSize / sampleRate / rackSeconds;
    }
}

BENCHMARK_CAPTURE (effectsRackProcess, defaults, defaults)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (effectsRackProcess, everyStage, everyStage)->UseManualTime()->Unit (benchmark::kMicrosecond);
