/*
 * Pins down what a host sees of the parameters: their order, IDs, names, ranges and defaults, and
 * the texts that values turn into and are read from. The layout test walks expectedLayout side by
 * side with the processor's own list. The text tests go through textOf() and valueOf(), which
 * convert between plain and normalised values as a host's calls would, so snapping and clamping to
 * the range are part of what they check. Since IDs and order are compared literally, adding,
 * moving or renaming a parameter means changing the table too.
 */
#include "processor/ParameterIds.h"
#include "processor/ParameterTexts.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace
{
    enum class Kind { toggle, number };

    // One expected parameter, in plain units. For a toggle only the default is compared among the
    // numbers; start, end, interval and skew are checked for number rows alone.
    struct ParameterRow
    {
        const char* id;
        const char* name;
        Kind kind;
        float start, end, interval, skew, defaultValue;
    };

    constexpr auto toggle = Kind::toggle;
    constexpr auto number = Kind::number;

    // The published parameters, in host order.
    const ParameterRow expectedLayout[] = {
        { "on", "On", toggle, 0, 1, 1, 1, 1 },
        { "speedBPM", "Speed BPM", number, 0, 19, 1, 1, 13 },
        { "refreshBPM", "Refresh BPM", number, 0, 19, 1, 1, 18 },
        { "speedSyncOn", "Speed Sync On", toggle, 0, 1, 1, 1, 1 },
        { "refreshSyncOn", "Refresh Sync On", toggle, 0, 1, 1, 1, 1 },
        { "speedFree", "Speed Free", number, 10, 10000, 1, 0.3f, 500 },
        { "refreshFree", "Refresh Free", number, 10, 10000, 1, 0.3f, 2000 },
        { "mode", "Mode", number, 0, 2, 1, 1, 0 },
        { "depth", "Depth", number, 0, 100, 0.01f, 1, 50 },
        { "shape", "Shape", number, 0, 100, 0.01f, 1, 50 },
        { "offset", "Offset", number, -50, 50, 0.01f, 1, 0 },
        { "input", "Input", number, -24, 24, 0.01f, 1, 0 },
        { "mix", "Mix", number, 0, 100, 0.01f, 1, 100 },
        { "output", "Output", number, -24, 24, 0.01f, 1, 0 },
        { "pitchAmt", "Pitch Amount", number, -12, 12, 0.01f, 1, 0 },
        { "pitchInput", "Pitch Input", number, -24, 24, 0.01f, 1, 0 },
        { "pitchOutput", "Pitch Output", number, -24, 24, 0.01f, 1, 0 },
        { "distortGain", "Distort Gain", number, 0, 100, 0.01f, 1, 0 },
        { "distortInput", "Distort Input", number, -24, 24, 0.01f, 1, 0 },
        { "distortOutput", "Distort Output", number, -24, 24, 0.01f, 1, 0 },
        { "bitcrushBits", "Bitcrush Bits", number, 0, 100, 0.01f, 1, 0 },
        { "bitcrushInput", "Bitcrush Input", number, -24, 24, 0.01f, 1, 0 },
        { "bitcrushOutput", "Bitcrush Output", number, -24, 24, 0.01f, 1, 0 },
        { "degradePercent", "Degrade Percent", number, 0, 100, 0.01f, 1, 0 },
        { "degradeInput", "Degrade Input", number, -24, 24, 0.01f, 1, 0 },
        { "degradeOutput", "Degrade Output", number, -24, 24, 0.01f, 1, 0 },
        { "loPassFreq", "Lo Pass Freq", number, 20, 20000, 1, 0.3f, 20000 },
        { "loPassInput", "Lo Pass Input", number, -24, 24, 0.01f, 1, 0 },
        { "loPassOutput", "Lo Pass Output", number, -24, 24, 0.01f, 1, 0 },
        { "hiPassFreq", "Hi Pass Freq", number, 20, 20000, 1, 0.3f, 20 },
        { "hiPassInput", "Hi Pass Input", number, -24, 24, 0.01f, 1, 0 },
        { "hiPassOutput", "Hi Pass Output", number, -24, 24, 0.01f, 1, 0 },
        { "compThresh", "Comp Thresh", number, -60, 0, 0.01f, 1, 0 },
        { "compInput", "Comp Input", number, -24, 24, 0.01f, 1, 0 },
        { "compOutput", "Comp Output", number, -24, 24, 0.01f, 1, 0 },
        { "limitThresh", "Limit Thresh", number, -60, 0, 0.01f, 1, 0 },
        { "limitInput", "Limit Input", number, -24, 24, 0.01f, 1, 0 },
        { "limitOutput", "Limit Output", number, -24, 24, 0.01f, 1, 0 },
    };

    juce::RangedAudioParameter& parameter (QLRuvelloAudioProcessor& processor, const juce::String& id)
    {
        auto* p = processor.valueTreeState.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Takes a plain value, which convertTo0to1() first snaps to the parameter's range. The length
    // limit of 1024 is far above any text here, so nothing is cut off.
    juce::String textOf (QLRuvelloAudioProcessor& processor, const juce::String& id, float plainValue)
    {
        auto& p = parameter (processor, id);
        return p.getText (p.convertTo0to1 (plainValue), 1024);
    }

    // What the text reads back as, in plain units.
    float valueOf (QLRuvelloAudioProcessor& processor, const juce::String& id, const juce::String& text)
    {
        auto& p = parameter (processor, id);
        // Converting back clamps and snaps as well: a huge number typed for "mix" arrives as 100.
        return p.convertFrom0to1 (p.getValueForText (text));
    }
}

TEST (ParameterLayout, HoldsTheTableInOrder)
{
    QLRuvelloAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedLayout));

    std::set<juce::String> ids;

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = expectedLayout[i];
        SCOPED_TRACE (row.id);

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        // Collected so that the size check at the end can catch an ID used twice.
        ids.insert (ranged->getParameterID());

        EXPECT_EQ (ranged->getParameterID(), row.id);
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getLabel(), juce::String());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_EQ (ranged->getVersionHint(), 1);

        if (row.kind == toggle)
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
        }
        else
        {
            auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (ranged);
            ASSERT_NE (floatParameter, nullptr);
            const auto& range = floatParameter->range;
            EXPECT_FLOAT_EQ (range.start, row.start);
            EXPECT_FLOAT_EQ (range.end, row.end);
            EXPECT_FLOAT_EQ (range.interval, row.interval);
            EXPECT_FLOAT_EQ (range.skew, row.skew);
            // A symmetric skew would bend the range around its middle instead of from its start,
            // and give other values for the same normalised position.
            EXPECT_FALSE (range.symmetricSkew);
        }

        // getDefaultValue() is normalised, so it is turned back to plain units. The trip through
        // the skew, 0.3 for "speedFree", can round, hence the float comparison with some slack.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue);
    }

    EXPECT_EQ (ids.size(), std::size (expectedLayout));
}

TEST (ParameterLayout, IdConstantsMatchTheLayout)
{
    EXPECT_EQ (ParameterIds::on, "on");
    EXPECT_EQ (ParameterIds::loPassFreq, "loPassFreq");
    EXPECT_EQ (ParameterIds::loPassFreqName, "Lo Pass Freq");
    EXPECT_EQ (ParameterIds::bitcrushBitsName, "Bitcrush Bits");
    EXPECT_EQ (ParameterIds::limitOutput, "limitOutput");
    // 20 names fit the range 0 to 19 of "speedBPM" and "refreshBPM" in the table, one for each
    // whole value; the three mode names fit 0 to 2 in the same way.
    EXPECT_EQ (noteValueNames.size(), 20);
    EXPECT_EQ (noteValueNames[0], "1/64 T");
    EXPECT_EQ (noteValueNames[19], "2 BARS");
    EXPECT_EQ (modeNames, juce::StringArray ({ "Scratch", "Tape Stop", "Tape Start" }));
}

TEST (ParameterTexts, DefaultsRead)
{
    QLRuvelloAudioProcessor processor;
    // The defaults 13 and 18 pick "1/4" and "1 BAR" from the note list. A zero reads as a bare "0"
    // with its unit, while other numbers carry two decimals.
    const std::pair<const char*, const char*> expected[] = {
        { "speedBPM", "1/4" }, { "refreshBPM", "1 BAR" }, { "mode", "Scratch" }, { "offset", "0 %" },
        { "input", "0 dB" }, { "output", "0 dB" }, { "mix", "100.00 %" },
    };

    for (const auto& [id, text] : expected)
    {
        auto& p = parameter (processor, id);
        EXPECT_EQ (p.getText (p.getValue(), 1024), text) << id;
    }
}

TEST (ParameterTexts, ValueToText)
{
    QLRuvelloAudioProcessor processor;

    // The list texts take the raw value, which may lie outside the range.
    struct ListCase { const juce::StringArray& names; float value; const char* text; };
    // The index is cut, not rounded, and kept inside the list: 13.99 reads as entry 13, -0.5 as
    // entry 0 and 25 as the last entry, 19. NaN, which cannot be an index, reads as the first
    // entry.
    const ListCase listCases[] = {
        { noteValueNames, 13.99f, "1/4" }, { noteValueNames, -3.0f, "1/64 T" }, { noteValueNames, 25.0f, "2 BARS" },
        { noteValueNames, -0.5f, "1/64 T" }, { modeNames, 2.7f, "Tape Start" }, { modeNames, -1.0f, "Scratch" },
        { modeNames, std::numeric_limits<float>::quiet_NaN(), "Scratch" },
    };

    for (const auto& c : listCases)
        EXPECT_EQ (ParameterTexts::listEntryText (c.names, c.value), c.text) << c.value;

    struct NumberCase { float value; const char* suffix; const char* text; };
    // Up to and including the float 0.005, in either sign, the text is a bare zero, so "-0.00"
    // cannot appear. The next float above it already reads as "0.01".
    const NumberCase numberCases[] = {
        { 0.004f, " %", "0 %" }, { -0.004f, " %", "0 %" }, { 0.006f, " %", "0.01 %" }, { -50.0f, " %", "-50.00 %" },
        { 12.5f, " %", "12.50 %" }, { 0.005f, " dB", "0 dB" }, { -0.005f, " dB", "0 dB" },
        { std::nextafter (0.005f, 1.0f), " dB", "0.01 dB" }, { 6.5f, " dB", "6.50 dB" }, { -24.0f, " dB", "-24.00 dB" },
        { 100.0f, " %", "100.00 %" },
    };

    for (const auto& c : numberCases)
        EXPECT_EQ (processor.formatParameterValue (c.value, c.suffix), c.text) << c.value;

    // And through the parameters the host sees.
    EXPECT_EQ (textOf (processor, "offset", 0.006f), "0.01 %");
    EXPECT_EQ (textOf (processor, "input", 6.5f), "6.50 dB");
    EXPECT_EQ (textOf (processor, "speedBPM", 0.0f), "1/64 T");
    EXPECT_EQ (textOf (processor, "mode", 1.0f), "Tape Stop");
}

TEST (ParameterTexts, TextToValue)
{
    QLRuvelloAudioProcessor processor;

    struct Case { const char* id; const char* text; float value; };
    // List texts must match exactly, including case and blanks. Anything else falls back to a
    // fixed entry, 7 for "speedBPM", 16 for "refreshBPM" and 0 for "mode", and for the first two
    // that is not the default. Unreadable numbers and NaN give 0, even for "mix", whose default is
    // 100; infinite ones clamp to the end of the range.
    const Case cases[] = {
        { "speedBPM", "1/4", 13 }, { "speedBPM", "1/4 ", 7 }, { "speedBPM", "1/4 t", 7 }, { "speedBPM", "", 7 },
        { "refreshBPM", "2 bars", 16 }, { "refreshBPM", "2 BARS", 19 }, { "refreshBPM", "nonsense", 16 },
        { "mode", "Tape Stop", 1 }, { "mode", "tape stop", 0 }, { "mode", "Tape Start", 2 },
        { "mix", "12.50 %", 12.5f }, { "input", "-3.00 dB", -3 }, { "output", "0 dB", 0 },
        { "offset", "letters", 0 }, { "offset", "-50.00 %", -50 },
        // A host's text that the framework's reader took as NaN or overflowed on.
        { "mix", "nan", 0 }, { "output", "NaN dB", 0 }, { "mix", "1e99999999999", 100 }, { "input", "-inf dB", -24 },
    };

    // The value has passed through its normalised form, so a small rounding error is allowed.
    for (const auto& c : cases)
        EXPECT_NEAR (valueOf (processor, c.id, c.text), c.value, 1.0e-4f) << c.id << " '" << c.text << "'";
}

// A name that stood twice in a list would fail here, because both indices would have to read back
// from one and the same text.
TEST (ParameterTexts, EveryListTextReadsBackAsItsIndex)
{
    QLRuvelloAudioProcessor processor;

    for (int i = 0; i < noteValueNames.size(); ++i)
    {
        EXPECT_FLOAT_EQ (valueOf (processor, "speedBPM", textOf (processor, "speedBPM", (float) i)), (float) i);
        EXPECT_FLOAT_EQ (valueOf (processor, "refreshBPM", textOf (processor, "refreshBPM", (float) i)), (float) i);
    }

    for (int i = 0; i < modeNames.size(); ++i)
        EXPECT_FLOAT_EQ (valueOf (processor, "mode", textOf (processor, "mode", (float) i)), (float) i);
}

TEST (ParameterTexts, NumberTextsReadBack)
{
    QLRuvelloAudioProcessor processor;

    for (const auto* id : { "offset", "input", "mix", "output" })
        for (const auto value : { -24.0f, -3.0f, 0.0f, 0.01f, 12.5f, 24.0f })
        {
            auto& p = parameter (processor, id);
            // Brings the value onto the parameter's own grid first: -24 becomes 0 for "mix", whose
            // range starts there. A legal value is a multiple of 0.01, so two decimals carry it
            // without loss.
            const auto legal = p.convertFrom0to1 (p.convertTo0to1 (value));
            EXPECT_NEAR (valueOf (processor, id, textOf (processor, id, legal)), legal, 1.0e-4f) << id;
        }
}
