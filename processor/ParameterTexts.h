#pragma once

#include <juce_core/juce_core.h>

// The note values that "speedBPM" and "refreshBPM" index, "1/64 T" ... "2 BARS".
extern const juce::StringArray noteValueNames;

// The names of the modes that "mode" indexes: "Scratch", "Tape Stop", "Tape Start".
extern const juce::StringArray modeNames;

// Value texts of the parameters that have their own; see createParameterLayout.
namespace ParameterTexts
{
    // The list entry at the truncated value, the value limited to the list.
    juce::String listEntryText (const juce::StringArray& names, float value);

    // Index of the exact text in the list, or the fallback when it is absent.
    float listIndexForText (const juce::StringArray& names, const juce::String& text, float fallback);

    // The number the text begins with, 0 when it begins with none.
    float textToNumber (const juce::String& text);

    // textToNumber limited to the range: the text-to-value of every parameter that
    // reads its text as a number.
    float textToNumberWithin (juce::Range<float> limits, const juce::String& text);

    // The framework's reading of a toggle's text: "on", "yes" or "true" and "off",
    // "no" or "false" in any letter case, otherwise whether the whole number that
    // the text begins with is not 0.
    bool textToToggle (const juce::String& text);

    // The entries that the parameter's value indexes: the note values for the two
    // note parameters, the mode names for "mode"; null for any other parameter.
    const juce::StringArray* listTextsOf (const juce::String& parameterId);
}
