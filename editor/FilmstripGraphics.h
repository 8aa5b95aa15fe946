#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The filmstrip artwork of the editor's controls: every image handle, the current
// frame or state of each control graphic, its rectangle scaled to the window, and
// the drawing of all of them over the base picture.
//
// A continuous control has 128 frames in four files (q1 to q4) of 32 frames side by
// side; a toggle strip has two frames side by side, off on the left. Missing files
// stay null images and draw nothing.
class FilmstripGraphics
{
public:
    static constexpr int framesPerFile = 32;
    static constexpr int filesPerControl = 4;
    static constexpr int framesPerControl = framesPerFile * filesPerControl;

    using ControlFiles = juce::Image[filesPerControl];

    FilmstripGraphics();
    ~FilmstripGraphics();

    // Loaders: every file is a child of the given folder; what is missing stays null.
    void loadFilmstrips (const juce::File& folder);
    void loadMainSliderShadows (const juce::File& folder);
    void loadShadowLayer (const juce::File& file);

    // Shares every image handle of the other object; frames, states and rectangles stay.
    void copyImagesFrom (const FilmstripGraphics& other);

    // Sets every rectangle from its design rectangle (1595 x 1003 units), unrounded.
    void updateLayout (float scaleX, float scaleY);

    // Shadow layer, slider shadows, toggles, turntables, knobs, sliders, in that order;
    // items outside the clip region are skipped.
    void draw (juce::Graphics& g) const;

    void drawFilmstripFrame (juce::Graphics& g, const ControlFiles& files, int frame, juce::Rectangle<float> area) const;
    void drawToggleFrame (juce::Graphics& g, const juce::Image& strip, int frame, juce::Rectangle<float> area) const;

    // The frame (0 to 127) that shows the slider's position along its (skewed) range.
    static int frameForSlider (const juce::Slider& slider);

    // Indices are not checked: they must lie within their group.
    void setTurntableFrame (int index, int frame);
    void setTurntableKnobFrame (int index, int frame);
    void setEffectKnobFrame (int index, int frame);
    void setMainSliderFrame (int index, int frame);
    void setToggleFrame (int index, bool isOn);

    juce::Rectangle<float> getTurntableBounds (int index) const;
    juce::Rectangle<float> getTurntableKnobBounds (int index) const;
    juce::Rectangle<float> getEffectKnobBounds (int index) const;
    juce::Rectangle<float> getMainSliderBounds (int index) const;
    juce::Rectangle<float> getMainSliderShadowBounds (int index) const;

private:
    juce::Image toggleImages[3];
    juce::Image turntableImages[2][filesPerControl];
    juce::Image turntableKnobImages[4][filesPerControl];
    juce::Image effectKnobImages[8][filesPerControl];
    juce::Image mainSliderImages[3][filesPerControl];

    bool toggleFrames[3] {};
    int turntableFrames[2] {};
    int turntableKnobFrames[4] {};
    int effectKnobFrames[8] {};
    int mainSliderFrames[3] {};

    juce::Rectangle<float> toggleBounds[3];
    juce::Rectangle<float> turntableBounds[2];
    juce::Rectangle<float> turntableKnobBounds[4];
    juce::Rectangle<float> effectKnobBounds[8];
    juce::Rectangle<float> mainSliderBounds[3];

    juce::Image shadowLayer;
    juce::Rectangle<float> shadowLayerBounds;

    juce::Image mainSliderShadowImages[3][filesPerControl];
    juce::Rectangle<float> mainSliderShadowBounds[3];

    void drawStripColumn (juce::Graphics& g, const juce::Image& picture, int columns, int column,
                          juce::Rectangle<float> area) const;

    JUCE_LEAK_DETECTOR (FilmstripGraphics)
};
