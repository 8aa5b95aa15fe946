#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of the rotary knobs laid over the artwork: when transparent they draw
// nothing (the filmstrip shows the knob), otherwise the plain V4 drawing.
// The linear drawing is covered too, so a knob switched to a linear style
// stays invisible.
class TransparentSliderLAF : public juce::LookAndFeel_V4
{
public:
    explicit TransparentSliderLAF (bool transparent);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;

private:
    const bool transparent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentSliderLAF)
};
