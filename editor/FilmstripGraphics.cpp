/*
 * Places, loads and draws the editor's filmstrip pictures. Loading fills arrays of image handles,
 * which copyImagesFrom can pass on to another object; updateLayout turns the design tables below
 * into window rectangles; the setters store frame numbers; draw then combines picture, frame and
 * rectangle for each item. Array position ties these together, so entry k of a table, its file
 * stem, its frame and its rectangle belong to the same control. Images and layout must both be in
 * place before draw shows anything, and a changed frame appears only when the caller repaints.
 */
#include "editor/FilmstripGraphics.h"

#include "editor/ArtworkCache.h"

namespace
{
    // Design rectangles in the editor's 1595 x 1003 units, group by group.
    struct DesignRect
    {
        float x, y, width, height;
    };

    // The order must match toggleFileNames and the index passed to setToggleFrame. These
    // rectangles place the pictures only; the clickable buttons take their bounds from the toggle
    // descriptors, so moving a toggle means changing both.
    constexpr DesignRect toggleDesign[] = {
        { 476.0f, 338.0f, 78.0f, 32.0f },   // speed sync
        { 740.0f, 456.0f, 116.0f, 47.0f },  // on
        { 1042.0f, 338.0f, 78.0f, 32.0f }   // refresh sync
    };

    constexpr DesignRect turntableDesign[] = {
        { 139.0f, 259.0f, 326.0f, 326.0f },
        { 1129.5f, 259.0f, 326.0f, 326.0f }
    };

    // Rows follow turntableKnobStems and the descriptors' indexInSection. The editor also repaints
    // just this area when a value changes, so a rectangle smaller than the picture's visible part
    // would cut the picture off.
    constexpr DesignRect turntableKnobDesign[] = {
        { 556.0f, 540.0f, 63.0f, 57.0f },
        { 698.0f, 541.0f, 60.0f, 56.0f },
        { 838.0f, 541.0f, 60.0f, 56.0f },
        { 977.0f, 541.0f, 63.0f, 56.0f }
    };

    constexpr DesignRect effectKnobDesign[] = {
        { 363.0f, 732.0f, 54.0f, 52.0f },
        { 702.0f, 732.0f, 49.0f, 52.0f },
        { 1038.0f, 732.0f, 52.0f, 52.0f },
        { 1372.0f, 732.0f, 57.0f, 52.0f },
        { 362.0f, 807.0f, 55.0f, 53.0f },
        { 702.0f, 807.0f, 49.0f, 53.0f },
        { 1038.0f, 807.0f, 52.0f, 53.0f },
        { 1372.0f, 807.0f, 57.0f, 53.0f }
    };

    constexpr DesignRect mainSliderDesign[] = {
        { 229.0f, 904.0f, 244.0f, 80.0f },
        { 679.0f, 904.0f, 238.0f, 80.0f },
        { 1123.0f, 904.0f, 244.0f, 80.0f }
    };

    // Reaches past the 1595 x 1003 design area on all four sides, for example to -13 + 1701 = 1688
    // on the right; the overhang falls outside the window.
    constexpr DesignRect shadowLayerDesign { -13.0f, -39.0f, 1701.0f, 1083.0f };

    // Much larger than the sliders and overlapping one another, which works because draw paints
    // all the shadows before any control.
    constexpr DesignRect mainSliderShadowDesign[] = {
        { 16.5f, 687.5f, 866.0f, 354.0f },
        { 32.5f, 691.5f, 1192.0f, 350.0f },
        { 32.5f, 691.5f, 1630.0f, 350.0f }
    };

    const char* const turntableStems[] = { "Turntable_Speed", "Turntable_Time" };
    const char* const toggleFileNames[] = { "Toggle_Left_filmstrip.png", "Button_On_filmstrip.png",
                                            "Toggle_Right_filmstrip.png" };
    const char* const turntableKnobStems[] = { "Knob_Shape", "Knob_Depth", "Knob_Mode", "Knob_Offset" };
    const char* const effectKnobStems[] = { "Knob_Pitch", "Knob_Distort", "Knob_BitCrush", "Knob_Degrade",
                                            "Knob_LoPass", "Knob_HiPass", "Knob_Comp", "Knob_Limit" };
    const char* const mainSliderStems[] = { "Slider_In", "Slider_Mix", "Slider_Out" };

    // Keeps fractions: at scale 0.5 the first turntable knob becomes 278, 270, 31.5, 28.5.
    // Rounding happens only where a clip or repaint area is needed.
    juce::Rectangle<float> scaled (const DesignRect& r, float scaleX, float scaleY)
    {
        return { r.x * scaleX, r.y * scaleY, r.width * scaleX, r.height * scaleY };
    }

    // Both arrays share numRects, so a design table whose length differs from its bounds array
    // fails to compile instead of being read past its end.
    template <size_t numRects>
    void scaleAll (juce::Rectangle<float> (&bounds)[numRects], const DesignRect (&design)[numRects],
                   float scaleX, float scaleY)
    {
        for (size_t i = 0; i < numRects; ++i)
            bounds[i] = scaled (design[i], scaleX, scaleY);
    }

    // Decoded once per process; every processor shares the pixels.
    juce::Image loadImage (const juce::File& file)
    {
        return ArtworkCache::getImage (file);
    }

    // stem + "_filmstrip_q" + n + ".png" for n = 1 to 4.
    void loadControlFiles (juce::Image (&files)[FilmstripGraphics::filesPerControl], const juce::File& folder,
                           const char* stem)
    {
        // File numbers start at 1 and array slots at 0: "Knob_Shape_filmstrip_q1.png" goes to
        // files[0], which holds frames 0 to 31.
        for (int n = 1; n <= FilmstripGraphics::filesPerControl; ++n)
            files[n - 1] = loadImage (folder.getChildFile (juce::String (stem) + "_filmstrip_q" + juce::String (n) + ".png"));
    }

    template <size_t numControls>
    void loadGroup (juce::Image (&group)[numControls][FilmstripGraphics::filesPerControl], const juce::File& folder,
                    const char* const (&stems)[numControls])
    {
        for (size_t i = 0; i < numControls; ++i)
            loadControlFiles (group[i], folder, stems[i]);
    }

    template <size_t numControls>
    void copyGroup (juce::Image (&to)[numControls][FilmstripGraphics::filesPerControl],
                    const juce::Image (&from)[numControls][FilmstripGraphics::filesPerControl])
    {
        for (size_t i = 0; i < numControls; ++i)
            for (int n = 0; n < FilmstripGraphics::filesPerControl; ++n)
                to[i][n] = from[i][n];
    }
}

FilmstripGraphics::FilmstripGraphics() = default;
FilmstripGraphics::~FilmstripGraphics() = default;

void FilmstripGraphics::loadFilmstrips (const juce::File& folder)
{
    // The turntables interleave speed and time file by file.
    for (int n = 1; n <= filesPerControl; ++n)
    {
        const auto suffix = "_filmstrip_q" + juce::String (n) + ".png";
        turntableImages[0][n - 1] = loadImage (folder.getChildFile (turntableStems[0] + suffix));
        turntableImages[1][n - 1] = loadImage (folder.getChildFile (turntableStems[1] + suffix));
    }

    for (int i = 0; i < 3; ++i)
        toggleImages[i] = loadImage (folder.getChildFile (toggleFileNames[i]));

    loadGroup (turntableKnobImages, folder, turntableKnobStems);
    loadGroup (effectKnobImages, folder, effectKnobStems);
    loadGroup (mainSliderImages, folder, mainSliderStems);
}

void FilmstripGraphics::loadMainSliderShadows (const juce::File& folder)
{
    // The shadow files have the same names as the slider files, so only the folder tells them
    // apart; given the slider folder, this would load the sliders themselves as shadows.
    loadGroup (mainSliderShadowImages, folder, mainSliderStems);
}

void FilmstripGraphics::loadShadowLayer (const juce::File& file)
{
    shadowLayer = loadImage (file);
}

// Handles are reference-counted, so no pixels are duplicated. The copy is a snapshot: if the other
// object loads again later, this one keeps its former pictures until it is copied again.
void FilmstripGraphics::copyImagesFrom (const FilmstripGraphics& other)
{
    shadowLayer = other.shadowLayer;

    for (int i = 0; i < 3; ++i)
        toggleImages[i] = other.toggleImages[i];

    copyGroup (turntableImages, other.turntableImages);
    copyGroup (turntableKnobImages, other.turntableKnobImages);
    copyGroup (effectKnobImages, other.effectKnobImages);
    copyGroup (mainSliderImages, other.mainSliderImages);
    copyGroup (mainSliderShadowImages, other.mainSliderShadowImages);
}

void FilmstripGraphics::updateLayout (float scaleX, float scaleY)
{
    scaleAll (toggleBounds, toggleDesign, scaleX, scaleY);
    scaleAll (turntableBounds, turntableDesign, scaleX, scaleY);
    scaleAll (turntableKnobBounds, turntableKnobDesign, scaleX, scaleY);
    scaleAll (effectKnobBounds, effectKnobDesign, scaleX, scaleY);
    scaleAll (mainSliderBounds, mainSliderDesign, scaleX, scaleY);
    shadowLayerBounds = scaled (shadowLayerDesign, scaleX, scaleY);
    scaleAll (mainSliderShadowBounds, mainSliderShadowDesign, scaleX, scaleY);
}

void FilmstripGraphics::draw (juce::Graphics& g) const
{
    // Taken once: the items below reduce and restore the clip as they go.
    const auto clip = g.getClipBounds();

    // Rounds the area just as drawStripColumn does for its clip, so an item is skipped only when
    // none of its pixels could be painted.
    const auto drawIfVisible = [this, &g, clip] (const ControlFiles& files, int frame, juce::Rectangle<float> area)
    {
        if (area.toNearestInt().intersects (clip))
            drawFilmstripFrame (g, files, frame, area);
    };

    if (shadowLayer.isValid())
    {
        const juce::Graphics::ScopedSaveState state (g);
        // Stretches the whole picture over its rectangle, whatever its pixel size: 3402 pixels
        // across 1701 units give a horizontal scale of 0.5.
        const auto transform = juce::AffineTransform::scale (shadowLayerBounds.getWidth() / (float) shadowLayer.getWidth(),
                                                             shadowLayerBounds.getHeight() / (float) shadowLayer.getHeight())
                                   .translated (shadowLayerBounds.getX(), shadowLayerBounds.getY());
        g.drawImageTransformed (shadowLayer, transform);
    }

    // Uses the sliders' own frame numbers, so each shadow moves with its slider without a setter
    // of its own.
    for (int k = 0; k < 3; ++k)
        drawIfVisible (mainSliderShadowImages[k], mainSliderFrames[k], mainSliderShadowBounds[k]);

    for (int k = 0; k < 3; ++k)
        drawToggleFrame (g, toggleImages[k], toggleFrames[k] ? 1 : 0, toggleBounds[k]);

    for (int k = 0; k < 2; ++k)
        drawIfVisible (turntableImages[k], turntableFrames[k], turntableBounds[k]);

    for (int k = 0; k < 4; ++k)
        drawIfVisible (turntableKnobImages[k], turntableKnobFrames[k], turntableKnobBounds[k]);

    for (int k = 0; k < 8; ++k)
        drawIfVisible (effectKnobImages[k], effectKnobFrames[k], effectKnobBounds[k]);

    for (int k = 0; k < 3; ++k)
        drawIfVisible (mainSliderImages[k], mainSliderFrames[k], mainSliderBounds[k]);
}

void FilmstripGraphics::drawFilmstripFrame (juce::Graphics& g, const ControlFiles& files, int frame,
                                            juce::Rectangle<float> area) const
{
    // Other frames are not in the four files; the editor never asks for them.
    if (frame < 0 || frame >= framesPerControl)
        return;

    // Division picks the file and the remainder the column: frame 70 is column 6 of files[2], the
    // q3 picture.
    drawStripColumn (g, files[frame / framesPerFile], framesPerFile, frame % framesPerFile, area);
}

void FilmstripGraphics::drawToggleFrame (juce::Graphics& g, const juce::Image& strip, int frame,
                                         juce::Rectangle<float> area) const
{
    if (frame != 0 && frame != 1)
        return;

    drawStripColumn (g, strip, 2, frame, area);
}

void FilmstripGraphics::drawStripColumn (juce::Graphics& g, const juce::Image& picture, int columns, int column,
                                         juce::Rectangle<float> area) const
{
    if (! picture.isValid())
        return;

    // Not rounded: a width that is no multiple of the column count gives fractional columns.
    const auto frameWidth = (float) picture.getWidth() / (float) columns;

    if (frameWidth <= 0.0f)
        return;

    const auto sx = area.getWidth() / frameWidth;
    const auto sy = area.getHeight() / (float) picture.getHeight();
    // The order matters: the wanted column is first moved to x = 0 in picture pixels, then scaled,
    // then moved to the target. With columns 100 pixels wide, column 3 shifts by -300, so its left
    // edge lands exactly on area.getX().
    const auto transform = juce::AffineTransform::translation (-(float) column * frameWidth, 0.0f)
                               .scaled (sx, sy)
                               .translated (area.getX(), area.getY());

    // The transform places the entire strip, and only the clip hides the neighbouring columns. The
    // saved state must end with each item; otherwise the clip would keep shrinking and later items
    // would vanish.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area.toNearestInt());
    g.drawImageTransformed (picture, transform);
}

int FilmstripGraphics::frameForSlider (const juce::Slider& slider)
{
    // valueToProportionOfLength only reads, but the framework does not declare it const.
    const auto proportion = const_cast<juce::Slider&> (slider).valueToProportionOfLength (slider.getValue());
    // Each frame covers 1/128 of the travel: 0.5 gives frame 64. The far end gives 128, one past
    // the last frame, hence the limit to 127 below. A position that is not a number fails the
    // comparison that follows and yields frame 0.
    const auto position = proportion * (double) framesPerControl;

    // Limited before the conversion so that no out-of-range double reaches the int.
    if (! (position > 0.0))
        return 0;

    return (int) juce::jmin (position, (double) (framesPerControl - 1));
}

// The setters only store. A frame outside 0 to 127 is accepted here and makes drawFilmstripFrame
// draw nothing. The two controls sharing a turntable also share its one slot, so the last write
// wins and the caller must pass on only the control being shown.
void FilmstripGraphics::setTurntableFrame (int index, int frame)     { turntableFrames[index] = frame; }
void FilmstripGraphics::setTurntableKnobFrame (int index, int frame) { turntableKnobFrames[index] = frame; }
void FilmstripGraphics::setEffectKnobFrame (int index, int frame)    { effectKnobFrames[index] = frame; }
void FilmstripGraphics::setMainSliderFrame (int index, int frame)    { mainSliderFrames[index] = frame; }
void FilmstripGraphics::setToggleFrame (int index, bool isOn)        { toggleFrames[index] = isOn; }

// The rectangles are empty until updateLayout has run and hold for the latest scale only, so fetch
// them again after a resize.
juce::Rectangle<float> FilmstripGraphics::getTurntableBounds (int index) const       { return turntableBounds[index]; }
juce::Rectangle<float> FilmstripGraphics::getTurntableKnobBounds (int index) const   { return turntableKnobBounds[index]; }
juce::Rectangle<float> FilmstripGraphics::getEffectKnobBounds (int index) const      { return effectKnobBounds[index]; }
juce::Rectangle<float> FilmstripGraphics::getMainSliderBounds (int index) const      { return mainSliderBounds[index]; }
juce::Rectangle<float> FilmstripGraphics::getMainSliderShadowBounds (int index) const { return mainSliderShadowBounds[index]; }
