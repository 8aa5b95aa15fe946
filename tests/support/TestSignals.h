#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

// Signals and audio files for tests.
namespace TestSignals
{
    // Zero everywhere except 1.0 at one position in every channel.
    juce::AudioBuffer<float> impulse (int numChannels, int numSamples, int position);

    // A sine per channel; each channel a fifth above the one before, so that a
    // swapped or copied channel shows.
    juce::AudioBuffer<float> sine (int numChannels, int numSamples, double sampleRate, double frequency, float gain);

    // The same value everywhere.
    juce::AudioBuffer<float> constant (int numChannels, int numSamples, float value);

    // White noise from a fixed seed, within +-gain.
    juce::AudioBuffer<float> noise (int numChannels, int numSamples, float gain, juce::int64 seed = 1);

    enum class FileFormat { wav, aiff, flac };

    // Writes a whole buffer; false if the file or the writer cannot be made.
    bool writeFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                    FileFormat format, int bitsPerSample);

    struct FileAudio
    {
        juce::AudioBuffer<float> samples;
        double sampleRate;
        unsigned int bitsPerSample;
        juce::String formatName;
        bool floatSamples;
    };

    std::optional<FileAudio> readFile (const juce::File& file);

    // The largest difference between two buffers of the same shape.
    float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
}
