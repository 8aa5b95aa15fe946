/*
 * Turns plain parameter values into short texts with a unit. The level, percent and semitone texts
 * collapse tiny values to a bare zero, while frequency and time switch to a unit a thousand times
 * larger from 1000 up.
 */
#include "editor/ValueFormatters.h"

namespace
{
    // The number and its unit; zero decimals writes the stream's general form
    // (six significant digits), anything more fixed notation.
    juce::String withUnit (float value, int decimals, const char* unit)
    {
        return juce::String ((double) value, decimals) + unit;
    }

    bool isNearZero (float value, float tolerance)
    {
        return value >= -tolerance && value <= tolerance;
    }
}

// The tolerance is half of the last decimal shown, so -0.004 gives "0 dB" where plain rounding
// would write "-0.00 dB".
juce::String formatDecibels (float value)
{
    return isNearZero (value, 0.005f) ? juce::String ("0 dB") : withUnit (value, 2, " dB");
}

juce::String formatPercent (float value)
{
    return isNearZero (value, 0.05f) ? juce::String ("0 %") : withUnit (value, 1, " %");
}

juce::String formatSemitones (float value)
{
    return isNearZero (value, 0.005f) ? juce::String ("0 st") : withUnit (value, 2, " st");
}

// The unit is chosen from the unrounded value: 440 gives "440 Hz" and 1500 gives "1.50 kHz".
juce::String formatFrequency (float hertz)
{
    return hertz >= 1000.0f ? withUnit (hertz / 1000.0f, 2, " kHz") : withUnit (hertz, 0, " Hz");
}

juce::String formatTime (float milliseconds)
{
    return milliseconds >= 1000.0f ? withUnit (milliseconds / 1000.0f, 2, " s") : withUnit (milliseconds, 0, " ms");
}
