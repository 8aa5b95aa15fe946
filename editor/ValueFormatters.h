#pragma once

#include <juce_core/juce_core.h>

// Writes a value read-out's text from a parameter's plain value.
using ValueFormatter = juce::String (*) (float plainValue);

// Read-out texts whose units the editor reads back from typed text.
juce::String formatDecibels (float value);   // "0 dB" near zero, else two decimals
juce::String formatPercent (float value);    // "0 %" near zero, else one decimal
juce::String formatSemitones (float value);  // "0 st" near zero, else two decimals
juce::String formatFrequency (float hertz);  // "Hz" below 1000, else "kHz" with two decimals
juce::String formatTime (float milliseconds); // "ms" below 1000, else "s" with two decimals
