/*
 * Follows values between parameters and editor in both directions. Changes made on another thread
 * reach the readouts, sliders and visibility only once the posted messages have run, so the tests
 * look both before and after runPendingMessages. Coded artwork turns the painted frame or toggle
 * state into a number that can be compared. The last tests go the other way, typing text into a
 * readout and checking the parameter and the text that comes back.
 */
#include "EditorFixture.h"

namespace
{
    // Centres of graphics at a window of 1595 x 1003, where design units are pixels.
    const juce::Point<int> speedPlatter { 302, 422 };
    const juce::Point<int> refreshPlatter { 1292, 422 };
    const juce::Point<int> inSlider { 351, 944 };
    const juce::Point<int> speedSyncToggle { 515, 354 };
    const juce::Point<int> onToggle { 798, 479 };
    const juce::Point<int> refreshSyncToggle { 1081, 354 };

    int expectedFrame (juce::AudioProcessorValueTreeState& state, const juce::String& paramID)
    {
        const auto proportion = (double) state.getParameter (paramID)->getValue();
        // The 128 frames split the range evenly, and the clamp catches the top end. Index 13 of 0
        // to 19 gives 0.684 * 128 = 87.6, so frame 87; index 19 gives 128, held at 127.
        return juce::jlimit (0, 127, (int) (proportion * 128.0));
    }

    class EditorWithCodedArtwork : public EditorTest
    {
    protected:
        void SetUp() override
        {
            // The artwork goes in before the editor is created, and the size set last makes the
            // points above valid as pixel positions.
            artwork.installInto (processor);
            openEditor();
            editor->setSize (1595, 1003);
        }

        // Each call paints the whole editor anew, so it tells what a repaint would show, not
        // whether one was requested.
        int frameAt (juce::Point<int> position) { return CodedArtwork::frameAt (paintEditor (*editor), position); }

        CodedArtwork artwork;
    };
}

TEST_F (EditorWithCodedArtwork, AutomationMovesTheFrameAndTheReadoutAfterThePostedRefresh)
{
    EXPECT_EQ (frameAt (speedPlatter), 87); // "1/4" is 13 of 0..19
    EXPECT_EQ (frameAt (inSlider), 64);     // 0 dB is the middle of -24..24

    auto& mixReadout = *children.labels[knobIndex ("mix")];
    auto& inputReadout = *children.labels[knobIndex ("input")];
    auto& speedReadout = *children.labels[knobIndex ("speedBPM")];
    EXPECT_EQ (mixReadout.getText(), "100.0 %");
    EXPECT_EQ (speedReadout.getText(), "1/4");

    setFromAudioThread (state, "mix", 50.0f);
    setFromAudioThread (state, "input", 24.0f);
    setFromAudioThread (state, "speedBPM", 19.0f);

    // Nothing moves until the message thread has run what was posted.
    EXPECT_EQ (mixReadout.getText(), "100.0 %");
    EXPECT_EQ (frameAt (speedPlatter), 87);

    runPendingMessages();

    EXPECT_EQ (mixReadout.getText(), "50.0 %");
    EXPECT_EQ (inputReadout.getText(), "24.00 dB");
    EXPECT_EQ (speedReadout.getText(), "2 BARS");
    // The slider is checked as well as the text, because its attachment is a separate path from
    // the posted refresh.
    EXPECT_EQ (children.sliders[knobIndex ("mix")]->getValue(), 50.0);
    EXPECT_EQ (frameAt (speedPlatter), 127); // the top of the range, never 128
    EXPECT_EQ (frameAt (inSlider), 127);

    setFromAudioThread (state, "speedBPM", 0.0f);
    runPendingMessages();
    EXPECT_EQ (frameAt (speedPlatter), 0);
    EXPECT_EQ (speedReadout.getText(), "1/64 T");
}

TEST_F (EditorWithCodedArtwork, SyncToggleSwapsThePairAndThePlatterFollowsTheShownControl)
{
    struct Pair
    {
        const char* bpm;
        const char* free;
        const char* sync;
        juce::Point<int> platter;
    };

    // Both pairs run on the same editor, one after the other; each works only with its own
    // parameters.
    for (const auto& pair : { Pair { "speedBPM", "speedFree", "speedSyncOn", speedPlatter },
                              Pair { "refreshBPM", "refreshFree", "refreshSyncOn", refreshPlatter } })
    {
        SCOPED_TRACE (pair.bpm);
        auto& bpmKnob = *children.sliders[knobIndex (pair.bpm)];
        auto& freeKnob = *children.sliders[knobIndex (pair.free)];
        auto& bpmReadout = *children.labels[knobIndex (pair.bpm)];
        auto& freeReadout = *children.labels[knobIndex (pair.free)];

        EXPECT_TRUE (bpmKnob.isVisible() && bpmReadout.isVisible());
        EXPECT_FALSE (freeKnob.isVisible() || freeReadout.isVisible());
        // The frame is worked out from the current parameter, so the test does not depend on the
        // pair's default.
        const auto bpmFrame = expectedFrame (state, pair.bpm);
        EXPECT_EQ (frameAt (pair.platter), bpmFrame);

        // The hidden Free control moves (a preset, automation) but does not drive the platter.
        setPlainValue (state, pair.free, 3000.0f);
        // Set on the message thread, the hidden slider follows at once. The platter is therefore
        // checked both now and after the refresh, as either step could wrongly move it.
        EXPECT_EQ (freeKnob.getValue(), 3000.0);
        EXPECT_EQ (frameAt (pair.platter), bpmFrame);
        runPendingMessages();
        EXPECT_EQ (frameAt (pair.platter), bpmFrame);
        // A hidden readout still has its text kept up to date, so it is right as soon as it is
        // shown.
        EXPECT_EQ (freeReadout.getText(), "3.00 s");

        setFromAudioThread (state, pair.sync, 0.0f);
        runPendingMessages();

        EXPECT_FALSE (bpmKnob.isVisible() || bpmReadout.isVisible());
        EXPECT_TRUE (freeKnob.isVisible() && freeReadout.isVisible());
        const auto freeFrame = expectedFrame (state, pair.free);
        // If both controls gave the same frame, the checks that follow could not tell which one
        // drives the platter.
        ASSERT_NE (freeFrame, bpmFrame);
        EXPECT_EQ (frameAt (pair.platter), freeFrame);

        // Now the BPM control is the hidden one.
        setPlainValue (state, pair.bpm, 0.0f);
        EXPECT_EQ (frameAt (pair.platter), freeFrame);
        runPendingMessages();
        EXPECT_EQ (frameAt (pair.platter), freeFrame);

        setFromAudioThread (state, pair.sync, 1.0f);
        runPendingMessages();
        // The BPM control was set to 0 while hidden, so its return brings up frame 0 and not the
        // earlier one.
        EXPECT_EQ (frameAt (pair.platter), 0);
    }
}

TEST_F (EditorWithCodedArtwork, ToggleGraphicsFollowTheParametersWhileTheButtonsLag)
{
    auto image = paintEditor (*editor);
    EXPECT_EQ (CodedArtwork::toggleStateAt (image, speedSyncToggle), 1);
    EXPECT_EQ (CodedArtwork::toggleStateAt (image, onToggle), 1);
    EXPECT_EQ (CodedArtwork::toggleStateAt (image, refreshSyncToggle), 1);

    // From another thread the button attachments wait for the message thread.
    setFromAudioThread (state, "on", 0.0f);
    setFromAudioThread (state, "refreshSyncOn", 0.0f);
    // The button still being on proves that the graphics checked next are drawn from the
    // parameters and not from the buttons.
    ASSERT_TRUE (children.buttons[0]->getToggleState());

    image = paintEditor (*editor);
    // This toggle was not touched, and shows that the other two changed on their own account.
    EXPECT_EQ (CodedArtwork::toggleStateAt (image, speedSyncToggle), 1);
    EXPECT_EQ (CodedArtwork::toggleStateAt (image, onToggle), 0);
    EXPECT_EQ (CodedArtwork::toggleStateAt (image, refreshSyncToggle), 0);

    runPendingMessages();
    EXPECT_FALSE (children.buttons[0]->getToggleState());
    EXPECT_FALSE (children.buttons[2]->getToggleState());
}

TEST_F (EditorWithCodedArtwork, ChangeOfASliderThatIsNotOneOfTheControlsChangesNothing)
{
    const auto before = paintEditor (*editor);

    juce::Slider stranger;
    stranger.setRange (0.0, 1.0);
    stranger.setValue (1.0, juce::dontSendNotification);
    // The callback is called directly, with a slider the editor has never seen.
    editor->sliderValueChanged (&stranger);

    const auto after = paintEditor (*editor);

    // Every third pixel in both directions is enough to notice a moved control. The assertion ends
    // the test at the first difference instead of reporting thousands.
    for (int y = 0; y < before.getHeight(); y += 3)
        for (int x = 0; x < before.getWidth(); x += 3)
            ASSERT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (EditorTest, RefreshPostedBeforeTheEditorIsDeletedDoesNothingAfterwards)
{
    openEditor();

    // Each announcement posts its own refresh; close the editor before any runs.
    setFromAudioThread (state, "mix", 25.0f);
    setFromAudioThread (state, "speedSyncOn", 0.0f);
    editor->parameterChanged ("mix", 25.0f);
    // The refreshes are still queued at this point, so running them next must not reach into the
    // deleted editor. The child pointers are stale too until the editor is opened again.
    editor.reset();

    runPendingMessages();

    openEditor();
    // The new editor reads the parameters when it is built, so it shows the changes although their
    // refreshes never took effect.
    EXPECT_EQ (children.labels[knobIndex ("mix")]->getText(), "25.0 %");
    EXPECT_TRUE (children.sliders[knobIndex ("speedFree")]->isVisible());
}

TEST_F (EditorTest, TypedReadoutsSetTheirParametersAndShowTheParametersText)
{
    struct Case
    {
        const char* paramID;
        const char* typed;
        float value;
        // The shown text is made afresh from the parameter, so it can differ from what was typed:
        // "99 dB" is limited to 24 and comes back as "24.00 dB".
        const char* shown;
    };

    // The unit counts when reading: "2.50 s" gives 2500 and "250 ms" gives 250. Rows run in order
    // on one editor, so a later row for the same parameter starts from the value an earlier one
    // left.
    const Case cases[] = {
        { "speedFree", "2.50 s", 2500.0f, "2.50 s" },
        { "loPassFreq", "1.50 kHz", 1500.0f, "1.50 kHz" },
        { "compThresh", "  -6.00 dB  ", -6.0f, "-6.00 dB" },
        { "mix", "75.0 %", 75.0f, "75.0 %" },
        { "pitchAmt", "3.00 st", 3.0f, "3.00 st" },
        { "bitcrushBits", "8 bits", 8.0f, "8.0 %" },
        { "speedFree", "250 ms", 250.0f, "250 ms" },
        { "mix", "60%", 60.0f, "60.0 %" },             // no blank: nothing cut, still a number
        { "hiPassFreq", "250 Hz", 250.0f, "250 Hz" },
        { "loPassFreq", "abc", 20.0f, "20 Hz" },       // no number: 0, clamped to the range
        { "input", "99 dB", 24.0f, "24.00 dB" },       // beyond the range: its nearer end
        { "mix", "1e99999999999 %", 100.0f, "100.0 %" }, // an exponent beyond any number
        // The list-valued read-outs take their own texts, letter case and blanks aside,
        // and read any other text as a number (an index into the list).
        { "refreshBPM", "1/4", 13.0f, "1/4" },
        { "speedBPM", "1/8", 10.0f, "1/8" },
        { "refreshBPM", " 1/4t ", 12.0f, "1/4 T" },
        { "speedBPM", "2bars", 19.0f, "2 BARS" },
        { "speedBPM", "1/5", 1.0f, "1/64" },           // no note value: the number 1
        { "refreshBPM", "3", 3.0f, "1/32 T" },
        { "mode", "tape STOP", 1.0f, "Tape Stop" },
        { "mode", "2", 2.0f, "Tape Start" },
        { "offset", "-12.5 %", -12.5f, "-12.50 %" },
    };

    openEditor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.paramID) + " <- '" + c.typed + "'");
        auto& readout = *children.labels[knobIndex (c.paramID)];
        // A label given the text it already shows sends no notification, so a row whose typed text
        // was already there would test nothing.
        ASSERT_NE (readout.getText(), c.typed);

        // The synchronous notification runs the handler before returning, so the parameter can be
        // read right away. The readout's final text needs the pending messages.
        readout.setText (c.typed, juce::sendNotificationSync);
        EXPECT_NEAR (state.getRawParameterValue (c.paramID)->load(), c.value, 1.0e-3f);

        runPendingMessages();
        EXPECT_EQ (readout.getText(), c.shown);
    }
}

TEST_F (EditorTest, NanOrInfTypedIntoAReadoutReadsAsZero)
{
    openEditor();

    auto& mixReadout = *children.labels[knobIndex ("mix")];
    mixReadout.setText ("nan %", juce::sendNotificationSync);
    // The mix starts at 100, so reading 0 here means that the typed text really was taken.
    EXPECT_EQ (state.getRawParameterValue ("mix")->load(), 0.0f);

    auto& outputReadout = *children.labels[knobIndex ("output")];
    // Moving the output away first makes the 0 below meaningful. Infinity reads as 0 and is not
    // limited to the upper end as a large finite number is.
    setPlainValue (state, "output", -6.0f);
    outputReadout.setText ("inf dB", juce::sendNotificationSync);
    EXPECT_EQ (state.getRawParameterValue ("output")->load(), 0.0f);

    runPendingMessages();
    EXPECT_EQ (mixReadout.getText(), "0 %");
    EXPECT_EQ (outputReadout.getText(), "0 dB");
}

TEST_F (EditorTest, CommittingAnUnchangedReadoutRunsNoHandler)
{
    openEditor();

    // Were "33.3 %" read, it would move the mix from 33.33 to 33.3.
    setPlainValue (state, "mix", 33.33f);
    runPendingMessages();
    auto& readout = *children.labels[knobIndex ("mix")];
    ASSERT_EQ (readout.getText(), "33.3 %");
    readout.setText ("33.3 %", juce::sendNotificationSync);
    runPendingMessages();

    // The tolerance is far smaller than the 0.03 that reading the rounded text would have cost.
    EXPECT_NEAR (state.getRawParameterValue ("mix")->load(), 33.33f, 1.0e-4f);
    EXPECT_EQ (readout.getText(), "33.3 %");
}
