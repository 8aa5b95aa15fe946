#include "embedded/EmbeddedResources.h"
#include "presets/PresetManager.h"
#include "processor/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// The exponent was saturated on its own, before the point's shift was added back:
// a hundred thousand zeros behind the point turned 5 into 0.05.
TEST (NumberText, LongRunsOfZerosKeepTheNumbersScale)
{
    const auto zeros = juce::String::repeatedString ("0", 100001);

    struct Case
    {
        juce::String text;
        double expected;
    };

    const Case cases[] = {
        { "0." + zeros + "5e100002", 5.0 },
        { "-0." + zeros + "5e100002", -5.0 },
        { "5" + zeros + "e-100001", 5.0 },
        { zeros + "1.5", 1.5 },
        { "1.5" + zeros, 1.5 },
        { "1.5" + zeros + "e300", 1.5e300 },
        { "0." + zeros + "1e99999999999", std::numeric_limits<double>::infinity() },
        { "1" + juce::String::repeatedString ("0", 1000000) + "e-1000000", 1.0 }, // a megabyte, read in one pass
    };

    for (const auto& c : cases)
        EXPECT_EQ (NumberText::readLeadingNumber (c.text), c.expected) << c.text.substring (0, 40) << "...";
}

// Eighteen significant digits are not enough to round a number that lies just beside
// the halfway point between two doubles: the reader gives the nearest double, as the
// C library's reader does, however many digits the text has.
TEST (NumberText, DigitsBesideAHalfwayPointRoundAsStrtod)
{
    const double below[] = {
        1.0, 0.1, 9007199254740992.0, 1e23, std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(), std::nextafter (std::numeric_limits<double>::max(), 0.0), 123456.789,
    };

    // The exact decimal text of a long double, with an exponent.
    auto exactText = [] (long double value)
    {
        char buffer[1300];
        std::snprintf (buffer, sizeof (buffer), "%.1200Le", value);
        return juce::String (buffer);
    };

    for (const auto x : below)
    {
        const auto above = std::nextafter (x, std::numeric_limits<double>::infinity());
        const auto halfway = ((long double) x + (long double) above) / 2; // exact: one bit more than a double

        const auto exact = exactText (halfway);
        const auto exponentAt = exact.indexOfChar ('e');
        const juce::String texts[] = {
            exact,                                                                 // ties to the even one
            exact.substring (0, exponentAt) + "1" + exact.substring (exponentAt), // a hair above: up
            exactText (std::nextafter (halfway, (long double) 0)),                // a hair below: down
            "-" + exact,
        };

        for (const auto& text : texts)
        {
            const auto expected = std::strtod (text.toRawUTF8(), nullptr);
            EXPECT_EQ (NumberText::readLeadingNumber (text), expected) << text.substring (0, 40) << "...";
        }

        EXPECT_EQ (NumberText::readLeadingNumber (texts[1]), above);
        EXPECT_EQ (NumberText::readLeadingNumber (texts[2]), x);
    }

    // Random decimal texts of up to three thousand digits, with a point and an exponent anywhere.
    juce::Random random (19);

    for (int i = 0; i < 2000; ++i)
    {
        juce::String text (random.nextBool() ? "-" : "");
        const auto length = 1 + random.nextInt (3000);
        const auto point = random.nextInt (length + 1);

        for (int d = 0; d < length; ++d)
        {
            if (d == point)
                text << ".";

            // Runs of zeros and nines, where rounding is closest.
            const auto kind = random.nextInt (4);
            text << juce::String (kind == 0 ? 0 : kind == 1 ? 9 : random.nextInt (10));
        }

        if (random.nextBool())
            text << "e" << juce::String (random.nextInt (700) - 350 - length / 2);

        EXPECT_EQ (NumberText::readLeadingNumber (text), std::strtod (text.toRawUTF8(), nullptr)) << text.substring (0, 60) << "...";
    }
}
