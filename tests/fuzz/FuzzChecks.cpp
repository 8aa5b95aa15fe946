/*
 * Checks shared by the fuzz targets, run against a live processor after it has taken an input.
 * Parameter values are read through the value tree and through the parameters themselves, and the
 * saved state is taken apart byte by byte and then as XML. Each failed check goes through one
 * function that prints the rule and aborts. The round trip restores into the processor it is
 * given.
 */
#include "FuzzChecks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace FuzzChecks
{
    void require (bool condition, const char* rule)
    {
        if (condition)
            return;

        std::fprintf (stderr, "Broken: %s\n", rule);
        std::abort();
    }

    std::vector<float> plainValues (QLRuvelloAudioProcessor& processor)
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            // The values follow getParameters(), so two vectors taken from the same processor can
            // be compared element by element. Each parameter must be a RangedAudioParameter, since
            // the cast result is used directly.
            values.push_back (processor.valueTreeState.getRawParameterValue (ranged->getParameterID())->load());
        }

        return values;
    }

    void requireValuesInRange (QLRuvelloAudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto& range = ranged->getNormalisableRange();
            const auto plain = processor.valueTreeState.getRawParameterValue (ranged->getParameterID())->load();
            const auto normalised = parameter->getValue();

            require (std::isfinite (plain) && plain >= range.start && plain <= range.end, "plain value finite and in range");
            require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f, "normalised value finite and in 0 to 1");
        }
    }

    void requireCleanStateRoundTrip (QLRuvelloAudioProcessor& processor)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);

        const auto* bytes = static_cast<const char*> (saved.getData());
        // The 9 bytes around the text are 4 of magic, 4 of length and 1 closing zero, so 100 bytes
        // of text make a block of 109. Testing the size first keeps memcmp inside the block and
        // the subtractions below from wrapping.
        require (saved.getSize() > 9 && std::memcmp (bytes, "VC2!", 4) == 0, "block starts with the magic");
        require (juce::ByteOrder::littleEndianInt (bytes + 4) == saved.getSize() - 9, "length word counts the text");
        require (bytes[saved.getSize() - 1] == 0, "block ends with a zero byte");

        const auto xml = juce::parseXML (juce::String::fromUTF8 (bytes + 8, (int) saved.getSize() - 9));
        require (xml != nullptr && xml->getTagName() == "PARAMETERS", "root is PARAMETERS");
        // Converting to int and back must give the same text, so "7" passes but "007" does not.
        require (xml->getNumAttributes() == 0
                     || (xml->getNumAttributes() == 1 && xml->getAttributeName (0) == "presetIndex"
                         && xml->getAttributeValue (0) == juce::String (xml->getAttributeValue (0).getIntValue())),
                 "the root holds an integer presetIndex or nothing");

        std::set<juce::String> ids;

        for (const auto* child : xml->getChildIterator())
        {
            require (child->getTagName() == "PARAM" && child->getNumAttributes() == 2
                         && child->getAttributeName (0) == "id" && child->getAttributeName (1) == "value",
                     "every child is a PARAM with id and value");
            require (processor.valueTreeState.getParameter (child->getStringAttribute ("id")) != nullptr, "every PARAM names a parameter");
            ids.insert (child->getStringAttribute ("id"));
        }

        // The set drops repeated ids, so comparing both counts catches duplicates: 38 ids spread
        // over 39 children fail.
        require (ids.size() == (size_t) processor.getParameters().size() && xml->getNumChildElements() == (int) ids.size(),
                 "one PARAM per parameter");

        processor.setStateInformation (saved.getData(), (int) saved.getSize());
        juce::MemoryBlock again;
        processor.getStateInformation (again);
        require (again == saved, "save, restore, save gives the same bytes");
    }
}
