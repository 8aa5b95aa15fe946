/*
 * Fills buffers with known signals, writes them to audio files, reads files back as float samples
 * and measures how far two buffers lie apart. A round trip goes from a generator through writeFile
 * and readFile to maxDifference, where the caller's tolerance has to allow for the chosen bit
 * depth. The functions share no state, so the same arguments give the same signal.
 */
#include "support/TestSignals.h"

#include <cmath>
#include <memory>

namespace TestSignals
{
    juce::AudioBuffer<float> impulse (int numChannels, int numSamples, int position)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        // A new AudioBuffer holds uninitialised samples, so the silence around the impulse has to
        // be written.
        buffer.clear();

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample (channel, position, 1.0f);

        return buffer;
    }

    juce::AudioBuffer<float> sine (int numChannels, int numSamples, double sampleRate, double frequency, float gain)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            // Radians per sample. With 440 Hz asked for, channel 0 gets 440 Hz, channel 1 660 Hz
            // and channel 2 990 Hz.
            const auto step = juce::MathConstants<double>::twoPi * frequency * std::pow (1.5, channel) / sampleRate;

            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, gain * static_cast<float> (std::sin (step * i)));
        }

        return buffer;
    }

    juce::AudioBuffer<float> constant (int numChannels, int numSamples, float value)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, numSamples);

        return buffer;
    }

    juce::AudioBuffer<float> noise (int numChannels, int numSamples, float gain, juce::int64 seed)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        // The channels draw in turn from one generator, so they differ from each other. nextFloat
        // lies in [0, 1): a draw of 0.75 at gain 0.5 becomes 0.25.
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, gain * (2.0f * random.nextFloat() - 1.0f));

        return buffer;
    }

    bool writeFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                    FileFormat format, int bitsPerSample)
    {
        std::unique_ptr<juce::AudioFormat> audioFormat;

        switch (format)
        {
            case FileFormat::wav:  audioFormat = std::make_unique<juce::WavAudioFormat>(); break;
            case FileFormat::aiff: audioFormat = std::make_unique<juce::AiffAudioFormat>(); break;
            case FileFormat::flac: audioFormat = std::make_unique<juce::FlacAudioFormat>(); break;
        }

        // An output stream on an existing file starts at its end, so an old file would be appended
        // to.
        file.deleteFile();
        auto stream = file.createOutputStream();

        if (stream == nullptr)
            return false;

        std::unique_ptr<juce::AudioFormatWriter> writer (
            audioFormat->createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()),
                                          bitsPerSample, {}, 0));

        if (writer == nullptr)
            return false;

        // A created writer owns the stream, so it is released here to avoid a double delete; until
        // then a failed creation leaves it to the unique_ptr.
        stream.release();
        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    std::optional<FileAudio> readFile (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            return std::nullopt;

        // The values follow the member order of FileAudio. Channel count and length size the
        // buffer that the read below fills.
        FileAudio audio { juce::AudioBuffer<float> (static_cast<int> (reader->numChannels),
                                                    static_cast<int> (reader->lengthInSamples)),
                          reader->sampleRate, reader->bitsPerSample, reader->getFormatName(), reader->usesFloatingPointData };
        reader->read (&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true);
        return audio;
    }

    float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // The loops take their bounds from a alone, so b must match; jassert checks that only in
        // debug builds.
        jassert (a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples());
        float largest = 0.0f;

        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

        return largest;
    }
}
