/*
 * Builds the processor's parameters, with their ranges, defaults and text conversions, and turns a
 * value into display text. createParameterLayout gathers them in one vector through addBool and
 * addFloat, then hands them over as a layout. addFloat guards each range against NaN and supplies
 * a text reader unless the attributes bring one. listTexts brings both directions, numberTexts
 * only the writing one, which calls back into formatParameterValue through a reference, so the
 * processor must outlive its parameters.
 */
#include "processor/QLRuvelloAudioProcessor.h"

#include "processor/ParameterIds.h"
#include "processor/ParameterTexts.h"
#include "processor/ToggleParameter.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    using Parameters = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

    // The id string is the key under which a value is stored in the parameter state, so changing
    // one orphans saved values. The 1 is JUCE's version hint for the parameter.
    juce::ParameterID idOf (const juce::String& id) { return { id, 1 }; }

    // The framework's text reading for toggles, without its int overflow.
    void addBool (Parameters& parameters, const juce::String& id, const juce::String& name, bool defaultValue)
    {
        const auto attributes = juce::AudioParameterBoolAttributes().withValueFromStringFunction (ParameterTexts::textToToggle);
        parameters.push_back (std::make_unique<ToggleParameter> (idOf (id), name, defaultValue, attributes));
    }

    // The framework's setValue clamps a host's normalised value to 0..1 but lets NaN
    // through to the range's snap, and so into the stored value; this range snaps
    // NaN to the default and every other value as the framework does.
    juce::NormalisableRange<float> withDefaultForNaN (const juce::NormalisableRange<float>& range, float defaultValue)
    {
        using Remap = juce::NormalisableRange<float>::ValueRemapFunction;

        // Empty remap functions make JUCE fall back to its own skew mapping, so only snapping is
        // replaced. The lambda holds its own copy of the range, because it is called long after
        // this function has returned.
        juce::NormalisableRange<float> guarded { range.start, range.end, Remap(), Remap(),
                                                 [range, defaultValue] (float, float, float value)
                                                 { return std::isnan (value) ? defaultValue : range.snapToLegalValue (value); } };
        // This constructor leaves interval and skew at JUCE's defaults, so they are copied by
        // hand. Without the skew a free time would map linearly; the interval also sets how many
        // decimals JUCE's default text shows.
        guarded.interval = range.interval;
        guarded.skew = range.skew;
        guarded.symmetricSkew = range.symmetricSkew;
        return guarded;
    }

    // Without a list of texts, a parameter reads typed text as the number it begins
    // with, limited to its range; the framework's default reader overflows on a long
    // exponent and gives NaN for "nan".
    void addFloat (Parameters& parameters, const juce::String& id, const juce::String& name,
                   juce::NormalisableRange<float> range, float defaultValue,
                   juce::AudioParameterFloatAttributes attributes = {})
    {
        // Attributes from listTexts already have a reader and keep it. Those from numberTexts, and
        // empty ones, get this one, so "30 dB" typed into a -24 to 24 parameter becomes 24.
        if (attributes.getValueFromStringFunction() == nullptr)
            attributes = attributes.withValueFromStringFunction ([limits = range.getRange()] (const juce::String& text)
                                                                 { return ParameterTexts::textToNumberWithin (limits, text); });

        parameters.push_back (std::make_unique<juce::AudioParameterFloat> (idOf (id), name, withDefaultForNaN (range, defaultValue),
                                                                           defaultValue, attributes));
    }

    // The fallback is separate from the parameter's default: speedBPM starts at 13 but passes 7
    // here, so changing one leaves the other as it was.
    juce::AudioParameterFloatAttributes listTexts (juce::StringArray names, float fallback)
    {
        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([names] (float value, int) { return ParameterTexts::listEntryText (names, value); })
            .withValueFromStringFunction ([names, fallback] (const juce::String& text)
                                          { return ParameterTexts::listIndexForText (names, text, fallback); });
    }

    // Read back as every number parameter reads its text (addFloat).
    juce::AudioParameterFloatAttributes numberTexts (const QLRuvelloAudioProcessor& processor, juce::String suffix)
    {
        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([&processor, suffix] (float value, int) { return processor.formatParameterValue (value, suffix); });
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout QLRuvelloAudioProcessor::createParameterLayout()
{
    namespace id = ParameterIds;

    const juce::StringArray noteValues = noteValueNames;
    const juce::StringArray modes = modeNames;

    // Whole positions 0 to 19 serve as indexes into the note names, so list and range must change
    // together. A new end also moves host automation: 13 is stored as 13/19 = 0.684, which would
    // snap to 14 if the end were 20.
    const juce::NormalisableRange<float> noteRange { 0.0f, 19.0f, 1.0f, 1.0f };
    // A skew of 0.3 gives low values more of the travel: the middle position becomes 0.5^(1/0.3) =
    // 0.099 of the span, about 1001 instead of 5005.
    const juce::NormalisableRange<float> freeTimeRange { 10.0f, 10000.0f, 1.0f, 0.3f };
    const juce::NormalisableRange<float> percentRange { 0.0f, 100.0f, 0.01f, 1.0f };
    const juce::NormalisableRange<float> levelRange { -24.0f, 24.0f, 0.01f, 1.0f };
    const juce::NormalisableRange<float> frequencyRange { 20.0f, 20000.0f, 1.0f, 0.3f };
    const juce::NormalisableRange<float> thresholdRange { -60.0f, 0.0f, 0.01f, 1.0f };

    Parameters p;

    // The order of these calls is the order of the processor's parameter list.
    addBool  (p, id::on, id::onName, true);
    addFloat (p, id::speedBPM, id::speedBPMName, noteRange, 13.0f, listTexts (noteValues, 7.0f));
    addFloat (p, id::refreshBPM, id::refreshBPMName, noteRange, 18.0f, listTexts (noteValues, 16.0f));
    addBool  (p, id::speedSyncOn, id::speedSyncOnName, true);
    addBool  (p, id::refreshSyncOn, id::refreshSyncOnName, true);
    addFloat (p, id::speedFree, id::speedFreeName, freeTimeRange, 500.0f);
    addFloat (p, id::refreshFree, id::refreshFreeName, freeTimeRange, 2000.0f);
    addFloat (p, id::mode, id::modeName, { 0.0f, 2.0f, 1.0f, 1.0f }, 0.0f, listTexts (modes, 0.0f));
    addFloat (p, id::depth, id::depthName, percentRange, 50.0f);
    addFloat (p, id::shape, id::shapeName, percentRange, 50.0f);
    addFloat (p, id::offset, id::offsetName, { -50.0f, 50.0f, 0.01f, 1.0f }, 0.0f, numberTexts (*this, " %"));
    addFloat (p, id::input, id::inputName, levelRange, 0.0f, numberTexts (*this, " dB"));
    addFloat (p, id::mix, id::mixName, percentRange, 100.0f, numberTexts (*this, " %"));
    addFloat (p, id::output, id::outputName, levelRange, 0.0f, numberTexts (*this, " dB"));
    addFloat (p, id::pitchAmt, id::pitchAmtName, { -12.0f, 12.0f, 0.01f, 1.0f }, 0.0f);
    addFloat (p, id::pitchInput, id::pitchInputName, levelRange, 0.0f);
    addFloat (p, id::pitchOutput, id::pitchOutputName, levelRange, 0.0f);
    addFloat (p, id::distortGain, id::distortGainName, percentRange, 0.0f);
    addFloat (p, id::distortInput, id::distortInputName, levelRange, 0.0f);
    addFloat (p, id::distortOutput, id::distortOutputName, levelRange, 0.0f);
    addFloat (p, id::bitcrushBits, id::bitcrushBitsName, percentRange, 0.0f);
    addFloat (p, id::bitcrushInput, id::bitcrushInputName, levelRange, 0.0f);
    addFloat (p, id::bitcrushOutput, id::bitcrushOutputName, levelRange, 0.0f);
    addFloat (p, id::degradePercent, id::degradePercentName, percentRange, 0.0f);
    addFloat (p, id::degradeInput, id::degradeInputName, levelRange, 0.0f);
    addFloat (p, id::degradeOutput, id::degradeOutputName, levelRange, 0.0f);
    addFloat (p, id::loPassFreq, id::loPassFreqName, frequencyRange, 20000.0f);
    addFloat (p, id::loPassInput, id::loPassInputName, levelRange, 0.0f);
    addFloat (p, id::loPassOutput, id::loPassOutputName, levelRange, 0.0f);
    addFloat (p, id::hiPassFreq, id::hiPassFreqName, frequencyRange, 20.0f);
    addFloat (p, id::hiPassInput, id::hiPassInputName, levelRange, 0.0f);
    addFloat (p, id::hiPassOutput, id::hiPassOutputName, levelRange, 0.0f);
    addFloat (p, id::compThresh, id::compThreshName, thresholdRange, 0.0f);
    addFloat (p, id::compInput, id::compInputName, levelRange, 0.0f);
    addFloat (p, id::compOutput, id::compOutputName, levelRange, 0.0f);
    addFloat (p, id::limitThresh, id::limitThreshName, thresholdRange, 0.0f);
    addFloat (p, id::limitInput, id::limitInputName, levelRange, 0.0f);
    addFloat (p, id::limitOutput, id::limitOutputName, levelRange, 0.0f);

    // The layout moves the pointers out of the vector, so p holds only nulls afterwards.
    return { p.begin(), p.end() };
}

juce::String QLRuvelloAudioProcessor::formatParameterValue (float value, const juce::String& suffix) const
{
    const auto number = static_cast<double> (value);

    // Values that would round to zero at two decimals become a plain "0", which also avoids a
    // negative zero: -0.004 with " dB" gives "0 dB", not "-0.00 dB".
    if (number > -0.005 && number < 0.005)
        return "0" + suffix;

    // Two decimals are always written, so 3.5 with " dB" gives "3.50 dB".
    return juce::String (number, 2) + suffix;
}
