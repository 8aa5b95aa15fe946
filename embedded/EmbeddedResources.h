#pragma once

#include <juce_core/juce_core.h>

// The data files compiled into the module: the DM Sans font in two styles, the
// factory preset list "presets.json" and the 250 factory presets. The tables are
// written by the build from the files in this folder.
namespace EmbeddedResources
{
    // Entry i of one table belongs to entry i of the other.
    extern const char* const resourceNames[];
    extern const char* const resourceFileNames[];
    constexpr int namedResourceListSize = 253;

    // The resource's bytes (followed by one zero byte that the size leaves out) and
    // their count; null and 0 for a null, empty or unknown name.
    const char* findResource (const char* resourceNameUTF8, int& dataSizeInBytes);

    // The same by file name ("presets.json"), compared exactly, letter case included.
    const char* findResourceByFileName (const juce::String& fileName, int& dataSizeInBytes);

    // h = h * 31 + b over the name's bytes, each taken as a signed 8-bit number.
    juce::uint32 hashResourceName (const char* resourceNameUTF8) noexcept;
}

// The per-resource constants: each resource's bytes and their size, under its
// resource name (EmbeddedResources::DMSansRegular_ttf, DMSansRegular_ttfSize).
#include "EmbeddedResourceData.h"
