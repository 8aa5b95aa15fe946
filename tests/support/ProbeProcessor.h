/*
 * The probe's public members are its log: tests set the latency, let a host drive the processor,
 * then read what was recorded. The counters are atomic and can be read while another thread
 * processes, whereas the preparations vector is not.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>
#include <vector>

// A small processor for host-layer tests: it delays its input by a latency it
// reports, counts its blocks and records how and where it was prepared.
class ProbeProcessor : public juce::AudioProcessor
{
public:
    // One entry is added per prepareToPlay call, in call order.
    struct Preparation
    {
        double sampleRate;
        int blockSize;
        std::thread::id thread;
        bool insideCallbackLock;
    };

    // The latency is only stored here; prepareToPlay is what reports it to the host.
    explicit ProbeProcessor (int latency);

    // The latency the next preparation reports.
    std::atomic<int> latencyToReport;

    std::vector<Preparation> preparations;
    std::atomic<int> processCalls { 0 };
    // Such blocks are included in processCalls too, and pass through undelayed.
    std::atomic<int> blocksLongerThanPrepared { 0 };

    const juce::String getName() const override { return "Probe"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}

    using juce::AudioProcessor::processBlock;
    // The using declaration above keeps the base class's other overload visible, which this
    // override would hide.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::AudioBuffer<float> delayLine;
    // The slot read and written next, shared by all channels.
    int delayPosition = 0;
    // Zero until the first preparation, so a non-empty block arriving earlier counts as too long.
    int preparedBlockSize = 0;
};
