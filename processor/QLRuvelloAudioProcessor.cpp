#include "processor/QLRuvelloAudioProcessor.h"

#include "editor/QLRuvelloAudioProcessorEditor.h"
#include "processor/ParameterIds.h"
#include "processor/NumberText.h"
#include "processor/UntrustedXmlParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>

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
    const juce::Identifier presetIndexProperty { "presetIndex" };
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    // The XML text of a state block: the bytes its length word counts, as far as
    // the block reaches and up to a zero byte; empty when the block is not one.
    std::string_view stateTextOf (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8 || std::memcmp (data, "VC2!", 4) != 0)
            return {};

        const auto* bytes = static_cast<const char*> (data);
        const auto length = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + 4));

        if (length <= 0)
            return {};

        const std::string_view counted (bytes + 8, (size_t) std::min (length, sizeInBytes - 8));
        return counted.substr (0, counted.find ('\0'));
    }

    // What a restored value text gives its parameter: the legal value nearest to
    // the number, an infinity counting as the nearer end of the range; a missing
    // value or a NaN gives the default, as the framework does for a missing one.
    float restoredValue (const juce::RangedAudioParameter& parameter, const juce::XmlElement* param)
    {
        const auto defaultValue = parameter.convertFrom0to1 (parameter.getDefaultValue());

        if (param == nullptr || ! param->hasAttribute (valueProperty.toString()))
            return defaultValue;

        auto value = static_cast<float> (NumberText::readLeadingNumber (param->getStringAttribute (valueProperty.toString())));

        if (std::isnan (value))
            return defaultValue;

        if (std::isinf (value))
            value = value > 0 ? parameter.getNormalisableRange().end : parameter.getNormalisableRange().start;

        return parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
    }

    // The state a restore puts in place: only what the processor itself saves, a
    // "PARAM" child with "id" and a legal "value" for every parameter, in the
    // current state's order, and "presetIndex" when the text gives an int. The
    // last "PARAM" child named after a parameter decides its value.
    juce::ValueTree createRestoredState (const juce::XmlElement& xml, juce::AudioProcessorValueTreeState& parameters)
    {
        juce::ValueTree restored (stateType);

        if (xml.hasAttribute (presetIndexProperty.toString()))
        {
            const auto index = NumberText::readLeadingNumber (xml.getStringAttribute (presetIndexProperty.toString()));

            if (index > (double) std::numeric_limits<int>::min() - 1.0 && index < (double) std::numeric_limits<int>::max() + 1.0)
                restored.setProperty (presetIndexProperty, static_cast<int> (index), nullptr);
        }

        std::map<juce::String, const juce::XmlElement*> paramsById;

        for (const auto* child : xml.getChildIterator())
        {
            if (child->getTagName() != paramType.toString())
                continue;

            const auto id = child->getStringAttribute (idProperty.toString());

            if (parameters.getParameter (id) != nullptr)
                paramsById[id] = child;
        }

        // A copy, since the parameter state may be writing its tree on another thread.
        for (const auto& current : parameters.copyState())
        {
            const auto id = current.getProperty (idProperty).toString();
            const auto* parameter = parameters.getParameter (id);

            if (! current.hasType (paramType) || parameter == nullptr)
                continue;

            const auto found = paramsById.find (id);
            juce::ValueTree param (paramType);
            param.setProperty (idProperty, id, nullptr);
            param.setProperty (valueProperty, (double) restoredValue (*parameter, found != paramsById.end() ? found->second : nullptr), nullptr);
            restored.appendChild (param, nullptr);
        }

        return restored;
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
    const auto text = stateTextOf (data, sizeInBytes);
    const auto xml = UntrustedXmlParser::parse (text.data(), text.size());

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    const juce::ScopedLock lock (stateLock);
    valueTreeState.replaceState (createRestoredState (*xml, valueTreeState));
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
