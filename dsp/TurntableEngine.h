#pragma once

#include "dsp/TurntableMode.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

// Records the incoming signal from the start of each speed cycle and plays it back from
// that start at a speed that falls, rises, or falls and rises again over the cycle. A
// refresh cycle restarts the speed cycle at a fixed period; after the speed cycle ends
// the engine is silent and lets the input through its dry envelope.
//
// The parameter fields are written between blocks by the owner and are not checked here.
// A plain class, held by value; prepare and process must never run at the same time.
class TurntableEngine
{
public:
    TurntableEngine();

    // Takes the sample rate and channel count, sizes the capture (allocating only when
    // its size changes), resets the ramp and the cycles and returns the parameter fields
    // to their defaults; the stored tempo and the started state are kept.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // With isPlaying, replaces every sample of block with the engine's output and writes
    // one value per sample into channel 0 of both envelopes; otherwise touches none of
    // them and makes the next playing block restart. A bpm that is not finite and
    // positive keeps the stored tempo. Allocates nothing.
    void process (juce::AudioBuffer<float>& block,
                  juce::AudioBuffer<float>& dryBlendEnvelope,
                  juce::AudioBuffer<float>& engineGainEnvelope,
                  float bpm,
                  bool isPlaying);

    // Read-only views of the cycle state.
    int getSpeedCycleLength() const noexcept     { return speedCycleLength; }
    int getRefreshCycleLength() const noexcept   { return refreshCycleLength; }
    int getRampLength() const noexcept           { return rampLength; }
    int getCaptureLength() const noexcept        { return captureBuffer.getNumSamples(); }
    float getStoredBpm() const noexcept          { return bpm; }
    bool isStarted() const noexcept              { return started; }

    // The owner writes the public fields between blocks. The access sections interleave
    // so that all fields keep one order.
private:
    float sampleRate = 44100.0f;
    int numChannels = 0;
    float bpm = 120.0f;

public:
    int speedNoteIndex = 13;       // "1/4"
    int refreshNoteIndex = 18;     // "1 BAR"
    bool speedFreeRunning = false;
    bool refreshFreeRunning = false;
    float speedFreeMs = 500.0f;
    float refreshFreeMs = 2000.0f;
    float curveShape = 50.0f;
    float curveDepth = 50.0f;
    int turntableMode = scratch;
    float scratchOffset = 0.0f;
    float inputGainDb = 0.0f;      // read by the owner, not by the engine
    float mixPercent = 100.0f;     // read by the owner, not by the engine
    float outputGainDb = 0.0f;     // read by the owner, not by the engine

private:
    int speedCycleLength = 0;
    juce::AudioBuffer<float> captureBuffer;
    int writePosition = 0;
    int refreshCycleLength = 0;
    int refreshCounter = 0;
    bool started = false;

public:
    bool active = false;           // "on", set by the owner before each block

private:
    bool wasActive = false;
    float rampGain = 0.0f;
    int rampLength = 0;
    std::array<float, 20> noteBeats {};

    void restoreDefaultParameters();
    void restart();
    void resetCapture();
    void updateRefreshCycle();
    int cycleLengthInSamples (bool freeRunning, float freeMs, int noteIndex, int maximumLength) const;
    float readCaptured (int channel, int position) const;
    float travelCurve (float x, bool slowingDown) const;
};
