/*
 * Feeds single numbers to the editor's value formatters and compares each returned text with the
 * expected readout. One table drives the one test, and many of its rows sit where a text changes
 * form: where a value rounds to zero, or where the unit switches to a larger one.
 */
#include "editor/ValueFormatters.h"

#include <gtest/gtest.h>

namespace
{
    struct FormatterCase
    {
        const char* name;
        ValueFormatter formatter;
        float value;
        const char* expected;
    };
}

TEST (ControlValueFormatters, WriteTheReadoutTexts)
{
    // The zero rows straddle the rounding point: -0.005 reads "0 dB" without a minus sign, while
    // -0.006 rounds to "-0.01 dB". Percent has one decimal, so its point lies at 0.05.
    const FormatterCase cases[] = {
        { "decibels", formatDecibels, 0.005f, "0 dB" },
        { "decibels", formatDecibels, -0.005f, "0 dB" },
        { "decibels", formatDecibels, -0.006f, "-0.01 dB" },
        { "decibels", formatDecibels, -12.5f, "-12.50 dB" },
        { "decibels", formatDecibels, 24.0f, "24.00 dB" },
        { "percent", formatPercent, 0.05f, "0 %" },
        { "percent", formatPercent, -0.05f, "0 %" },
        { "percent", formatPercent, 0.06f, "0.1 %" },
        { "percent", formatPercent, 100.0f, "100.0 %" },
        { "percent", formatPercent, -50.0f, "-50.0 %" },
        { "semitones", formatSemitones, 0.004f, "0 st" },
        { "semitones", formatSemitones, -7.0f, "-7.00 st" },
        { "frequency", formatFrequency, 20.0f, "20 Hz" },
        { "frequency", formatFrequency, 999.5f, "999.5 Hz" },
        { "frequency", formatFrequency, 123.4567f, "123.457 Hz" },
        { "frequency", formatFrequency, 1000.0f, "1.00 kHz" },
        { "frequency", formatFrequency, 20000.0f, "20.00 kHz" },
        { "time", formatTime, 10.0f, "10 ms" },
        { "time", formatTime, 500.0f, "500 ms" },
        // Six significant digits round it up to 1000 while it stays below the seconds test.
        { "time", formatTime, 999.99994f, "1000 ms" },
        { "time", formatTime, 1000.0f, "1.00 s" },
        { "time", formatTime, 2500.0f, "2.50 s" },
        { "time", formatTime, 10000.0f, "10.00 s" },
    };

    // All rows share this one check, so the message carries the kind and the value to tell them
    // apart.
    for (const auto& c : cases)
        EXPECT_EQ (c.formatter (c.value), juce::String (c.expected)) << c.name << " of " << c.value;
}
