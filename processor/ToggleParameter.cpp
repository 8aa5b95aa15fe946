/*
 * Keeps the toggle's value in an atomic float that setValue limits and stores, and that getValue,
 * get and the assignment read.
 */
#include "processor/ToggleParameter.h"

#include <cmath>

ToggleParameter::ToggleParameter (const juce::ParameterID& parameterID, const juce::String& parameterName,
                                  bool defaultOn, const juce::AudioParameterBoolAttributes& attributes)
    : juce::AudioParameterBool (parameterID, parameterName, defaultOn, attributes),
      defaultValue (defaultOn ? 1.0f : 0.0f),
      legalValue (defaultValue)
{
}

ToggleParameter& ToggleParameter::operator= (bool newValue)
{
    // Compares on and off, not the floats: with 0.7 held, assigning true neither changes the value
    // nor notifies the host.
    if (get() != newValue)
        setValueNotifyingHost (newValue ? 1.0f : 0.0f);

    return *this;
}

float ToggleParameter::getValue() const
{
    return legalValue.load();
}

void ToggleParameter::setValue (float newValue)
{
    // Called on whatever thread the host uses, the audio thread included: no lock.
    legalValue.store (std::isnan (newValue) ? defaultValue : juce::jlimit (0.0f, 1.0f, newValue));
    valueChanged (get());
}
