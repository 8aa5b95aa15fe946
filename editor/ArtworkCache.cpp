#include "editor/ArtworkCache.h"

#include <algorithm>

#if defined (__GLIBC__)
 #include <malloc.h>
#endif

JUCE_IMPLEMENT_SINGLETON (ArtworkCache)

ArtworkCache::~ArtworkCache()
{
    clearSingletonInstance();
}

juce::Image ArtworkCache::getImage (const juce::File& file)
{
    return getInstance()->find (file);
}

void ArtworkCache::releaseUnused()
{
    if (auto* cache = getInstanceWithoutCreating())
    {
        const juce::ScopedLock sl (cache->lock);
        cache->dropUnused();
    }
}

juce::int64 ArtworkCache::getDecodedBytes()
{
    auto* cache = getInstanceWithoutCreating();

    if (cache == nullptr)
        return 0;

    const juce::ScopedLock sl (cache->lock);
    juce::int64 bytes = 0;

    for (const auto& entry : cache->entries)
    {
        const juce::Image::BitmapData pixels (entry.image, juce::Image::BitmapData::readOnly);
        bytes += (juce::int64) pixels.lineStride * pixels.height;
    }

    return bytes;
}

juce::Image ArtworkCache::find (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto modified = file.getLastModificationTime();
    const auto size = file.getSize();

    const juce::ScopedLock sl (lock);
    dropUnused();

    // Size and time first: they tell most entries apart without reading the long paths.
    for (const auto& entry : entries)
        if (entry.size == size && entry.modified == modified && entry.path == path)
            return entry.image;

    // Decoding under the lock lets a processor built meanwhile on another thread
    // wait for this picture instead of decoding it a second time.
    auto image = juce::ImageFileFormat::loadFrom (file);

    if (image.isValid())
        entries.push_back ({ path, modified, size, image });

    return image;
}

void ArtworkCache::dropUnused()
{
    // A count of one is the entry's own handle. Another thread may copy a handle
    // only from a holder other than the cache, so such a count cannot rise meanwhile.
    const auto unused = std::remove_if (entries.begin(), entries.end(),
                                        [] (const Entry& entry) { return entry.image.getReferenceCount() <= 1; });

    if (unused == entries.end())
        return;

    entries.erase (unused, entries.end());

   #if defined (__GLIBC__)
    // glibc keeps freed pixel memory in its heap, where smaller blocks around it
    // pin it; hand the free pages back so that closed instances leave no trace.
    malloc_trim (0);
   #endif
}
