#include "editor/ArtworkCache.h"

#include <algorithm>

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

    for (const auto& entry : entries)
        if (entry.path == path && entry.modified == modified && entry.size == size)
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
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [] (const Entry& entry) { return entry.image.getReferenceCount() <= 1; }),
                   entries.end());
}
