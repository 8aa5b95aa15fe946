#pragma once

#include "processor/QLRuvelloAudioProcessor.h"

// What must hold after any input, checked by the fuzz targets: a broken rule
// aborts, and libFuzzer keeps the input that broke it.
namespace FuzzChecks
{
    void require (bool condition, const char* rule);

    // The 38 plain values, in the processor's parameter order.
    std::vector<float> plainValues (QLRuvelloAudioProcessor& processor);

    // Every parameter finite and within its range.
    void requireValuesInRange (QLRuvelloAudioProcessor& processor);

    // The saved block holds exactly what the processor knows: a "PARAM" with "id"
    // and "value" per parameter and at most an integer "presetIndex" on the root.
    // Restoring it and saving again gives the same bytes.
    void requireCleanStateRoundTrip (QLRuvelloAudioProcessor& processor);
}
