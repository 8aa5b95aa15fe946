#pragma once

#include "host/EffectInstance.h"

#include <functional>

// Before each block: its index and its first sample, for changes between blocks.
using BetweenBlocks = std::function<void (int blockIndex, int firstSample)>;

// Runs a whole signal through an instance in blocks of one size (the last one
// shorter), as a host plays a track, and gives back what came out.
juce::AudioBuffer<float> runInBlocks (EffectInstance& instance, const juce::AudioBuffer<float>& signal, int blockSize,
                                      const BetweenBlocks& betweenBlocks = {});
