#include "dsp/EffectsRack.h"

#include "ShifterBaseline.h"

// The rack's cost per block against the cost of its pitch shifter alone: the
// same RubberBand stretcher, options and pitch, fed and drained the same way,
// timed in the same loop on the same audio. "vsShifter" near 1 means the
// seven stages around the shifter add little.
namespace
{
    using namespace ShifterBaseline;

    struct Settings
    {
        float semitones, distortion, bitcrush, degrade, lowPass, highPass, compressor, limiter;
    };

    constexpr Settings defaults { 0.0f, 0.0f, 0.0f, 0.0f, 20000.0f, 20.0f, 0.0f, 0.0f };
    constexpr Settings everyStage { 5.0f, 40.0f, 30.0f, 60.0f, 8000.0f, 120.0f, -20.0f, -6.0f };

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
        EffectsRack rack;
        rack.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
        apply (rack, settings);

        Shifter shifter (settings.semitones);
        report (state, runPaired (state, shifter, [&] (juce::AudioBuffer<float>& block) { rack.process (block); }));
    }
}

BENCHMARK_CAPTURE (effectsRackProcess, defaults, defaults)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (effectsRackProcess, everyStage, everyStage)->UseManualTime()->Unit (benchmark::kMicrosecond);
