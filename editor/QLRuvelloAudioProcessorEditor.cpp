#include "editor/QLRuvelloAudioProcessorEditor.h"

#include "embedded/EmbeddedResources.h"
#include "processor/NumberText.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterTexts.h"

#include <cstring>

namespace
{
    constexpr int minimumWidth = 480;
    constexpr int minimumHeight = 189;
    constexpr int maximumWidth = 3190;
    constexpr int maximumHeight = 1261;
    constexpr int initialWidth = 1152;
    constexpr int initialHeight = 724;

    constexpr float readoutHeight = 20.0f;
    constexpr float readoutFontHeight = 14.0f;

    // The read-outs sit on light plates: dark text, also while it is being edited.
    const juce::Colour readoutText { 0xff000000 };
    const juce::Colour readoutSelection { 0x80f0a040 };   // the artwork's accent, half covering the plate

    // Each edge value scaled in single precision and rounded by itself, halves to even.
    juce::Rectangle<int> scaleToWindow (juce::Rectangle<float> designArea, float sx, float sy)
    {
        return { juce::roundToInt (designArea.getX() * sx),
                 juce::roundToInt (designArea.getY() * sy),
                 juce::roundToInt (designArea.getWidth() * sx),
                 juce::roundToInt (designArea.getHeight() * sy) };
    }

    // A typed read-out as a plain value: the units the formatters write are cut
    // off, seconds and kilohertz scaled back to milliseconds and hertz.
    float parseValueText (const juce::String& text)
    {
        struct Unit { const char* suffix; float multiplier; };

        // " ms" must be tried before " s", " kHz" before " Hz".
        static constexpr Unit units[] = {
            { " kHz", 1000.0f }, { " Hz", 1.0f }, { " dB", 1.0f }, { " %", 1.0f },
            { " st", 1.0f }, { " bits", 1.0f }, { " ms", 1.0f }, { " s", 1000.0f },
        };

        auto number = text.trim();
        auto multiplier = 1.0f;

        for (const auto& unit : units)
        {
            if (number.endsWith (unit.suffix))
            {
                number = number.dropLastCharacters ((int) std::strlen (unit.suffix));
                multiplier = unit.multiplier;
                break;
            }
        }

        number = number.trim();

        // JUCE's reader also takes "nan" and "inf"; a read-out wants a decimal
        // number, so text that does not start with one counts as 0.
        auto start = number.getCharPointer();

        if (*start == '+' || *start == '-')
            ++start;

        if (! (juce::CharacterFunctions::isDigit (*start) || *start == '.'))
            return 0.0f;

        return (float) NumberText::readLeadingNumber (number) * multiplier;
    }

    // Index of the entry whose text matches, letter case and blanks aside; -1 for none.
    int findListEntry (const juce::StringArray& texts, const juce::String& typed)
    {
        const auto key = [] (const juce::String& text)
        {
            juce::String result;

            for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
                if (! p.isWhitespace())
                    result += juce::CharacterFunctions::toLowerCase (*p);

            return result;
        };

        const auto typedKey = key (typed);

        for (int i = 0; i < texts.size(); ++i)
            if (key (texts[i]) == typedKey)
                return i;

        return -1;
    }

    // "1/4" typed into a note value means the note value 1/4, not the number 1;
    // any text that names no entry is read as a number, as everywhere else.
    float valueOfTypedText (const juce::String& text, const juce::String& paramID)
    {
        if (const auto* texts = ParameterTexts::listTextsOf (paramID))
        {
            const auto index = findListEntry (*texts, text);

            if (index >= 0)
                return (float) index;
        }

        return parseValueText (text);
    }
}

QLRuvelloAudioProcessorEditor::QLRuvelloAudioProcessorEditor (QLRuvelloAudioProcessor& processor,
                                                              juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (processor),
      valueTreeState (state),
      audioProcessor (processor),
      presetBar (processor, state)
{
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    setSize (initialWidth, initialHeight);

    baseImage = audioProcessor.baseImage;
    filmstrips.copyImagesFrom (audioProcessor.filmstrips);

    // Refreshes are posted with a safe pointer from whatever thread announces a
    // change; make the weak-reference record here, on the message thread,
    // before the first announcement can arrive.
    const juce::Component::SafePointer<QLRuvelloAudioProcessorEditor> weakReferenceRecord (this);
    juce::ignoreUnused (weakReferenceRecord);

    for (const auto& knob : getKnobDescriptors())
        valueTreeState.addParameterListener (*knob.paramID, this);

    for (const auto& toggle : getToggleDescriptors())
        valueTreeState.addParameterListener (*toggle.paramID, this);

    initialiseControls();
}

QLRuvelloAudioProcessorEditor::~QLRuvelloAudioProcessorEditor()
{
    // First, so that no refresh is posted from here on.
    for (const auto& knob : getKnobDescriptors())
        valueTreeState.removeParameterListener (*knob.paramID, this);

    for (const auto& toggle : getToggleDescriptors())
        valueTreeState.removeParameterListener (*toggle.paramID, this);

    // The look-and-feels are members declared after the controls, so they die
    // first: no control may still point at one then.
    for (auto& slider : knobSliders)
        slider.setLookAndFeel (nullptr);

    for (auto& button : toggleButtons)
        button.setLookAndFeel (nullptr);

    for (auto& slider : knobSliders)
        slider.removeListener (this);
}

void QLRuvelloAudioProcessorEditor::initialiseControls()
{
    sliderLookAndFeel = std::make_unique<TransparentSliderLAF> (true);
    toggleLookAndFeel = std::make_unique<TransparentToggleLAF> (true);
    horizontalSliderLookAndFeel = std::make_unique<TransparentHorizontalSliderLAF> (true);

    labelFont = juce::Font (juce::Typeface::createSystemTypefaceFor (EmbeddedResources::DMSansRegular_ttf,
                                                                     (size_t) EmbeddedResources::DMSansRegular_ttfSize));

    const auto& knobs = getKnobDescriptors();
    const auto& toggles = getToggleDescriptors();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& slider = knobSliders[i];

        if (knobs[i].kind == horizontalSlider)
        {
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            slider.setLookAndFeel (horizontalSliderLookAndFeel.get());
            slider.setSliderSnapsToMousePosition (false);
        }
        else
        {
            slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            slider.setLookAndFeel (sliderLookAndFeel.get());
        }

        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        slider.addListener (this);
        addAndMakeVisible (slider);
        sliderAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (valueTreeState, *knobs[i].paramID, slider);
    }

    for (size_t j = 0; j < toggles.size(); ++j)
    {
        auto& button = toggleButtons[j];
        button.setClickingTogglesState (true);
        button.setLookAndFeel (toggleLookAndFeel.get());
        button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (button);
        buttonAttachments[j] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (valueTreeState, *toggles[j].paramID, button);
    }

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& label = valueLabels[i];
        label.setFont (labelFont.withHeight (readoutFontHeight));
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, readoutText);
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));

        // The look-and-feel's editor colours are for dark backgrounds (white text);
        // the label hands these to the text editor it opens.
        label.setColour (juce::Label::textWhenEditingColourId, readoutText);
        label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0x00000000));
        label.setColour (juce::TextEditor::highlightColourId, readoutSelection);
        label.setColour (juce::TextEditor::highlightedTextColourId, readoutText);
        label.setColour (juce::CaretComponent::caretColourId, readoutText);
        label.setEditable (false, true, false);

        // The label is a child of this editor and ends with it.
        label.onTextChange = [this, &label, &paramID = *knobs[i].paramID] { valueLabelTextChanged (label, paramID); };
        addAndMakeVisible (label);
    }

    addAndMakeVisible (presetBar);

    isInitialised = true;
    refreshFromParameters();
    updateFilmstripFrames();
    resized();
}

void QLRuvelloAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff000000));
    g.fillAll();

    if (! isInitialised)
        return;

    const auto sx = (float) getWidth() / designWidth;
    const auto sy = (float) getHeight() / designHeight;

    // One picture pixel per design unit, scaled without rounding.
    g.drawImageTransformed (baseImage, juce::AffineTransform (sx, 0.0f, -baseImageOriginX * sx,
                                                              0.0f, sy, -baseImageOriginY * sy));

    // The toggle pictures follow the parameters, even while a button lags behind.
    filmstrips.setToggleFrame (0, isParameterOn (ParameterIds::speedSyncOn));
    filmstrips.setToggleFrame (1, isParameterOn (ParameterIds::on));
    filmstrips.setToggleFrame (2, isParameterOn (ParameterIds::refreshSyncOn));

    filmstrips.draw (g);
}

void QLRuvelloAudioProcessorEditor::resized()
{
    const auto sx = (float) getWidth() / designWidth;
    const auto sy = (float) getHeight() / designHeight;

    // Also for the sizes the constructor sets before the controls exist.
    presetBar.setScale (sx);

    if (! isInitialised)
        return;

    presetBar.setBounds (scaleToWindow (presetBarArea, sx, sy));
    filmstrips.updateLayout (sx, sy);

    const auto& knobs = getKnobDescriptors();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobSliders[i].setBounds (scaleToWindow (knobs[i].bounds, sx, sy));
        valueLabels[i].setBounds (scaleToWindow ({ knobs[i].labelX, knobs[i].labelY, knobs[i].labelWidth, readoutHeight }, sx, sy));
    }

    const auto& toggles = getToggleDescriptors();

    for (size_t j = 0; j < toggles.size(); ++j)
        toggleButtons[j].setBounds (scaleToWindow (toggles[j].bounds, sx, sy));
}

void QLRuvelloAudioProcessorEditor::parameterChanged (const juce::String&, float)
{
    postRefresh();
}

void QLRuvelloAudioProcessorEditor::postRefresh()
{
    // May run on any thread; the editor may be closed before the call arrives.
    auto refreshCallback = [editor = juce::Component::SafePointer<QLRuvelloAudioProcessorEditor> (this)]
    {
        if (editor != nullptr)
            editor->refreshFromParameters();
    };

    juce::MessageManager::callAsync (std::move (refreshCallback));
}

void QLRuvelloAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    const auto& knobs = getKnobDescriptors();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        if (slider != &knobSliders[i])
            continue;

        if (isShownByFrameRule (knobs[i]))
        {
            setFrame (knobs[i], FilmstripGraphics::frameForSlider (*slider));

            // Only the control's own picture, never the whole editor.
            repaint (getGraphicArea (knobs[i]).toNearestInt());
        }

        return;
    }
}

void QLRuvelloAudioProcessorEditor::updateFilmstripFrames()
{
    const auto& knobs = getKnobDescriptors();

    for (size_t i = 0; i < knobs.size(); ++i)
        if (isShownByFrameRule (knobs[i]))
            setFrame (knobs[i], FilmstripGraphics::frameForSlider (knobSliders[i]));
}

void QLRuvelloAudioProcessorEditor::refreshFromParameters()
{
    if (! isInitialised)
        return;

    const auto& knobs = getKnobDescriptors();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& knob = knobs[i];

        if (knob.visibilityToggleID != nullptr)
        {
            const auto shown = isShownByFrameRule (knob);
            knobSliders[i].setVisible (shown);
            valueLabels[i].setVisible (shown);
        }

        juce::String text;

        if (knob.formatter != nullptr)
        {
            if (auto* value = valueTreeState.getRawParameterValue (*knob.paramID))
                text = knob.formatter (value->load());
        }
        else if (auto* parameter = valueTreeState.getParameter (*knob.paramID))
        {
            text = parameter->getCurrentValueAsText();
        }

        valueLabels[i].setText (text, juce::dontSendNotification);
    }

    updateFilmstripFrames();
}

void QLRuvelloAudioProcessorEditor::valueLabelTextChanged (juce::Label& label, const juce::String& paramID)
{
    const auto value = valueOfTypedText (label.getText(), paramID);

    if (auto* parameter = valueTreeState.getParameter (paramID))
    {
        // Limited to the range first: the range's conversion expects values within it.
        const auto& range = parameter->getNormalisableRange();
        const auto proportion = range.convertTo0to1 (juce::jlimit (range.start, range.end, value));
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, proportion));
    }

    // Also for a rejected or unchanged entry: the read-out goes back to the parameter's own text.
    postRefresh();
}

bool QLRuvelloAudioProcessorEditor::isShownByFrameRule (const KnobDescriptor& descriptor) const
{
    if (descriptor.visibilityToggleID == nullptr)
        return descriptor.visibleByDefault;

    return isParameterOn (*descriptor.visibilityToggleID) == descriptor.showWhenToggleOn;
}

bool QLRuvelloAudioProcessorEditor::isParameterOn (const juce::String& paramID) const
{
    auto* value = valueTreeState.getRawParameterValue (paramID);
    return value != nullptr && value->load() != 0.0f;
}

void QLRuvelloAudioProcessorEditor::setFrame (const KnobDescriptor& descriptor, int frame)
{
    const auto k = descriptor.indexInSection;

    switch (descriptor.section)
    {
        case turntables:     filmstrips.setTurntableFrame (k, frame); break;
        case turntableKnobs: filmstrips.setTurntableKnobFrame (k, frame); break;
        case effectKnobs:    filmstrips.setEffectKnobFrame (k, frame); break;
        case mainSliders:    filmstrips.setMainSliderFrame (k, frame); break;
        default:             break;
    }
}

juce::Rectangle<float> QLRuvelloAudioProcessorEditor::getGraphicArea (const KnobDescriptor& descriptor) const
{
    const auto k = descriptor.indexInSection;

    switch (descriptor.section)
    {
        case turntables:     return filmstrips.getTurntableBounds (k);
        case turntableKnobs: return filmstrips.getTurntableKnobBounds (k);
        case effectKnobs:    return filmstrips.getEffectKnobBounds (k);
        // The slider's shadow moves with it; an empty rectangle adds nothing to the union.
        case mainSliders:    return filmstrips.getMainSliderBounds (k).getUnion (filmstrips.getMainSliderShadowBounds (k));
        default:             return {};
    }
}
