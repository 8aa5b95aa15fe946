/*
 * Carries parameter values to the audio objects in two stages. The listener callback only raises
 * an atomic flag; applyParameters later reads the raw values through pointers that
 * bindParameterValues looked up once, so no lookup by name is needed then. The ID table and the
 * reads in applyParameters form one contract: row n must be the value that the nth read expects.
 */
#include "processor/QLRuvelloAudioProcessor.h"

#include "processor/ParameterIds.h"

namespace
{
    // The hand-over's rows, in pass order.
    const juce::String* const handOverIds[] = {
        &ParameterIds::speedBPM, &ParameterIds::refreshBPM, &ParameterIds::speedSyncOn, &ParameterIds::refreshSyncOn,
        &ParameterIds::speedFree, &ParameterIds::refreshFree, &ParameterIds::depth, &ParameterIds::shape,
        &ParameterIds::mode, &ParameterIds::offset, &ParameterIds::input, &ParameterIds::mix, &ParameterIds::output,
        &ParameterIds::pitchAmt, &ParameterIds::distortGain, &ParameterIds::bitcrushBits, &ParameterIds::degradePercent,
        &ParameterIds::loPassFreq, &ParameterIds::hiPassFreq, &ParameterIds::compThresh, &ParameterIds::limitThresh
    };

    // A toggle's raw value is 0 or 1; "sync on" means not free-running.
    bool isOff (float toggleValue) { return 1.0f - toggleValue != 0.0f; }
}

void QLRuvelloAudioProcessor::bindParameterValues()
{
    static_assert (std::size (handOverIds) == std::tuple_size<decltype (handOverValues)>::value);

    // Kept apart from the rows because applyParameters does not pass it on.
    onValue = valueTreeState.getRawParameterValue (ParameterIds::on);

    for (size_t i = 0; i < handOverValues.size(); ++i)
        handOverValues[i] = valueTreeState.getRawParameterValue (*handOverIds[i]);
}

void QLRuvelloAudioProcessor::parameterChanged (const juce::String&, float)
{
    updateParameters();
}

void QLRuvelloAudioProcessor::updateParameters()
{
    // Several changes before a hand-over collapse into one: the flag keeps no count, and
    // applyParameters rereads every row.
    parameterUpdatePending.store (true, std::memory_order_release);
}

bool QLRuvelloAudioProcessor::isParameterHandOverPending() const noexcept
{
    return parameterUpdatePending.load (std::memory_order_acquire);
}

void QLRuvelloAudioProcessor::applyParameters()
{
    size_t row = 0;
    auto next = [this, &row] { return handOverValues[row++]->load (std::memory_order_relaxed); };

    auto& engine = turntableEngine;
    engine.speedNoteIndex = static_cast<int> (next());
    engine.refreshNoteIndex = static_cast<int> (next());
    // The sense flips here: a sync toggle at 1 gives false, at 0 true.
    engine.speedFreeRunning = isOff (next());
    engine.refreshFreeRunning = isOff (next());
    engine.speedFreeMs = next();
    engine.refreshFreeMs = next();
    engine.curveDepth = next();
    engine.curveShape = next();
    engine.turntableMode = static_cast<int> (next());
    engine.scratchOffset = next();
    engine.inputGainDb = next();
    engine.mixPercent = next();
    engine.outputGainDb = next();

    effectsRack.setPitchSemitones (next());
    effectsRack.setDistortion (next());
    effectsRack.setBitcrush (next());
    effectsRack.setDegrade (next());
    effectsRack.setLowPassFrequency (next());
    effectsRack.setHighPassFrequency (next());
    effectsRack.setCompressorThreshold (next());
    effectsRack.setLimiterThreshold (next());

    // Catches a read added or removed without its row in debug builds, but not two reads in
    // swapped order.
    jassert (row == handOverValues.size());
}
