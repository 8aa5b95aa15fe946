#pragma once

#include <juce_core/juce_core.h>

// Numbers in the text of saved states and preset files.
namespace NumberText
{
    // The number the text begins with, in the form the framework's getDoubleValue
    // reads: leading blanks, a sign, "nan" or "inf", digits with a decimal point, an
    // exponent; 0 when the text begins with no number. The result is the double
    // nearest to the decimal text however many digits it has, in time linear in its
    // length. The framework's reader overflows on a long exponent; here one beyond
    // any double gives an infinity or 0.
    double readLeadingNumber (const juce::String& text) noexcept;
}
