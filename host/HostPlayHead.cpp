/*
 * Holds the transport in separate atomics and hands it out as a JUCE PositionInfo. While playing,
 * advance moves the sample count and, with a tempo, the beat position; getPosition reads them back
 * and derives the seconds and the bar start. Sample rate and tempo must be stored before a jump or
 * a block, because both turn samples into beats with the values held at that moment.
 */
#include "host/HostPlayHead.h"

#include <cmath>

namespace
{
    constexpr int beatsPerBar = 4;
}

void HostPlayHead::setSampleRate (double newSampleRate)
{
    sampleRate.store (newSampleRate);
}

void HostPlayHead::setTempo (std::optional<double> beatsPerMinute)
{
    // Without a value the last tempo stays stored, and setTimeInSamples goes on using it.
    if (beatsPerMinute.has_value())
        tempo.store (*beatsPerMinute);

    hasTempo.store (beatsPerMinute.has_value());
}

std::optional<double> HostPlayHead::getTempo() const
{
    if (hasTempo.load())
        return tempo.load();

    return std::nullopt;
}

void HostPlayHead::setPlaying (bool shouldPlay)
{
    playing.store (shouldPlay);
}

bool HostPlayHead::isPlaying() const
{
    return playing.load();
}

void HostPlayHead::setTimeInSamples (juce::int64 newPosition)
{
    timeInSamples.store (newPosition);
    // At 44100 Hz and 120 BPM, 88200 samples are 2 seconds and so 4 beats.
    ppqPosition.store (static_cast<double> (newPosition) / sampleRate.load() * tempo.load() / 60.0);
}

juce::int64 HostPlayHead::getTimeInSamples() const
{
    return timeInSamples.load();
}

void HostPlayHead::advance (int numSamples)
{
    if (! playing.load() || numSamples <= 0)
        return;

    // Beats are summed block by block so that a tempo change bends the
    // musical position instead of rescaling all of it.
    timeInSamples.fetch_add (numSamples);

    if (hasTempo.load())
        ppqPosition.store (ppqPosition.load() + numSamples / sampleRate.load() * tempo.load() / 60.0);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition() const
{
    PositionInfo info;
    const auto samples = timeInSamples.load();
    info.setTimeInSamples (samples);
    info.setTimeInSeconds (static_cast<double> (samples) / sampleRate.load());
    info.setIsPlaying (playing.load());
    info.setTimeSignature (TimeSignature { beatsPerBar, 4 });

    if (const auto bpm = getTempo())
    {
        const auto ppq = ppqPosition.load();
        info.setBpm (*bpm);
        info.setPpqPosition (ppq);
        // Beat 5.5 gives floor (1.375) * 4 = 4; a negative beat goes down to the bar before, so -1
        // gives -4.
        info.setPpqPositionOfLastBarStart (std::floor (ppq / beatsPerBar) * beatsPerBar);
    }

    return info;
}
