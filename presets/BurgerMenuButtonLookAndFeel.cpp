/*
 * Leaves the button itself unpainted and hands the popup's background and items to the drawing
 * functions that the preset drop-down's list uses too, so a change there shows in both. The stored
 * scale reaches only the item drawing.
 */
#include "presets/BurgerMenuButtonLookAndFeel.h"

#include "presets/PresetMenuLookAndFeel.h"

void BurgerMenuButtonLookAndFeel::setScale (float newScale)
{
    scale = newScale;
}

void BurgerMenuButtonLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void BurgerMenuButtonLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}

void BurgerMenuButtonLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    PresetMenuLookAndFeel::drawBackground (g, width, height);
}

void BurgerMenuButtonLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     bool isSeparator, bool, bool isHighlighted, bool, bool,
                                                     const juce::String& text, const juce::String&,
                                                     const juce::Drawable*, const juce::Colour*)
{
    // Active, ticked, submenu, shortcut, icon and colour arguments are dropped, so a disabled or
    // ticked item looks like any other.
    PresetMenuLookAndFeel::drawItem (g, area, isSeparator, isHighlighted, text, scale);
}
