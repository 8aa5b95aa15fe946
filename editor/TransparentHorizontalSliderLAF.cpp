/*
 * One flag, fixed at construction, decides whether linear sliders are painted. When it is set,
 * each override returns before touching the Graphics, so whatever lies beneath stays visible;
 * otherwise the arguments go unchanged to LookAndFeel_V4.
 */
#include "editor/TransparentHorizontalSliderLAF.h"

TransparentHorizontalSliderLAF::TransparentHorizontalSliderLAF (bool shouldBeTransparent)
    : transparent (shouldBeTransparent)
{
}

// Only painting is skipped: the slider still takes the mouse, and its text box, a separate child
// component, is still drawn.
void TransparentHorizontalSliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                       float sliderPos, float minSliderPos, float maxSliderPos,
                                                       juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (transparent)
        return;

    juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

// Checks the flag itself, since a caller can reach it without going through drawLinearSlider.
void TransparentHorizontalSliderLAF::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                                 float sliderPos, float minSliderPos, float maxSliderPos,
                                                                 juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (transparent)
        return;

    juce::LookAndFeel_V4::drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

// Has the same check, so a thumb requested on its own stays hidden too.
void TransparentHorizontalSliderLAF::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                            float sliderPos, float minSliderPos, float maxSliderPos,
                                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (transparent)
        return;

    juce::LookAndFeel_V4::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}
