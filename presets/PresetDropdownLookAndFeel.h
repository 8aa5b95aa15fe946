#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of the preset drop-down and of the list it drops down: the box shows
// only its text, the list is white with a black frame and black text. Text is
// 16 high times the scale, which follows the editor's width.
class PresetDropdownLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetDropdownLookAndFeel() = default;

    // Takes effect in menu items drawn afterwards and in the box's text at the
    // box's next resize.
    void setScale (float newScale);

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH,
                       juce::ComboBox&) override;

    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDropdownLookAndFeel)
};
