#pragma once

#include "host/HostPlayHead.h"
#include "host/ProcessorFactory.h"

#include <atomic>
#include <memory>
#include <vector>

// One instance of the effect as a plug-in host drives it: made from a factory,
// initialised with the host's rate and channel format, fed blocks under the
// processor's callback lock, bypassed by the host's own bypass parameter,
// automated from any thread, saved and restored.
//
// Threads: construction, initialise, setPlayHeadConnected and destruction
// belong to the host's main thread while no block runs; process belongs to one
// audio thread; saveState and restoreState to any other thread, also while
// blocks run (the host takes no lock for them, as the plug-in's own host does
// not); setParameter, setPlainValue, setBypassed and the play head's setters
// may be called from any thread at any time.
class EffectInstance : private juce::AudioProcessorListener
{
public:
    static constexpr int initialBlockSize = 1024;
    static const juce::String bypassParameterId;   // "MasterBypassID"
    static const juce::String bypassParameterName; // "Master Bypass"

    // A parameter as the host publishes it.
    struct HostParameter
    {
        juce::String id;
        juce::AudioProcessorParameter* parameter;
    };

    // A value the host was given for a parameter, normalised.
    struct PublishedValue
    {
        juce::String id;
        float value;
    };

    explicit EffectInstance (const ProcessorFactory& factory = pluginProcessorFactory());
    ~EffectInstance() override;

    // Sets the bus layout, prepares the processor at the rate with 1024-sample
    // blocks and takes its latency. False, and the instance unprepared, when the
    // processor refuses the layout.
    bool initialise (double sampleRate, const juce::AudioChannelSet& input, const juce::AudioChannelSet& output);
    bool initialise (double sampleRate, const juce::AudioChannelSet& channels);
    bool isInitialised() const noexcept { return initialised; }

    // Processes one block in place. A block longer than any before prepares the
    // processor again first; while bypassed the block is left as it came.
    void process (juce::AudioBuffer<float>& block);

    // The parameters in host order: the processor's own, then the host's bypass.
    // Known from construction, so that settings can be made before the first
    // preparation, as an offline render needs.
    const std::vector<HostParameter>& getParameters() const noexcept { return parameters; }
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const;

    // Sets a parameter as host automation does; false for an unknown ID.
    bool setParameter (const juce::String& id, float normalisedValue);
    // The same with a value in the parameter's own units, put through its range.
    bool setPlainValue (const juce::String& id, float plainValue);

    void setBypassed (bool shouldBeBypassed);
    bool isBypassed() const;

    // Other hosts hand over longer blocks without preparing first; turning this
    // off makes the instance one of them, so the processor's own guard shows.
    void setPreparesForLongerBlocks (bool shouldPrepare) noexcept { preparesForLongerBlocks.store (shouldPrepare); }

    // Offline rendering, as a host's AudioSuite-style processing tells it.
    void setNonRealtime (bool isNonRealtime);

    juce::MemoryBlock saveState();
    // Restores and then gives the host every parameter's value again.
    void restoreState (const void* data, size_t sizeInBytes);
    void restoreState (const juce::MemoryBlock& state);
    // What the latest restore republished, in host order.
    const std::vector<PublishedValue>& getRepublishedValues() const noexcept { return republished; }

    // The latency the host works with, and how often the processor has told it
    // of a new one.
    int getLatencySamples() const noexcept { return hostLatency.load(); }
    int getLatencyReportCount() const noexcept { return latencyReports.load(); }
    // How late process hands the audio back: the latency, or nothing while the
    // host's bypass passes blocks through untouched.
    int getPathDelaySamples() const noexcept { return bypassParameter.get() ? 0 : hostLatency.load(); }

    double getSampleRate() const noexcept { return sampleRate; }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize.load(); }
    int getNumChannels() const noexcept { return numChannels; }

    HostPlayHead& getPlayHead() noexcept { return playHead; }
    // With no play head the processor gets none at all; not while blocks run.
    void setPlayHeadConnected (bool shouldBeConnected);

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }

private:
    void prepare (int blockSize);
    void publishParameters();

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;

    HostPlayHead playHead;
    juce::AudioParameterBool bypassParameter;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::vector<HostParameter> parameters;
    std::vector<PublishedValue> republished;
    juce::MidiBuffer midi;

    double sampleRate = 0.0;
    int numChannels = 0;
    bool initialised = false;
    std::atomic<bool> preparesForLongerBlocks { true };
    std::atomic<int> preparedBlockSize { 0 };
    std::atomic<int> hostLatency { 0 };
    std::atomic<int> latencyReports { 0 };

    JUCE_DECLARE_NON_COPYABLE (EffectInstance)
};
