/*
 * Holds the fixed layout of the editor's controls in two constant tables, one for knobs and
 * sliders, one for toggles. Each table is built on the first call of its function and handed out
 * by reference, so callers share one copy. Rows name their parameters by the address of an id, and
 * the sync ids in the toggle table are the same ones the cycle knobs refer to, which ties the two
 * tables together.
 */
#include "editor/ControlDescriptors.h"

#include "processor/ParameterIds.h"

// Rectangles read as x, y, width and height. In rotary rows, the first and third of the next three
// numbers, a left edge and a width, share the rectangle's centre: speedBPM gives 141 + 322 / 2 =
// 302 and 230 + 144 / 2 = 302, so move both together. Moving a platter means editing its BPM and
// Free rows alike. The formatter and the toggle can be null, so test them before use.
const std::array<KnobDescriptor, numKnobDescriptors>& getKnobDescriptors()
{
    using namespace ParameterIds;

    // The BPM and Free control of each cycle share their place and platter;
    // the cycle's sync toggle decides which one is shown.
    static const std::array<KnobDescriptor, numKnobDescriptors> knobs {{
        { &speedBPM,       rotaryKnob,       turntables,     0, true,  { 141.0f, 261.0f, 322.0f, 321.0f }, 230.0f,  224.0f, 144.0f, nullptr,         &speedSyncOn,   true },
        { &refreshBPM,     rotaryKnob,       turntables,     1, true,  { 1132.0f, 261.0f, 322.0f, 321.0f }, 1221.5f, 224.0f, 143.0f, nullptr,        &refreshSyncOn, true },
        { &speedFree,      rotaryKnob,       turntables,     0, false, { 141.0f, 261.0f, 322.0f, 321.0f }, 230.0f,  224.0f, 144.0f, formatTime,      &speedSyncOn,   false },
        { &refreshFree,    rotaryKnob,       turntables,     1, false, { 1132.0f, 261.0f, 322.0f, 321.0f }, 1221.5f, 224.0f, 143.0f, formatTime,     &refreshSyncOn, false },
        { &shape,          rotaryKnob,       turntableKnobs, 0, true,  { 562.0f, 545.0f, 52.0f, 49.0f },   552.5f,  510.0f, 71.0f,  formatPercent,   nullptr,        true },
        { &depth,          rotaryKnob,       turntableKnobs, 1, true,  { 703.0f, 545.0f, 50.0f, 49.0f },   692.5f,  509.0f, 71.0f,  formatPercent,   nullptr,        true },
        { &mode,           rotaryKnob,       turntableKnobs, 2, true,  { 842.0f, 545.0f, 50.0f, 49.0f },   831.5f,  509.0f, 71.0f,  nullptr,         nullptr,        true },
        { &offset,         rotaryKnob,       turntableKnobs, 3, true,  { 981.0f, 545.0f, 52.0f, 49.0f },   971.5f,  510.0f, 71.0f,  nullptr,         nullptr,        true },
        { &pitchAmt,       rotaryKnob,       effectKnobs,    0, true,  { 366.0f, 738.0f, 42.0f, 42.0f },   351.5f,  694.0f, 71.0f,  formatSemitones, nullptr,        true },
        { &distortGain,    rotaryKnob,       effectKnobs,    1, true,  { 705.0f, 738.0f, 42.0f, 42.0f },   691.0f,  695.0f, 70.0f,  formatPercent,   nullptr,        true },
        { &bitcrushBits,   rotaryKnob,       effectKnobs,    2, true,  { 1044.0f, 738.0f, 42.0f, 42.0f },  1030.0f, 694.0f, 70.0f,  formatPercent,   nullptr,        true },
        { &degradePercent, rotaryKnob,       effectKnobs,    3, true,  { 1383.0f, 738.0f, 42.0f, 42.0f },  1369.0f, 694.0f, 70.0f,  formatPercent,   nullptr,        true },
        { &loPassFreq,     rotaryKnob,       effectKnobs,    4, true,  { 366.0f, 814.0f, 42.0f, 42.0f },   351.5f,  874.0f, 71.0f,  formatFrequency, nullptr,        true },
        { &hiPassFreq,     rotaryKnob,       effectKnobs,    5, true,  { 705.0f, 814.0f, 42.0f, 42.0f },   690.5f,  874.0f, 71.0f,  formatFrequency, nullptr,        true },
        { &compThresh,     rotaryKnob,       effectKnobs,    6, true,  { 1044.0f, 814.0f, 42.0f, 42.0f },  1029.5f, 874.0f, 71.0f,  formatDecibels,  nullptr,        true },
        { &limitThresh,    rotaryKnob,       effectKnobs,    7, true,  { 1383.0f, 814.0f, 42.0f, 42.0f },  1368.5f, 874.0f, 71.0f,  formatDecibels,  nullptr,        true },
        { &input,          horizontalSlider, mainSliders,    0, true,  { 234.0f, 887.0f, 244.0f, 104.0f }, 133.0f,  930.0f, 71.0f,  formatDecibels,  nullptr,        true },
        { &mix,            horizontalSlider, mainSliders,    1, true,  { 675.0f, 887.0f, 244.0f, 104.0f }, 576.0f,  930.0f, 71.0f,  formatPercent,   nullptr,        true },
        { &output,         horizontalSlider, mainSliders,    2, true,  { 1117.0f, 887.0f, 244.0f, 104.0f }, 1020.0f, 930.0f, 70.0f, formatDecibels,  nullptr,        true },
    }};

    // std::array accepts too few rows without an error and fills the rest with defaults, so the
    // count constant must change with the table.
    return knobs;
}

// Each sync toggle keeps 14 units from its platter: 141 + 322 = 463 against 477, and 1043 + 75 =
// 1118 against 1132.
const std::array<ToggleDescriptor, numToggleDescriptors>& getToggleDescriptors()
{
    static const std::array<ToggleDescriptor, numToggleDescriptors> toggles {{
        { &ParameterIds::on,            { 741.0f, 457.0f, 113.0f, 44.0f } },
        { &ParameterIds::speedSyncOn,   { 477.0f, 340.0f, 75.0f, 28.0f } },
        { &ParameterIds::refreshSyncOn, { 1043.0f, 340.0f, 75.0f, 28.0f } },
    }};

    return toggles;
}
