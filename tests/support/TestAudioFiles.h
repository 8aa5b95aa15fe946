#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

// Audio files byte by byte, for the renderer's tests and the fuzz seeds: small
// real ones written by libsndfile, and ones whose headers lie in the ways that
// once broke the renderer's reading.
namespace TestAudioFiles
{
    struct Wav
    {
        int channels = 2;
        std::uint32_t sampleRate = 48000;
        int bitsPerSample = 24;
        int formatTag = 1;                 // PCM; 0xfffe: extensible
        juce::MemoryBlock fmtExtension;    // behind the 16 bytes of a plain fmt chunk
        juce::MemoryBlock chunksBeforeData;
        int frames = 64;                   // of silence
    };

    struct Aiff
    {
        int channels = 2;
        double sampleRate = 48000.0;
        int bitsPerSample = 16;
        std::uint32_t framesPromised = 64; // in the COMM chunk
        std::uint32_t dataOffset = 0;      // of the first frame behind the SSND header
        int frames = 64;                   // of silence
    };

    juce::MemoryBlock wav (const Wav& file);
    juce::MemoryBlock aiff (const Aiff& file);
    // A RIFF chunk whose header gives the size, with the data behind it.
    juce::MemoryBlock riffChunk (const char* id, std::uint32_t size, const juce::MemoryBlock& data);

    // A real file of a libsndfile format (major and sub format) holding noise
    // over the whole range, its two extremes first; empty when libsndfile
    // cannot write it.
    juce::MemoryBlock encoded (int format, int channels, int sampleRate, int frames);
    // A FLAC file whose stream header promises other than the frames it holds.
    juce::MemoryBlock flacPromising (std::uint64_t framesPromised, int channels, int framesHeld);

    // One lying file, named after the fault it caused.
    struct Hostile
    {
        const char* name;
        juce::MemoryBlock bytes;
    };

    std::vector<Hostile> hostileFiles();

    // A file's samples as libsndfile's 32-bit integer codes, interleaved, with
    // the channel count; nothing when libsndfile cannot read it.
    struct Codes
    {
        int channels = 0;
        int sampleRate = 0;
        int format = 0;
        std::vector<std::int32_t> samples;
    };

    std::optional<Codes> readCodes (const juce::File& file);
}
