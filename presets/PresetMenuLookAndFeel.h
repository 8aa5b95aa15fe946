#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drawing shared by the preset bar's two pop-up menus (the drop-down's list
// and the preset menu): white with a black frame, black text 16 high times the
// scale, highlighted items tinted light blue, no ticks, arrows, shortcuts or icons.
namespace PresetMenuLookAndFeel
{
    void drawBackground (juce::Graphics&, int width, int height);

    void drawItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                   bool isHighlighted, const juce::String& text, float scale);
}
