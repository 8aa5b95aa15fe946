#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Reads a file that a user picked, which may be anything with any name: only a
// regular file is read (a link is followed to one), and never more than a limit,
// whatever size the file system reports. A FIFO, a device, a folder or a file
// larger than the limit gives nothing, and nothing waits for a writer.
class RegularFileReader
{
public:
    // True with the whole content in data when the file is a regular file of at
    // most maxBytes bytes; false, data empty, otherwise.
    static bool read (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& data);
};
