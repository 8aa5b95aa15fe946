/*
 * Paints the popup through the shared menu drawing functions, and reduces the closed box to its
 * text label. One scale feeds both: item drawing reads it at each paint, the label only when it is
 * positioned.
 */
#include "presets/PresetDropdownLookAndFeel.h"

#include "presets/PresetMenuLookAndFeel.h"

void PresetDropdownLookAndFeel::setScale (float newScale)
{
    scale = newScale;

    // The open list, if any, sits on the desktop; show it at the new size.
    auto& desktop = juce::Desktop::getInstance();

    if (desktop.getNumComponents() > 0)
        if (auto* component = desktop.getComponent (0))
            component->repaint();
}

void PresetDropdownLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    PresetMenuLookAndFeel::drawBackground (g, width, height);
}

void PresetDropdownLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   bool isSeparator, bool, bool isHighlighted, bool, bool,
                                                   const juce::String& text, const juce::String&,
                                                   const juce::Drawable*, const juce::Colour*)
{
    PresetMenuLookAndFeel::drawItem (g, area, isSeparator, isHighlighted, text, scale);
}

// Empty, so the base class's background, outline and arrow never appear; the text still shows
// because the label paints itself.
void PresetDropdownLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

void PresetDropdownLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // With no arrow to keep clear of, the label takes the full width less 5 at each side: a box
    // 200 wide gives 5 to 195.
    label.setBounds (5, 0, box.getWidth() - 10, box.getHeight());
    label.setFont (juce::Font (16.0f * scale));
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}
