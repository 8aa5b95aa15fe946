#pragma once

#include "editor/ValueFormatters.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// How a continuous control is operated.
enum KnobKind : int
{
    rotaryKnob = 0,      // turned by dragging vertically
    horizontalSlider = 1
};

// The filmstrip group that shows a continuous control.
enum KnobSection : int
{
    turntables = 0,      // speed and refresh platters, each shared by a BPM and a Free control
    turntableKnobs = 1,  // Shape, Depth, Mode, Offset
    effectKnobs = 2,     // Pitch, Distort, BitCrush, Degrade, LoPass, HiPass, Comp, Limit
    mainSliders = 3      // In, Mix, Out
};

// One continuous control of the editor. Places are in the 1595 x 1003 design space.
struct KnobDescriptor
{
    const juce::String* paramID;
    int kind;                   // KnobKind
    int section;                // KnobSection
    int indexInSection;
    bool visibleByDefault;      // only read for rows without a visibility toggle
    juce::Rectangle<float> bounds;
    float labelX;
    float labelY;
    float labelWidth;           // read-outs are always 20 high
    ValueFormatter formatter;   // null: the parameter's own value text
    const juce::String* visibilityToggleID; // null: always shown
    bool showWhenToggleOn;
};

// One toggle button of the editor, in design units.
struct ToggleDescriptor
{
    const juce::String* paramID;
    juce::Rectangle<float> bounds;
};

constexpr int numKnobDescriptors = 19;
constexpr int numToggleDescriptors = 3;

// The fixed tables the editor builds its controls from; built on first use,
// never changed, readable from any thread.
const std::array<KnobDescriptor, numKnobDescriptors>& getKnobDescriptors();
const std::array<ToggleDescriptor, numToggleDescriptors>& getToggleDescriptors();
