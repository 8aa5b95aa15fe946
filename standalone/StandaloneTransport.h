#pragma once

#include "host/HostPlayHead.h"

#include <juce_audio_devices/juce_audio_devices.h>

// The Standalone's transport: a host play head that plays at a fixed tempo while
// the audio device runs and moves on by every block the device delivers. It is
// an audio callback of its own, registered with the device manager after the
// one that runs the processor, so each block is processed at the position it
// starts at and the position moves on behind it.
class StandaloneTransport : public juce::AudioIODeviceCallback
{
public:
    explicit StandaloneTransport (double beatsPerMinute);

    juce::AudioPlayHead& getPlayHead() noexcept { return playHead; }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceStopped() override;

private:
    HostPlayHead playHead;

    JUCE_DECLARE_NON_COPYABLE (StandaloneTransport)
};
