/*
 * Translates between a list parameter's texts and their positions: valueTexts supplies the list,
 * from the parameter texts or a toggle's own two, and positionOf searches it.
 */
#include "host/ParameterChoices.h"

#include "host/RenderOptions.h"
#include "processor/ParameterTexts.h"

#include <cmath>

namespace ParameterChoices
{
    juce::StringArray valueTexts (const juce::String& id, const juce::AudioProcessorParameter& parameter)
    {
        if (const auto* texts = ParameterTexts::listTextsOf (id))
            return *texts;

        if (parameter.isBoolean())
            return { parameter.getText (0.0f, 64), parameter.getText (1.0f, 64) };

        return {};
    }

    std::optional<int> positionOf (const juce::StringArray& texts, const juce::String& text)
    {
        const auto trimmed = text.trim();

        // Texts come before numbers, so a text that looks like a number wins over the position it
        // spells.
        if (const auto index = texts.indexOf (trimmed, true); index >= 0)
            return index;

        // Of five texts, "4" gives the last, while "5", "-1" and "1.5" give nothing.
        if (const auto number = RenderOptions::readNumber (trimmed))
            if (*number >= 0.0 && *number < texts.size() && *number == std::floor (*number))
                return static_cast<int> (*number);

        return std::nullopt;
    }
}
