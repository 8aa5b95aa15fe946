/*
 * Empty overrides leave these buttons unpainted, while JUCE still handles their clicks.
 */
#include "presets/PresetNavButtonLookAndFeel.h"

void PresetNavButtonLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void PresetNavButtonLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
