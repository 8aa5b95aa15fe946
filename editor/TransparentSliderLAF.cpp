/*
 * Both slider drawing styles obey one flag fixed at construction: either nothing is painted, or
 * the call passes unchanged to LookAndFeel_V4.
 */
#include "editor/TransparentSliderLAF.h"

TransparentSliderLAF::TransparentSliderLAF (bool shouldBeTransparent)
    : transparent (shouldBeTransparent)
{
}

void TransparentSliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, float minSliderPos, float maxSliderPos,
                                             juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (transparent)
        return;

    juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

// When drawn, sliderPosProportional runs from 0 to 1 between the two angles, so 0.5 points
// halfway. When hidden, the slider still handles dragging, because only its painting is skipped.
void TransparentSliderLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPosProportional, float rotaryStartAngle,
                                             float rotaryEndAngle, juce::Slider& slider)
{
    if (transparent)
        return;

    juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
}
