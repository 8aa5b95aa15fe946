#pragma once

#include "host/ProcessorFactory.h"

#include <vector>

// What the host learns about the effect before it makes any instance: a
// temporary processor is asked for its name and for every channel-set pair a
// surround host offers, then deleted.
struct EffectDescription
{
    struct Configuration
    {
        juce::AudioChannelSet input;
        juce::AudioChannelSet output;
    };

    juce::String name;
    std::vector<Configuration> configurations;

    // The channel sets a surround host offers, narrowest first.
    static juce::Array<juce::AudioChannelSet> hostChannelSets();

    static EffectDescription describe (const ProcessorFactory& factory = pluginProcessorFactory());
};
