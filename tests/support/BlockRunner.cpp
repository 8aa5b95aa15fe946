/*
 * Copies the signal and hands the instance successive windows onto that copy, so whatever it
 * writes in place becomes the result.
 */
#include "support/BlockRunner.h"

juce::AudioBuffer<float> runInBlocks (EffectInstance& instance, const juce::AudioBuffer<float>& signal, int blockSize,
                                      const BetweenBlocks& betweenBlocks)
{
    auto output = signal;
    int index = 0;

    for (int start = 0; start < output.getNumSamples(); start += blockSize, ++index)
    {
        if (betweenBlocks)
            betweenBlocks (index, start);

        // With 1000 samples and blocks of 512, the lengths are 512 and 488.
        const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        instance.process (block);
    }

    return output;
}
