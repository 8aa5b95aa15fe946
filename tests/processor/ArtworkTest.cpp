/*
 * Checks where the processor looks for its artwork, that the pictures found there are complete and
 * reach the screen, and that several processors share one decoded set. The folder test builds
 * small directory trees and compares paths, while the picture tests load files directly and
 * compare them with what a constructed processor holds or draws. The test of decoded bytes reads a
 * count kept for the whole program, so it needs every processor and image copy from other tests to
 * be gone when it starts.
 */
#include "editor/ArtworkCache.h"
#include "processor/QLRuvelloAudioProcessor.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
// A plain file is among the choices because something named Resources that is not a directory must
// not be taken for the folder.
enum class Entry
{
    none,
    folder,
    plainFile
};

// The assertions return from this helper only: a failed creation is recorded, but the calling test
// runs on.
void make (const juce::File& file, Entry entry)
{
    if (entry == Entry::folder)
    {
        ASSERT_TRUE (file.createDirectory());
    }
    else if (entry == Entry::plainFile)
    {
        ASSERT_TRUE (file.create());
    }
}

// Five single files, 17 stems in four parts (68) and three slider shadows in four parts (12) give
// 85 names.
juce::StringArray allArtworkFiles()
{
    juce::StringArray names { "Ruvello_Base_Image.png", "Shadow Static/static_shadow_layer.png",
                              "Filmstrips/Toggle_Left_filmstrip.png", "Filmstrips/Button_On_filmstrip.png",
                              "Filmstrips/Toggle_Right_filmstrip.png" };

    for (auto* stem : { "Turntable_Speed", "Turntable_Time", "Knob_Shape", "Knob_Depth", "Knob_Mode", "Knob_Offset",
                        "Knob_Pitch", "Knob_Distort", "Knob_BitCrush", "Knob_Degrade", "Knob_LoPass", "Knob_HiPass",
                        "Knob_Comp", "Knob_Limit", "Slider_In", "Slider_Mix", "Slider_Out" })
        for (int n = 1; n <= 4; ++n)
            names.add ("Filmstrips/" + juce::String (stem) + "_filmstrip_q" + juce::String (n) + ".png");

    for (auto* stem : { "Slider_In", "Slider_Mix", "Slider_Out" })
        for (int n = 1; n <= 4; ++n)
            names.add ("Filmstrips/Shadows/" + juce::String (stem) + "_filmstrip_q" + juce::String (n) + ".png");

    return names;
}

// Works on a local object that takes over the source's images, because choosing frames needs a
// non-const one; the processor's own filmstrips stay as they were.
juce::Image drawControls (const FilmstripGraphics& source, int frame, bool toggles)
{
    FilmstripGraphics graphics;
    graphics.copyImagesFrom (source);
    graphics.updateLayout (1.0f, 1.0f);

    for (int i = 0; i < 2; ++i) graphics.setTurntableFrame (i, frame);
    for (int i = 0; i < 4; ++i) graphics.setTurntableKnobFrame (i, frame);
    for (int i = 0; i < 8; ++i) graphics.setEffectKnobFrame (i, frame);
    for (int i = 0; i < 3; ++i) graphics.setMainSliderFrame (i, frame);
    for (int i = 0; i < 3; ++i) graphics.setToggleFrame (i, toggles);

    // Cleared to transparent, so a spot that neither rendering paints is equal in both and cannot
    // pass for a difference.
    juce::Image image (juce::Image::ARGB, 1595, 1003, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    graphics.draw (g);
    return image;
}

// One differing pixel is enough. An empty area gives false, and so does one outside both images,
// where every pixel reads as transparent, so a control with misplaced bounds fails its check.
bool differsWithin (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> area)
{
    const auto pixels = area.toNearestInt();

    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;

    return false;
}

juce::int64 bytesOf (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // Widened before multiplying, so the product is not limited to the range of int. Padding at
    // the end of each row counts too, as the stride includes it.
    return (juce::int64) pixels.lineStride * pixels.height;
}
}

TEST (ProcessorArtworkFolder, ResourcesAboveThenInsideThenTheModuleFolder)
{
    enum class Expected { above, inside, moduleFolder };

    struct Case
    {
        const char* what;
        Entry above, inside;
        Expected expected;
    };

    const Case cases[] = {
        { "both folders", Entry::folder, Entry::folder, Expected::above },
        { "only the folder above", Entry::folder, Entry::none, Expected::above },
        { "only the folder inside", Entry::none, Entry::folder, Expected::inside },
        { "a plain file above, a folder inside", Entry::plainFile, Entry::folder, Expected::inside },
        { "only a plain file above", Entry::plainFile, Entry::none, Expected::moduleFolder },
        { "only a plain file inside", Entry::none, Entry::plainFile, Expected::moduleFolder },
        { "neither", Entry::none, Entry::none, Expected::moduleFolder },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // The VST3 layout: Ruvello.vst3/Contents/x86_64-linux/Ruvello.so.
        TemporaryFolder temporary;
        const auto upper = temporary.getChildFile ("Ruvello.vst3").getChildFile ("Contents");
        const auto moduleFolder = upper.getChildFile ("x86_64-linux");
        const auto moduleFile = moduleFolder.getChildFile ("Ruvello.so");
        // Creating the file also creates its missing parent directories, so both places for a
        // Resources entry exist before the next two lines fill them.
        ASSERT_TRUE (moduleFile.create());
        make (upper.getChildFile ("Resources"), c.above);
        make (moduleFolder.getChildFile ("Resources"), c.inside);

        // For "a plain file above, a folder inside" this is x86_64-linux/Resources; with no usable
        // folder at all it is x86_64-linux itself.
        const auto expected = c.expected == Expected::above    ? upper.getChildFile ("Resources")
                            : c.expected == Expected::inside   ? moduleFolder.getChildFile ("Resources")
                                                                : moduleFolder;
        EXPECT_EQ (QLRuvelloAudioProcessor::getResourcesFolderFor (moduleFile), expected);
    }
}

TEST (ProcessorArtwork, TestProgramFindsTheGeneratedPicturesBesideIt)
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto folder = QLRuvelloAudioProcessor::getResourcesFolder();
    ASSERT_EQ (folder, program.getParentDirectory().getChildFile ("Resources"));

    const auto names = allArtworkFiles();
    // Guards the list itself: a stem dropped from it would otherwise just shorten the loop below
    // and go unnoticed.
    ASSERT_EQ (names.size(), 85);

    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        const auto picture = juce::ImageFileFormat::loadFrom (folder.getChildFile (name));
        ASSERT_TRUE (picture.isValid());

        // Whole frames: 32 per file of a continuous control, 2 per toggle strip.
        if (name.contains ("_filmstrip"))
        {
            // The slider shadows also carry "_filmstrip_q" in their names, so they are held to 32
            // frames like the controls they belong to.
            EXPECT_EQ (picture.getWidth() % (name.contains ("_filmstrip_q") ? 32 : 2), 0);
        }
    }

    // One pixel per design unit, and the window's corner at (162.5, 38.5) of the picture:
    // the picture must reach past (162.5 + 1595, 38.5 + 1003).
    const auto base = juce::ImageFileFormat::loadFrom (folder.getChildFile ("Ruvello_Base_Image.png"));
    // The far corner lies at (1757.5, 1041.5), rounded up to whole pixels.
    EXPECT_GE (base.getWidth(), 1758);
    EXPECT_GE (base.getHeight(), 1042);
}

TEST (ProcessorArtwork, ConstructorLoadsBasePictureAndFilmstrips)
{
    const QLRuvelloAudioProcessor processor;
    const auto folder = QLRuvelloAudioProcessor::getResourcesFolder();

    EXPECT_EQ (processor.baseImage.getBounds(),
               juce::ImageFileFormat::loadFrom (folder.getChildFile ("Ruvello_Base_Image.png")).getBounds());

    // Every control shows something else at frame 0 (file q1) than at frame 127 (q4),
    // and every toggle off than on.
    const auto low = drawControls (processor.filmstrips, 0, false);
    // With 32 frames per file, 127 is frame 31 of the fourth, the very last one.
    const auto high = drawControls (processor.filmstrips, 127, true);

    // Holds no images and serves only for the bounds. Its scale must equal the one in
    // drawControls, or the areas would not lie over the drawn controls.
    FilmstripGraphics layout;
    layout.updateLayout (1.0f, 1.0f);

    for (int i = 0; i < 2; ++i) EXPECT_TRUE (differsWithin (low, high, layout.getTurntableBounds (i))) << "turntable " << i;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE (differsWithin (low, high, layout.getTurntableKnobBounds (i))) << "turntable knob " << i;
    for (int i = 0; i < 8; ++i) EXPECT_TRUE (differsWithin (low, high, layout.getEffectKnobBounds (i))) << "effect knob " << i;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE (differsWithin (low, high, layout.getMainSliderBounds (i))) << "slider " << i;

    for (const auto& toggle : { juce::Rectangle<float> (476, 338, 78, 32), juce::Rectangle<float> (740, 456, 116, 47),
                                juce::Rectangle<float> (1042, 338, 78, 32) })
        EXPECT_TRUE (differsWithin (low, high, toggle)) << toggle.toString();
}

TEST (ProcessorArtwork, ProcessorsShareOneDecodeAndFreeItWithTheLast)
{
    // Drops pictures that earlier tests decoded and nobody holds any more, so the count can start
    // from zero.
    ArtworkCache::releaseUnused();
    ASSERT_EQ (ArtworkCache::getDecodedBytes(), 0) << "no picture is held before the first processor";

    auto first = std::make_unique<QLRuvelloAudioProcessor>();
    const auto decoded = ArtworkCache::getDecodedBytes();
    EXPECT_GT (decoded, 0);

    auto second = std::make_unique<QLRuvelloAudioProcessor>();
    // Equal pointers mean both images refer to the same pixel data, not merely to equal pictures.
    EXPECT_EQ (second->baseImage.getPixelData(), first->baseImage.getPixelData());
    EXPECT_EQ (ArtworkCache::getDecodedBytes(), decoded);

    first.reset();
    EXPECT_EQ (ArtworkCache::getDecodedBytes(), decoded) << "the second processor still holds them";

    // An editor's copies outlive the processor; the next look-up lets them go.
    const auto editorCopy = second->baseImage;
    second.reset();
    EXPECT_TRUE (editorCopy.isValid());
    // Only the base picture is still referenced, so the count must fall to exactly its size; any
    // filmstrip kept alive would make it larger.
    EXPECT_EQ (ArtworkCache::getDecodedBytes(), bytesOf (editorCopy));
}

TEST (ProcessorArtworkThreads, ProcessorsBuiltAtOnceOnSeveralThreadsDecodeOnce)
{
    constexpr int numThreads = 4;
    std::unique_ptr<QLRuvelloAudioProcessor> processors[numThreads];
    std::vector<std::thread> threads;

    // Each thread writes only its own array element, so the array needs no lock; what the
    // constructors share is what is being tested.
    for (auto& processor : processors)
        threads.emplace_back ([&processor] { processor = std::make_unique<QLRuvelloAudioProcessor>(); });

    // Joining makes the finished pointers visible to this thread, and destroying a thread that is
    // still joinable would end the program.
    for (auto& thread : threads)
        thread.join();

    for (const auto& processor : processors)
    {
        // Checked first because invalid images all have null pixel data and would compare as equal
        // below.
        ASSERT_TRUE (processor->baseImage.isValid());
        EXPECT_EQ (processor->baseImage.getPixelData(), processors[0]->baseImage.getPixelData());
    }
}
