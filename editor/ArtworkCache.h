#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

// The artwork pictures decoded once per process and shared by every processor.
//
// A picture is known by its file's path, modification time and size, so a file
// that was replaced or deleted is read again rather than served from memory. A
// picture that no one but the cache holds any more is let go at the next look-up
// or release, so closing every instance frees the artwork.
//
// JUCE's own ImageCache knows a file by its path alone and lets go of pictures
// on a timer; neither suits artwork that may change under a running host.
//
// Safe on any thread but the audio thread: look-ups decode under a lock, so
// processors built at the same time on different threads decode each file once.
class ArtworkCache : private juce::DeletedAtShutdown
{
public:
    // The decoded picture of the file; a null image when it is missing or unreadable.
    static juce::Image getImage (const juce::File& file);

    // Lets go of every picture that only the cache still holds.
    static void releaseUnused();

    // Bytes of pixel data of the pictures held now, for measurements.
    static juce::int64 getDecodedBytes();

    ~ArtworkCache() override;

    JUCE_DECLARE_SINGLETON (ArtworkCache, false)

private:
    ArtworkCache() = default;

    struct Entry
    {
        juce::String path;
        juce::Time modified;
        juce::int64 size = 0;
        juce::Image image;
    };

    juce::Image find (const juce::File& file);
    void dropUnused();

    juce::CriticalSection lock;
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (ArtworkCache)
};
