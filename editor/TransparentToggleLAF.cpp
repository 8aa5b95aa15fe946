/*
 * Both overrides return before touching the graphics context while the flag given at construction
 * is set, and otherwise pass their arguments unchanged to the V4 drawing.
 */
#include "editor/TransparentToggleLAF.h"

TransparentToggleLAF::TransparentToggleLAF (bool shouldBeTransparent)
    : transparent (shouldBeTransparent)
{
}

void TransparentToggleLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (transparent)
        return;

    juce::LookAndFeel_V4::drawToggleButton (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

// The V4 toggle drawing calls this virtually for its box. The flag is tested here too because
// other drawing code can call the method directly.
void TransparentToggleLAF::drawTickBox (juce::Graphics& g, juce::Component& component,
                                        float x, float y, float w, float h,
                                        bool ticked, bool isEnabled,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (transparent)
        return;

    juce::LookAndFeel_V4::drawTickBox (g, component, x, y, w, h, ticked, isEnabled,
                                       shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}
