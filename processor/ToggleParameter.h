#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The framework's bool parameter, except that its value always lies in 0..1: a
// host may set any float, and the framework's own setValue stores it as it is,
// NaN included. Out of range is clamped; NaN gives the default.
//
// The framework keeps its setValue private, so this class keeps the value itself;
// the base's stored value is never written, and get(), the bool conversion and
// assignment here read and write this one.
class ToggleParameter : public juce::AudioParameterBool
{
public:
    ToggleParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultOn,
                     const juce::AudioParameterBoolAttributes& attributes = {});

    bool get() const noexcept { return legalValue.load() >= 0.5f; }
    operator bool() const noexcept { return get(); }
    ToggleParameter& operator= (bool newValue);

    float getValue() const override;
    void setValue (float newValue) override;

private:
    const float defaultValue;
    std::atomic<float> legalValue;
};
