/*
 * Builds WAV, AIFF and FLAC files in memory, with headers that can disagree with the data behind
 * them, and reads sound files back as integer codes. WAV and AIFF are written field by field
 * through writeLittle and writeBig; encoded lets libsndfile write a real file, and flacPromising
 * patches the frame count in such a file. hostileFiles combines these builders into a list of
 * named files.
 */
#include "support/TestAudioFiles.h"

#include <sndfile.h>

#include <cmath>
#include <limits>

namespace TestAudioFiles
{
    namespace
    {
        // Writes the low bytes of value, lowest first, and drops the rest: 0x12345 in 2 bytes
        // becomes 45 23.
        void writeLittle (juce::MemoryOutputStream& out, std::uint32_t value, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                out.writeByte (static_cast<char> ((value >> (8 * i)) & 0xff));
        }

        // Highest of the kept bytes first, as AIFF wants: 0x12345 in 2 bytes becomes 23 45.
        void writeBig (juce::MemoryOutputStream& out, std::uint32_t value, int bytes)
        {
            for (int i = bytes - 1; i >= 0; --i)
                out.writeByte (static_cast<char> ((value >> (8 * i)) & 0xff));
        }

        // An IEEE 754 80-bit extended number, as AIFF gives its sample rate.
        void writeExtended (juce::MemoryOutputStream& out, double value)
        {
            int exponent = 0;
            const auto fraction = std::frexp (value, &exponent); // value = fraction * 2^exponent, fraction in [0.5, 1)
            // Scaling by 2^64 puts the leading 1 in the top bit, which this format stores
            // explicitly. 48000 is 0.732421875 * 2^16, so the exponent field is 16398 and the
            // mantissa starts with 0xbb80. The sign bit stays 0, so value must be positive.
            const auto mantissa = static_cast<juce::uint64> (std::ldexp (fraction, 64));
            writeBig (out, static_cast<std::uint32_t> (16383 + exponent - 1), 2);
            writeBig (out, static_cast<std::uint32_t> (mantissa >> 32), 4);
            writeBig (out, static_cast<std::uint32_t> (mantissa & 0xffffffffu), 4);
        }

        juce::MemoryBlock zeros (size_t bytes)
        {
            return juce::MemoryBlock (bytes, true);
        }
    }

    // The size goes out as given, unchecked against data, which is how a chunk can lie about its
    // length. The pad byte follows the real length and is not counted in the size: 5 bytes of data
    // make a chunk of 14.
    juce::MemoryBlock riffChunk (const char* id, std::uint32_t size, const juce::MemoryBlock& data)
    {
        juce::MemoryOutputStream out;
        out.write (id, 4);
        writeLittle (out, size, 4);
        out << data;

        if (data.getSize() % 2 != 0)
            out.writeByte (0);

        return out.getMemoryBlock();
    }

    juce::MemoryBlock wav (const Wav& file)
    {
        // The defaults give 2 * 24 / 8 = 6 bytes a frame. With 44034 channels of 4096 bits it is
        // 22545408, of which the 2-byte field below keeps 1024.
        const auto bytesPerFrame = static_cast<std::uint32_t> (file.channels) * static_cast<std::uint32_t> (file.bitsPerSample) / 8;

        juce::MemoryOutputStream format;
        writeLittle (format, static_cast<std::uint32_t> (file.formatTag), 2);
        writeLittle (format, static_cast<std::uint32_t> (file.channels), 2);
        writeLittle (format, file.sampleRate, 4);
        writeLittle (format, file.sampleRate * bytesPerFrame, 4);
        writeLittle (format, bytesPerFrame, 2);
        writeLittle (format, static_cast<std::uint32_t> (file.bitsPerSample), 2);
        format << file.fmtExtension;

        juce::MemoryOutputStream body;
        body.write ("WAVE", 4);
        body << riffChunk ("fmt ", static_cast<std::uint32_t> (format.getDataSize()), format.getMemoryBlock());
        body << file.chunksBeforeData;
        const auto data = zeros (static_cast<size_t> (file.frames) * bytesPerFrame);
        body << riffChunk ("data", static_cast<std::uint32_t> (data.getSize()), data);

        return riffChunk ("RIFF", static_cast<std::uint32_t> (body.getDataSize()), body.getMemoryBlock());
    }

    juce::MemoryBlock aiff (const Aiff& file)
    {
        // Rounds up to whole bytes, 12 bits to 2, and to at least 1, so that a sample size of 0
        // still has data behind it.
        const auto bytesPerSample = juce::jmax (1, (file.bitsPerSample + 7) / 8);
        const auto dataBytes = static_cast<std::uint32_t> (file.frames * file.channels * bytesPerSample);

        juce::MemoryOutputStream body;
        body.write ("AIFFCOMM", 8);
        // 18 bytes: channels 2, frames 4, sample size 2, rate 10.
        writeBig (body, 18, 4);
        writeBig (body, static_cast<std::uint32_t> (file.channels), 2);
        writeBig (body, file.framesPromised, 4);
        writeBig (body, static_cast<std::uint32_t> (file.bitsPerSample), 2);
        writeExtended (body, file.sampleRate);
        body.write ("SSND", 4);
        // The 8 covers the offset and block size fields.
        writeBig (body, 8 + file.dataOffset + dataBytes, 4);
        writeBig (body, file.dataOffset, 4);
        writeBig (body, 0, 4);
        body << zeros (file.dataOffset + dataBytes);

        juce::MemoryOutputStream out;
        out.write ("FORM", 4);
        writeBig (out, static_cast<std::uint32_t> (body.getDataSize()), 4);
        out << body.getMemoryBlock();
        return out.getMemoryBlock();
    }

    juce::MemoryBlock encoded (int format, int channels, int sampleRate, int frames)
    {
        juce::TemporaryFile file;
        SF_INFO info {};
        info.format = format;
        info.channels = channels;
        info.samplerate = sampleRate;

        auto* writer = sf_open (file.getFile().getFullPathName().toRawUTF8(), SFM_WRITE, &info);

        if (writer == nullptr)
            return {};

        // Codes over the whole range, the two extremes first.
        juce::Random random (frames);
        // The generator is seeded with the frame count, so equal arguments give equal noise.
        std::vector<std::int32_t> codes (static_cast<size_t> (frames * channels));

        for (size_t i = 0; i < codes.size(); ++i)
            codes[i] = i < 2 ? (i == 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max())
                             : random.nextInt();

        sf_writef_int (writer, codes.data(), frames);
        // Closing finishes the file, so it must come before the bytes are loaded.
        sf_close (writer);

        juce::MemoryBlock bytes;
        file.getFile().loadFileAsData (bytes);
        return bytes;
    }

    juce::MemoryBlock flacPromising (std::uint64_t framesPromised, int channels, int framesHeld)
    {
        auto bytes = encoded (SF_FORMAT_FLAC | SF_FORMAT_PCM_16, channels, 48000, framesHeld);

        // "fLaC", then the stream header's block: its 36-bit frame count ends
        // the eight bytes from offset 18.
        auto* data = static_cast<juce::uint8*> (bytes.getData());

        // Catches the empty block of a failed encoded as well as a first block that is not the
        // stream header, type 0; the mask drops the last-block flag.
        if (bytes.getSize() < 26 || (data[4] & 0x7f) != 0)
            return {};

        juce::uint64 packed = 0;

        for (int i = 18; i < 26; ++i)
            packed = (packed << 8) | data[i];

        // The upper 28 bits hold rate, channels and sample size and must survive the patch.
        constexpr juce::uint64 countMask = (juce::uint64 (1) << 36) - 1;
        packed = (packed & ~countMask) | (framesPromised & countMask);

        for (int i = 25; i >= 18; --i, packed >>= 8)
            data[i] = static_cast<juce::uint8> (packed & 0xff);

        return bytes;
    }

    std::vector<Hostile> hostileFiles()
    {
        // WAVE_FORMAT_EXTENSIBLE's tail: valid bits, a mask of every speaker, PCM.
        juce::MemoryOutputStream extensible;
        // 22 counts the bytes after this field: 2 + 4 + 16.
        writeLittle (extensible, 22, 2);
        writeLittle (extensible, 16, 2);
        writeLittle (extensible, 0xffffffffu, 4);
        extensible.write ("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);

        Wav manyChannels;
        manyChannels.channels = 44034;
        manyChannels.bitsPerSample = 4096;
        manyChannels.frames = 0;

        Wav bext;
        // The chunk claims 1263424843 bytes and holds 256, while the RIFF size around it stays
        // true.
        bext.chunksBeforeData = riffChunk ("bext", 0x4b4e554b, zeros (256));

        Wav smpl;
        smpl.chunksBeforeData = riffChunk ("smpl", 4900000, zeros (60));

        Wav extensibleWav;
        extensibleWav.formatTag = 0xfffe;
        // 70 channels against a speaker mask that has just 32 bits.
        extensibleWav.channels = 70;
        extensibleWav.bitsPerSample = 16;
        extensibleWav.frames = 2;
        extensibleWav.fmtExtension = extensible.getMemoryBlock();

        Wav hugeRate;
        hugeRate.sampleRate = 2147462212u;
        hugeRate.frames = 10;

        Wav highRate;
        highRate.sampleRate = 8400000u;
        highRate.frames = 10;

        Aiff zeroSampleSize;
        zeroSampleSize.bitsPerSample = 0;
        // Frames promised and held agree at 10, leaving the zero sample size as the one odd field.
        zeroSampleSize.framesPromised = 10;
        zeroSampleSize.frames = 10;

        Aiff oddOffset;
        oddOffset.dataOffset = 1;
        oddOffset.framesPromised = 20;
        oddOffset.frames = 20;

        return {
            { "aiff-sample-size-0.aiff", aiff (zeroSampleSize) },
            { "flac-promising-2147483647-frames.flac", flacPromising (0x7fffffff, 1, 64) },
            { "flac-8-channels-promising-2147483647-frames.flac", flacPromising (0x7fffffff, 8, 64) },
            { "wav-44034-channels-of-4096-bits.wav", wav (manyChannels) },
            { "flac-promising-10400000-frames-holding-64.flac", flacPromising (10400000, 2, 64) },
            { "wav-bext-chunk-of-1.2-GiB.wav", wav (bext) },
            { "wav-smpl-chunk-of-4.9-MB.wav", wav (smpl) },
            { "wav-extensible-with-70-channels.wav", wav (extensibleWav) },
            { "aiff-odd-data-offset.aiff", aiff (oddOffset) },
            { "wav-at-2147462212-hz.wav", wav (hugeRate) },
            { "wav-at-8400000-hz.wav", wav (highRate) },
        };
    }

    std::optional<Codes> readCodes (const juce::File& file)
    {
        SF_INFO info {};
        auto* reader = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);

        if (reader == nullptr)
            return std::nullopt;

        Codes codes;
        codes.channels = info.channels;
        codes.sampleRate = info.samplerate;
        codes.format = info.format;
        std::int32_t frame[8] {};

        // More than 8 channels would overrun frame, so such a file returns its format with no
        // samples. Reading one frame at a time until a read falls short leaves info.frames unused,
        // so a header's false promise sizes nothing here.
        while (info.channels <= 8 && sf_readf_int (reader, frame, 1) == 1)
            codes.samples.insert (codes.samples.end(), frame, frame + info.channels);

        sf_close (reader);
        return codes;
    }
}
