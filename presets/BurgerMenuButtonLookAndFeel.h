#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of the preset bar's menu button and of the menu it opens: the button is
// an invisible click area over the artwork; the menu looks like the preset
// drop-down's list.
class BurgerMenuButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    BurgerMenuButtonLookAndFeel() = default;

    // Factor of the menu text, used by menu items drawn afterwards.
    void setScale (float newScale);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

private:
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BurgerMenuButtonLookAndFeel)
};
