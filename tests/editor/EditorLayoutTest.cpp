/*
 * Checks where the editor puts its children: their stacking order, their rectangles at several
 * window sizes, the limits a resize obeys and the look of the readouts. Positions derive from a
 * design of 1595 x 1003 units, scaled to the window and rounded. Sliders and labels are looked up
 * through their descriptor's index, so these tests also depend on the children keeping the order
 * of the table.
 */
#include "EditorFixture.h"

namespace
{
    using Bounds = juce::Rectangle<int>;
}

TEST_F (EditorTest, ChildrenStackSlidersButtonsReadoutsThenPresetBar)
{
    openEditor();

    // The counts are asserted first because front() on an empty list would be undefined.
    ASSERT_EQ (children.sliders.size(), 19u);
    ASSERT_EQ (children.buttons.size(), 3u);
    ASSERT_EQ (children.labels.size(), 19u);
    ASSERT_EQ (children.presetBars.size(), 1u);

    // The framework's corner resizer keeps itself on top; ours follow in order.
    std::vector<juce::Component*> own;

    for (auto* child : children.all)
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
            own.push_back (child);

    ASSERT_EQ (own.size(), 42u);
    // Positions follow from the counts: sliders take 0 to 18, buttons 19 to 21, labels 22 to 40,
    // and the preset bar is last at 41.
    EXPECT_EQ (own[0], children.sliders.front());
    EXPECT_EQ (own[19], children.buttons.front());
    EXPECT_EQ (own[22], children.labels.front());
    EXPECT_EQ (own[41], children.presetBars.front());

    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->getConstrainer()->getFixedAspectRatio(), 1595.0 / 1003.0);
}

TEST_F (EditorTest, InitialSizePlacesPresetBarAndReadouts)
{
    openEditor();

    // The height follows from the aspect ratio: 1152 * 1003 / 1595 = 724.4, rounded to 724.
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1152, 724));
    EXPECT_EQ (children.presetBars[0]->getBounds(), Bounds (387, 24, 379, 32));

    for (auto* label : children.labels)
        EXPECT_EQ (label->getHeight(), 14);
}

TEST_F (EditorTest, LayoutAtWindowSizesRoundsEachEdgeValueHalvesToEven)
{
    struct Case
    {
        int width, height;
        // Each rectangle is x, y, width, height, and sizes are not differences of rounded edges.
        // The input slider spans 234 to 478 at full size; at 800 wide those edges would round to
        // 117 and 240, 123 apart, yet the expected width is 122.
        Bounds presetBar, hiPassReadout, refreshBPMReadout, inputSlider, onButton, speedBPMKnob;
    };

    const Case cases[] = {
        // Scale 1: 690.5 -> 690 and 1221.5 -> 1222 (halves to even), 535.6 -> 536.
        { 1595, 1003, { 536, 34, 524, 44 }, { 690, 874, 71, 20 }, { 1222, 224, 143, 20 }, { 234, 887, 244, 104 }, { 741, 457, 113, 44 }, { 141, 261, 322, 321 } },
        { 1152, 724,  { 387, 24, 379, 32 }, { 499, 631, 51, 14 }, { 882, 162, 103, 14 }, { 169, 640, 176, 75 }, { 535, 330, 82, 32 }, { 102, 188, 233, 232 } },
        { 800, 503,   { 269, 17, 263, 22 }, { 346, 438, 36, 10 }, { 613, 112, 72, 10 }, { 117, 445, 122, 52 }, { 372, 229, 57, 22 }, { 71, 131, 162, 161 } },
        { 480, 302,   { 161, 10, 158, 13 }, { 208, 263, 21, 6 }, { 368, 67, 43, 6 }, { 70, 267, 73, 31 }, { 223, 138, 34, 13 }, { 42, 79, 97, 97 } },
    };

    openEditor();

    // One editor goes through all sizes in turn, so a layout that built on the previous rectangles
    // instead of the design would drift and fail.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor->setSize (c.width, c.height);

        EXPECT_EQ (children.presetBars[0]->getBounds(), c.presetBar);
        EXPECT_EQ (children.labels[knobIndex ("hiPassFreq")]->getBounds(), c.hiPassReadout);
        EXPECT_EQ (children.labels[knobIndex ("refreshBPM")]->getBounds(), c.refreshBPMReadout);
        EXPECT_EQ (children.sliders[knobIndex ("input")]->getBounds(), c.inputSlider);
        EXPECT_EQ (children.buttons[0]->getBounds(), c.onButton);
        EXPECT_EQ (children.sliders[knobIndex ("speedBPM")]->getBounds(), c.speedBPMKnob);

        // The pair shares its place; the read-out font never scales.
        EXPECT_EQ (children.sliders[knobIndex ("speedFree")]->getBounds(), c.speedBPMKnob);
        EXPECT_EQ (children.labels[knobIndex ("pitchAmt")]->getFont().getHeight(), 14.0f);
    }

    // At scale 1 every control sits on its design rectangle; 351.5 -> 352.
    editor->setSize (1595, 1003);
    const auto& knobs = getKnobDescriptors();

    // Pairing slider i with descriptor i also proves the child order that the index lookups above
    // rely on.
    for (size_t i = 0; i < knobs.size(); ++i)
        EXPECT_EQ (children.sliders[i]->getBounds(), knobs[i].bounds.toNearestInt()) << *knobs[i].paramID;

    for (size_t j = 0; j < getToggleDescriptors().size(); ++j)
        EXPECT_EQ (children.buttons[j]->getBounds(), getToggleDescriptors()[j].bounds.toNearestInt());

    EXPECT_EQ (children.labels[knobIndex ("pitchAmt")]->getX(), 352);
}

TEST_F (EditorTest, WindowKeepsItsAspectAndLimitsForHostAndCornerResizes)
{
    struct Case
    {
        // A request is widened or heightened to fit the ratio: 1000 x 1000 keeps its height and
        // becomes 1590 wide, while 2000 x 600 keeps its width and becomes 1258 high.
        int requestedWidth, requestedHeight;
        int width, height;
    };

    // 480 wide gives 302 high, and 1261 high 2005 wide, so those bind first.
    const Case cases[] = {
        { 100, 100, 480, 302 },
        { 4000, 4000, 2005, 1261 },
        { 1000, 1000, 1590, 1000 },
        { 2000, 600, 2000, 1258 },
        { 1595, 1003, 1595, 1003 },
        { 479, 188, 480, 302 },
        { 3190, 1261, 2005, 1261 },
    };

    openEditor();

    // Both ways of resizing must end at the same size, so the whole table runs once for each.
    for (const bool fromCorner : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE ((fromCorner ? "corner " : "host ") + juce::String (c.requestedWidth) + " x " + juce::String (c.requestedHeight));
            // The constrainer compares the requested shape with the current one to choose which
            // side to adjust, so each case has to start from the same size.
            editor->setSize (1152, 724);

            const Bounds request (0, 0, c.requestedWidth, c.requestedHeight);

            if (fromCorner)
                editor->getConstrainer()->setBoundsForComponent (editor.get(), request, false, false, true, true);
            else
                editor->setBoundsConstrained (request);

            EXPECT_EQ (editor->getWidth(), c.width);
            EXPECT_EQ (editor->getHeight(), c.height);
            // Whole pixels cannot hold the ratio exactly: 480 / 302 is 1.5894 against 1.5902, well
            // within the tolerance.
            EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1595.0 / 1003.0, 0.005);
        }
    }
}

TEST_F (EditorTest, ReadoutsUseTheEmbeddedFontAtFourteen)
{
    openEditor();

    // A plain setSize does not pass through the constrainer, so 3190 can be tried although resizes
    // by host or corner stop at 2005.
    for (const auto size : { 480, 1152, 3190 })
    {
        editor->setSize (size, juce::roundToInt (size * 1003.0 / 1595.0));

        for (auto* label : children.labels)
        {
            EXPECT_EQ (label->getFont().getHeight(), 14.0f);
            EXPECT_EQ (label->getFont().getTypefaceName(), "DM Sans");
        }
    }

    const auto& readout = *children.labels[0];
    EXPECT_EQ (readout.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (readout.findColour (juce::Label::textColourId), juce::Colour (0xff000000));
    EXPECT_EQ (readout.findColour (juce::Label::backgroundColourId), juce::Colour (0x00000000));
    // Only a double click opens the text for editing, and losing the focus then commits what was
    // typed instead of dropping it.
    EXPECT_TRUE (readout.isEditableOnDoubleClick());
    EXPECT_FALSE (readout.isEditableOnSingleClick());
    EXPECT_FALSE (readout.doesLossOfFocusDiscardChanges());
}
