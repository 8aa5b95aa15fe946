/*
 * Pins the editor's control tables to literal values and checks that they fit the processor's
 * parameters. Two tests compare the knob and toggle tables row by row, so the order of the rows
 * counts as well as their content. The last one looks up each ID in a real processor and works out
 * which knobs are shown for both sync settings, so that two controls can't claim the same graphic
 * at once.
 */
#include "editor/ControlDescriptors.h"

#include "processor/QLRuvelloAudioProcessor.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{
    // One expected row. Kind and section are plain numbers, so renumbering the enumerators fails
    // the test even if the table still uses the right names.
    struct KnobRow
    {
        const char* paramID;
        int kind, section, indexInSection;
        bool visibleByDefault;
        juce::Rectangle<float> bounds;
        float labelX, labelY, labelWidth;
        ValueFormatter formatter;
        // Null for a knob that doesn't depend on a toggle; the flag after it then has no bearing
        // on whether the knob is shown.
        const char* visibilityToggleID;
        bool showWhenToggleOn;
    };

    // Turns a missing ID into an empty string. The expected side does the same with a null
    // literal, so two missing IDs compare equal.
    juce::String idOrEmpty (const juce::String* id) { return id != nullptr ? *id : juce::String(); }
}

TEST (ControlDescriptors, KnobTableRowsInOrder)
{
    // The first and third rows share their bounds and their place in the section, as do the second
    // and fourth. They take turns on one graphic, with the same toggle and opposite values in the
    // last column.
    const KnobRow expected[] = {
        { "speedBPM",       0, 0, 0, true,  { 141, 261, 322, 321 }, 230, 224, 144, nullptr, "speedSyncOn", true },
        { "refreshBPM",     0, 0, 1, true,  { 1132, 261, 322, 321 }, 1221.5f, 224, 143, nullptr, "refreshSyncOn", true },
        { "speedFree",      0, 0, 0, false, { 141, 261, 322, 321 }, 230, 224, 144, formatTime, "speedSyncOn", false },
        { "refreshFree",    0, 0, 1, false, { 1132, 261, 322, 321 }, 1221.5f, 224, 143, formatTime, "refreshSyncOn", false },
        { "shape",          0, 1, 0, true,  { 562, 545, 52, 49 }, 552.5f, 510, 71, formatPercent, nullptr, true },
        { "depth",          0, 1, 1, true,  { 703, 545, 50, 49 }, 692.5f, 509, 71, formatPercent, nullptr, true },
        { "mode",           0, 1, 2, true,  { 842, 545, 50, 49 }, 831.5f, 509, 71, nullptr, nullptr, true },
        { "offset",         0, 1, 3, true,  { 981, 545, 52, 49 }, 971.5f, 510, 71, nullptr, nullptr, true },
        { "pitchAmt",       0, 2, 0, true,  { 366, 738, 42, 42 }, 351.5f, 694, 71, formatSemitones, nullptr, true },
        { "distortGain",    0, 2, 1, true,  { 705, 738, 42, 42 }, 691, 695, 70, formatPercent, nullptr, true },
        { "bitcrushBits",   0, 2, 2, true,  { 1044, 738, 42, 42 }, 1030, 694, 70, formatPercent, nullptr, true },
        { "degradePercent", 0, 2, 3, true,  { 1383, 738, 42, 42 }, 1369, 694, 70, formatPercent, nullptr, true },
        { "loPassFreq",     0, 2, 4, true,  { 366, 814, 42, 42 }, 351.5f, 874, 71, formatFrequency, nullptr, true },
        { "hiPassFreq",     0, 2, 5, true,  { 705, 814, 42, 42 }, 690.5f, 874, 71, formatFrequency, nullptr, true },
        { "compThresh",     0, 2, 6, true,  { 1044, 814, 42, 42 }, 1029.5f, 874, 71, formatDecibels, nullptr, true },
        { "limitThresh",    0, 2, 7, true,  { 1383, 814, 42, 42 }, 1368.5f, 874, 71, formatDecibels, nullptr, true },
        { "input",          1, 3, 0, true,  { 234, 887, 244, 104 }, 133, 930, 71, formatDecibels, nullptr, true },
        { "mix",            1, 3, 1, true,  { 675, 887, 244, 104 }, 576, 930, 71, formatPercent, nullptr, true },
        { "output",         1, 3, 2, true,  { 1117, 887, 244, 104 }, 1020, 930, 70, formatDecibels, nullptr, true },
    };

    const auto& knobs = getKnobDescriptors();
    // Fatal, since the loop uses one index for both tables.
    ASSERT_EQ (knobs.size(), std::size (expected));

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& k = knobs[i];
        const auto& e = expected[i];
        SCOPED_TRACE (e.paramID);

        // Checked before the pointer is followed on the next line.
        ASSERT_NE (k.paramID, nullptr);
        EXPECT_EQ (*k.paramID, e.paramID);
        EXPECT_EQ (k.kind, e.kind);
        EXPECT_EQ (k.section, e.section);
        EXPECT_EQ (k.indexInSection, e.indexInSection);
        EXPECT_EQ (k.visibleByDefault, e.visibleByDefault);
        EXPECT_EQ (k.bounds, e.bounds);
        EXPECT_EQ (k.labelX, e.labelX);
        EXPECT_EQ (k.labelY, e.labelY);
        EXPECT_EQ (k.labelWidth, e.labelWidth);
        // Compares which function is attached, not the text it produces.
        EXPECT_EQ (k.formatter, e.formatter);
        EXPECT_EQ (idOrEmpty (k.visibilityToggleID), juce::String (e.visibilityToggleID));
        EXPECT_EQ (k.showWhenToggleOn, e.showWhenToggleOn);
    }

    // The table's enumerators are the Part's numbers.
    EXPECT_EQ (knobs[16].kind, horizontalSlider);
    // Rows 0, 4, 8 and 16 are the first of their sections, and row 16 is also the first slider.
    EXPECT_EQ (knobs[0].kind, rotaryKnob);
    EXPECT_EQ (knobs[0].section, turntables);
    EXPECT_EQ (knobs[4].section, turntableKnobs);
    EXPECT_EQ (knobs[8].section, effectKnobs);
    EXPECT_EQ (knobs[16].section, mainSliders);
}

TEST (ControlDescriptors, ToggleTableRowsInOrder)
{
    const std::pair<const char*, juce::Rectangle<float>> expected[] = {
        { "on",            { 741, 457, 113, 44 } },
        { "speedSyncOn",   { 477, 340, 75, 28 } },
        { "refreshSyncOn", { 1043, 340, 75, 28 } },
    };

    const auto& toggles = getToggleDescriptors();
    // Stops here on a different row count, before the loop indexes the expected rows.
    ASSERT_EQ (toggles.size(), std::size (expected));

    for (size_t j = 0; j < toggles.size(); ++j)
    {
        ASSERT_NE (toggles[j].paramID, nullptr);
        EXPECT_EQ (*toggles[j].paramID, expected[j].first);
        EXPECT_EQ (toggles[j].bounds, expected[j].second);
    }
}

TEST (ControlDescriptors, EveryIdNamesOneParameterAndEachGraphicHasOneDriverAtATime)
{
    QLRuvelloAudioProcessor processor;
    auto& state = processor.valueTreeState;

    // A set drops repeated IDs, so a duplicate in or across the tables lowers the final count.
    std::set<juce::String> ids;

    for (const auto& k : getKnobDescriptors())
    {
        EXPECT_NE (state.getParameter (*k.paramID), nullptr) << *k.paramID;
        ids.insert (*k.paramID);

        if (k.visibilityToggleID != nullptr)
        {
            EXPECT_NE (state.getParameter (*k.visibilityToggleID), nullptr);
        }
    }

    for (const auto& t : getToggleDescriptors())
    {
        EXPECT_NE (state.getParameter (*t.paramID), nullptr) << *t.paramID;
        ids.insert (*t.paramID);
    }

    // 19 knobs and 3 toggles.
    EXPECT_EQ (ids.size(), 22u);

    // With either setting of the sync toggles, every graphic is driven by exactly
    // one control; at the defaults (sync on) the BPM controls are the shown ones.
    for (const bool syncOn : { true, false })
    {
        // Keyed by section and place in the section, which together name one graphic. A second
        // insert of the same pair reports false, and that is how two controls on one graphic are
        // caught.
        std::set<std::pair<int, int>> driven;
        int shown = 0;

        for (const auto& k : getKnobDescriptors())
        {
            // Both sync toggles are given the same state. With sync off, the BPM knobs compare
            // false with true and are hidden, while the free-running ones compare false with false
            // and are shown.
            const auto isShown = k.visibilityToggleID == nullptr ? k.visibleByDefault
                                                                 : syncOn == k.showWhenToggleOn;
            if (! isShown)
                continue;

            ++shown;
            EXPECT_TRUE (driven.insert ({ k.section, k.indexInSection }).second) << *k.paramID;

            if (syncOn && k.section == turntables)
            {
                EXPECT_TRUE (k.paramID->endsWith ("BPM")) << *k.paramID;
            }
        }

        // 2 turntables, 4 turntable knobs, 8 effect knobs and 3 sliders. The inserts above rule
        // out doubles, and this total rules out a graphic left without a control.
        EXPECT_EQ (shown, 17);
    }
}
