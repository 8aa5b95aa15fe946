#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of the toggle buttons laid over the artwork: when transparent they draw
// neither tick box nor text, otherwise the plain V4 drawing. Image buttons keep
// the base's own drawing.
class TransparentToggleLAF : public juce::LookAndFeel_V4
{
public:
    explicit TransparentToggleLAF (bool transparent);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTickBox (juce::Graphics&, juce::Component&,
                      float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    const bool transparent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentToggleLAF)
};
