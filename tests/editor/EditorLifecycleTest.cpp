/*
 * Checks that an editor can come and go without disturbing the processor, and that it paints its
 * background properly. The first test plays the same sine through two instances with equal
 * settings, opens and closes editors on one of them between blocks, and demands identical sound,
 * parameters and state. The others paint the editor with a marked picture, with none, or with the
 * installed artwork, and look at single pixels.
 */
#include "EditorFixture.h"

#include "host/EffectInstance.h"
#include "support/BlockRunner.h"
#include "support/TestSignals.h"

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void applySettings (EffectInstance& instance)
    {
        // Both instances need the same settings, or their outputs could differ without any editor.
        // Values away from the defaults, such as a mix of 40 instead of 100, let a reset by an
        // opening editor show up.
        instance.setPlainValue ("mix", 40.0f);
        instance.setPlainValue ("speedSyncOn", 0.0f);
        instance.setPlainValue ("speedFree", 120.0f);
        instance.setPlainValue ("loPassFreq", 3000.0f);
        instance.setPlainValue ("pitchAmt", -5.0f);
    }

    std::vector<float> parameterValues (juce::AudioProcessor& processor)
    {
        std::vector<float> values;

        // These are the normalised values in the processor's own order, so two lists can be
        // compared element by element.
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    // Blue left of picture x 400 and above picture y 100, red elsewhere.
    juce::Image markedBasePicture()
    {
        // The picture is larger than the area shown: with 162.5 units cut off the left, 1637.5
        // remain for a width of 1595, so it covers the editor to its far edge.
        juce::Image picture (juce::Image::RGB, 1800, 1100, true, juce::SoftwareImageType());
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::red);
        g.setColour (juce::Colours::blue);
        g.fillRect (0, 0, 400, 1100);
        g.fillRect (0, 0, 1800, 100);
        return picture;
    }

    // The wide thresholds accept colours slightly altered by scaling but reject an even blend of
    // the two.
    bool isBlue (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 50; }
    bool isRed (juce::Colour c) { return c.getRed() > 200 && c.getBlue() < 50; }
}

TEST (EditorLifecycle, OpeningAndClosingEditorsThroughTheHostChangesNeitherParametersNorSound)
{
    TemporaryHome home;
    EffectInstance reference;
    EffectInstance hosted;

    for (auto* instance : { &reference, &hosted })
    {
        ASSERT_TRUE (instance->initialise (sampleRate, juce::AudioChannelSet::stereo()));
        applySettings (*instance);
    }

    auto& processor = dynamic_cast<QLRuvelloAudioProcessor&> (hosted.getProcessor());
    // A preset number in the state is not a parameter, so it is planted here and checked
    // separately at the end.
    processor.valueTreeState.state.setProperty ("presetIndex", 3, nullptr);
    const auto valuesBefore = parameterValues (processor);

    const auto signal = TestSignals::sine (2, (int) sampleRate, sampleRate, 220.0, 0.5f);
    const auto expected = runInBlocks (reference, signal, blockSize);

    // Editors come and go between blocks, as a user opens and closes the window.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    int editorsOpened = 0;

    const auto output = runInBlocks (hosted, signal, blockSize, [&] (int block, int)
    {
        // An editor opens on blocks 2, 12, 22 and so on and closes five blocks later, so sound is
        // processed both with and without one.
        if (block % 10 == 2)
        {
            editor.reset (hosted.getProcessor().createEditor());
            // A failed assertion here leaves only the lambda, not the test.
            ASSERT_NE (dynamic_cast<QLRuvelloAudioProcessorEditor*> (editor.get()), nullptr);
            ++editorsOpened;
        }
        else if (block % 10 == 7)
        {
            editor.reset();
        }

        // Running the queue after each block also delivers messages left over from an editor that
        // has just closed.
        runPendingMessages();
    });

    // 48000 samples make about 94 blocks of 512, which is room for nine full cycles of ten.
    EXPECT_GE (editorsOpened, 9);
    EXPECT_EQ (TestSignals::maxDifference (output, expected), 0.0f);
    // Two silent outputs would also be equal, so this makes sure that there was sound to compare.
    EXPECT_GT (output.getMagnitude (0, output.getNumSamples()), 0.05f);
    EXPECT_EQ (parameterValues (processor), valuesBefore);
    EXPECT_EQ ((int) processor.valueTreeState.state.getProperty ("presetIndex"), 3);

    // And it goes on after the last one has closed.
    editor.reset();
    runPendingMessages();
    auto more = TestSignals::sine (2, blockSize, sampleRate, 220.0, 0.5f);
    hosted.process (more);
    EXPECT_GT (more.getMagnitude (0, blockSize), 0.05f);
}

TEST_F (EditorTest, PaintsTheBasePictureShiftedAndScaledAtTwoSizes)
{
    // The coded filmstrips lie away from the pixels looked at.
    CodedArtwork artwork;
    artwork.installInto (processor);
    // This has to follow installInto, which empties the base picture.
    processor.baseImage = markedBasePicture();

    openEditor();

    // The editor holds the processor's picture, not a copy of it.
    EXPECT_EQ (processor.baseImage.getReferenceCount(), 2);

    struct Case
    {
        int width, height;
        // The left and right points lie below the blue top band, and the upper and lower points
        // lie right of the blue side band, so each pair crosses one edge only.
        juce::Point<int> leftOfEdge, rightOfEdge, aboveEdge, belowEdge;
    };

    // Picture x 400 lands at (400 - 162.5) * sx, picture y 100 at (100 - 38.5) * sy.
    const Case cases[] = {
        { 1595, 1003, { 230, 150 }, { 245, 150 }, { 245, 55 }, { 245, 70 } },
        { 638, 401, { 90, 60 }, { 100, 60 }, { 100, 20 }, { 100, 30 } },
    };

    // At full size the edges fall at x 237.5 and y 61.5, between the points of each pair. At 638 x
    // 401 they fall at 95 and about 24.6.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor->setSize (c.width, c.height);
        const auto image = paintEditor (*editor);

        EXPECT_TRUE (isBlue (image.getPixelAt (c.leftOfEdge.x, c.leftOfEdge.y)));
        EXPECT_TRUE (isRed (image.getPixelAt (c.rightOfEdge.x, c.rightOfEdge.y)));
        EXPECT_TRUE (isBlue (image.getPixelAt (c.aboveEdge.x, c.aboveEdge.y)));
        EXPECT_TRUE (isRed (image.getPixelAt (c.belowEdge.x, c.belowEdge.y)));
        EXPECT_TRUE (isRed (image.getPixelAt (c.width - 2, c.height - 2)));
    }
}

TEST_F (EditorTest, WithoutABasePictureTheBlackFillShows)
{
    CodedArtwork artwork;
    artwork.installInto (processor);
    openEditor();
    editor->setSize (1595, 1003);

    const auto image = paintEditor (*editor);
    // The test image begins transparent, so opaque black can only come from painting.
    EXPECT_EQ (image.getPixelAt (245, 150), juce::Colour (0xff000000));
    EXPECT_EQ (image.getPixelAt (20, 980), juce::Colour (0xff000000));
}

TEST_F (EditorTest, PaintsTheInstalledArtworkAtTwoSizes)
{
    openEditor();

    for (const auto width : { 480, 3190 })
    {
        editor->setSize (width, juce::roundToInt (width * 1003.0 / 1595.0));
        const auto image = paintEditor (*editor);
        // Nothing is assumed about the colours of the installed artwork; only full coverage at the
        // centre is checked.
        EXPECT_TRUE (image.getPixelAt (width / 2, image.getHeight() / 2).isOpaque());
    }
}
