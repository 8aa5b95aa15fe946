#pragma once

#include <juce_core/juce_core.h>

// One entry of the factory preset list: what the preset bar shows, and the file
// name of the preset's embedded resource.
struct FactoryPreset
{
    juce::String displayName; // "001 - " and the cleaned name
    juce::String fileName;    // as the list gives it, unchanged
};
