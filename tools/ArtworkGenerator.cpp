// Draws the editor's artwork: the base picture, the static shadow layer and every
// filmstrip, as PNG files in the folder layout the processor reads.
//
// Run by the build: ruvello_artwork <Resources folder> <stamp file>
//                   ruvello_artwork <Resources folder> --expect-unchanged
// A file is rewritten only when its bytes change, and the stamp only when some file
// was, so that an unchanged picture set is copied nowhere again. The second form
// writes nothing and fails when any file would differ: the output must be the same
// on every run.
//
// Everything is drawn in the editor's design units (1595 x 1003), so the pictures
// line up with the rectangles the editor scales them into. Only the base picture is
// bound to a pixel size (one pixel per unit); the other pictures are stretched over
// their rectangles. Each is drawn with at least as many pixels per unit as the
// editor's initial size shows, so nothing is enlarged there; only the sliders' soft
// shadows, which have no edge to lose and whose rectangles span most of the window,
// are drawn smaller, to keep the decoded set (once per process) near 100 MB.

#include "editor/ControlDescriptors.h"
#include "editor/FilmstripGraphics.h"
#include "editor/QLRuvelloAudioProcessorEditor.h"
#include "embedded/EmbeddedResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Path;
using juce::Rectangle;

constexpr float pi = juce::MathConstants<float>::pi;
constexpr int framesPerFile = 32;
constexpr int filesPerControl = 4;
constexpr int framesPerControl = framesPerFile * filesPerControl;

// Where the window's top-left corner lies in the base picture.
constexpr float baseOriginX = QLRuvelloAudioProcessorEditor::baseImageOriginX;
constexpr float baseOriginY = QLRuvelloAudioProcessorEditor::baseImageOriginY;
constexpr int baseWidth = 1920;
constexpr int baseHeight = 1080;

// Pixels per design unit of the stretched pictures: a little above the editor's
// initial size, 1152 / 1595 = 0.722 window pixels per unit. The sliders' shadows
// would take over 300 MB decoded at that figure; blurred as they are, an eighth of
// a pixel per unit shows them as smoothly.
constexpr float sharpResolution = 0.75f;
constexpr float knobResolution = sharpResolution;
constexpr float sliderResolution = sharpResolution;
constexpr float turntableResolution = sharpResolution;
constexpr float shadowLayerResolution = sharpResolution;
constexpr float sliderShadowResolution = 1.0f / 8.0f;
constexpr float toggleResolution = 1.5f;

// The rotary sweep of the framework's default knob, clockwise from twelve o'clock.
constexpr float sweepStart = 1.2f * pi;
constexpr float sweepEnd = 2.8f * pi;

namespace Palette
{
    const Colour margin { 0xff0d0e10 };
    const Colour panelTop { 0xff26292f };
    const Colour panelBottom { 0xff17191d };
    const Colour panelEdge { 0xff3a3e46 };
    const Colour well { 0xff0b0c0e };
    const Colour wellEdge { 0xff30343b };
    const Colour plate { 0xff1d2025 };
    const Colour caption { 0xff979da6 };
    const Colour title { 0xffebe6da };
    const Colour readOut { 0xffd8d3c5 };
    const Colour readOutEdge { 0xff8f8b80 };
    const Colour accent { 0xfff0a040 };
    const Colour accentDark { 0xff6e4318 };
    const Colour vinyl { 0xff131417 };
    const Colour groove { 0xff1c1e22 };
    const Colour label { 0xff9c5a26 };
    const Colour knobTop { 0xff565b64 };
    const Colour knobBottom { 0xff272a30 };
    const Colour pointer { 0xfff4f1e8 };
    const Colour thumbTop { 0xffdedbd3 };
    const Colour thumbBottom { 0xff8c887f };
    const Colour offGrey { 0xff6c727b };
}

// Where the editor draws each picture, in design units.
struct Layout
{
    Rectangle<float> turntables[2], turntableKnobs[4], effectKnobs[8], mainSliders[3], sliderShadows[3];

    // The value read-outs get light plates: the editor writes black text on them.
    std::vector<Rectangle<float>> readOuts;
    Rectangle<float> turntableReadOuts[2], mainSliderReadOuts[3];
};

// The picture rectangles that FilmstripGraphics has no getter for.
const Rectangle<float> toggleRects[] = { { 476, 338, 78, 32 }, { 740, 456, 116, 47 }, { 1042, 338, 78, 32 } };
const Rectangle<float> shadowLayerRect { -13, -39, 1701, 1083 };

// The preset bar draws nothing but the drop-down's black text: its look is painted
// here. Its children lie side by side: menu, save, drop-down, previous, next.
const Rectangle<float> presetBarRect = QLRuvelloAudioProcessorEditor::presetBarArea;
constexpr float presetBarDividers[] = { 45.65f, 81.7f, 443.45f, 484.8f };

// Taken from the editor's own tables, so that the pictures follow them.
Layout makeLayout()
{
    FilmstripGraphics graphics;
    graphics.updateLayout (1.0f, 1.0f);

    Layout layout;

    for (int i = 0; i < 2; ++i) layout.turntables[i] = graphics.getTurntableBounds (i);
    for (int i = 0; i < 4; ++i) layout.turntableKnobs[i] = graphics.getTurntableKnobBounds (i);
    for (int i = 0; i < 8; ++i) layout.effectKnobs[i] = graphics.getEffectKnobBounds (i);
    for (int i = 0; i < 3; ++i) layout.mainSliders[i] = graphics.getMainSliderBounds (i);
    for (int i = 0; i < 3; ++i) layout.sliderShadows[i] = graphics.getMainSliderShadowBounds (i);

    for (const auto& knob : getKnobDescriptors())
    {
        const Rectangle<float> readOut { knob.labelX, knob.labelY, knob.labelWidth, 20.0f };

        // The two controls of a turntable share theirs.
        if (std::find (layout.readOuts.begin(), layout.readOuts.end(), readOut) == layout.readOuts.end())
            layout.readOuts.push_back (readOut);

        if (knob.section == turntables)
            layout.turntableReadOuts[knob.indexInSection] = readOut;
        else if (knob.section == mainSliders)
            layout.mainSliderReadOuts[knob.indexInSection] = readOut;
    }

    return layout;
}

const char* const turntableStems[] = { "Turntable_Speed", "Turntable_Time" };
const char* const turntableKnobStems[] = { "Knob_Shape", "Knob_Depth", "Knob_Mode", "Knob_Offset" };
const char* const effectKnobStems[] = { "Knob_Pitch", "Knob_Distort", "Knob_BitCrush", "Knob_Degrade",
                                        "Knob_LoPass", "Knob_HiPass", "Knob_Comp", "Knob_Limit" };
const char* const mainSliderStems[] = { "Slider_In", "Slider_Mix", "Slider_Out" };
const char* const turntableKnobCaptions[] = { "SHAPE", "DEPTH", "MODE", "OFFSET" };
const char* const effectKnobCaptions[] = { "PITCH", "DISTORT", "BITCRUSH", "DEGRADE",
                                           "LO PASS", "HI PASS", "COMP", "LIMIT" };
const char* const mainSliderCaptions[] = { "INPUT", "MIX", "OUTPUT" };

float proportionOf (int frame)
{
    return (float) frame / (float) (framesPerControl - 1);
}

float sweepAngle (float proportion)
{
    return sweepStart + proportion * (sweepEnd - sweepStart);
}

// A point at the given angle (clockwise from twelve o'clock) and distance from the centre.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return { centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f };
}

Path arc (juce::Point<float> centre, float radius, float from, float to)
{
    Path p;
    p.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    return p;
}

void strokeArc (Graphics& g, juce::Point<float> centre, float radius, float from, float to, float thickness)
{
    g.strokePath (arc (centre, radius, from, to),
                  juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A soft dark blob: a radial fade from the centre to nothing at the edge of the ellipse.
void fillSoftShadow (Graphics& g, Rectangle<float> ellipse, float opacity)
{
    const Graphics::ScopedSaveState state (g);
    const auto centre = ellipse.getCentre();
    g.addTransform (juce::AffineTransform::scale (1.0f, ellipse.getHeight() / ellipse.getWidth(), centre.x, centre.y));
    const auto round = Rectangle<float> (ellipse.getWidth(), ellipse.getWidth()).withCentre (centre);
    juce::ColourGradient gradient (juce::Colours::black.withAlpha (opacity), centre,
                                   juce::Colours::transparentBlack, { centre.x + round.getWidth() * 0.5f, centre.y }, true);
    gradient.addColour (0.55, juce::Colours::black.withAlpha (opacity * 0.6f));
    g.setGradientFill (gradient);
    g.fillEllipse (round);
}

//==============================================================================
// Strips: a transparent picture of N frames side by side, whole pixels each, every
// frame drawn in the design units of its rectangle.
Image drawStrip (const Rectangle<float>& rect, float resolution, int numFrames,
                 const std::function<void (Graphics&, int frame)>& drawFrame)
{
    const auto frameWidth = juce::jmax (1, juce::roundToInt (rect.getWidth() * resolution));
    const auto frameHeight = juce::jmax (1, juce::roundToInt (rect.getHeight() * resolution));
    Image strip (Image::ARGB, frameWidth * numFrames, frameHeight, true, juce::SoftwareImageType());

    for (int frame = 0; frame < numFrames; ++frame)
    {
        Graphics g (strip);
        g.reduceClipRegion (frame * frameWidth, 0, frameWidth, frameHeight);
        g.addTransform (juce::AffineTransform::scale ((float) frameWidth / rect.getWidth(), (float) frameHeight / rect.getHeight())
                            .translated ((float) (frame * frameWidth), 0.0f));
        drawFrame (g, frame);
    }

    return strip;
}

// File q (0 to 3) of a continuous control: frames 32q to 32q + 31.
Image drawControlFile (const Rectangle<float>& rect, float resolution, int file,
                       const std::function<void (Graphics&, float proportion)>& drawPosition)
{
    return drawStrip (rect, resolution, framesPerFile, [&] (Graphics& g, int column)
    {
        drawPosition (g, proportionOf (file * framesPerFile + column));
    });
}

void drawKnob (Graphics& g, const Rectangle<float>& rect, float proportion)
{
    const juce::Point<float> centre { rect.getWidth() * 0.5f, rect.getHeight() * 0.5f };
    const auto radius = juce::jmin (rect.getWidth(), rect.getHeight()) * 0.5f - 2.0f;
    const auto angle = sweepAngle (proportion);

    g.setColour (Palette::well);
    g.fillEllipse (circle (centre, radius));

    g.setColour (Palette::wellEdge);
    strokeArc (g, centre, radius - 1.5f, sweepStart, sweepEnd, 2.0f);
    g.setColour (Palette::accent);
    strokeArc (g, centre, radius - 1.5f, sweepStart, angle, 2.0f);

    const auto body = radius - 5.0f;
    g.setGradientFill ({ Palette::knobTop, centre.x, centre.y - body, Palette::knobBottom, centre.x, centre.y + body, false });
    g.fillEllipse (circle (centre, body));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (circle (centre, body), 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (circle (centre, body - 2.5f), 1.0f);

    g.setColour (Palette::pointer);
    g.drawLine ({ onCircle (centre, body * 0.3f, angle), onCircle (centre, body * 0.85f, angle) }, 2.5f);
}

// The platter itself is in the base picture; the strip holds what turns: the value
// arc round the rim and the marker on the label and the grooves.
void drawTurntableMarker (Graphics& g, const Rectangle<float>& rect, float proportion)
{
    const juce::Point<float> centre { rect.getWidth() * 0.5f, rect.getHeight() * 0.5f };
    const auto angle = sweepAngle (proportion);

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    strokeArc (g, centre, 157.0f, sweepStart, sweepEnd, 6.0f);
    g.setColour (Palette::accent);
    strokeArc (g, centre, 157.0f, sweepStart, angle, 6.0f);

    g.setColour (Palette::pointer);
    g.drawLine ({ onCircle (centre, 12.0f, angle), onCircle (centre, 48.0f, angle) }, 5.0f);
    g.setColour (Palette::accent);
    g.fillEllipse (circle (onCircle (centre, 132.0f, angle), 7.0f));
}

void drawSlider (Graphics& g, const Rectangle<float>& rect, float proportion)
{
    const auto midY = rect.getHeight() * 0.5f;
    const auto left = 33.0f;
    const auto right = rect.getWidth() - 33.0f;
    const auto thumbX = left + proportion * (right - left);

    g.setColour (Palette::well);
    g.fillRoundedRectangle ({ left - 12.0f, midY - 4.0f, right - left + 24.0f, 8.0f }, 4.0f);
    g.setColour (Palette::accent);
    g.fillRoundedRectangle ({ left - 10.0f, midY - 2.0f, thumbX - left + 10.0f, 4.0f }, 2.0f);

    const Rectangle<float> thumb { thumbX - 13.0f, midY - 28.0f, 26.0f, 56.0f };
    g.setGradientFill ({ Palette::thumbTop, thumb.getX(), thumb.getY(), Palette::thumbBottom, thumb.getX(), thumb.getBottom(), false });
    g.fillRoundedRectangle (thumb, 5.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (thumb, 5.0f, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (Rectangle<float> (thumbX - 1.0f, thumb.getY() + 8.0f, 2.0f, thumb.getHeight() - 16.0f));
}

float sliderThumbCentreX (const Rectangle<float>& slider, float proportion)
{
    return slider.getX() + 33.0f + proportion * (slider.getWidth() - 66.0f);
}

void drawSliderShadow (Graphics& g, const Rectangle<float>& shadow, const Rectangle<float>& slider, float proportion)
{
    const juce::Point<float> thumb { sliderThumbCentreX (slider, proportion), slider.getY() + slider.getHeight() * 0.5f };
    const auto local = thumb - juce::Point<float> (shadow.getX(), shadow.getY()) + juce::Point<float> (9.0f, 13.0f);
    fillSoftShadow (g, Rectangle<float> (58.0f, 92.0f).withCentre (local), 0.55f);
}

void drawSyncToggle (Graphics& g, bool on)
{
    const Rectangle<float> pill { 3.0f, 4.0f, 72.0f, 24.0f };
    g.setColour (on ? Palette::accentDark : Palette::plate);
    g.fillRoundedRectangle (pill, 12.0f);
    g.setColour (on ? Palette::accent : Palette::panelEdge);
    g.drawRoundedRectangle (pill, 12.0f, 1.5f);

    const juce::Point<float> knob { on ? 63.0f : 15.0f, 16.0f };
    g.setColour (on ? Palette::pointer : Palette::offGrey);
    g.fillEllipse (circle (knob, 8.5f));
}

void drawPowerButton (Graphics& g, bool on)
{
    const Rectangle<float> face { 3.0f, 3.0f, 110.0f, 41.0f };
    g.setColour (on ? Colour (0xff2e2418) : Palette::plate);
    g.fillRoundedRectangle (face, 8.0f);
    g.setColour (on ? Palette::accent : Palette::panelEdge);
    g.drawRoundedRectangle (face, 8.0f, 1.5f);

    const juce::Point<float> centre { 58.0f, 23.5f };
    const auto drawIcon = [&] (float thickness)
    {
        strokeArc (g, centre, 10.0f, 0.22f * pi, 1.78f * pi, thickness);
        g.drawLine ({ centre.x, centre.y - 14.0f, centre.x, centre.y - 2.0f }, thickness);
    };

    if (on)
    {
        g.setColour (Palette::accent.withAlpha (0.25f));
        drawIcon (7.0f);
    }

    g.setColour (on ? Palette::accent : Palette::offGrey);
    drawIcon (2.5f);
}

//==============================================================================
// The static pictures, drawn in design units.
void drawPresetBar (Graphics& g)
{
    const auto bar = presetBarRect;
    g.setColour (Palette::readOut);
    g.fillRoundedRectangle (bar, 8.0f);
    g.setColour (Palette::readOutEdge);
    g.drawRoundedRectangle (bar.reduced (0.5f), 8.0f, 1.0f);

    for (const auto x : presetBarDividers)
        g.drawLine (bar.getX() + x, bar.getY() + 9.0f, bar.getX() + x, bar.getBottom() - 9.0f, 1.0f);

    const auto centreOf = [&] (float from, float to) { return juce::Point<float> (bar.getX() + (from + to) * 0.5f, bar.getCentreY()); };
    const juce::PathStrokeType stroke (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (Palette::plate);

    // Menu: three bars.
    const auto menu = centreOf (0.0f, presetBarDividers[0]);

    for (int i = -1; i <= 1; ++i)
        g.drawLine ({ menu.x - 9.0f, menu.y + 6.0f * (float) i, menu.x + 9.0f, menu.y + 6.0f * (float) i }, 2.5f);

    // Save: an arrow down into a tray.
    const auto save = centreOf (presetBarDividers[0], presetBarDividers[1]);
    Path arrow;
    arrow.startNewSubPath (save.x, save.y - 9.0f);
    arrow.lineTo (save.x, save.y + 3.0f);
    arrow.startNewSubPath (save.x - 5.0f, save.y - 2.0f);
    arrow.lineTo (save.x, save.y + 3.0f);
    arrow.lineTo (save.x + 5.0f, save.y - 2.0f);
    arrow.startNewSubPath (save.x - 8.0f, save.y + 3.0f);
    arrow.lineTo (save.x - 8.0f, save.y + 8.0f);
    arrow.lineTo (save.x + 8.0f, save.y + 8.0f);
    arrow.lineTo (save.x + 8.0f, save.y + 3.0f);
    g.strokePath (arrow, stroke);

    // Previous and next: chevrons.
    const auto chevron = [&] (juce::Point<float> c, float direction)
    {
        Path p;
        p.startNewSubPath (c.x - 3.0f * direction, c.y - 7.0f);
        p.lineTo (c.x + 3.0f * direction, c.y);
        p.lineTo (c.x - 3.0f * direction, c.y + 7.0f);
        g.strokePath (p, stroke);
    };

    chevron (centreOf (presetBarDividers[2], presetBarDividers[3]), -1.0f);
    chevron (centreOf (presetBarDividers[3], presetBarRect.getWidth()), 1.0f);
}

void drawBase (Graphics& g, const Layout& layout, const juce::Font& font)
{
    g.fillAll (Palette::margin);
    g.addTransform (juce::AffineTransform::translation (baseOriginX, baseOriginY));

    const Rectangle<float> panel { 0.0f, 0.0f, 1595.0f, 1003.0f };
    g.setGradientFill ({ Palette::panelTop, 0.0f, 0.0f, Palette::panelBottom, 0.0f, 1003.0f, false });
    g.fillRect (panel);
    g.setColour (Palette::panelEdge);
    g.drawRoundedRectangle (panel.reduced (10.0f), 14.0f, 2.0f);

    const auto caption = [&] (const char* text, Rectangle<float> area, juce::Justification justification, float height)
    {
        g.setFont (font.withHeight (height).withExtraKerningFactor (0.12f));
        g.setColour (Palette::caption);
        g.drawText (text, area, justification, false);
    };

    g.setFont (font.withHeight (38.0f).withExtraKerningFactor (0.25f));
    g.setColour (Palette::title);
    g.drawText ("RUVELLO", Rectangle<float> (60.0f, 30.0f, 400.0f, 50.0f), juce::Justification::centredLeft, false);

    // Sunken areas: the preset bar, the effects rack and the main sliders.
    const auto sunken = [&] (Rectangle<float> area, float corner)
    {
        g.setColour (Palette::plate);
        g.fillRoundedRectangle (area, corner);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawRoundedRectangle (area, corner, 1.5f);
    };

    sunken (presetBarRect.expanded (6.0f), 12.0f);
    sunken ({ 190.0f, 682.0f, 1280.0f, 218.0f }, 12.0f);
    sunken ({ 112.0f, 904.0f, 1300.0f, 84.0f }, 12.0f);
    drawPresetBar (g);

    for (int i = 0; i < 2; ++i)
    {
        const auto centre = layout.turntables[i].getCentre();
        g.setColour (Palette::well);
        g.fillEllipse (circle (centre, 170.0f));
        g.setColour (Palette::wellEdge);
        g.drawEllipse (circle (centre, 170.0f), 2.0f);

        g.setColour (Palette::vinyl);
        g.fillEllipse (circle (centre, 150.0f));

        for (float r = 58.0f; r < 148.0f; r += 4.0f)
        {
            g.setColour ((((int) r / 4) % 2 == 0) ? Palette::groove : Palette::vinyl.brighter (0.1f));
            g.drawEllipse (circle (centre, r), 1.0f);
        }

        // A faint sheen across the grooves.
        g.setGradientFill ({ juce::Colours::white.withAlpha (0.07f), centre.x - 150.0f, centre.y - 150.0f,
                             juce::Colours::transparentWhite, centre.x, centre.y, false });
        g.fillEllipse (circle (centre, 150.0f));

        g.setGradientFill ({ Palette::label.brighter (0.25f), centre.x, centre.y - 52.0f,
                             Palette::label.darker (0.35f), centre.x, centre.y + 52.0f, false });
        g.fillEllipse (circle (centre, 52.0f));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawEllipse (circle (centre, 52.0f), 1.5f);
        g.setColour (Colour (0xffcfcfcf));
        g.fillEllipse (circle (centre, 5.0f));

        caption (i == 0 ? "SPEED" : "REFRESH", layout.turntableReadOuts[i].translated (0.0f, -24.0f),
                 juce::Justification::centred, 17.0f);
    }

    for (const auto* rect : { &toggleRects[0], &toggleRects[2] })
        caption ("SYNC", { rect->getX(), rect->getY() - 22.0f, rect->getWidth(), 18.0f }, juce::Justification::centred, 14.0f);

    const auto knobWell = [&] (const Rectangle<float>& rect)
    {
        const auto radius = juce::jmin (rect.getWidth(), rect.getHeight()) * 0.5f + 2.0f;
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillEllipse (circle (rect.getCentre(), radius));
    };

    for (int i = 0; i < 4; ++i)
    {
        const auto& rect = layout.turntableKnobs[i];
        knobWell (rect);
        caption (turntableKnobCaptions[i], { rect.getX() - 20.0f, rect.getY() + rect.getHeight() + 6.0f, rect.getWidth() + 40.0f, 18.0f },
                 juce::Justification::centred, 14.0f);
    }

    for (int i = 0; i < 8; ++i)
    {
        const auto& rect = layout.effectKnobs[i];
        knobWell (rect);
        caption (effectKnobCaptions[i], { rect.getX() - 150.0f, rect.getCentre().y - 10.0f, 136.0f, 20.0f },
                 juce::Justification::centredRight, 14.0f);
    }

    for (int i = 0; i < 3; ++i)
        caption (mainSliderCaptions[i], layout.mainSliderReadOuts[i].translated (0.0f, 24.0f),
                 juce::Justification::centred, 13.0f);

    for (const auto& area : layout.readOuts)
    {
        g.setColour (Palette::readOut);
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (Palette::readOutEdge);
        g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);
    }

    using Screw = juce::Point<float>;

    for (const auto corner : { Screw (28, 28), Screw (1567, 28), Screw (28, 975), Screw (1567, 975) })
    {
        g.setColour (Palette::panelEdge);
        g.fillEllipse (circle (corner, 7.0f));
        g.setColour (Palette::well);
        g.drawLine ({ corner.x - 4.0f, corner.y - 4.0f, corner.x + 4.0f, corner.y + 4.0f }, 1.5f);
    }
}

// Shadows that the controls cast on the panel. The platters are part of the base
// picture, so their shadows leave the platter itself alone.
void drawShadowLayer (Graphics& g, const Layout& layout)
{
    const auto castOutside = [&] (Rectangle<float> shadow, Rectangle<float> object, float opacity)
    {
        const Graphics::ScopedSaveState state (g);
        Path outside;
        outside.addRectangle (shadow.expanded (shadow.getWidth()));
        outside.addEllipse (object);
        outside.setUsingNonZeroWinding (false);
        g.reduceClipRegion (outside);
        fillSoftShadow (g, shadow, opacity);
    };

    for (const auto& rect : layout.turntables)
        castOutside (circle (rect.getCentre() + juce::Point<float> (12.0f, 16.0f), 200.0f), circle (rect.getCentre(), 170.0f), 0.6f);

    const auto underKnob = [&] (const Rectangle<float>& rect)
    {
        const auto radius = juce::jmin (rect.getWidth(), rect.getHeight()) * 0.5f;
        fillSoftShadow (g, circle (rect.getCentre() + juce::Point<float> (5.0f, 7.0f), radius * 1.5f), 0.55f);
    };

    for (const auto& rect : layout.turntableKnobs)
        underKnob (rect);

    for (const auto& rect : layout.effectKnobs)
        underKnob (rect);

    for (const auto& rect : toggleRects)
        fillSoftShadow (g, rect.translated (4.0f, 6.0f).expanded (10.0f, 8.0f), 0.45f);
}

//==============================================================================
struct Artwork
{
    juce::String path;                    // relative to the Resources folder
    std::function<Image()> draw;
};

std::vector<Artwork> listArtwork (const Layout& layout, const juce::Font& font)
{
    std::vector<Artwork> list;

    // Text is drawn in one job only: the typeface is not shared between threads.
    list.push_back ({ "Ruvello_Base_Image.png", [&layout, font]
    {
        Image base (Image::RGB, baseWidth, baseHeight, true, juce::SoftwareImageType());
        Graphics g (base);
        drawBase (g, layout, font);
        return base;
    } });

    list.push_back ({ "Shadow Static/static_shadow_layer.png", [&layout]
    {
        const auto width = juce::roundToInt (shadowLayerRect.getWidth() * shadowLayerResolution);
        const auto height = juce::roundToInt (shadowLayerRect.getHeight() * shadowLayerResolution);
        Image layer (Image::ARGB, width, height, true, juce::SoftwareImageType());
        Graphics g (layer);
        g.addTransform (juce::AffineTransform::translation (-shadowLayerRect.getX(), -shadowLayerRect.getY())
                            .scaled ((float) width / shadowLayerRect.getWidth(), (float) height / shadowLayerRect.getHeight()));
        drawShadowLayer (g, layout);
        return layer;
    } });

    const auto addControl = [&list] (const juce::String& folder, const char* stem, const Rectangle<float>& rect, float resolution,
                                     std::function<void (Graphics&, float)> drawPosition)
    {
        for (int file = 0; file < filesPerControl; ++file)
            list.push_back ({ folder + stem + "_filmstrip_q" + juce::String (file + 1) + ".png",
                              [rect, resolution, file, drawPosition] { return drawControlFile (rect, resolution, file, drawPosition); } });
    };

    for (int i = 0; i < 2; ++i)
        addControl ("Filmstrips/", turntableStems[i], layout.turntables[i], turntableResolution,
                    [rect = layout.turntables[i]] (Graphics& g, float p) { drawTurntableMarker (g, rect, p); });

    const auto addToggle = [&list] (const char* name, const Rectangle<float>& rect, std::function<void (Graphics&, bool)> drawState)
    {
        list.push_back ({ juce::String ("Filmstrips/") + name, [rect, drawState]
        {
            return drawStrip (rect, toggleResolution, 2, [&] (Graphics& g, int frame) { drawState (g, frame == 1); });
        } });
    };

    addToggle ("Toggle_Left_filmstrip.png", toggleRects[0], drawSyncToggle);
    addToggle ("Button_On_filmstrip.png", toggleRects[1], drawPowerButton);
    addToggle ("Toggle_Right_filmstrip.png", toggleRects[2], drawSyncToggle);

    for (int i = 0; i < 4; ++i)
        addControl ("Filmstrips/", turntableKnobStems[i], layout.turntableKnobs[i], knobResolution,
                    [rect = layout.turntableKnobs[i]] (Graphics& g, float p) { drawKnob (g, rect, p); });

    for (int i = 0; i < 8; ++i)
        addControl ("Filmstrips/", effectKnobStems[i], layout.effectKnobs[i], knobResolution,
                    [rect = layout.effectKnobs[i]] (Graphics& g, float p) { drawKnob (g, rect, p); });

    for (int i = 0; i < 3; ++i)
        addControl ("Filmstrips/", mainSliderStems[i], layout.mainSliders[i], sliderResolution,
                    [rect = layout.mainSliders[i]] (Graphics& g, float p) { drawSlider (g, rect, p); });

    for (int i = 0; i < 3; ++i)
        addControl ("Filmstrips/Shadows/", mainSliderStems[i], layout.sliderShadows[i], sliderShadowResolution,
                    [shadow = layout.sliderShadows[i], slider = layout.mainSliders[i]] (Graphics& g, float p)
                    { drawSliderShadow (g, shadow, slider, p); });

    return list;
}

//==============================================================================
// PNG without row filters and with fast deflate: about twice as quick to decode as
// the framework's writer makes it (all filters, default level), for a slightly
// larger file, and decoding is what every processor pays for. Without an error jump
// set, libpng aborts on an error, which fails the build loudly.
bool writePng (const Image& image, juce::MemoryOutputStream& out)
{
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;

    if (info == nullptr)
    {
        png_destroy_write_struct (&png, nullptr);
        return false;
    }

    const auto hasAlpha = image.hasAlphaChannel();
    const auto channels = hasAlpha ? 4 : 3;
    const Image::BitmapData pixels (image, Image::BitmapData::readOnly);
    std::vector<png_byte> row ((size_t) (image.getWidth() * channels));

    png_set_write_fn (png, &out,
                      [] (png_structp p, png_bytep data, png_size_t size)
                      { static_cast<juce::MemoryOutputStream*> (png_get_io_ptr (p))->write (data, size); },
                      [] (png_structp) {});
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level (png, 3);
    png_set_IHDR (png, info, (png_uint_32) image.getWidth(), (png_uint_32) image.getHeight(), 8,
                  hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info (png, info);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        auto* dest = row.data();

        for (int x = 0; x < image.getWidth(); ++x)
        {
            // The image holds premultiplied colour; PNG wants it straight.
            const auto colour = pixels.getPixelColour (x, y);
            *dest++ = colour.getRed();
            *dest++ = colour.getGreen();
            *dest++ = colour.getBlue();

            if (hasAlpha)
                *dest++ = colour.getAlpha();
        }

        png_write_row (png, row.data());
    }

    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return true;
}

enum class Outcome
{
    unchanged,
    written,
    failed
};

Outcome produce (const Artwork& artwork, const juce::File& folder, bool writeChanges)
{
    juce::MemoryOutputStream png;

    if (! writePng (artwork.draw(), png))
        return Outcome::failed;

    const auto file = folder.getChildFile (artwork.path);
    juce::MemoryBlock existing;

    if (file.loadFileAsData (existing) && existing.matches (png.getData(), png.getDataSize()))
        return Outcome::unchanged;

    if (! writeChanges)
        return Outcome::failed;

    if (! file.replaceWithData (png.getData(), png.getDataSize()))
        return Outcome::failed;

    return Outcome::written;
}
}

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: ruvello_artwork <Resources folder> <stamp file | --expect-unchanged>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI initialiser;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const juce::String second (argv[2]);
    const auto writeChanges = second != "--expect-unchanged";

    const auto typeface = juce::Typeface::createSystemTypefaceFor (EmbeddedResources::DMSansRegular_ttf,
                                                                   (size_t) EmbeddedResources::DMSansRegular_ttfSize);
    const auto layout = makeLayout();
    const auto list = listArtwork (layout, juce::Font (typeface));

    // Folders first: workers creating the same folder at once would trip over each other.
    if (writeChanges)
        for (const auto& artwork : list)
            if (! folder.getChildFile (artwork.path).getParentDirectory().createDirectory())
                return 1;

    std::vector<Outcome> outcomes (list.size(), Outcome::failed);
    std::atomic<size_t> next { 0 };
    std::vector<std::thread> workers;

    for (auto n = juce::jmax (1u, std::thread::hardware_concurrency()); n > 0; --n)
        workers.emplace_back ([&]
        {
            for (auto i = next++; i < list.size(); i = next++)
                outcomes[i] = produce (list[i], folder, writeChanges);
        });

    for (auto& worker : workers)
        worker.join();

    int failures = 0, written = 0;

    for (size_t i = 0; i < list.size(); ++i)
    {
        if (outcomes[i] == Outcome::failed)
        {
            std::cerr << (writeChanges ? "could not write " : "differs: ") << list[i].path << "\n";
            ++failures;
        }

        written += outcomes[i] == Outcome::written ? 1 : 0;
    }

    if (failures > 0)
        return 1;

    if (writeChanges)
    {
        const auto stamp = juce::File::getCurrentWorkingDirectory().getChildFile (second);

        if ((written > 0 || ! stamp.existsAsFile()) && ! stamp.replaceWithText (juce::String (list.size()) + " pictures\n"))
            return 1;
    }

    return 0;
}
