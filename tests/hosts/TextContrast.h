#pragma once

#include "tests/hosts/CheckReport.h"

#include <juce_graphics/juce_graphics.h>

// How legible text is in a captured area: the contrast ratio (as the web's
// accessibility guidelines define it, 1 to 21) between the area's background,
// its most common colour, and the pixel that stands out from it the most.
namespace TextContrast
{
    double measure (const juce::Image& screen, juce::Rectangle<int> area);

    // Each of the other shots' text must be about as legible as the reference
    // shot's: at least 7:1 and at least three quarters of the reference's ratio.
    void checkAsLegible (const juce::File& reference, const juce::Array<juce::File>& others,
                         juce::Rectangle<int> area, CheckReport& report);
}
