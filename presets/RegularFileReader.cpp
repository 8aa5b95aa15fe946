#include "presets/RegularFileReader.h"

#if ! JUCE_WINDOWS
 #include <algorithm>
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

#if JUCE_WINDOWS

bool RegularFileReader::read (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& data)
{
    data.reset();

    if (! file.existsAsFile())
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    // One byte more than allowed tells a file that is too large.
    stream.readIntoMemoryBlock (data, (juce::ssize_t) maxBytes + 1);

    if (data.getSize() <= maxBytes)
        return true;

    data.reset();
    return false;
}

#else

namespace
{
    struct FileDescriptor
    {
        explicit FileDescriptor (int d) : descriptor (d) {}
        ~FileDescriptor() { if (descriptor >= 0) ::close (descriptor); }

        const int descriptor;

        JUCE_DECLARE_NON_COPYABLE (FileDescriptor)
    };
}

bool RegularFileReader::read (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& data)
{
    data.reset();

    // Opening without blocking lets a FIFO open at once; its kind is then checked
    // on what was opened, so nothing can be swapped in between.
    const FileDescriptor opened (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};

    if (opened.descriptor < 0 || ::fstat (opened.descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
        return false;

    // Room for the reported size and one byte more, which tells a file that has
    // grown past the limit; the room grows once if the file grew since.
    auto room = (std::size_t) std::min<long long> (std::max<long long> (status.st_size, 0), (long long) maxBytes) + 1;
    data.setSize (room);
    std::size_t total = 0;

    for (;;)
    {
        if (total == room)
        {
            if (room > maxBytes)
                break;

            room = maxBytes + 1;
            data.setSize (room);
        }

        const auto got = ::read (opened.descriptor, static_cast<char*> (data.getData()) + total, room - total);

        if (got == 0)
            break;

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            data.reset();
            return false;
        }

        total += (std::size_t) got;
    }

    if (total > maxBytes)
    {
        data.reset();
        return false;
    }

    data.setSize (total);
    return true;
}

#endif
