#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The parameters whose values are positions in a list of texts: the note
// values, the modes and the toggles, given on a command line by their texts.
namespace ParameterChoices
{
    // The texts in value order; empty for a parameter of another kind.
    juce::StringArray valueTexts (const juce::String& id, const juce::AudioProcessorParameter& parameter);

    // The position of a text (in any letter case) or of a whole number among
    // the texts; nothing for a text that is neither.
    std::optional<int> positionOf (const juce::StringArray& texts, const juce::String& text);
}
