#include "AudioPathFixture.h"
#include "processor/ParameterTexts.h"

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <vector>

// Hosts hand the parameters typed texts (through each one's text-to-value) and
// normalised values of their own. The framework's default text reading gave NaN for
// "nan" and overflowed an int on a long exponent, and its parameters stored NaN, and
// for toggles any float, as a host set it: NaN then reached the engine and the saved
// state. Every such input must leave the parameter, the next block and the next saved
// state finite and within the parameter's range.
namespace
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    // What a number parameter reads the text as, and whether a toggle reads it as on
    // (the framework's reading: the whole number the text begins with is not 0).
    enum class Reads { zero, rangeStart, rangeEnd };

    struct TextCase
    {
        const char* text;
        Reads number;
        bool toggleOn;
    };

    const TextCase textCases[] = {
        { "nan", Reads::zero, false },
        { "-nan", Reads::zero, false },
        { "inf", Reads::rangeEnd, false },
        { "-inf", Reads::rangeStart, false },
        { "1e99999999999", Reads::rangeEnd, true },
        { "-1e99999999999", Reads::rangeStart, true },
        { "", Reads::zero, false },
        { "abc", Reads::zero, false },
    };

    // The number parameters with value texts of their own.
    const juce::StringArray ownNumberTexts { "offset", "input", "mix", "output" };

    // The list parameters read a text that names no entry as their fallback.
    const std::map<juce::String, float> listFallbacks { { "speedBPM", 7.0f }, { "refreshBPM", 16.0f }, { "mode", 0.0f } };

    const float hostValues[] = { nan, infinity, -infinity, -1.0f, 2.0f };

    float expectedPlainValue (const juce::RangedAudioParameter& parameter, const TextCase& c)
    {
        if (parameter.isBoolean())
            return c.toggleOn ? 1.0f : 0.0f;

        if (const auto fallback = listFallbacks.find (parameter.getParameterID()); fallback != listFallbacks.end())
            return fallback->second;

        const auto& range = parameter.getNormalisableRange();

        switch (c.number)
        {
            case Reads::rangeStart: return range.start;
            case Reads::rangeEnd:   return range.end;
            case Reads::zero:       break;
        }

        return range.getRange().clipValue (0.0f);
    }

    float expectedNormalisedValue (const juce::RangedAudioParameter& parameter, float hostValue)
    {
        return std::isnan (hostValue) ? parameter.getDefaultValue() : juce::jlimit (0.0f, 1.0f, hostValue);
    }

    // As the framework's plug-in wrappers pass on what the host sends.
    void hostSets (juce::RangedAudioParameter& parameter, float normalisedValue)
    {
        parameter.setValue (normalisedValue);
        parameter.sendValueChangedMessageToListeners (normalisedValue);
    }

    struct HostValues : public ::testing::TestWithParam<std::string>
    {
        void SetUp() override
        {
            path.initialise();
            path.instance.getPlayHead().setPlaying (true); // so the engine plays back with depth and shape
            parameter = path.processor().valueTreeState.getParameter (juce::String (GetParam()));
            ASSERT_NE (parameter, nullptr);
        }

        // The parameter as the host and the processor see it, one block, and the next
        // saved state: all finite and in range, the parameter at the expected value.
        void expectLegalEverywhere (float expectedNormalised, const std::string& input)
        {
            SCOPED_TRACE (input);
            const auto& range = parameter->getNormalisableRange();
            auto& processor = path.processor();

            EXPECT_EQ (parameter->getValue(), expectedNormalised);
            EXPECT_EQ (processor.valueTreeState.getRawParameterValue (juce::String (GetParam()))->load(), parameter->convertFrom0to1 (expectedNormalised));

            auto block = TestSignals::noise (2, 512, 0.5f);
            path.instance.process (block);

            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (block.getSample (channel, i))) << "channel " << channel << ", sample " << i;

            juce::MemoryBlock state;
            processor.getStateInformation (state);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            ASSERT_NE (xml, nullptr);

            for (const auto* param : xml->getChildIterator())
            {
                const auto id = param->getStringAttribute ("id");
                const auto value = param->getDoubleAttribute ("value", nan);
                const auto& paramRange = processor.valueTreeState.getParameter (id)->getNormalisableRange();
                EXPECT_TRUE (std::isfinite (value) && value >= paramRange.start && value <= paramRange.end) << id << " saved as " << value;

                if (id == juce::String (GetParam()))
                {
                    EXPECT_EQ ((float) value, range.snapToLegalValue (parameter->convertFrom0to1 (expectedNormalised)));
                }
            }
        }

        void resetToDefault() { hostSets (*parameter, parameter->getDefaultValue()); }

        AudioPath path { 44100.0 };
        juce::RangedAudioParameter* parameter = nullptr;
    };

    std::vector<std::string> allParameterIds()
    {
        QLRuvelloAudioProcessor processor;
        std::vector<std::string> ids;

        for (auto* p : processor.getParameters())
            ids.push_back (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID().toStdString());

        return ids;
    }
}

TEST_P (HostValues, NanInfiniteOrOverflowingTextsReadAsLegalValues)
{
    for (const auto& c : textCases)
    {
        resetToDefault();
        const auto normalised = parameter->getValueForText (c.text);
        EXPECT_TRUE (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f) << '"' << c.text << "\" reads " << normalised;
        EXPECT_EQ (parameter->convertFrom0to1 (normalised), expectedPlainValue (*parameter, c)) << '"' << c.text << '"';

        hostSets (*parameter, normalised);
        expectLegalEverywhere (parameter->convertTo0to1 (expectedPlainValue (*parameter, c)), std::string ("text \"") + c.text + "\"");
    }
}

TEST_P (HostValues, NanInfiniteOrOutOfRangeNormalisedValuesAreKeptLegal)
{
    for (const auto value : hostValues)
    {
        resetToDefault();
        hostSets (*parameter, value);
        expectLegalEverywhere (expectedNormalisedValue (*parameter, value), "normalised value " + std::to_string (value));
    }
}

INSTANTIATE_TEST_SUITE_P (EveryParameter, HostValues, ::testing::ValuesIn (allParameterIds()),
                          [] (const auto& info) { return info.param; });

// The framework's own parameters of the same kind and range are the reference for
// every text that it read correctly: its value texts and the usual typed forms.
TEST (HostValues, TextsTheFrameworkReadReadTheSame)
{
    QLRuvelloAudioProcessor processor;

    const char* const typedNumbers[] = { "12.5", " 12.5", "+3", "-0", "1e3", "2.5e+1 dB", "7417.3", "-5.83", "0.125 %",
                                         "12abc", "99999", "-99999", ".5", "5.", "1E-2", "19", "2", "-60", "123456789012345678" };
    const char* const typedToggles[] = { "On", "Off", "on", "OFF", "yes", "No", "TRUE", "false", "1", "0", "-1", "2", " 3",
                                         "0.9", "1.5", "+1", "-", "10 dB", "007", "2147483647", "-2147483647", "abc", "" };

    for (auto* p : processor.getParameters())
    {
        auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto id = parameter.getParameterID();
        SCOPED_TRACE (id);

        if (listFallbacks.count (id) != 0)
            continue; // their own list texts, tested with the layout

        const auto& range = parameter.getNormalisableRange();
        const auto defaultPlain = parameter.convertFrom0to1 (parameter.getDefaultValue());
        std::unique_ptr<juce::RangedAudioParameter> framework;
        std::vector<juce::String> texts;

        if (parameter.isBoolean())
        {
            framework = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, id, defaultPlain >= 0.5f);
            texts.assign (std::begin (typedToggles), std::end (typedToggles));
        }
        else
        {
            framework = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                     juce::NormalisableRange<float> { range.start, range.end, range.interval, range.skew },
                                                                     defaultPlain);
            texts.assign (std::begin (typedNumbers), std::end (typedNumbers));
        }

        for (int step = 0; step <= 200; ++step)
        {
            const auto normalised = (float) step / 200.0f;
            if (ownNumberTexts.contains (id))
                texts.push_back (parameter.getText (normalised, 1024));
            else
                EXPECT_EQ (parameter.getText (normalised, 1024), framework->getText (normalised, 1024)) << normalised;

            texts.push_back (framework->getText (normalised, 1024));

            // The same legal values stored, so the same saved states.
            hostSets (parameter, normalised);
            framework->setValue (normalised);
            EXPECT_EQ (parameter.getValue(), framework->getValue()) << normalised;
        }

        for (const auto& text : texts)
            EXPECT_EQ (parameter.getValueForText (text), framework->getValueForText (text)) << '"' << text << '"';
    }
}
