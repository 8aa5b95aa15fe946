// Any bytes as the text a user types into a host's parameter box, read by every
// parameter's text-to-value function and by the number reader; the C library's
// strtod is the reference wherever the text begins with a plain decimal number.
// The first four bytes are also a normalised value that a host sets directly.

#include "FuzzChecks.h"
#include "processor/NumberText.h"
#include "processor/ParameterTexts.h"

#include <juce_events/juce_events.h>

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    struct Fixture
    {
        juce::ScopedJuceInitialiser_GUI juce;
        QLRuvelloAudioProcessor processor;
        locale_t cLocale = newlocale (LC_ALL_MASK, "C", nullptr);
    };

    bool isDigit (char c) { return c >= '0' && c <= '9'; }

    // A sign, then digits or a point and a digit, and no hexadecimal prefix: a text
    // that both readers take as a decimal number. strtod also reads blanks of its
    // own kind, hexadecimal numbers, "infinity" and "nan(...)", which the number
    // reader is not asked to.
    bool startsWithPlainDecimal (const char* text)
    {
        if (*text == '+' || *text == '-')
            ++text;

        if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
            return false;

        return isDigit (text[0]) || (text[0] == '.' && isDigit (text[1]));
    }

    // Hosts hand over well-formed strings (a wrapper converts the host's UTF-16), and
    // the framework's string reads past the end of malformed UTF-8: bytes that are
    // not UTF-8 count as Latin-1 characters, which keeps any number at the start.
    juce::String textOf (const char* bytes)
    {
        const auto length = std::strlen (bytes);

        if (juce::CharPointer_UTF8::isValidString (bytes, (int) length))
            return juce::String::fromUTF8 (bytes, (int) length);

        std::wstring latin1; // UTF-32 here

        for (const auto* b = bytes; *b != 0; ++b)
            latin1 += (wchar_t) (unsigned char) *b;

        return juce::String (juce::CharPointer_UTF32 (latin1.c_str()));
    }

    bool sameDouble (double a, double b) { return a == b && std::signbit (a) == std::signbit (b); }

    bool isListParameter (const juce::RangedAudioParameter& parameter)
    {
        return ParameterTexts::listTextsOf (parameter.getParameterID()) != nullptr;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    auto& processor = fixture.processor;

    // The framework's string stops at a zero byte, and it decodes some malformed
    // UTF-8 into other characters ("\xc0\xb4" is "4"): strtod reads the characters
    // that the string holds, anything beyond ASCII as a character of no number.
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    const auto text = textOf (bytes.c_str());
    std::string decoded;

    for (auto c = text.getCharPointer(); ! c.isEmpty(); ++c)
        decoded += *c < 128 ? (char) *c : '~';

    const auto* cText = decoded.c_str();

    const auto number = NumberText::readLeadingNumber (text);
    const bool plainDecimal = startsWithPlainDecimal (cText);
    const double reference = plainDecimal ? strtod_l (cText, nullptr, fixture.cLocale) : 0.0;

    if (plainDecimal)
        FuzzChecks::require (sameDouble (number, reference), "the number reader gives strtod's double");

    for (auto* p : processor.getParameters())
    {
        auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto& range = parameter.getNormalisableRange();
        const auto normalised = parameter.getValueForText (text);

        FuzzChecks::require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
                             "a text reads as a normalised value in 0 to 1");

        if (plainDecimal && ! parameter.isBoolean() && ! isListParameter (parameter))
            FuzzChecks::require (normalised == parameter.convertTo0to1 (range.getRange().clipValue ((float) reference)),
                                 "a number parameter reads strtod's number, limited to its range");

        // What the host does with the value it got back.
        parameter.setValueNotifyingHost (normalised);
    }

    if (size >= 5)
    {
        float hostValue;
        std::memcpy (&hostValue, data, sizeof (hostValue));
        auto* parameter = processor.getParameters()[data[4] % processor.getParameters().size()];
        parameter->setValue (hostValue);
        parameter->sendValueChangedMessageToListeners (hostValue);
    }

    FuzzChecks::requireValuesInRange (processor);
    return 0;
}
