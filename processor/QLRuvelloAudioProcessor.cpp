#include "processor/QLRuvelloAudioProcessor.h"

#include "editor/QLRuvelloAudioProcessorEditor.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterXmlGuard.h"

#include <cmath>

namespace
{
    // The parameters whose changes reach the audio objects, in registration order.
    const juce::String* const listenedParameterIds[] = {
        &ParameterIds::on, &ParameterIds::speedBPM, &ParameterIds::refreshBPM, &ParameterIds::speedSyncOn,
        &ParameterIds::refreshSyncOn, &ParameterIds::speedFree, &ParameterIds::refreshFree, &ParameterIds::depth,
        &ParameterIds::shape, &ParameterIds::mode, &ParameterIds::offset, &ParameterIds::input, &ParameterIds::mix,
        &ParameterIds::output, &ParameterIds::pitchAmt, &ParameterIds::distortGain, &ParameterIds::bitcrushBits,
        &ParameterIds::degradePercent, &ParameterIds::loPassFreq, &ParameterIds::hiPassFreq, &ParameterIds::compThresh,
        &ParameterIds::limitThresh
    };

    const juce::Identifier stateType { "PARAMETERS" };
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    // A restored value the framework would pass through as NaN is dropped (the
    // parameter then takes its default, as for a missing value); infinities are
    // limited to the range like any other value out of range.
    void removeNonFiniteValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto child : state)
        {
            if (! child.hasType (paramType) || ! child.hasProperty (valueProperty))
                continue;

            const auto value = static_cast<double> (child.getProperty (valueProperty));

            if (std::isfinite (value))
                continue;

            auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());

            if (std::isnan (value) || parameter == nullptr)
                child.removeProperty (valueProperty, nullptr);
            else
                child.setProperty (valueProperty, value > 0 ? parameter->getNormalisableRange().end
                                                            : parameter->getNormalisableRange().start, nullptr);
        }
    }
}

QLRuvelloAudioProcessor::QLRuvelloAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, stateType, createParameterLayout())
{
    bindParameterValues();

    for (auto* id : listenedParameterIds)
        valueTreeState.addParameterListener (*id, this);

    loadArtwork();
}

QLRuvelloAudioProcessor::~QLRuvelloAudioProcessor()
{
    for (auto* id : listenedParameterIds)
        valueTreeState.removeParameterListener (*id, this);

    releaseArtwork();
}

const juce::String QLRuvelloAudioProcessor::getName() const { return "Ruvello"; }

void QLRuvelloAudioProcessor::releaseResources() {}

double QLRuvelloAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QLRuvelloAudioProcessor::acceptsMidi() const { return false; }
bool QLRuvelloAudioProcessor::producesMidi() const { return false; }
bool QLRuvelloAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* QLRuvelloAudioProcessor::createEditor()
{
    return new QLRuvelloAudioProcessorEditor (*this, valueTreeState);
}

bool QLRuvelloAudioProcessor::hasEditor() const { return true; }

int QLRuvelloAudioProcessor::getNumPrograms() { return 1; }
int QLRuvelloAudioProcessor::getCurrentProgram() { return 0; }
void QLRuvelloAudioProcessor::setCurrentProgram (int) {}
const juce::String QLRuvelloAudioProcessor::getProgramName (int) { return {}; }
void QLRuvelloAudioProcessor::changeProgramName (int, const juce::String&) {}

void QLRuvelloAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);
    const auto state = valueTreeState.copyState();

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void QLRuvelloAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0
        || ! ParameterXmlGuard::isSafeToParse (static_cast<const char*> (data), static_cast<size_t> (sizeInBytes)))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    const juce::ScopedLock lock (stateLock);

    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    removeNonFiniteValues (state, valueTreeState);
    valueTreeState.replaceState (state);
}

bool QLRuvelloAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QLRuvelloAudioProcessor();
}
