/*
 * Checks how FilmstripGraphics loads picture strips, picks a frame from them and draws the frames
 * in place. ArtworkFiles writes files with a colour per file, so a colour found later names the
 * file it came from. recordDraw runs a draw through RecordingContext, which hands the work to a
 * software renderer and keeps the pictures it was given; tests compare that list with
 * expectedDrawOrder or look at the rendered pixels. Artwork must be written before it is loaded,
 * and a layout set before control frames can appear. Frame choice, layout and slider positions are
 * tested without files.
 */
#include "editor/FilmstripGraphics.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Draws like the software renderer and notes every picture handed to it, with the
// clip region in force at that moment.
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    struct Draw
    {
        // juce::Image is a counted handle, so keeping it copies no pixels, and the data stays
        // alive after the context has gone. The test of copyImagesFrom relies on this when it
        // compares pixel data objects.
        juce::Image image;
        // The rectangle around the clip region, so a region of several pieces shows up as one.
        juce::Rectangle<int> clip;
    };

    explicit RecordingContext (const juce::Image& target) : renderer (target) {}

    std::vector<Draw> draws;

    void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override
    {
        // Taken from the renderer, because the clip calls below go straight to it and this class
        // keeps no clip of its own.
        draws.push_back ({ image, renderer.getClipBounds() });
        renderer.drawImage (image, transform);
    }

    bool isVectorDevice() const override { return false; }
    // From here on calls go to the renderer unchanged, so clip, transform and saved states live in
    // one place. An override that dropped a call, say restoreState, would leave later draws with
    // the wrong clip.
    void setOrigin (juce::Point<int> o) override { renderer.setOrigin (o); }
    void addTransform (const juce::AffineTransform& t) override { renderer.addTransform (t); }
    float getPhysicalPixelScaleFactor() override { return renderer.getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override { return renderer.clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override { return renderer.clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { renderer.excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { renderer.clipToPath (p, t); }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override { renderer.clipToImageAlpha (i, t); }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return renderer.clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override { return renderer.getClipBounds(); }
    bool isClipEmpty() const override { return renderer.isClipEmpty(); }
    void saveState() override { renderer.saveState(); }
    void restoreState() override { renderer.restoreState(); }
    void beginTransparencyLayer (float opacity) override { renderer.beginTransparencyLayer (opacity); }
    void endTransparencyLayer() override { renderer.endTransparencyLayer(); }
    void setFill (const juce::FillType& f) override { renderer.setFill (f); }
    void setOpacity (float o) override { renderer.setOpacity (o); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { renderer.setInterpolationQuality (q); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { renderer.fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { renderer.fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& r) override { renderer.fillRectList (r); }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override { renderer.fillPath (p, t); }
    void drawLine (const juce::Line<float>& l) override { renderer.drawLine (l); }
    void setFont (const juce::Font& f) override { renderer.setFont (f); }
    const juce::Font& getFont() override { return renderer.getFont(); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override { renderer.drawGlyph (glyph, t); }

private:
    juce::LowLevelGraphicsSoftwareRenderer renderer;
};

juce::Image blankImage (int width, int height)
{
    // The true clears the pixels to transparent, which countInk depends on. The software image
    // type is named so that the pixels are held the same way on each platform.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

juce::Image solidImage (juce::Colour colour, int width, int height)
{
    auto image = blankImage (width, height);
    image.clear (image.getBounds(), colour);
    return image;
}

// A distinct opaque colour per number below 108.
juce::Colour colourFor (int number)
{
    // Red alone tells the numbers apart: 107 gives 254, while 108 would wrap round to 0. Blue
    // wraps from number 7 on (7 * 37 = 259 gives 3), which does no harm. A file that was not
    // registered has index -1 and so gets red 38, which no written file has.
    return juce::Colour ((juce::uint8) (40 + 2 * number), (juce::uint8) (200 - number), (juce::uint8) (number * 37));
}

// Within a few steps per channel: the renderer's edge coverage can leave a corner
// pixel a shade short of opaque.
bool allPixelsAre (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // The tolerance of 3 stays below the step of 7 between neighbouring columns in cellColour, so
    // a wrong column still fails.
    const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 3; };

    // getBottom and getRight lie one past the last pixel: 40 by 30 at (10, 5) covers x 10 to 49
    // and y 5 to 34. An empty area passes without a look at a pixel.
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (! (near (pixel.getRed(), colour.getRed()) && near (pixel.getGreen(), colour.getGreen())
                   && near (pixel.getBlue(), colour.getBlue()) && near (pixel.getAlpha(), colour.getAlpha())))
                return false;
        }
    }

    return true;
}

int countInk (const juce::Image& image)
{
    int count = 0;

    // Counts even the faintest coverage. If allPixelsAre holds for an area and this count equals
    // the area's size, nothing was drawn outside it: 40 by 30 must give exactly 1200.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;

    return count;
}

std::vector<juce::Colour> coloursOf (const std::vector<RecordingContext::Draw>& draws)
{
    std::vector<juce::Colour> colours;

    // One pixel is enough because the strips are solid colours. In a toggle strip the top left
    // pixel belongs to the off half, so it gives the file's own colour.
    for (const auto& d : draws)
        colours.push_back (d.image.getPixelAt (0, 0));

    return colours;
}

//==============================================================================
// The picture files the loaders read, each one solid colour (toggles: off colour left,
// on colour right), written into a temporary artwork folder.
struct ArtworkFiles
{
    static constexpr int numControlFiles = 4;
    // The stems stand in the order of the control indices: turntable knob 1 is Depth, effect knob
    // 3 is Degrade. expectedDrawOrder walks the same arrays, so reordering one changes the
    // expected pictures as well as the colours given out.
    const char* const turntableStems[2] = { "Turntable_Speed", "Turntable_Time" };
    const char* const toggleNames[3] = { "Toggle_Left_filmstrip.png", "Button_On_filmstrip.png", "Toggle_Right_filmstrip.png" };
    const char* const turntableKnobStems[4] = { "Knob_Shape", "Knob_Depth", "Knob_Mode", "Knob_Offset" };
    const char* const effectKnobStems[8] = { "Knob_Pitch", "Knob_Distort", "Knob_BitCrush", "Knob_Degrade",
                                             "Knob_LoPass", "Knob_HiPass", "Knob_Comp", "Knob_Limit" };
    const char* const sliderStems[3] = { "Slider_In", "Slider_Mix", "Slider_Out" };

    TemporaryFolder temporary;
    // Members are initialised in the order of their declaration, so the temporary folder has to
    // come before the paths built from it.
    juce::File filmstrips = temporary.getChildFile ("Filmstrips");
    juce::File shadows = filmstrips.getChildFile ("Shadows");
    juce::File shadowLayer = temporary.getChildFile ("Shadow Static").getChildFile ("static_shadow_layer.png");
    int numberOfFiles = 0;

    static juce::String controlFile (const char* stem, int q)
    {
        // q counts from 0 but the file names count from 1: "Knob_Depth" with q = 2 gives
        // Knob_Depth_filmstrip_q3.png.
        return juce::String (stem) + "_filmstrip_q" + juce::String (q + 1) + ".png";
    }

    ArtworkFiles()
    {
        // registerFile runs while the arguments are built, so the file has its number before the
        // picture is made. The layer comes first and gets number 0.
        write (shadowLayer, solidImage (registerFile (shadowLayer), 17, 11));

        for (int q = 0; q < numControlFiles; ++q)
        {
            // Twenty files per q: 2 + 4 + 8 + 3 + 3. Numbers 1 to 20 go to the q1 files, 21 to 40
            // to q2 and so on, which makes Knob_Depth q1 number 4 with the colour (48, 196, 148).
            for (auto* stem : turntableStems)       writeStrip (filmstrips.getChildFile (controlFile (stem, q)));
            for (auto* stem : turntableKnobStems)   writeStrip (filmstrips.getChildFile (controlFile (stem, q)));
            for (auto* stem : effectKnobStems)      writeStrip (filmstrips.getChildFile (controlFile (stem, q)));
            for (auto* stem : sliderStems)          writeStrip (filmstrips.getChildFile (controlFile (stem, q)));
            for (auto* stem : sliderStems)          writeStrip (shadows.getChildFile (controlFile (stem, q)));
        }

        for (auto* name : toggleNames)
        {
            const auto file = filmstrips.getChildFile (name);
            auto strip = solidImage (registerFile (file), 4, 2);
            // The off colour fills the 4 by 2 strip first, then the right two columns are
            // overwritten. The file must be registered by now, since onColourOf looks up its
            // number.
            strip.clear ({ 2, 0, 2, 2 }, onColourOf (file));
            write (file, strip);
        }
    }

    void load (FilmstripGraphics& graphics) const
    {
        // The slider strips and their shadows have the same file names and differ in folder alone,
        // so a mix-up of the two folders shows in the colours and not in the names.
        graphics.loadFilmstrips (filmstrips);
        graphics.loadMainSliderShadows (shadows);
        graphics.loadShadowLayer (shadowLayer);
    }

    // Every file gets its own colour from the order in which it was written.
    juce::Colour colourOf (const juce::File& file) const
    {
        // Looked up by full path, because a slider strip and its shadow share a file name. The
        // number is a position in the list, so it holds as long as no entry is removed.
        return colourFor (written.indexOf (file.getFullPathName()));
    }

    // A toggle strip: its own colour on the left (off), the inverse on the right (on).
    juce::Colour offColourOf (const juce::File& file) const { return colourOf (file); }
    juce::Colour onColourOf (const juce::File& file) const
    {
        const auto c = colourOf (file);
        // Toggle_Right has number 83 and the off colour (206, 117, 255), so its on colour is (49,
        // 138, 0).
        return juce::Colour ((juce::uint8) (255 - c.getRed()), (juce::uint8) (255 - c.getGreen()), (juce::uint8) (255 - c.getBlue()));
    }

    // The pictures a full draw must show, in the order they are drawn, when every
    // continuous control stands in file q.
    std::vector<juce::Colour> expectedDrawOrder (int q) const
    {
        // 24 pictures: the layer at 0, slider shadows at 1 to 3, toggles at 4 to 6, turntables at
        // 7 and 8, turntable knobs at 9 to 12, effect knobs at 13 to 20 and sliders at 21 to 23.
        // Tests that index into a draw list rely on these positions. A toggle has one file
        // whatever q is, and is expected in its off state.
        std::vector<juce::Colour> order { colourOf (shadowLayer) };

        for (auto* stem : sliderStems)          order.push_back (colourOf (shadows.getChildFile (controlFile (stem, q))));
        for (auto* name : toggleNames)          order.push_back (colourOf (filmstrips.getChildFile (name)));
        for (auto* stem : turntableStems)       order.push_back (colourOf (filmstrips.getChildFile (controlFile (stem, q))));
        for (auto* stem : turntableKnobStems)   order.push_back (colourOf (filmstrips.getChildFile (controlFile (stem, q))));
        for (auto* stem : effectKnobStems)      order.push_back (colourOf (filmstrips.getChildFile (controlFile (stem, q))));
        for (auto* stem : sliderStems)          order.push_back (colourOf (filmstrips.getChildFile (controlFile (stem, q))));

        return order;
    }

private:
    juce::StringArray written;

    juce::Colour registerFile (const juce::File& file)
    {
        // Adding comes first, since colourOf searches the list for the new entry.
        written.add (file.getFullPathName());
        return colourOf (file);
    }

    void writeStrip (const juce::File& file)
    {
        // 64 pixels make 32 columns of 2.
        write (file, solidImage (registerFile (file), 64, 3));
    }

    void write (const juce::File& file, const juce::Image& image)
    {
        ++numberOfFiles;
        // The output stream does not create missing folders, so the parent has to exist before the
        // file is opened.
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out (file);
        // A failed assertion returns from this function alone; the constructor goes on with the
        // next file, and the test is marked as failed.
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
};

void setAllFrames (FilmstripGraphics& graphics, int frame)
{
    // Toggles are left out, as they have two states instead of 128 frames. Tests set them through
    // setToggleFrame.
    for (int i = 0; i < 2; ++i) graphics.setTurntableFrame (i, frame);
    for (int i = 0; i < 4; ++i) graphics.setTurntableKnobFrame (i, frame);
    for (int i = 0; i < 8; ++i) graphics.setEffectKnobFrame (i, frame);
    for (int i = 0; i < 3; ++i) graphics.setMainSliderFrame (i, frame);
}

// Larger than every rectangle at one design unit per pixel, the shadows included.
const juce::Rectangle<int> everything { 0, 0, 1800, 1100 };

// Draws at one design unit per pixel, clipped to the given region.
std::vector<RecordingContext::Draw> recordDraw (const FilmstripGraphics& graphics, juce::Rectangle<int> region,
                                                juce::Image target = blankImage (everything.getWidth(), everything.getHeight()))
{
    // The image is a handle to shared pixels, so a caller that passes its own target finds the
    // result in it afterwards. Without one, just the returned list is of use.
    RecordingContext context (target);
    juce::Graphics g (context);
    // Plays the part of the repaint region, and has to be set before the draw that is tested
    // against it.
    g.reduceClipRegion (region);
    graphics.draw (g);
    return context.draws;
}
}

//==============================================================================
// Four files whose columns all differ: the drawn colour names the file and column.
class FilmstripFrames : public ::testing::Test
{
protected:
    static constexpr int columnWidth = 4;

    FilmstripGraphics::ControlFiles files;
    FilmstripGraphics graphics;

    void SetUp() override
    {
        for (int file = 0; file < 4; ++file)
        {
            // A strip is 128 by 3 pixels, 32 columns of 4.
            files[file] = blankImage (32 * columnWidth, 3);

            for (int column = 0; column < 32; ++column)
                files[file].clear ({ column * columnWidth, 0, columnWidth, 3 }, cellColour (file, column));
        }
    }

    // Frame 32 q + c: red tells the file, green the column.
    static juce::Colour cellColour (int file, int column)
    {
        // Red runs from 30 to 210 and green from 20 to 237, so both fit a byte. Frame 77 = 2 * 32
        // + 13 shows file 2, column 13, which is (150, 111, 90).
        return juce::Colour ((juce::uint8) (30 + 60 * file), (juce::uint8) (20 + 7 * column), (juce::uint8) 90);
    }

    // Nearest-neighbour sampling, so that every pixel of the area shows one column.
    juce::Image drawFrame (int frame, juce::Rectangle<float> area) const
    {
        auto target = blankImage (80, 60);
        juce::Graphics g (target);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        // The strips and the area are passed in, so neither loading nor updateLayout has to come
        // first.
        graphics.drawFilmstripFrame (g, files, frame, area);
        return target;
    }
};

TEST_F (FilmstripFrames, FrameSelectsFileAndColumnAndFillsExactlyTheArea)
{
    struct Case { int frame, file, column; };

    // The frames sit on both sides of a file change: 31 is the last column of file 0 and 32 the
    // first of file 1. Frame 77 stands for the middle of a strip.
    const Case cases[] = { { 0, 0, 0 }, { 31, 0, 31 }, { 32, 1, 0 }, { 63, 1, 31 },
                           { 64, 2, 0 }, { 95, 2, 31 }, { 96, 3, 0 }, { 127, 3, 31 }, { 77, 2, 13 } };
    const juce::Rectangle<int> area { 10, 5, 40, 30 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("frame " + std::to_string (c.frame));
        const auto image = drawFrame (c.frame, area.toFloat());
        EXPECT_TRUE (allPixelsAre (image, area, cellColour (c.file, c.column)));
        EXPECT_EQ (countInk (image), area.getWidth() * area.getHeight());
    }
}

TEST_F (FilmstripFrames, ToggleShowsLeftHalfWhenOffAndRightHalfWhenOn)
{
    // The strip is 6 by 2, so its halves meet at x = 3. Each half is stretched from 3 to 30
    // pixels, and a split one pixel off would bring the other colour into the area.
    auto strip = solidImage (juce::Colours::red, 6, 2);
    strip.clear ({ 3, 0, 3, 2 }, juce::Colours::lime);
    const juce::Rectangle<int> area { 4, 4, 30, 12 };

    struct Case { int frame; juce::Colour colour; };

    for (const auto& [frame, colour] : { Case { 0, juce::Colours::red }, Case { 1, juce::Colours::lime } })
    {
        auto target = blankImage (40, 20);
        juce::Graphics g (target);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        graphics.drawToggleFrame (g, strip, frame, area.toFloat());

        EXPECT_TRUE (allPixelsAre (target, area, colour)) << "frame " << frame;
        EXPECT_EQ (countInk (target), area.getWidth() * area.getHeight());
    }
}

//==============================================================================
TEST (FilmstripLayout, RectanglesAreDesignRectanglesTimesScaleUnrounded)
{
    FilmstripGraphics graphics;
    EXPECT_TRUE (graphics.getTurntableBounds (0).isEmpty());
    EXPECT_TRUE (graphics.getMainSliderShadowBounds (2).isEmpty());

    struct Case { float sx, sy; };

    // The unequal pair 0.5 and 2 catches swapped axes, and the last pair gives fractions that a
    // rounded layout could not match.
    for (const auto& [sx, sy] : { Case { 1.0f, 1.0f }, Case { 0.5f, 2.0f }, Case { 1152.0f / 1595.0f, 724.0f / 1003.0f } })
    {
        SCOPED_TRACE (std::to_string (sx) + " x " + std::to_string (sy));
        graphics.updateLayout (sx, sy);

        // C++17 does not let a lambda capture structured bindings by name, hence the copies. With
        // 0.5 and 2 the second turntable becomes (564.75, 518, 163, 652).
        const auto expect = [sx = sx, sy = sy] (float x, float y, float w, float h)
        {
            return juce::Rectangle<float> (x * sx, y * sy, w * sx, h * sy);
        };

        EXPECT_EQ (graphics.getTurntableBounds (0), expect (139, 259, 326, 326));
        EXPECT_EQ (graphics.getTurntableBounds (1), expect (1129.5f, 259, 326, 326));
        EXPECT_EQ (graphics.getTurntableKnobBounds (0), expect (556, 540, 63, 57));
        EXPECT_EQ (graphics.getTurntableKnobBounds (3), expect (977, 541, 63, 56));
        EXPECT_EQ (graphics.getEffectKnobBounds (0), expect (363, 732, 54, 52));
        EXPECT_EQ (graphics.getEffectKnobBounds (4), expect (362, 807, 55, 53));
        EXPECT_EQ (graphics.getEffectKnobBounds (7), expect (1372, 807, 57, 53));
        EXPECT_EQ (graphics.getMainSliderBounds (1), expect (679, 904, 238, 80));
        EXPECT_EQ (graphics.getMainSliderShadowBounds (0), expect (16.5f, 687.5f, 866, 354));
        EXPECT_EQ (graphics.getMainSliderShadowBounds (2), expect (32.5f, 691.5f, 1630, 350));
    }
}

//==============================================================================
class FilmstripDrawing : public ::testing::Test
{
protected:
    // Written anew for each test, as gtest builds a new fixture object per test; a test may
    // therefore delete a file without disturbing the others.
    ArtworkFiles artwork;
    FilmstripGraphics graphics;

    void SetUp() override
    {
        artwork.load (graphics);
        // At a scale of 1 the design rectangles are pixel positions, so the tests can use layout
        // numbers directly.
        graphics.updateLayout (1.0f, 1.0f);
    }
};

TEST_F (FilmstripDrawing, EveryFileIsLoadedUnderItsNameAndDrawnInOrder)
{
    // Guards the test data itself: 1 layer, 3 toggles and 4 times 20 strips.
    ASSERT_EQ (artwork.numberOfFiles, 84);

    for (int q = 0; q < 4; ++q)
    {
        SCOPED_TRACE ("file q" + std::to_string (q + 1));
        // Gives the frames 5, 37, 69 and 101, one in each file. The compared colours are read from
        // the source pictures and not from the rendered target, so they need no tolerance.
        setAllFrames (graphics, 32 * q + 5);
        EXPECT_EQ (coloursOf (recordDraw (graphics, everything)), artwork.expectedDrawOrder (q));
    }
}

TEST_F (FilmstripDrawing, ToggleStatesPickTheirHalves)
{
    // The middle toggle stays off between two that are on, so a state applied to the wrong index
    // shows up.
    graphics.setToggleFrame (0, true);
    graphics.setToggleFrame (1, false);
    graphics.setToggleFrame (2, true);

    auto target = blankImage (everything.getWidth(), everything.getHeight());
    recordDraw (graphics, everything, target);

    const auto colourAt = [&] (int x, int y) { return target.getPixelAt (x, y); };
    const auto toggle = [&] (const char* name) { return artwork.filmstrips.getChildFile (name); };
    // These are rendered pixels, so a later picture drawn over a toggle would show here as well.
    EXPECT_EQ (colourAt (515, 354), artwork.onColourOf (toggle ("Toggle_Left_filmstrip.png")));
    EXPECT_EQ (colourAt (798, 479), artwork.offColourOf (toggle ("Button_On_filmstrip.png")));
    EXPECT_EQ (colourAt (1081, 354), artwork.onColourOf (toggle ("Toggle_Right_filmstrip.png")));
}

TEST_F (FilmstripDrawing, FramesAreClippedToTheirRoundedRectangles)
{
    // Halves round to the even neighbour: 16.5 becomes 16, while 687.5 becomes 688 and 1129.5
    // becomes 1130. The sizes are whole numbers and stay as they are.
    const auto draws = recordDraw (graphics, everything);
    // Asserted before indexing, as draws[8] would be out of range in a shorter list.
    ASSERT_EQ (draws.size(), 24u);

    // The In shadow (16.5, 687.5, 866, 354) and the refresh turntable (1129.5, 259, 326, 326).
    EXPECT_EQ (draws[1].clip, juce::Rectangle<int> (16, 688, 866, 354));
    EXPECT_EQ (draws[8].clip, juce::Rectangle<int> (1130, 259, 326, 326));
    // The shadow layer keeps the whole clip region.
    EXPECT_EQ (draws[0].clip, everything);
}

TEST_F (FilmstripDrawing, OnlyItemsTouchingTheRepaintRegionAreDrawn)
{
    const auto shadowLayer = artwork.colourOf (artwork.shadowLayer);
    // No frame has been set, so the knob is expected in its first file and the toggle in its off
    // colour.
    const auto depthKnob = artwork.colourOf (artwork.filmstrips.getChildFile ("Knob_Depth_filmstrip_q1.png"));
    const auto refreshSync = artwork.colourOf (artwork.filmstrips.getChildFile ("Toggle_Right_filmstrip.png"));

    struct Case
    {
        const char* what;
        juce::Rectangle<int> region;
        std::vector<juce::Colour> drawn;
    };

    const Case cases[] = {
        { "no control graphic", { 20, 100, 60, 60 }, { shadowLayer } },
        { "inside the depth knob", { 720, 560, 10, 10 }, { shadowLayer, depthKnob } },
        // The knob spans 698 to 758: a region ending at its left edge does not touch it.
        { "ending at the depth knob's edge", { 660, 560, 38, 10 }, { shadowLayer } },
        { "inside the refresh sync toggle", { 1050, 340, 4, 4 }, { shadowLayer, refreshSync } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (coloursOf (recordDraw (graphics, c.region)), c.drawn) << c.what;
}

TEST_F (FilmstripDrawing, BeforeTheFirstLayoutOnlyTheShadowLayerReachesTheRenderer)
{
    // A separate object, since SetUp has already laid out the fixture's one. Its pictures are
    // loaded, so missing files cannot be the reason that the controls do not appear.
    FilmstripGraphics unlaidOut;
    artwork.load (unlaidOut);

    EXPECT_EQ (coloursOf (recordDraw (unlaidOut, everything)), std::vector<juce::Colour> { artwork.colourOf (artwork.shadowLayer) });
}

TEST_F (FilmstripDrawing, MissingFileLeavesOnlyItsFramesBlank)
{
    // File q3 holds frames 64 to 95. A new object is loaded after the deletion, because the
    // fixture's graphics has read the file already.
    ASSERT_TRUE (artwork.filmstrips.getChildFile ("Knob_Depth_filmstrip_q3.png").deleteFile());
    FilmstripGraphics withoutQ3;
    artwork.load (withoutQ3);
    withoutQ3.updateLayout (1.0f, 1.0f);

    const juce::Rectangle<int> depthKnob { 698, 541, 60, 56 };
    struct Case { int frame; bool drawn; };

    // 63 and 96 are the nearest frames in files q2 and q4, which must still show.
    for (const auto& c : { Case { 0, true }, Case { 63, true }, Case { 64, false }, Case { 95, false }, Case { 96, true } })
    {
        withoutQ3.setTurntableKnobFrame (1, c.frame);
        // The shadow layer, then the knob if its file is there.
        EXPECT_EQ (recordDraw (withoutQ3, depthKnob).size(), c.drawn ? 2u : 1u) << "frame " << c.frame;
    }
}

TEST_F (FilmstripDrawing, MissingFolderLeavesEverythingBlank)
{
    FilmstripGraphics empty;
    const auto nowhere = artwork.temporary.getChildFile ("missing");
    empty.loadFilmstrips (nowhere);
    empty.loadMainSliderShadows (nowhere);
    empty.loadShadowLayer (nowhere.getChildFile ("static_shadow_layer.png"));
    empty.updateLayout (1.0f, 1.0f);
    // Frame 70 and a toggle switched on make sure that states other than the initial ones draw
    // nothing either.
    setAllFrames (empty, 70);
    empty.setToggleFrame (1, true);

    auto target = blankImage (everything.getWidth(), everything.getHeight());
    // An empty list says more than blank pixels: not even an empty picture was handed to the
    // renderer.
    EXPECT_TRUE (recordDraw (empty, everything, target).empty());
    EXPECT_EQ (countInk (target), 0);
}

TEST_F (FilmstripDrawing, CopyImagesSharesPixelsAndKeepsOwnFramesAndLayout)
{
    FilmstripGraphics copy;
    // Layout and frame are set before the copy, so a copy that took over more than the images
    // would overwrite them and fail below. Frame 100 is column 4 of file q4.
    copy.updateLayout (0.5f, 0.5f);
    copy.setEffectKnobFrame (3, 100);
    copy.copyImagesFrom (graphics);

    EXPECT_EQ (copy.getEffectKnobBounds (3), juce::Rectangle<float> (686, 366, 28.5f, 26));

    // Brings the copy to the original's scale, so that both draws cover the same rectangles.
    copy.updateLayout (1.0f, 1.0f);
    const auto original = recordDraw (graphics, everything);
    const auto shared = recordDraw (copy, everything);
    ASSERT_EQ (original.size(), 24u);
    ASSERT_EQ (shared.size(), 24u);

    // Picture 16 is the Degrade knob, which the copy shows at its own frame, in q4.
    constexpr size_t degradeKnob = 16;
    EXPECT_EQ (shared[degradeKnob].image.getPixelAt (0, 0),
               artwork.colourOf (artwork.filmstrips.getChildFile ("Knob_Degrade_filmstrip_q4.png")));

    for (size_t i = 0; i < original.size(); ++i)
    {
        if (i != degradeKnob)
        {
            // Compares pixel data objects and not colours, so equal but separate copies would
            // fail. Picture 16 is left out because its frame comes from another file.
            EXPECT_EQ (original[i].image.getPixelData(), shared[i].image.getPixelData()) << "picture " << i;
        }
    }
}

//==============================================================================
namespace
{
    // A slider that reports a given proportion, also one outside 0 to 1.
    struct ProportionSlider : juce::Slider
    {
        double proportion = 0.0;
        // The value passed in is ignored. frameForSlider has to ask through this virtual method
        // for the test to steer it; a calculation from value and range would miss it.
        double valueToProportionOfLength (double) override { return proportion; }
    };
}

TEST (FilmstripFrameForSlider, ProportionTimes128TruncatedAndLimited)
{
    struct Case { double proportion; int frame; };

    // 0.999 * 128 = 127.87 is cut to 127, while 1.0 gives 128 and is limited to 127. 0.0078125 is
    // 1/128, the first proportion of frame 1. Negative proportions end at 0, and 1.7 (217.6) at
    // 127.
    const Case cases[] = { { 1.0, 127 }, { 0.999, 127 }, { 0.0, 0 }, { -0.3, 0 }, { -0.001, 0 },
                           { 0.0078125, 1 }, { 0.0078124, 0 }, { 0.5, 64 }, { 1.7, 127 } };

    ProportionSlider slider;

    for (const auto& c : cases)
    {
        slider.proportion = c.proportion;
        EXPECT_EQ (FilmstripGraphics::frameForSlider (slider), c.frame) << "proportion " << c.proportion;
    }
}

TEST (FilmstripFrameForSlider, FollowsTheSkewedPositionNotThePlainValue)
{
    juce::Slider slider;
    // The skew of 0.25 gives (980 / 19980) ^ 0.25 = 0.4706, and 128 times that is 60.2, cut to 60.
    // The plain value would give 0.049 * 128 = 6.3 and so frame 6.
    slider.setNormalisableRange ({ 20.0, 20000.0, 0.0, 0.25 });
    slider.setValue (1000.0, juce::dontSendNotification);

    // About 47 % of the travel, where the plain value is under 5 % of the range.
    EXPECT_EQ (FilmstripGraphics::frameForSlider (slider), 60);
}
