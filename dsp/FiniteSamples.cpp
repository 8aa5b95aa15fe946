/*
 * Scans audio for NaN and infinity and zeroes what it finds; the zeroing call scans first, so
 * finite audio is only read.
 */
#include "dsp/FiniteSamples.h"

#include <algorithm>
#include <cmath>

namespace FiniteSamples
{
    bool areAllFinite (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);

            // The first bad sample ends the scan; zero channels or samples count as finite.
            if (! std::all_of (samples, samples + numSamples, [] (float x) { return std::isfinite (x); }))
                return false;
        }

        return true;
    }

    bool silenceNonFinite (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
    {
        if (areAllFinite (buffer, numChannels, numSamples))
            return false;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            // JUCE drops the buffer's cleared flag here, which finite audio avoids by returning
            // earlier.
            auto* samples = buffer.getWritePointer (channel);
            std::replace_if (samples, samples + numSamples, [] (float x) { return ! std::isfinite (x); }, 0.0f);
        }

        return true;
    }
}
