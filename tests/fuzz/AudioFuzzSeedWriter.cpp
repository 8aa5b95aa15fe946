// Writes the audio-file fuzz target's seeds: small real files of every format the
// renderer reads, and Ogg, which it refuses, written by libsndfile, beside the
// lying files that once broke the reading.
//
//   ruvello_audio_fuzz_seeds <folder>

#include "support/TestAudioFiles.h"

#include <sndfile.h>

#include <iostream>

// Returns 2 for a wrong argument count, 1 when the folder or a seed cannot be written, and 0
// otherwise. Seeds written before a failure stay in the folder.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: ruvello_audio_fuzz_seeds <folder>\n";
        return 2;
    }

    // A relative argument counts from the working directory; an absolute path is taken as it
    // stands, since getChildFile() accepts both.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    if (! folder.createDirectory())
        return 1;

    const struct
    {
        const char* name;
        int format;
        int channels;
    } real[] = {
        { "pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1 },
        { "pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2 },
        { "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2 },
        { "u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1 },
        { "extensible.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2 },
        { "rf64.wav", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2 },
        { "pcm16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2 },
        { "pcm24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1 },
        { "float.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 1 },
        { "ulaw.aiff", SF_FORMAT_AIFF | SF_FORMAT_ULAW, 1 },
        { "pcm16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2 },
        { "pcm24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1 },
        { "vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2 },
    };

    for (const auto& file : real)
    {
        // 300 frames at 44.1 kHz are under 7 ms of audio, so the seeds stay small enough for the
        // fuzzer to change quickly.
        const auto bytes = TestAudioFiles::encoded (file.format, file.channels, 44100, 300);

        // An empty block means that nothing was encoded. It stops the run here, since an empty
        // file would otherwise be written and pass for a seed of that format.
        if (bytes.isEmpty() || ! folder.getChildFile (file.name).replaceWithData (bytes.getData(), bytes.getSize()))
        {
            std::cerr << "ruvello_audio_fuzz_seeds: cannot write " << file.name << "\n";
            return 1;
        }
    }

    // The prefix keeps these names apart from the ones in the table above, so neither set can
    // overwrite the other.
    for (const auto& hostile : TestAudioFiles::hostileFiles())
        if (! folder.getChildFile (juce::String ("hostile-") + hostile.name).replaceWithData (hostile.bytes.getData(), hostile.bytes.getSize()))
            return 1;

    return 0;
}
