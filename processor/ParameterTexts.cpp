#include "processor/ParameterTexts.h"

#include "processor/NumberText.h"
#include "processor/ParameterIds.h"

#include <cmath>

const juce::StringArray noteValueNames {
    "1/64 T", "1/64", "1/64 D", "1/32 T", "1/32", "1/32 D", "1/16 T", "1/16", "1/16 D", "1/8 T",
    "1/8", "1/8 D", "1/4 T", "1/4", "1/4 D", "1/2 T", "1/2", "1/2 D", "1 BAR", "2 BARS"
};

const juce::StringArray modeNames { "Scratch", "Tape Stop", "Tape Start" };

namespace ParameterTexts
{
    juce::String listEntryText (const juce::StringArray& names, float value)
    {
        // Truncation toward zero, then the nearest end: -0.5 gives 0, 13.9 gives 13.
        // Limiting before the cast keeps NaN and huge values defined.
        const auto last = names.size() - 1;

        if (! (value > 0.0f))
            return names[0];

        return names[value >= static_cast<float> (last) ? last : static_cast<int> (value)];
    }

    float listIndexForText (const juce::StringArray& names, const juce::String& text, float fallback)
    {
        const auto index = names.indexOf (text, false);
        return index >= 0 ? static_cast<float> (index) : fallback;
    }

    float textToNumber (const juce::String& text)
    {
        // A host's text may be anything: "nan" is no number, and an exponent of any
        // length reads as an infinity or 0, which the range then limits.
        const auto number = NumberText::readLeadingNumber (text);
        return std::isnan (number) ? 0.0f : static_cast<float> (number);
    }

    float textToNumberWithin (juce::Range<float> limits, const juce::String& text)
    {
        return limits.clipValue (textToNumber (text));
    }

    bool textToToggle (const juce::String& text)
    {
        const auto lowerCase = text.toLowerCase();

        for (const auto* word : { "on", "yes", "true" })
            if (lowerCase == word)
                return true;

        for (const auto* word : { "off", "no", "false" })
            if (lowerCase == word)
                return false;

        // The framework reads blanks, a sign and digits, and nothing after them ("0.5"
        // is 0), into an int that a long text overflows.
        auto start = text.getCharPointer().findEndOfWhitespace();
        auto end = start;

        if (*end == '-' || *end == '+')
            ++end;

        while (end.isDigit())
            ++end;

        return NumberText::readLeadingNumber (juce::String (start, end)) != 0.0;
    }

    const juce::StringArray* listTextsOf (const juce::String& parameterId)
    {
        if (parameterId == ParameterIds::speedBPM || parameterId == ParameterIds::refreshBPM)
            return &noteValueNames;

        if (parameterId == ParameterIds::mode)
            return &modeNames;

        return nullptr;
    }
}
