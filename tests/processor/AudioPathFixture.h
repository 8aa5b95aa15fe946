#pragma once

#include "host/EffectInstance.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>

// The plug-in driven through the host layer, block by block.
struct AudioPath
{
    explicit AudioPath (double rate = 48000.0, const juce::AudioChannelSet& channels = juce::AudioChannelSet::stereo())
        : sampleRate (rate), channelSet (channels)
    {
    }

    // Parameters set before initialise are the ones prepareToPlay finds.
    void set (const juce::String& id, float plainValue) { EXPECT_TRUE (instance.setPlainValue (id, plainValue)) << id; }

    void initialise()
    {
        ASSERT_TRUE (instance.initialise (sampleRate, channelSet));
        latency = instance.getLatencySamples();
    }

    // Runs the input through in blocks of the given size; between blocks the
    // callback may change parameters (block index, first sample of the next block).
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize,
                                  const std::function<void (int, int)>& betweenBlocks = {})
    {
        juce::AudioBuffer<float> output (input);
        int index = 0;

        for (int start = 0; start < output.getNumSamples(); start += blockSize, ++index)
        {
            if (betweenBlocks)
                betweenBlocks (index, start);

            const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
            instance.process (block);
        }

        return output;
    }

    QLRuvelloAudioProcessor& processor() { return static_cast<QLRuvelloAudioProcessor&> (instance.getProcessor()); }

    double sampleRate;
    juce::AudioChannelSet channelSet;
    EffectInstance instance;
    int latency = 0;
};

// Sample for sample the same, every channel.
inline bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return false;

    return true;
}

namespace Signals
{
    inline juce::AudioBuffer<float> noise (int channels, int samples, float level = 0.5f, int seed = 1)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, level * (2.0f * random.nextFloat() - 1.0f));

        return buffer;
    }

    inline juce::AudioBuffer<float> constant (int channels, int samples, float value)
    {
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, samples);

        return buffer;
    }

    inline juce::AudioBuffer<float> impulse (int channels, int samples, int at)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        buffer.clear();

        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, at, 1.0f);

        return buffer;
    }
}
