#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <optional>

// The host's transport as the processor sees it: a tempo that may be absent,
// playing or stopped, and a position that moves on with every block processed
// while playing. Every member is safe to use while the audio thread reads it.
class HostPlayHead : public juce::AudioPlayHead
{
public:
    HostPlayHead() = default;

    void setSampleRate (double newSampleRate);

    // No value means the host gives no tempo at all.
    void setTempo (std::optional<double> beatsPerMinute);
    std::optional<double> getTempo() const;

    void setPlaying (bool shouldPlay);
    bool isPlaying() const;

    // Moves the transport to a position, in samples from the start.
    void setTimeInSamples (juce::int64 newPosition);
    juce::int64 getTimeInSamples() const;

    // Called by the host after each block; moves on only while playing.
    void advance (int numSamples);

    juce::Optional<PositionInfo> getPosition() const override;

private:
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<double> tempo { 120.0 };
    std::atomic<bool> hasTempo { true };
    std::atomic<bool> playing { false };
    std::atomic<juce::int64> timeInSamples { 0 };
    std::atomic<double> ppqPosition { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (HostPlayHead)
};
