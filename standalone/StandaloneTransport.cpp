/*
 * Ties a play head to the audio device's life: it plays from device start to device stop and
 * advances by each block's length, while the callback's own output is silence.
 */
#include "standalone/StandaloneTransport.h"

StandaloneTransport::StandaloneTransport (double beatsPerMinute)
{
    playHead.setTempo (beatsPerMinute);
}

void StandaloneTransport::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // Read afresh at every start, since the device may return at another rate.
    playHead.setSampleRate (device->getCurrentSampleRate());
    playHead.setPlaying (true);
}

void StandaloneTransport::audioDeviceIOCallbackWithContext (const float* const*, int,
                                                             float* const* outputChannelData, int numOutputChannels,
                                                             int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    // The device manager adds what every further callback writes to the output.
    for (int channel = 0; channel < numOutputChannels; ++channel)
        if (auto* output = outputChannelData[channel])
            juce::FloatVectorOperations::clear (output, numSamples);

    // Advances even when there are no output channels to clear.
    playHead.advance (numSamples);
}

void StandaloneTransport::audioDeviceStopped()
{
    playHead.setPlaying (false);
}
