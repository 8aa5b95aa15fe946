#include "host/EffectInstance.h"

#include "ShifterBaseline.h"

#include <utility>
#include <vector>

// The whole processBlock, transport playing, against RubberBand's stretcher
// alone on the same audio: the shifter is the floor, and "vsShifter" tells
// what everything else costs on top. "instancesPerCore" is how many stereo
// instances one core keeps up with in real time.
namespace
{
    using namespace ShifterBaseline;
    using Settings = std::vector<std::pair<const char*, float>>;

    const Settings defaults {};

    // Every stage on, as a busy factory preset has it.
    const Settings presetLike {
        { "speedBPM", 13 }, { "refreshBPM", 16 }, { "mode", 0 }, { "depth", 40 }, { "shape", 60 }, { "offset", -10 },
        { "mix", 80 }, { "pitchAmt", 5 }, { "distortGain", 40 }, { "bitcrushBits", 30 }, { "degradePercent", 40 },
        { "loPassFreq", 7000 }, { "hiPassFreq", 150 }, { "compThresh", -24 }, { "limitThresh", -6 },
    };

    void processBlock (benchmark::State& state, const Settings& settings, float semitones)
    {
        EffectInstance instance;

        for (const auto& [id, value] : settings)
            instance.setPlainValue (id, value);

        instance.initialise (sampleRate, juce::AudioChannelSet::stereo());
        instance.getPlayHead().setPlaying (true);

        Shifter shifter (semitones);
        const auto seconds = runPaired (state, shifter, [&] (juce::AudioBuffer<float>& block) { instance.process (block); });
        report (state, seconds);
        state.counters["instancesPerCore"] = state.counters["xRealTime"];
    }
}

BENCHMARK_CAPTURE (processBlock, defaults, defaults, 0.0f)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlock, presetLike, presetLike, 5.0f)->UseManualTime()->Unit (benchmark::kMicrosecond);
