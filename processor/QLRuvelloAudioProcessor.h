#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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

    // Number text shared by the percent and decibel value texts: "0" near zero,
    // otherwise two decimals, then the suffix.
    juce::String formatParameterValue (float value, const juce::String& suffix) const;

    juce::AudioProcessorValueTreeState valueTreeState;

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    std::atomic<bool> parameterUpdatePending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLRuvelloAudioProcessor)
};
