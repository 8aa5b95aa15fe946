#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Whether the Standalone can open its window: the X display that DISPLAY names
// must take a connection. Without DISPLAY the framework would quietly try ":0",
// a display nobody named, so that counts as no display.
struct XDisplayCheck
{
    // The reason no window can be opened, or nothing when the display opens.
    static std::optional<juce::String> findProblem();
};
