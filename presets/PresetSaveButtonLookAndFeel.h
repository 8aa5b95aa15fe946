/*
 * Overrides the two hooks through which a juce::TextButton paints itself, background first and
 * then text, so that the save button's look is decided by this class while its mouse handling
 * stays with JUCE.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of the save button: an invisible click area over the artwork.
class PresetSaveButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetSaveButtonLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSaveButtonLookAndFeel)
};
