#pragma once

#include "dsp/EffectsRack.h"
#include "dsp/TurntableEngine.h"
#include "editor/FilmstripGraphics.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The plug-in's processor: parameters, state, and the audio path.
class QLRuvelloAudioProcessor : public juce::AudioProcessor,
                                public juce::AudioProcessorValueTreeState::Listener
{
public:
    QLRuvelloAudioProcessor();
    ~QLRuvelloAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Marks a parameter hand-over as pending; safe on any thread, one atomic store.
    void updateParameters();
    bool isParameterHandOverPending() const noexcept;

    // Held around saving and restoring the state, and by whoever else writes the
    // state's root from another thread; never taken on the audio thread.
    const juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    // Number text shared by the percent and decibel value texts: "0" near zero,
    // otherwise two decimals, then the suffix.
    juce::String formatParameterValue (float value, const juce::String& suffix) const;

    juce::AudioProcessorValueTreeState valueTreeState;

    // The artwork folder: "Resources" above the module's folder, else "Resources"
    // inside it, else the module's folder itself.
    static juce::File getResourcesFolder();
    // The same rule for any module file; getResourcesFolder gives it the module itself.
    static juce::File getResourcesFolderFor (const juce::File& moduleFile);

    // Filled by the constructor and only read afterwards; editors share the handles,
    // and all processors of the process share the decoded pixels.
    juce::Image baseImage;
    FilmstripGraphics filmstrips;

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Brings the current values of the listened parameters except "on" into the
    // engine and the rack; only at the start of a block or in prepareToPlay.
    void applyParameters();
    void bindParameterValues();
    void loadArtwork();
    void releaseArtwork();

    void processAndMix (juce::AudioBuffer<float>& block, float bpm, bool isPlaying);
    void compensateLatency (juce::AudioBuffer<float>& block);
    bool isOn() const;

    TurntableEngine turntableEngine;

    int compensationDelay = 0;
    juce::AudioBuffer<float> dryDelayLine;
    juce::AudioBuffer<float> dryBlendDelayLine;
    juce::AudioBuffer<float> engineGainDelayLine;
    int delayWritePosition = 0;
    juce::AudioBuffer<float> bypassBuffer;
    juce::AudioBuffer<float> bypassDelayLine;
    juce::AudioBuffer<float> crossfadeGains;
    int bypassRampLength = 0;
    int bypassRampPosition = 0;
    juce::AudioBuffer<float> onStateDelayLine;
    int onStateDelayPosition = 0;

    EffectsRack effectsRack;

    juce::AudioBuffer<float> processedBuffer;
    juce::AudioBuffer<float> dryBlendEnvelope;
    juce::AudioBuffer<float> engineGainEnvelope;

    std::atomic<bool> parameterUpdatePending { false };

    juce::CriticalSection stateLock;

    // Block size of the latest prepareToPlay; longer host blocks are cut to it.
    int preparedBlockSize = 0;

    // The parameters' raw values, looked up once: "on" and the hand-over's 21 rows.
    std::atomic<float>* onValue = nullptr;
    std::array<std::atomic<float>*, 21> handOverValues {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLRuvelloAudioProcessor)
};
