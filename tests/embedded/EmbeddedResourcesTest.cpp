/*
 * Checks the lookup of embedded data by resource name and by file name, together with the hash and
 * the tables behind it. A hit must return the embedded array itself and its size, a miss a null
 * pointer and size 0. The tables are walked once to show that both lookups agree on each entry and
 * that no two names share a hash. The fonts are also loaded as typefaces, to show that the bytes
 * are usable.
 */
#include "embedded/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// The expected data is compared as a pointer, so a lookup that returned a copy with equal contents
// would fail.
struct LookupCase
{
    const char* what;
    std::function<const char* (int&)> lookup;
    const char* expectedData;
    int expectedSize;
};

// Plain ASCII comparisons, independent of the locale and well defined for negative char values.
bool isDigit (char c) { return c >= '0' && c <= '9'; }
bool isLetter (char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "." becomes "_", other characters outside [A-Za-z0-9_] go, a leading digit gets "_".
std::string resourceNameFor (const std::string& fileName)
{
    // For example "DMSans-Regular.ttf" gives "DMSansRegular_ttf": the hyphen goes and the dot
    // becomes an underscore. A name starting with "001" gets an underscore in front, as an
    // identifier may not begin with a digit.
    std::string name;

    for (auto c : fileName)
    {
        if (c == '.')
            name += '_';
        else if (isLetter (c) || isDigit (c) || c == '_')
            name += c;
    }

    // Also valid when nothing is left of the name, because index 0 of an empty std::string reads
    // as a null character.
    if (isDigit (name[0]))
        name.insert (0, "_");

    return name;
}
} // namespace

TEST (EmbeddedResources, LookupEdgeCases)
{
    using namespace EmbeddedResources;

    // The two kinds of name are not interchangeable: each lookup must refuse the other's spelling,
    // and letter case counts.
    const LookupCase cases[] = {
        { "null name", [] (int& s) { return findResource (nullptr, s); }, nullptr, 0 },
        { "empty name", [] (int& s) { return findResource ("", s); }, nullptr, 0 },
        { "file name given as resource name", [] (int& s) { return findResource ("presets.json", s); }, nullptr, 0 },
        { "list by resource name", [] (int& s) { return findResource ("presets_json", s); }, presets_json, 37632 },
        { "list by file name", [] (int& s) { return findResourceByFileName ("presets.json", s); }, presets_json, 37632 },
        { "file name in other letter case", [] (int& s) { return findResourceByFileName ("presets.JSON", s); }, nullptr, 0 },
        { "resource name given as file name", [] (int& s) { return findResourceByFileName ("presets_json", s); }, nullptr, 0 },
        { "empty file name", [] (int& s) { return findResourceByFileName ({}, s); }, nullptr, 0 },
        { "regular font by resource name", [] (int& s) { return findResource ("DMSansRegular_ttf", s); }, DMSansRegular_ttf, 56348 },
        { "regular font by file name", [] (int& s) { return findResourceByFileName ("DMSans-Regular.ttf", s); }, DMSansRegular_ttf, 56348 },
        { "bold font by file name", [] (int& s) { return findResourceByFileName ("DMSans-Bold.ttf", s); }, DMSansBold_ttf, 56268 },
        { "first preset", [] (int& s) { return findResource ("_001_1_4___1_4D_Scratch_Crushed_LoPass_rvpr", s); },
          _001_1_4___1_4D_Scratch_Crushed_LoPass_rvpr, 722 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        int size = -1;   // a stale size must be overwritten
        EXPECT_EQ (c.lookup (size), c.expectedData);
        EXPECT_EQ (size, c.expectedSize);
    }

    EXPECT_EQ (presets_jsonSize, 37632);
    EXPECT_EQ (DMSansRegular_ttfSize, 56348);
    EXPECT_EQ (DMSansBold_ttfSize, 56268);
    EXPECT_EQ (presets_json[0], '[');
    // One zero byte follows the data and is not counted in the size, so the text can also be read
    // as a C string.
    EXPECT_EQ (presets_json[37632], 0);
}

TEST (EmbeddedResources, HashTakesBytesAsSigned)
{
    // Traced with h * 31 + b: 97, then 97 * 31 + 98 = 3105, then 3105 * 31 + 99 = 96354.
    EXPECT_EQ (EmbeddedResources::hashResourceName ("abc"), 96354u);
    // As signed bytes these are -61 and -87, so the result is -61 * 31 - 87 = -1978, which wraps
    // to 4294965318 in 32 bits.
    EXPECT_EQ (EmbeddedResources::hashResourceName ("\xc3\xa9"), 4294965318u);   // unsigned bytes would give 6278
    EXPECT_EQ (EmbeddedResources::hashResourceName (""), 0u);
}

TEST (EmbeddedResources, FindResourceRefusesANameThatOnlySharesTheHash)
{
    // With h * 31 + b, raising one byte by 1 and lowering the next by 31 keeps the hash:
    // "js" and "kT" hash alike.
    const char* impostor = "presets_kTon";
    // 106 * 31 + 115 and 107 * 31 + 84 are both 3401. If the hashes differed, the refusal below
    // would say nothing about comparing the names themselves.
    ASSERT_EQ (EmbeddedResources::hashResourceName (impostor), EmbeddedResources::hashResourceName ("presets_json"));

    int size = -1;
    EXPECT_EQ (EmbeddedResources::findResource (impostor, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, TablesHoldEveryResourceUnderNamesMadeFromItsFileName)
{
    using namespace EmbeddedResources;

    EXPECT_STREQ (resourceFileNames[0], "DMSans-Bold.ttf");
    EXPECT_STREQ (resourceFileNames[1], "DMSans-Regular.ttf");
    EXPECT_STREQ (resourceFileNames[namedResourceListSize - 1], "presets.json");
    // The two fonts take entries 0 and 1, so the preset at position n stands at entry n + 1:
    // position 3 at 4, position 250 at 251.
    EXPECT_STREQ (resourceNames[4], "_003_1_4T___1_4_Tape_Start_Pitched_10st_HiPass_rvpr");
    EXPECT_STREQ (resourceNames[251], "_250_1_32T___1_8_Tape_Stop_LoPass_Limited_rvpr");

    std::vector<juce::uint32> hashes;

    for (int i = 0; i < namedResourceListSize; ++i)
    {
        SCOPED_TRACE (resourceFileNames[i]);
        EXPECT_EQ (resourceNames[i], resourceNameFor (resourceFileNames[i]));
        hashes.push_back (hashResourceName (resourceNames[i]));

        int byName = -1, byFile = -1;
        auto* data = findResource (resourceNames[i], byName);
        // Fatal, because the data is dereferenced below.
        ASSERT_NE (data, nullptr);
        EXPECT_EQ (findResourceByFileName (resourceFileNames[i], byFile), data);
        EXPECT_EQ (byFile, byName);
        EXPECT_GT (byName, 0);
        // The zero byte after the data is required of each entry, not just of the list.
        EXPECT_EQ (data[byName], 0);
    }

    // Sorting brings equal hashes next to each other, so one pass over neighbours finds any
    // duplicate.
    std::sort (hashes.begin(), hashes.end());
    EXPECT_EQ (std::adjacent_find (hashes.begin(), hashes.end()), hashes.end());
}

TEST (EmbeddedResources, FontsAreDMSans4004)
{
    struct FontCase { const char* data; int size; const char* style; };

    for (auto& font : { FontCase { EmbeddedResources::DMSansRegular_ttf, EmbeddedResources::DMSansRegular_ttfSize, "Regular" },
                        FontCase { EmbeddedResources::DMSansBold_ttf, EmbeddedResources::DMSansBold_ttfSize, "Bold" } })
    {
        SCOPED_TRACE (font.style);
        auto typeface = juce::Typeface::createSystemTypefaceFor (font.data, (size_t) font.size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "DM Sans");
        EXPECT_EQ (typeface->getStyle(), font.style);

        // The name table spells the version in UTF-16 big-endian.
        std::string version;
        // The zero byte is built by count, because the literal "\0" would convert to an empty
        // string. The 13 characters become 26 bytes.
        for (auto c : std::string ("Version 4.004"))
            version += std::string (1, '\0') + c;

        EXPECT_NE (std::search (font.data, font.data + font.size, version.begin(), version.end()), font.data + font.size);
    }
}
