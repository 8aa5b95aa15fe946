/*
 * Holds NumberText::readLeadingNumber() to exact agreement with juce::String::getDoubleValue(),
 * first on short sample texts and then on the attributes of the embedded .rvpr presets. Where the
 * exponent is huge, or the text names an infinity or NaN, the expected results are written out as
 * fixed values instead.
 */
#include "embedded/EmbeddedResources.h"
#include "presets/PresetManager.h"
#include "processor/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (NumberText, ReadsOrdinaryTextAsTheFrameworkDoes)
{
    const char* const texts[] = {
        "7417.3", "-5.83", "55.74", "13", "0", "-0", "+3", ".5", "5.", " \t12abc", "1e3", "1E-2", "2.5e+1", "-7e-3x",
        "abc", "", "-", ".", "e5", "0x10", "1.2.3", "1e", "1e+", "123456789012345678901234567890", "3.4028235e38", "1e308",
    };

    for (const auto* text : texts)
        EXPECT_EQ (NumberText::readLeadingNumber (text), juce::String (text).getDoubleValue()) << '"' << text << '"';

    // Every value of every factory preset.
    int values = 0;

    for (int i = 0; i < EmbeddedResources::namedResourceListSize; ++i)
    {
        const juce::String fileName (EmbeddedResources::resourceFileNames[i]);

        if (! fileName.endsWith (".rvpr"))
            continue;

        int size = 0;
        const auto* data = PresetManager::findEmbeddedResource (fileName, size);
        const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        ASSERT_NE (xml, nullptr) << fileName;

        for (int a = 0; a < xml->getNumAttributes(); ++a, ++values)
            ASSERT_EQ (NumberText::readLeadingNumber (xml->getAttributeValue (a)), xml->getAttributeValue (a).getDoubleValue())
                << fileName << ": " << xml->getAttributeName (a);
    }

    // Shows that the loop really found the presets: 250 files with 38 attributes each are 9500
    // values.
    EXPECT_EQ (values, 250 * 38);
}

// The framework's reader overflowed an int on a long exponent.
TEST (NumberText, LongExponentsGiveAnInfinityOrZeroInsteadOfOverflowing)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    // A 1 with 400 zeros is 1e400, beyond a double, yet e-399 brings it back to 10. Likewise 400
    // zeros after the point and a 1 make 1e-401, and e402 gives 10. Digits and exponent must
    // therefore be combined before either overflows or vanishes.
    const auto zeros = juce::String::repeatedString ("0", 400);

    struct Case
    {
        juce::String text;
        double expected;
    };

    const Case cases[] = {
        { "1e99999999999", infinity },
        { "-1e99999999999", -infinity },
        { "1e-99999999999", 0.0 },
        { "1e999999999999999999999999", infinity },
        { "0e99999999999", 0.0 },
        { "2e308", infinity },
        { "1e-400", 0.0 },
        { "1" + zeros + "e-399", 10.0 },      // the digits' own scale counts
        { "0." + zeros + "1e402", 10.0 },
        { "-inf", -infinity },
        { "Infinity", infinity },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NumberText::readLeadingNumber (c.text), c.expected) << c.text.substring (0, 40);

    // NaN compares unequal even to itself, so these two cannot sit in the table.
    EXPECT_TRUE (std::isnan (NumberText::readLeadingNumber ("nan")));
    EXPECT_TRUE (std::isnan (NumberText::readLeadingNumber (" -NaN")));
}
