#pragma once

#include "editor/ControlDescriptors.h"
#include "editor/FilmstripGraphics.h"
#include "editor/TransparentHorizontalSliderLAF.h"
#include "editor/TransparentSliderLAF.h"
#include "editor/TransparentToggleLAF.h"
#include "presets/TaskbarComponent.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include <array>
#include <memory>

// The plug-in's window: the artwork, invisible controls attached to the
// parameters over it, editable value read-outs and the preset bar, laid out in
// a 1595 x 1003 design space scaled to the window.
//
// Everything runs on the message thread except parameterChanged, which only
// posts a refresh that is dropped if the editor is gone by then.
class QLRuvelloAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::AudioProcessorValueTreeState::Listener,
                                      public juce::Slider::Listener
{
public:
    static constexpr float designWidth = 1595.0f;
    static constexpr float designHeight = 1003.0f;

    // The base picture's point that lies at the window's top-left corner, and the
    // preset bar's place, in design units; the artwork is drawn to the same figures.
    static constexpr float baseImageOriginX = 162.5f;
    static constexpr float baseImageOriginY = 38.5f;
    static inline const juce::Rectangle<float> presetBarArea { 535.6f, 33.5f, 524.4f, 43.7f };

    QLRuvelloAudioProcessorEditor (QLRuvelloAudioProcessor& processor, juce::AudioProcessorValueTreeState& state);
    ~QLRuvelloAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void sliderValueChanged (juce::Slider* slider) override;

private:
    void initialiseControls();
    void refreshFromParameters();
    void updateFilmstripFrames();
    void postRefresh();
    void valueLabelTextChanged (juce::Label& label, const juce::String& paramID);

    // Whether a control drives its graphic: its sync toggle decides for the
    // turntable pairs, visibleByDefault for every other control.
    bool isShownByFrameRule (const KnobDescriptor& descriptor) const;
    bool isParameterOn (const juce::String& paramID) const;
    void setFrame (const KnobDescriptor& descriptor, int frame);
    juce::Rectangle<float> getGraphicArea (const KnobDescriptor& descriptor) const;

    juce::AudioProcessorValueTreeState& valueTreeState;
    QLRuvelloAudioProcessor& audioProcessor;
    bool isInitialised = false;

    TaskbarComponent presetBar;
    FilmstripGraphics filmstrips;

    std::array<juce::Slider, numKnobDescriptors> knobSliders;
    std::array<juce::Label, numKnobDescriptors> valueLabels;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobDescriptors> sliderAttachments;
    std::array<juce::ImageButton, numToggleDescriptors> toggleButtons;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, numToggleDescriptors> buttonAttachments;

    std::unique_ptr<TransparentSliderLAF> sliderLookAndFeel;
    std::unique_ptr<TransparentToggleLAF> toggleLookAndFeel;
    std::unique_ptr<TransparentHorizontalSliderLAF> horizontalSliderLookAndFeel;

    juce::Font labelFont;
    juce::Image baseImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLRuvelloAudioProcessorEditor)
};
