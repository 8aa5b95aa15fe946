#include "host/RenderInput.h"

#include "host/RenderInterruption.h"
#include "host/SampleCodes.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

const char* const RenderInput::formatsRead = "WAV, AIFF or FLAC";
const juce::String RenderInput::notFound = "not found";

namespace
{
    // libsndfile guesses a format from the first bytes and would parse any of
    // the many it knows; only the three read here get that far.
    bool startsLikeAFileRead (int descriptor)
    {
        char start[12] {};

        if (::pread (descriptor, start, sizeof (start), 0) != (ssize_t) sizeof (start))
            return false;

        const auto is = [&start] (int offset, const char* tag) { return std::memcmp (start + offset, tag, 4) == 0; };

        return ((is (0, "RIFF") || is (0, "RIFX") || is (0, "RF64")) && is (8, "WAVE"))
            || (is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC")))
            || is (0, "fLaC");
    }

    enum class HeaderTrial { opened, refused, failed, tooSlow };

    // Whether the child ends within the time; its exit status then in status.
    bool endsInTime (pid_t child, int milliseconds, int& status)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        // A descriptor of the process wakes the wait as soon as it ends.
        const auto processDescriptor = static_cast<int> (::syscall (SYS_pidfd_open, child, 0));
        auto ended = false;

        for (;;)
        {
            const auto done = ::waitpid (child, &status, WNOHANG);
            const auto left = static_cast<int> (deadline - juce::Time::getMillisecondCounter());

            if (done == child)
                ended = true;

            // SIGINT or SIGTERM for the render ends the wait too.
            if (ended || left <= 0 || (done < 0 && errno != EINTR) || RenderInterruption::pendingSignal() != 0)
                break;

            if (pollfd end { processDescriptor, POLLIN, 0 }; processDescriptor >= 0)
                ::poll (&end, 1, left);
            else
                ::usleep (1000);
        }

        if (processDescriptor >= 0)
            ::close (processDescriptor);

        return ended;
    }

    // libsndfile loops for ever on some lying headers (a LIST chunk entry whose
    // size wraps its count) and could crash on others; it reads the header
    // first in a child process, which is given a time limit, so that such a
    // file is refused instead of hanging or ending the render.
    HeaderTrial tryHeaderInChild (int descriptor)
    {
        constexpr int timeLimitMilliseconds = 2000;
        const auto child = ::fork();

        if (child < 0)
            return HeaderTrial::opened; // no child to try it in: it is read here as it is

        if (child == 0)
        {
            SF_INFO info {};
            auto* file = sf_open_fd (descriptor, SFM_READ, &info, SF_FALSE);
            ::_exit (file != nullptr ? 0 : 1); // nothing of the parent's runs on the way out
        }

        int status = 0;

        if (! endsInTime (child, timeLimitMilliseconds, status))
        {
            ::kill (child, SIGKILL);
            while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}
            return HeaderTrial::tooSlow;
        }

        if (! WIFEXITED (status))
            return HeaderTrial::failed;

        return WEXITSTATUS (status) == 0 ? HeaderTrial::opened : HeaderTrial::refused;
    }

    // Bytes per sample where a frame's size is fixed; 0 where it is not.
    int bytesPerSample (int format) noexcept
    {
        switch (format & SF_FORMAT_SUBMASK)
        {
            case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: case SF_FORMAT_ULAW: case SF_FORMAT_ALAW: return 1;
            case SF_FORMAT_PCM_16: return 2;
            case SF_FORMAT_PCM_24: return 3;
            case SF_FORMAT_PCM_32: case SF_FORMAT_FLOAT: return 4;
            case SF_FORMAT_DOUBLE: return 8;
            default: return 0;
        }
    }

    // The size a chunk's header gives it, or nothing.
    std::optional<juce::int64> claimedChunkSize (SNDFILE* file, const char* id)
    {
        SF_CHUNK_INFO wanted {};
        std::strncpy (wanted.id, id, sizeof (wanted.id) - 1);
        wanted.id_size = (unsigned) std::strlen (id);

        if (auto* chunk = sf_get_chunk_iterator (file, &wanted))
        {
            SF_CHUNK_INFO found {};

            if (sf_get_chunk_size (chunk, &found) == SF_ERR_NO_ERROR)
                return static_cast<juce::int64> (found.datalen);
        }

        return std::nullopt;
    }

    // libsndfile counts the frames of a WAV or AIFF file from what the file
    // holds; what its header promised stays in the size of the chunk of audio.
    juce::int64 headerFrames (SNDFILE* file, const SF_INFO& info)
    {
        const auto frameBytes = static_cast<juce::int64> (bytesPerSample (info.format)) * info.channels;
        std::optional<juce::int64> audioBytes;

        switch (info.format & SF_FORMAT_TYPEMASK)
        {
            case SF_FORMAT_WAV:
            case SF_FORMAT_WAVEX:
                audioBytes = claimedChunkSize (file, "data");
                break;
            case SF_FORMAT_AIFF:
                // Behind an offset and a block size.
                if (const auto size = claimedChunkSize (file, "SSND"); size && *size >= 8)
                    audioBytes = *size - 8;
                break;
            default:
                break;
        }

        if (audioBytes && frameBytes > 0)
            return std::max<juce::int64> (info.frames, *audioBytes / frameBytes);

        return info.frames;
    }

    juce::String fileKind (mode_t mode)
    {
        if (S_ISDIR (mode))
            return "it is a folder";

        if (S_ISFIFO (mode))
            return "it is a FIFO, not a file";

        if (S_ISSOCK (mode))
            return "it is a socket, not a file";

        return "it is a device, not a file";
    }
}

RenderInput::RenderInput() = default;

RenderInput::~RenderInput()
{
    sndfile.reset();

    if (descriptor >= 0)
        ::close (descriptor);
}

std::optional<juce::String> RenderInput::open (const juce::File& file, int maxBlockFrames)
{
    jassert (descriptor < 0 && maxBlockFrames > 0);

    // Opening without blocking lets a FIFO open at once; the kind is then
    // checked on what was opened, so nothing can be swapped in between.
    descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
        return errno == ENOENT ? notFound : juce::String (std::strerror (errno));

    struct stat status {};

    if (::fstat (descriptor, &status) != 0)
        return juce::String (std::strerror (errno));

    if (! S_ISREG (status.st_mode))
        return fileKind (status.st_mode);

    if (! startsLikeAFileRead (descriptor))
        return juce::String ("not a ") + formatsRead + " file";

    switch (tryHeaderInChild (descriptor))
    {
        case HeaderTrial::tooSlow: return juce::String ("its header is damaged: reading it did not end within 2 s");
        case HeaderTrial::failed:  return juce::String ("its header is damaged: reading it crashed");
        case HeaderTrial::opened:
        case HeaderTrial::refused: break;
    }

    // The child read through the same open file.
    if (::lseek (descriptor, 0, SEEK_SET) != 0)
        return juce::String (std::strerror (errno));

    SF_INFO info {};
    sndfile.reset (sf_open_fd (descriptor, SFM_READ, &info, SF_FALSE));

    if (sndfile == nullptr)
        return juce::String ("not a ") + formatsRead + " file, or damaged (" + sf_strerror (nullptr) + ")";

    if (info.channels != 1 && info.channels != 2)
        return "the effect takes mono or stereo audio, and the input has " + juce::String (info.channels) + " channels";

    if (info.samplerate < lowestSampleRate || info.samplerate > highestSampleRate)
        return "its sample rate, " + juce::String (info.samplerate) + " Hz, is outside the "
             + juce::String (lowestSampleRate) + " to " + juce::String (highestSampleRate) + " Hz that the effect takes";

    numChannels = info.channels;
    sampleRate = info.samplerate;
    const auto subformat = info.format & SF_FORMAT_SUBMASK;
    floatSamples = subformat == SF_FORMAT_FLOAT || subformat == SF_FORMAT_DOUBLE;
    framesExpected = std::max<sf_count_t> (info.frames, 0);
    framesPromised = std::max<juce::int64> (headerFrames (sndfile.get(), info), 0);

    const auto blockValues = static_cast<size_t> (maxBlockFrames) * static_cast<size_t> (numChannels);

    if (floatSamples)
        floats.resize (blockValues);
    else
        codes.resize (blockValues);

    return std::nullopt;
}

int RenderInput::read (juce::AudioBuffer<float>& block, int numFrames)
{
    jassert (sndfile != nullptr && numFrames * numChannels <= (int) std::max (floats.size(), codes.size()));
    int got = 0;

    // A reader may hand over fewer frames than asked before its end.
    while (got < numFrames)
    {
        const auto offset = static_cast<size_t> (got * numChannels);
        const auto wanted = static_cast<sf_count_t> (numFrames - got);
        const auto count = floatSamples ? sf_readf_float (sndfile.get(), floats.data() + offset, wanted)
                                        : sf_readf_int (sndfile.get(), codes.data() + offset, wanted);

        if (count <= 0)
            break;

        got += static_cast<int> (count);
    }

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = block.getWritePointer (channel);

        if (floatSamples)
            for (int i = 0; i < got; ++i)
                samples[i] = floats[(size_t) (i * numChannels + channel)];
        else
            for (int i = 0; i < got; ++i)
                samples[i] = SampleCodes::toFloat (codes[(size_t) (i * numChannels + channel)]);
    }

    framesRead += got;
    return got;
}
