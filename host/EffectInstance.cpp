/*
 * Drives one processor through a host's life cycle. Construction connects the play head and
 * listener and publishes the parameters; a successful initialise must come before process does any
 * work. Preparation happens in initialise and again in process when a longer block arrives.
 * Latency, block size and the bypass can be read while audio runs, whereas the bus layout changes
 * only in initialise.
 */
#include "host/EffectInstance.h"

#include <limits>

const juce::String EffectInstance::bypassParameterId { "MasterBypassID" };
const juce::String EffectInstance::bypassParameterName { "Master Bypass" };

EffectInstance::EffectInstance (const ProcessorFactory& factory)
    : bypassParameter (bypassParameterId, bypassParameterName, false),
      processor (factory())
{
    jassert (processor != nullptr);
    processor->setPlayHead (&playHead);
    processor->addListener (this);
    publishParameters();
}

EffectInstance::~EffectInstance()
{
    // The listener goes first, so nothing the processor announces while releasing reaches an
    // object that is being destroyed. The play head is disconnected before the processor is
    // deleted.
    processor->removeListener (this);

    if (initialised)
        processor->releaseResources();

    processor->setPlayHead (nullptr);
    processor.reset();
}

bool EffectInstance::initialise (double newSampleRate, const juce::AudioChannelSet& channels)
{
    return initialise (newSampleRate, channels, channels);
}

bool EffectInstance::initialise (double newSampleRate, const juce::AudioChannelSet& input,
                                 const juce::AudioChannelSet& output)
{
    // A repeated call releases the old preparation before the layout changes. The flag is cleared
    // first and set again only at the end, so a refused rate or layout leaves process turning
    // blocks away.
    if (initialised)
    {
        initialised = false;
        processor->releaseResources();
    }

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);

    if (newSampleRate <= 0.0 || ! processor->setBusesLayout (layout))
        return false;

    sampleRate = newSampleRate;
    // Input and output share one buffer, so it needs the larger count: mono in and stereo out
    // takes two-channel blocks.
    numChannels = juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    playHead.setSampleRate (sampleRate);
    midi.ensureSize (2048);

    prepare (initialBlockSize);

    // The host asks for the latency itself after initialising, whether or not
    // the processor announced it while preparing.
    hostLatency.store (processor->getLatencySamples());
    initialised = true;
    return true;
}

void EffectInstance::prepare (int blockSize)
{
    // The rate and block size are set first so that the processor's own getters already return the
    // new figures inside prepareToPlay.
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    // Storing the size makes it the new threshold: after a block of 2048, one of 1500 runs without
    // another preparation.
    preparedBlockSize.store (blockSize);
}

void EffectInstance::process (juce::AudioBuffer<float>& block)
{
    if (! initialised || block.getNumChannels() != numChannels)
    {
        jassertfalse; // a host never hands over a block in a format it did not set up
        return;
    }

    const auto numSamples = block.getNumSamples();

    {
        const juce::ScopedLock lock (processor->getCallbackLock());

        // Preparing again here, on the audio thread inside the lock, is what
        // the plug-in's own host does before a block longer than any before.
        if (numSamples > preparedBlockSize.load() && preparesForLongerBlocks.load())
            prepare (numSamples);

        // The bypass is tested after the preparation, so a long block prepares the processor even
        // while bypassed.
        if (! bypassParameter.get())
        {
            // Emptied for each block, as the processor may have left events in the buffer last
            // time.
            midi.clear();
            processor->processBlock (block, midi);
        }
    }

    // The position moves on while bypassed too, so the processor finds the transport in the right
    // place when it resumes.
    playHead.advance (numSamples);
}

// A parameter without an ID of its own is published under its index, so the fourth one would be
// "3". The bypass comes last, after all of the processor's own.
void EffectInstance::publishParameters()
{
    const auto& own = processor->getParameters();

    for (int index = 0; index < own.size(); ++index)
    {
        auto* parameter = own.getUnchecked (index);
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        parameters.push_back ({ withId != nullptr ? withId->getParameterID() : juce::String (index), parameter });
    }

    parameters.push_back ({ bypassParameterId, &bypassParameter });
}

// The first match wins, so a processor parameter with the same ID as the host's bypass would be
// found before it.
juce::AudioProcessorParameter* EffectInstance::findParameter (const juce::String& id) const
{
    for (const auto& published : parameters)
        if (published.id == id)
            return published.parameter;

    return nullptr;
}

bool EffectInstance::setParameter (const juce::String& id, float normalisedValue)
{
    auto* parameter = findParameter (id);

    if (parameter == nullptr)
        return false;

    // Out-of-range automation is clamped, so 1.4 is sent as 1.
    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
    return true;
}

bool EffectInstance::setPlainValue (const juce::String& id, float plainValue)
{
    // The cast gives null both for an unknown ID and for a parameter without a range, so either
    // returns false.
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (findParameter (id));

    if (ranged == nullptr)
        return false;

    ranged->setValueNotifyingHost (ranged->convertTo0to1 (plainValue));
    return true;
}

void EffectInstance::setBypassed (bool shouldBeBypassed)
{
    bypassParameter.setValueNotifyingHost (shouldBeBypassed ? 1.0f : 0.0f);
}

bool EffectInstance::isBypassed() const
{
    return bypassParameter.get();
}

void EffectInstance::setNonRealtime (bool isNonRealtime)
{
    processor->setNonRealtime (isNonRealtime);
}

juce::MemoryBlock EffectInstance::saveState()
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state;
}

void EffectInstance::restoreState (const juce::MemoryBlock& state)
{
    restoreState (state.getData(), state.getSize());
}

void EffectInstance::restoreState (const void* data, size_t sizeInBytes)
{
    // The processor takes the size as an int, so a larger one is capped instead of wrapping to a
    // negative number.
    processor->setStateInformation (data, static_cast<int> (juce::jmin (sizeInBytes, static_cast<size_t> (std::numeric_limits<int>::max()))));

    // The host's own bypass is no part of the plug-in's state and keeps its value.
    republished.clear();

    // Values are read back after the restore, so they show what the processor actually took on.
    // The list is rebuilt each time and holds normalised values.
    for (const auto& published : parameters)
        if (published.parameter != &bypassParameter)
            republished.push_back ({ published.id, published.parameter->getValue() });
}

void EffectInstance::setPlayHeadConnected (bool shouldBeConnected)
{
    processor->setPlayHead (shouldBeConnected ? &playHead : nullptr);
}

void EffectInstance::audioProcessorChanged (juce::AudioProcessor* changed, const ChangeDetails& details)
{
    // May arrive on the audio thread, from a preparation for a longer block.
    if (details.latencyChanged)
    {
        // Only announced changes raise the count; the latency that initialise reads for itself
        // does not.
        hostLatency.store (changed->getLatencySamples());
        latencyReports.fetch_add (1);
    }
}
