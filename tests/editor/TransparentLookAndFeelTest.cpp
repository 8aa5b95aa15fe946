/*
 * Checks the three look-and-feels against a plain juce::LookAndFeel_V4, with their transparent
 * flag set and cleared. Transparent ones must leave no ink, opaque ones must give the same picture
 * as V4, and dragging an invisible slider must move its parameter as a visible one does. The cases
 * sit in tables of factories, which the parameterised tests turn into fresh controls and
 * look-and-feels. The first suite paints whole controls, the second calls single drawing methods,
 * and the third sends mouse events to sliders attached to a processor. A look-and-feel is declared
 * before the controls that borrow it, so it outlives them.
 */
#include "editor/TransparentHorizontalSliderLAF.h"
#include "editor/TransparentSliderLAF.h"
#include "editor/TransparentToggleLAF.h"
#include "processor/ParameterIds.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include "editor/PaintChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
    using MakeLookAndFeel = std::function<std::unique_ptr<juce::LookAndFeel_V4> (bool transparent)>;

    // Returns a factory instead of an object, so a table row can name a type and the test picks
    // the flag later. The type must be constructible from a bool and derive from LookAndFeel_V4,
    // because the pointer is converted on return.
    template <typename LookAndFeel>
    MakeLookAndFeel lookAndFeel()
    {
        return [] (bool transparent) { return std::make_unique<LookAndFeel> (transparent); };
    }

    // A control set up as the editor sets up its own: a knob or slider without a
    // text box, half way along its travel.
    std::unique_ptr<juce::Component> makeSlider (juce::Slider::SliderStyle style, int width, int height)
    {
        auto slider = std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox);
        // The range comes before the value, because a slider limits a new value to the range it
        // has at that moment.
        slider->setRange (0.0, 1.0);
        slider->setValue (0.6, juce::dontSendNotification);
        // A component starts with zero size and would paint nothing, so the size is part of the
        // set-up.
        slider->setSize (width, height);
        return slider;
    }

    std::unique_ptr<juce::Component> makeToggle (bool on)
    {
        auto toggle = std::make_unique<juce::ToggleButton> ("Sync");
        toggle->setToggleState (on, juce::dontSendNotification);
        toggle->setSize (120, 30);
        return toggle;
    }

    // One control paired with the look-and-feel under test. The name also becomes the test's
    // suffix, so it must be unique and made of characters that GoogleTest accepts.
    struct ControlCase
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component>()> makeControl;
        MakeLookAndFeel makeLookAndFeel;
    };

    // The knob's look-and-feel is also tried with linear styles, since those make the slider call
    // drawLinearSlider instead of drawRotarySlider. The rows hold functions, so no JUCE component
    // is built while statics are initialised.
    const ControlCase controlCases[] = {
        { "rotaryKnob", [] { return makeSlider (juce::Slider::RotaryVerticalDrag, 120, 120); }, lookAndFeel<TransparentSliderLAF>() },
        { "knobSwitchedToLinearHorizontal", [] { return makeSlider (juce::Slider::LinearHorizontal, 200, 40); }, lookAndFeel<TransparentSliderLAF>() },
        { "knobSwitchedToLinearVertical", [] { return makeSlider (juce::Slider::LinearVertical, 40, 200); }, lookAndFeel<TransparentSliderLAF>() },
        { "horizontalSlider", [] { return makeSlider (juce::Slider::LinearHorizontal, 200, 40); }, lookAndFeel<TransparentHorizontalSliderLAF>() },
        { "toggleOff", [] { return makeToggle (false); }, lookAndFeel<TransparentToggleLAF>() },
        { "toggleOn", [] { return makeToggle (true); }, lookAndFeel<TransparentToggleLAF>() },
    };

    // Builds a new control for the picture, so two calls with the same case differ in nothing but
    // the look-and-feel.
    juce::Image paintWith (const ControlCase& c, juce::LookAndFeel& lookAndFeel)
    {
        auto control = c.makeControl();
        control->setLookAndFeel (&lookAndFeel);
        auto image = PaintChecks::paint (*control);
        // The look-and-feel belongs to the caller, so the control lets go of it before it is
        // destroyed.
        control->setLookAndFeel (nullptr);
        return image;
    }
}

class TransparentControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P (TransparentControlTest, TransparentPaintsNothing)
{
    auto transparent = GetParam().makeLookAndFeel (true);
    juce::LookAndFeel_V4 plain;

    EXPECT_EQ (PaintChecks::countInk (paintWith (GetParam(), *transparent)), 0);
    // Without this check, a control that paints nothing under V4 either would pass the line above
    // and prove nothing.
    EXPECT_GT (PaintChecks::countInk (paintWith (GetParam(), plain)), 0);
}

// With the flag cleared, the two pictures must match pixel for pixel, so falling back to V4 may
// not change even a colour.
TEST_P (TransparentControlTest, OpaquePaintsAsPlainV4)
{
    auto opaque = GetParam().makeLookAndFeel (false);
    juce::LookAndFeel_V4 plain;

    EXPECT_EQ (PaintChecks::countDifferences (paintWith (GetParam(), *opaque), paintWith (GetParam(), plain)), 0);
}

INSTANTIATE_TEST_SUITE_P (Controls, TransparentControlTest, ::testing::ValuesIn (controlCases),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
    // Each override called by itself, also those that the V4 drawing of a whole
    // control does not reach (the linear background and thumb, the tick box).
    struct DrawCase
    {
        const char* name;
        MakeLookAndFeel makeLookAndFeel;
        // Receives both controls and uses the one it needs. The look-and-feel arrives as a
        // LookAndFeel_V4 reference and the methods are virtual, so one lambda serves the plain
        // object and the derived ones.
        std::function<void (juce::LookAndFeel_V4&, juce::Graphics&, juce::Slider&, juce::ToggleButton&)> drawing;
    };

    // The positions agree with each other: 120 on a track from 0 to 200 is 0.6 of the way, the
    // proportion given to the rotary case. There the pointer angle is 3.8 + 0.6 * (8.7 - 3.8) =
    // 6.74 radians.
    const DrawCase drawCases[] = {
        { "sliderLinear", lookAndFeel<TransparentSliderLAF>(),
          [] (auto& lf, auto& g, auto& slider, auto&) { lf.drawLinearSlider (g, 0, 0, 200, 40, 120.0f, 0.0f, 200.0f, juce::Slider::LinearHorizontal, slider); } },
        { "sliderRotary", lookAndFeel<TransparentSliderLAF>(),
          [] (auto& lf, auto& g, auto& slider, auto&) { lf.drawRotarySlider (g, 0, 0, 120, 120, 0.6f, 3.8f, 8.7f, slider); } },
        { "horizontalLinear", lookAndFeel<TransparentHorizontalSliderLAF>(),
          [] (auto& lf, auto& g, auto& slider, auto&) { lf.drawLinearSlider (g, 0, 0, 200, 40, 120.0f, 0.0f, 200.0f, juce::Slider::LinearHorizontal, slider); } },
        { "horizontalBackground", lookAndFeel<TransparentHorizontalSliderLAF>(),
          [] (auto& lf, auto& g, auto& slider, auto&) { lf.drawLinearSliderBackground (g, 0, 0, 200, 40, 120.0f, 0.0f, 200.0f, juce::Slider::LinearHorizontal, slider); } },
        { "horizontalThumb", lookAndFeel<TransparentHorizontalSliderLAF>(),
          [] (auto& lf, auto& g, auto& slider, auto&) { lf.drawLinearSliderThumb (g, 0, 0, 200, 40, 120.0f, 0.0f, 200.0f, juce::Slider::LinearHorizontal, slider); } },
        { "toggleButton", lookAndFeel<TransparentToggleLAF>(),
          [] (auto& lf, auto& g, auto&, auto& toggle) { lf.drawToggleButton (g, toggle, true, false); } },
        { "tickBox", lookAndFeel<TransparentToggleLAF>(),
          [] (auto& lf, auto& g, auto&, auto& toggle) { lf.drawTickBox (g, toggle, 4.0f, 4.0f, 20.0f, 20.0f, true, true, false, true); } },
    };

    // The slider and toggle keep the default look-and-feel, so colours looked up through them are
    // equal in each picture and only the called method varies. The 200 by 120 canvas holds the
    // largest areas in the table, 200 by 40 and 120 by 120.
    juce::Image drawWith (const DrawCase& c, juce::LookAndFeel_V4& lookAndFeel)
    {
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setSize (200, 120);
        juce::ToggleButton toggle ("Sync");
        toggle.setSize (200, 120);

        return PaintChecks::draw (200, 120, [&] (juce::Graphics& g) { c.drawing (lookAndFeel, g, slider, toggle); });
    }
}

class TransparentDrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P (TransparentDrawTest, TransparentDrawsNothingOpaqueDrawsAsPlainV4)
{
    auto transparent = GetParam().makeLookAndFeel (true);
    auto opaque = GetParam().makeLookAndFeel (false);
    juce::LookAndFeel_V4 plain;

    // Kept because it is used twice: to show that the method draws something at all, and as the
    // reference for the opaque picture.
    const auto plainImage = drawWith (GetParam(), plain);

    EXPECT_EQ (PaintChecks::countInk (drawWith (GetParam(), *transparent)), 0);
    EXPECT_GT (PaintChecks::countInk (plainImage), 0);
    EXPECT_EQ (PaintChecks::countDifferences (drawWith (GetParam(), *opaque), plainImage), 0);
}

INSTANTIATE_TEST_SUITE_P (Overrides, TransparentDrawTest, ::testing::ValuesIn (drawCases),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
    // Builds a left-button event by hand. The component is both receiver and originator, so the
    // positions are in its own coordinates.
    juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition, bool dragged)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), position,
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time::getCurrentTime(),
                 downPosition, juce::Time::getCurrentTime(), 1, dragged };
    }

    // Plays one complete gesture. The down position stays at the start in all three events, and a
    // single drag event carries the whole distance.
    void drag (juce::Slider& slider, juce::Point<float> from, juce::Point<float> to)
    {
        slider.mouseDown (mouseAt (slider, from, from, false));
        slider.mouseDrag (mouseAt (slider, to, from, true));
        slider.mouseUp (mouseAt (slider, to, from, true));
    }

    // A control of the editor's kind on a parameter of its own processor.
    struct AttachedSlider
    {
        AttachedSlider (juce::Slider::SliderStyle style, const juce::String& parameterId, juce::LookAndFeel& lookAndFeel)
            : slider (style, juce::Slider::NoTextBox)
        {
            // The attachment comes after the slider is set up and gives it the parameter's range
            // and current value, so a drag starts from the parameter's own value.
            slider.setLookAndFeel (&lookAndFeel);
            // Makes a linear slider move by the distance dragged instead of jumping to the mouse.
            slider.setSliderSnapsToMousePosition (false);
            slider.setBounds (0, 0, 200, 120);
            attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.valueTreeState, parameterId, slider);
            value = processor.valueTreeState.getRawParameterValue (parameterId);
        }

        ~AttachedSlider()
        {
            // The attachment refers to both the slider and the processor's state, so it goes
            // first. The look-and-feel is then released, as it belongs to the test.
            attachment.reset();
            slider.setLookAndFeel (nullptr);
        }

        // Declared first and so destroyed last: the slider's attachment and the value pointer both
        // depend on it.
        QLRuvelloAudioProcessor processor;
        juce::Slider slider;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
        // Points into the processor's state and holds the value in the parameter's own units, not
        // normalised to 0..1.
        std::atomic<float>* value = nullptr;
    };

    struct MouseCase
    {
        const char* name;
        juce::Slider::SliderStyle style;
        // A pointer, so the string is read when the test runs and not during static
        // initialisation, when it may not exist yet.
        const juce::String* parameterId;
        MakeLookAndFeel makeLookAndFeel;
        juce::Point<float> from, to;
    };

    // With JUCE's default of 250 pixels for full travel, the knob's 40 pixels upwards add 0.16 of
    // the travel, and the slider's 60 pixels to the left take away 0.24.
    const MouseCase mouseCases[] = {
        { "rotaryKnob", juce::Slider::RotaryVerticalDrag, &ParameterIds::depth, lookAndFeel<TransparentSliderLAF>(), { 100.0f, 60.0f }, { 100.0f, 20.0f } },
        { "horizontalSlider", juce::Slider::LinearHorizontal, &ParameterIds::mix, lookAndFeel<TransparentHorizontalSliderLAF>(), { 150.0f, 60.0f }, { 90.0f, 60.0f } },
    };
}

class TransparentMouseTest : public ::testing::TestWithParam<MouseCase> {};

TEST_P (TransparentMouseTest, DragMovesValueAndParameterAsWithPlainV4)
{
    const auto& c = GetParam();
    auto transparent = c.makeLookAndFeel (true);
    juce::LookAndFeel_V4 plain;

    AttachedSlider invisible (c.style, *c.parameterId, *transparent);
    AttachedSlider visible (c.style, *c.parameterId, plain);
    const auto valueBefore = invisible.value->load();

    drag (invisible.slider, c.from, c.to);
    drag (visible.slider, c.from, c.to);

    // Two sliders that both ignored the mouse would still agree with each other, so the value must
    // also have moved.
    EXPECT_NE (invisible.value->load(), valueBefore);
    EXPECT_EQ (invisible.slider.getValue(), visible.slider.getValue());
    EXPECT_EQ (invisible.value->load(), visible.value->load());
    // The slider keeps a double and the parameter a float, hence the cast and the tolerant
    // comparison.
    EXPECT_FLOAT_EQ (invisible.value->load(), (float) invisible.slider.getValue());
}

INSTANTIATE_TEST_SUITE_P (Controls, TransparentMouseTest, ::testing::ValuesIn (mouseCases),
                          [] (const auto& info) { return std::string (info.param.name); });
