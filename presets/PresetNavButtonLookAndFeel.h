#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of the previous and next buttons: invisible click areas over the artwork.
class PresetNavButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetNavButtonLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNavButtonLookAndFeel)
};
