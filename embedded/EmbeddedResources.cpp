/*
 * Looks up compiled-in data by name. A name is hashed, the hash picks a candidate entry, and the
 * spelling must then match before the entry's pointer and size are handed out. Lookup by file name
 * first finds the matching resource name and then takes the same path.
 */
#include "embedded/EmbeddedResources.h"

#include <cstring>

namespace EmbeddedResources
{
juce::uint32 hashResourceName (const char* resourceNameUTF8) noexcept
{
    juce::uint32 hash = 0;

    // Unsigned arithmetic wraps modulo 2^32. "ab" gives 97 * 31 + 98 = 3105.
    if (resourceNameUTF8 != nullptr)
        for (auto p = resourceNameUTF8; *p != 0; ++p)
            hash = hash * 31u + static_cast<juce::uint32> (static_cast<juce::int32> (static_cast<signed char> (*p)));

    return hash;
}

const char* findResource (const char* resourceNameUTF8, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;

    if (resourceNameUTF8 == nullptr || *resourceNameUTF8 == 0)
        return nullptr;

    auto entry = Generated::entryWithHash (hashResourceName (resourceNameUTF8));

    // Many names share a hash with some resource; only its own spelling names it.
    if (entry < 0 || std::strcmp (resourceNameUTF8, resourceNames[entry]) != 0)
        return nullptr;

    dataSizeInBytes = Generated::entrySizes[entry];
    return Generated::entryData[entry];
}

const char* findResourceByFileName (const juce::String& fileName, int& dataSizeInBytes)
{
    for (int i = 0; i < namedResourceListSize; ++i)
        if (fileName == resourceFileNames[i])
            return findResource (resourceNames[i], dataSizeInBytes);

    dataSizeInBytes = 0;
    return nullptr;
}
}
