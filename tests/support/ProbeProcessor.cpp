/*
 * Preparation logs its circumstances and sizes a ring buffer; processing then swaps samples
 * through that ring, which delays them by the reported latency. prepareToPlay has to come first,
 * as it sets the block size limit and the ring's length.
 */
#include "support/ProbeProcessor.h"

ProbeProcessor::ProbeProcessor (int latency)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      latencyToReport (latency)
{
}

void ProbeProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // The callback lock is re-entrant, so only another thread can tell whether
    // the caller holds it.
    bool lockHeld = false;
    // The join makes lockHeld safe to read afterwards. If the try succeeds, the lock has to be
    // released again by the same thread.
    std::thread ([this, &lockHeld] {
        lockHeld = ! getCallbackLock().tryEnter();

        if (! lockHeld)
            getCallbackLock().exit();
    }).join();

    preparations.push_back ({ sampleRate, samplesPerBlock, std::this_thread::get_id(), lockHeld });

    const auto latency = latencyToReport.load();
    // Keeps one sample even at zero latency, so the ring is never empty.
    delayLine.setSize (getTotalNumOutputChannels(), juce::jmax (1, latency));
    delayLine.clear();
    delayPosition = 0;
    preparedBlockSize = samplesPerBlock;
    setLatencySamples (latency);
}

void ProbeProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    ++processCalls;

    if (buffer.getNumSamples() > preparedBlockSize)
    {
        ++blocksLongerThanPrepared;
        return;
    }

    // Reads the latency set at preparation, not latencyToReport, which may have changed since and
    // would no longer match the ring's size.
    const auto latency = getLatencySamples();

    if (latency == 0)
        return;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const auto incoming = buffer.getSample (channel, i);
            // The old sample leaves before the new one takes its slot. With a latency of 3, the
            // sample stored in slot 0 comes out three samples later.
            buffer.setSample (channel, i, delayLine.getSample (channel, delayPosition));
            delayLine.setSample (channel, delayPosition, incoming);
        }

        delayPosition = (delayPosition + 1) % latency;
    }
}

bool ProbeProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();
    return (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo())
        && layouts.getMainInputChannelSet() == output;
}
