/*
 * Stateless drawing shared by the popup menus: a framed background, then items painted over it,
 * with the text scale passed in by the caller.
 */
#include "presets/PresetMenuLookAndFeel.h"

namespace PresetMenuLookAndFeel
{
    void drawBackground (juce::Graphics& g, int width, int height)
    {
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        // Drawn after the fill, which would otherwise cover the frame.
        g.drawRect (0, 0, width, height, 1);
    }

    void drawItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                   bool isHighlighted, const juce::String& text, float scale)
    {
        if (isSeparator)
        {
            const auto left = (float) area.getX() + 2.0f;
            const auto right = (float) area.getRight() - 2.0f;

            g.setColour (juce::Colours::grey);

            // An area 4 wide or less leaves nothing between the 2-unit insets, so no line is
            // drawn.
            if (right > left)
                g.drawHorizontalLine (area.getY() + area.getHeight() / 2, left, right);

            return;
        }

        if (isHighlighted)
        {
            // Light blue at 30 %, over the white background.
            g.setColour (juce::Colours::lightblue.withAlpha ((juce::uint8) 0x4c));
            g.fillRect (area);
        }

        // Set again here because a highlighted item leaves the translucent blue as the current
        // colour.
        g.setColour (juce::Colours::black);
        g.setFont (16.0f * scale);
        // Clamped at 0, since an area narrower than 10 would give a negative width; text too long
        // for its space ends in an ellipsis.
        g.drawText (text,
                    area.getX() + 5, area.getY(),
                    juce::jmax (0, area.getWidth() - 10), juce::jmax (0, area.getHeight()),
                    juce::Justification::centredLeft, true);
    }
}
