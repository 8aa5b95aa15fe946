/*
 * Checks the contents of the embedded factory presets. The loader joins the preset list with the
 * text of each file, and the first test splits that text into attributes, checks form, order and
 * ranges, and derives the description again from the values. It also gathers extremes and counts
 * over the whole set, which must equal the tables above it. The second test compares a few presets
 * with values written out by hand, so it does not lean on the derived rules.
 */
#include "embedded/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The order is part of the format: the attributes of a file are compared with this list index by
// index.
const char* const attributeOrder[] = {
    "on", "speedBPM", "refreshBPM", "speedSyncOn", "refreshSyncOn", "speedFree", "refreshFree", "mode",
    "depth", "shape", "offset", "input", "mix", "output", "pitchAmt", "pitchInput", "pitchOutput",
    "distortGain", "distortInput", "distortOutput", "bitcrushBits", "bitcrushInput", "bitcrushOutput",
    "degradePercent", "degradeInput", "degradeOutput", "loPassFreq", "loPassInput", "loPassOutput",
    "hiPassFreq", "hiPassInput", "hiPassOutput", "compThresh", "compInput", "compOutput",
    "limitThresh", "limitInput", "limitOutput"
};

// These are written without a decimal point; the other attributes must have one.
const char* const integerAttributes[] = { "on", "speedBPM", "refreshBPM", "speedSyncOn", "refreshSyncOn", "mode" };

// Values that the whole set has in common, compared as text, so "500" would not do for "500.0".
const std::pair<const char*, const char*> sharedValues[] = {
    { "on", "1" }, { "speedSyncOn", "1" }, { "refreshSyncOn", "1" }, { "speedFree", "500.0" },
    { "refreshFree", "2000.0" }, { "input", "0.0" }, { "mix", "100.0" }, { "output", "0.0" }
};

// Indexed by the value of speedBPM or refreshBPM: 13 stands for "1/4" and 14 for "1/4D". The order
// must therefore match the stored numbers.
const char* const noteWords[] = { "1/64T", "1/64", "1/64D", "1/32T", "1/32", "1/32D", "1/16T", "1/16", "1/16D", "1/8T",
                                  "1/8", "1/8D", "1/4T", "1/4", "1/4D", "1/2T", "1/2", "1/2D", "1 Bar", "2 Bars" };
// Indexed by the value of mode, so 2 gives "Tape Start".
const char* const modeWords[] = { "Scratch", "Tape Stop", "Tape Start" };

// Ranges in hundredths of the unit (integers times 100); both ends occur in the set.
struct Range { const char* attribute; int low, high; };

// Attributes whose value is checked in every preset. An offset of -4867 means -48.67, and the 1900
// of speedBPM is 19, the last index of the note words.
const Range freeRanges[] = {
    { "speedBPM", 0, 1900 }, { "refreshBPM", 100, 1900 }, { "mode", 0, 200 },
    { "depth", 52, 9926 }, { "shape", 14, 9996 }, { "offset", -4867, 4872 }, { "pitchAmt", -1200, 1200 },
    { "pitchInput", -300, 300 }, { "pitchOutput", -300, 300 }, { "distortInput", -300, 300 },
    { "distortOutput", -300, 300 }, { "bitcrushInput", -300, 300 }, { "bitcrushOutput", -300, 300 },
    { "degradeInput", -300, 300 }, { "degradeOutput", -300, 300 }, { "loPassInput", -300, 300 },
    { "loPassOutput", -300, 300 }, { "hiPassInput", -300, 300 }, { "hiPassOutput", -300, 300 },
    { "compInput", -300, 300 }, { "compOutput", -300, 300 }, { "limitInput", -300, 300 }, { "limitOutput", -300, 300 }
};

// The rack after the pitch shifter, in order. An effect is active when its amount
// is not the text that leaves it out; an active amount lies in the range.
struct Effect { const char* word; Range active; const char* offText; int presetsActive; };

// The order here decides which effects a description names. The text that leaves an effect out
// lies outside its active range, for example 20000.0 against an upper end of 9992.47 for Lo-Pass,
// so the two states cannot be mixed up.
const Effect effects[] = {
    { "Distorted", { "distortGain", 1130, 7890 }, "0.0", 60 },
    { "Crushed", { "bitcrushBits", 1051, 7959 }, "0.0", 66 },
    { "Degraded", { "degradePercent", 1076, 6834 }, "0.0", 58 },
    { "Lo-Pass", { "loPassFreq", 60782, 999247 }, "20000.0", 73 },
    { "Hi-Pass", { "hiPassFreq", 61623, 798277 }, "20.0", 62 },
    { "Compressed", { "compThresh", -3980, -301 }, "0.0", 65 },
    { "Limited", { "limitThresh", -1984, -135 }, "0.0", 48 },
};

// Includes the line end, so its length is also the offset at which the element starts.
const std::string declaration = "<?xml version='1.0' encoding='UTF-8'?>\n";

// Reads the second line's ` id="value"` pairs; an empty result means the line is malformed.
Attributes readAttributes (const std::string& line)
{
    const std::string open = "<PARAMETERS", close = " />";

    // The length check comes first: it keeps the subtraction from wrapping below zero and the
    // opening from overlapping the close.
    if (line.size() < open.size() + close.size() || line.compare (0, open.size(), open) != 0
        || line.compare (line.size() - close.size(), close.size(), close) != 0)
        return {};

    Attributes attributes;
    // Index of the closing " />", where the last value's quote must already lie behind the cursor.
    auto end = line.size() - close.size();

    for (auto pos = open.size(); pos < end;)
    {
        auto equals = line.find ("=\"", pos);
        // Without an equals sign this becomes npos as well, so the one test below covers both
        // failures.
        auto quote = equals == std::string::npos ? equals : line.find ('"', equals + 2);

        // The cursor must stand on a space, and a value may not run into the closing characters.
        if (line[pos] != ' ' || quote == std::string::npos || quote >= end)
            return {};

        // For ` on="1"` the name is what lies between the space and the equals sign, and the value
        // starts two characters after that sign. Values are taken as written, without decoding
        // entities.
        attributes.emplace_back (line.substr (pos + 1, equals - pos - 1), line.substr (equals + 2, quote - equals - 2));
        pos = quote + 1;
    }

    return attributes;
}

// Turns decimal text into an integer, so that ranges can be compared exactly. "-5.83" gives -583
// and "13" gives 1300. Text without a leading number makes std::stoi throw.
int hundredths (const std::string& text)
{
    // The sign is read from the text, because "-0.22" has a whole part of 0 that cannot carry it.
    auto negative = text[0] == '-';
    auto point = text.find ('.');
    auto whole = std::stoi (text.substr (negative ? 1 : 0, point - (negative ? 1 : 0)));
    // The added zero fills up a single decimal: "9" becomes "90", while "83" becomes "830" and is
    // cut back to "83". Further decimals are dropped.
    auto fraction = point == std::string::npos ? 0 : std::stoi ((text.substr (point + 1) + "0").substr (0, 2));
    auto value = whole * 100 + fraction;
    return negative ? -value : value;
}

// The loader fills the three strings and leaves the values empty. Until a test has filled them,
// both methods throw std::out_of_range.
struct Preset
{
    std::string fileName, description, text;
    std::map<std::string, std::string> values;

    int at (const std::string& attribute) const { return hundredths (values.at (attribute)); }
    // Compares text, so an amount written in another form, such as "0" for "0.0", would count as
    // active.
    bool isActive (const Effect& e) const { return values.at (e.active.attribute) != e.offText; }
};

// The description that the naming rule gives for these values: the notes, the
// mode, then the first two active pieces of the rack, pitch first.
std::string describe (const Preset& p)
{
    // Dividing by 100 undoes the scaling and gives back table indices and whole semitones.
    auto speed = p.at ("speedBPM") / 100, refresh = p.at ("refreshBPM") / 100, pitch = p.at ("pitchAmt") / 100;
    auto mode = p.at ("mode") / 100;

    // Keeps bad values from indexing past the word tables. The text returned instead matches no
    // real description, so the comparison fails with a readable reason.
    if (speed < 0 || speed >= (int) std::size (noteWords) || refresh < 0 || refresh >= (int) std::size (noteWords)
        || mode < 0 || mode >= (int) std::size (modeWords))
        return "(notes or mode out of range)";

    std::string text = noteWords[speed];
    // Equal notes are named once, as in "1/4T Loop"; otherwise both are shown, as in "1/4 > 1/4D".
    text += speed == refresh ? std::string (" Loop") : std::string (" > ") + noteWords[refresh];
    text += std::string (" ") + modeWords[mode];

    std::vector<std::string> pieces;

    // The sign is written separately from the absolute amount, so -10 gives "Pitched -10st" and 10
    // gives "Pitched +10st".
    if (pitch != 0)
        pieces.push_back ("Pitched " + std::string (pitch > 0 ? "+" : "-") + std::to_string (std::abs (pitch)) + "st");

    for (auto& e : effects)
        if (p.isActive (e))
            pieces.push_back (e.word);

    // The minimum covers presets with fewer than two pieces. Preset 1 has Crushed, Lo-Pass and
    // Compressed active, so Compressed is dropped from its description.
    for (size_t i = 0; i < std::min<size_t> (2, pieces.size()); ++i)
        text += " " + pieces[i];

    return text;
}

// Collects the presets in list order. A file that cannot be found still gets its entry, with empty
// text, so positions stay aligned and the test can name the culprit.
std::vector<Preset> loadFactoryPresets()
{
    int size = 0;
    auto* listData = EmbeddedResources::findResource ("presets_json", size);
    auto list = juce::JSON::parse (juce::String::fromUTF8 (listData, size));
    std::vector<Preset> presets;

    for (int k = 0; k < list.size(); ++k)
    {
        Preset p;
        p.fileName = list[k]["filename"].toString().toStdString();
        // Takes what follows the first dash with its spaces, leaving the position number out.
        p.description = list[k]["name"].toString().fromFirstOccurrenceOf (juce::String::fromUTF8 (" \xe2\x80\x94 "), false, false)
                            .toStdString();

        if (auto* data = EmbeddedResources::findResourceByFileName (p.fileName, size))
            p.text.assign (data, (size_t) size);

        presets.push_back (p);
    }

    return presets;
}

// Positions count from 1, as in the file names; outside the list the result is null. The pointer
// refers into the vector and is valid as long as that is left unchanged.
const Preset* findPreset (const std::vector<Preset>& presets, int position)
{
    return position >= 1 && position <= (int) presets.size() ? &presets[(size_t) position - 1] : nullptr;
}
} // namespace

TEST (FactoryPresets, EveryFileFollowsTheFactoryRules)
{
    auto presets = loadFactoryPresets();
    ASSERT_EQ (presets.size(), 250u);

    // No sign and no leading zeros, so "07" is refused.
    const std::regex integerForm ("0|[1-9][0-9]*");
    // One or two decimals, the second not a zero: "65.9" and "9.43" fit, "65.90" and "65" do not.
    const std::regex decimalForm ("-?(0|[1-9][0-9]*)\\.[0-9][1-9]?");

    std::map<std::string, std::pair<int, int>> extremes;
    // Checks one value against its range and widens the attribute's seen extremes. The starting
    // pair is inserted just once and is inverted, so the first value becomes both minimum and
    // maximum.
    auto note = [&extremes] (const Range& r, int value)
    {
        EXPECT_GE (value, r.low) << r.attribute;
        EXPECT_LE (value, r.high) << r.attribute;
        auto found = extremes.emplace (r.attribute, std::make_pair (INT_MAX, INT_MIN)).first;
        found->second = { std::min (found->second.first, value), std::max (found->second.second, value) };
    };

    // The last array runs parallel to the effects table and needs one counter per entry there.
    int modeCounts[3] = {}, pitched = 0, activeCounts[7] = {};
    size_t shortest = SIZE_MAX, longest = 0;

    // Taken by non-const reference, because the loop stores the parsed values in the preset for
    // the checks that follow.
    for (auto& p : presets)
    {
        SCOPED_TRACE (p.fileName);
        ASSERT_FALSE (p.text.empty());
        EXPECT_GE (p.text.size(), 705u);
        EXPECT_LE (p.text.size(), 731u);
        shortest = std::min (shortest, p.text.size());
        longest = std::max (longest, p.text.size());

        // Two lines: the single-quoted declaration, then one empty element without a line end.
        ASSERT_EQ (p.text.compare (0, declaration.size(), declaration), 0);
        auto line = p.text.substr (declaration.size());
        EXPECT_EQ (line.find_first_of ("\r\n"), std::string::npos);

        auto attributes = readAttributes (line);
        // Fatal, since the loop below uses the same index for the expected order.
        ASSERT_EQ (attributes.size(), std::size (attributeOrder)) << line;

        for (size_t i = 0; i < attributes.size(); ++i)
        {
            auto& [id, value] = attributes[i];
            ASSERT_EQ (id, attributeOrder[i]);
            auto isInteger = std::find (std::begin (integerAttributes), std::end (integerAttributes), id)
                             != std::end (integerAttributes);
            EXPECT_TRUE (std::regex_match (value, isInteger ? integerForm : decimalForm)) << id << "=" << value;
            p.values[id] = value;
        }

        for (auto& [id, value] : sharedValues)
            EXPECT_EQ (p.values.at (id), value) << id;

        for (auto& r : freeRanges)
            note (r, p.at (r.attribute));

        EXPECT_EQ (p.at ("pitchAmt") % 100, 0) << "whole semitones";

        for (size_t e = 0; e < std::size (effects); ++e)
        {
            // The amount of an effect that is left out would break the range and distort the
            // extremes, so it is skipped.
            if (p.isActive (effects[e]))
            {
                note (effects[e].active, p.at (effects[e].active.attribute));
                ++activeCounts[e];
            }
        }

        // Different notes must stand in rising index order, speed before refresh.
        if (p.at ("speedBPM") != p.at ("refreshBPM"))
        {
            EXPECT_LT (p.at ("speedBPM"), p.at ("refreshBPM"));
        }

        EXPECT_EQ (describe (p), p.description);
        // The clamp keeps the index inside the array even when the mode check above has failed, as
        // that failure does not stop the test.
        ++modeCounts[std::clamp (p.at ("mode") / 100, 0, 2)];
        pitched += p.at ("pitchAmt") != 0 ? 1 : 0;
    }

    // The loop shows that no size lies outside these limits; here both limits must also be
    // reached.
    EXPECT_EQ (shortest, 705u);
    EXPECT_EQ (longest, 731u);
    EXPECT_EQ (modeCounts[0], 100);
    EXPECT_EQ (modeCounts[1], 75);
    EXPECT_EQ (modeCounts[2], 75);
    EXPECT_EQ (pitched, 80);

    for (size_t e = 0; e < std::size (effects); ++e)
        EXPECT_EQ (activeCounts[e], effects[e].presetsActive) << effects[e].word;

    // Makes the tables tight: a range wider than the real data fails here, though each value
    // passed inside the loop.
    auto expectEnds = [&extremes] (const Range& r)
    {
        EXPECT_EQ (extremes[r.attribute].first, r.low) << r.attribute;
        EXPECT_EQ (extremes[r.attribute].second, r.high) << r.attribute;
    };

    for (auto& r : freeRanges)
        expectEnds (r);

    for (auto& e : effects)
        expectEnds (e.active);
}

// The first preset is compared in full, three others by selected values.
TEST (FactoryPresets, HandMadePresetsHoldTheirValues)
{
    auto presets = loadFactoryPresets();
    ASSERT_EQ (presets.size(), 250u);

    const Attributes first = {
        { "on", "1" }, { "speedBPM", "13" }, { "refreshBPM", "14" }, { "speedSyncOn", "1" }, { "refreshSyncOn", "1" },
        { "speedFree", "500.0" }, { "refreshFree", "2000.0" }, { "mode", "0" }, { "depth", "9.43" }, { "shape", "65.9" },
        { "offset", "-5.83" }, { "input", "0.0" }, { "mix", "100.0" }, { "output", "0.0" }, { "pitchAmt", "0.0" },
        { "pitchInput", "-2.16" }, { "pitchOutput", "-1.9" }, { "distortGain", "0.0" }, { "distortInput", "-0.22" },
        { "distortOutput", "2.25" }, { "bitcrushBits", "55.74" }, { "bitcrushInput", "-2.55" }, { "bitcrushOutput", "1.85" },
        { "degradePercent", "0.0" }, { "degradeInput", "2.14" }, { "degradeOutput", "-2.41" }, { "loPassFreq", "7417.3" },
        { "loPassInput", "0.91" }, { "loPassOutput", "0.24" }, { "hiPassFreq", "20.0" }, { "hiPassInput", "-2.91" },
        { "hiPassOutput", "-2.44" }, { "compThresh", "-32.53" }, { "compInput", "1.52" }, { "compOutput", "-1.58" },
        { "limitThresh", "0.0" }, { "limitInput", "-0.56" }, { "limitOutput", "-0.11" }
    };

    // Rebuilds the file from the listed pairs, so order, spacing and quotes are compared together
    // with the values.
    std::string firstText = declaration + "<PARAMETERS";
    for (auto& [id, value] : first)
        firstText += " " + id + "=\"" + value + "\"";
    firstText += " />";

    // Fatal, because the next lines dereference the result.
    ASSERT_NE (findPreset (presets, 1), nullptr);
    EXPECT_EQ (findPreset (presets, 1)->fileName, "001_1_4___1_4D_Scratch_Crushed_Lo-Pass.rvpr");
    EXPECT_EQ (findPreset (presets, 1)->text, firstText);
    EXPECT_EQ (firstText.size(), 722u);

    // Beside these, every effect not listed is left out.
    const std::vector<std::pair<int, Attributes>> rows = {
        { 2, { { "speedBPM", "12" }, { "refreshBPM", "12" }, { "mode", "0" }, { "depth", "16.46" }, { "shape", "0.22" },
               { "offset", "-4.38" }, { "pitchAmt", "0.0" } } },
        { 3, { { "speedBPM", "12" }, { "refreshBPM", "13" }, { "mode", "2" }, { "depth", "94.16" }, { "shape", "56.97" },
               { "offset", "7.89" }, { "pitchAmt", "-10.0" }, { "hiPassFreq", "5871.72" }, { "compThresh", "-24.56" } } },
        { 250, { { "speedBPM", "3" }, { "refreshBPM", "10" }, { "mode", "1" }, { "depth", "21.38" }, { "shape", "35.66" },
                 { "offset", "-32.64" }, { "pitchAmt", "0.0" }, { "loPassFreq", "8242.49" }, { "limitThresh", "-15.85" } } },
    };

    for (auto& [position, expected] : rows)
    {
        SCOPED_TRACE (position);
        auto* p = findPreset (presets, position);
        ASSERT_NE (p, nullptr);
        // Parsed again from the text, because the loader does not fill the preset's own values.
        std::map<std::string, std::string> values;
        for (auto& [id, value] : readAttributes (p->text.substr (declaration.size())))
            values[id] = value;

        // A missing attribute reads as an empty string here and so fails the comparison.
        for (auto& [id, value] : expected)
            EXPECT_EQ (values[id], value) << id;

        for (auto& e : effects)
        {
            // An effect named in the row has been compared already; the others must hold the text
            // that leaves them out. For preset 3 those are the five besides Hi-Pass and
            // Compressed.
            auto listed = std::any_of (expected.begin(), expected.end(), [&e] (auto& a) { return a.first == e.active.attribute; });
            if (! listed)
            {
                EXPECT_EQ (values[e.active.attribute], e.offText) << e.active.attribute;
            }
        }
    }
}
