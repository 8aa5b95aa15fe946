#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of the horizontal sliders laid over the artwork: when transparent they
// draw neither track nor thumb, otherwise the plain V4 drawing. The background
// and thumb drawing is covered too, for any drawing that goes through it.
class TransparentHorizontalSliderLAF : public juce::LookAndFeel_V4
{
public:
    explicit TransparentHorizontalSliderLAF (bool transparent);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;

    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;

private:
    const bool transparent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentHorizontalSliderLAF)
};
