/*
 * Lets a test set parameters, prepare the plug-in and run audio through it, in that order:
 * settings come before initialise, and run comes after it. The rate and channel layout are fixed
 * at construction.
 */
#pragma once

#include "host/EffectInstance.h"
#include "processor/QLRuvelloAudioProcessor.h"
#include "support/BlockRunner.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

// The plug-in driven through the host layer, block by block.
struct AudioPath
{
    explicit AudioPath (double rate = 48000.0, const juce::AudioChannelSet& channels = juce::AudioChannelSet::stereo())
        : sampleRate (rate), channelSet (channels)
    {
    }

    // Parameters set before initialise are the ones prepareToPlay finds.
    void set (const juce::String& id, float plainValue) { EXPECT_TRUE (instance.setPlainValue (id, plainValue)) << id; }

    // If preparing fails, only this function returns; the test continues with latency still 0.
    void initialise()
    {
        ASSERT_TRUE (instance.initialise (sampleRate, channelSet));
        latency = instance.getLatencySamples();
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize, const BetweenBlocks& betweenBlocks = {})
    {
        return runInBlocks (instance, input, blockSize, betweenBlocks);
    }

    // The cast is unchecked, so it relies on the instance hosting exactly this processor class.
    QLRuvelloAudioProcessor& processor() { return static_cast<QLRuvelloAudioProcessor&> (instance.getProcessor()); }

    double sampleRate;
    juce::AudioChannelSet channelSet;
    EffectInstance instance;
    int latency = 0;
};

// Sample for sample the same, every channel.
inline bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Shapes are compared first, so maxDifference only ever sees buffers of equal size.
    return a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples()
        && TestSignals::maxDifference (a, b) == 0.0f;
}
