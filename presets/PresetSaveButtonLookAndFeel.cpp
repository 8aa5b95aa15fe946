/*
 * Leaves the button's background and text undrawn, so whatever lies beneath it stays visible.
 */
#include "presets/PresetSaveButtonLookAndFeel.h"

void PresetSaveButtonLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void PresetSaveButtonLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
