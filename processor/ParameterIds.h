/*
 * Declares the shared strings that tie together a parameter's registration, its listener, its raw
 * value lookup and its saved entry. Each ID has a display name with the suffix Name, and
 * createParameterLayout registers the two side by side. The strings are objects with constructors,
 * so the tables of IDs in other sources hold their addresses, which are valid even before the
 * strings are built. Their text must not be read while another source's globals are being
 * constructed, since that order is unspecified.
 */
#pragma once

#include <juce_core/juce_core.h>

// The parameter IDs and display names, built at load time and never changed.
// The processor, the editor and the preset format name parameters only through these.
namespace ParameterIds
{
    // An ID is also the key of a saved value. A restore ignores IDs it does not know and gives a
    // parameter without a saved entry its default, so changing one of these strings loses that
    // setting from existing states.
    extern const juce::String on;
    // Holds an index from 0 to 19 into noteValueNames, not a tempo: 13 stands for "1/4".
    extern const juce::String speedBPM;
    extern const juce::String refreshBPM;
    extern const juce::String speedSyncOn;
    extern const juce::String refreshSyncOn;
    extern const juce::String speedFree;
    extern const juce::String refreshFree;
    extern const juce::String mode;
    extern const juce::String depth;
    extern const juce::String shape;
    extern const juce::String offset;
    extern const juce::String input;
    extern const juce::String mix;
    extern const juce::String output;
    extern const juce::String pitchAmt;
    extern const juce::String pitchInput;
    extern const juce::String pitchOutput;
    extern const juce::String distortGain;
    extern const juce::String distortInput;
    extern const juce::String distortOutput;
    // Ranges from 0 to 100 like the percentages, with 0 as the default.
    extern const juce::String bitcrushBits;
    extern const juce::String bitcrushInput;
    extern const juce::String bitcrushOutput;
    extern const juce::String degradePercent;
    extern const juce::String degradeInput;
    extern const juce::String degradeOutput;
    extern const juce::String loPassFreq;
    extern const juce::String loPassInput;
    extern const juce::String loPassOutput;
    extern const juce::String hiPassFreq;
    extern const juce::String hiPassInput;
    extern const juce::String hiPassOutput;
    extern const juce::String compThresh;
    extern const juce::String compInput;
    extern const juce::String compOutput;
    extern const juce::String limitThresh;
    extern const juce::String limitInput;
    extern const juce::String limitOutput;

    // Display names are not written to the state, so changing one does not affect what a restore
    // finds.
    extern const juce::String onName;
    extern const juce::String speedBPMName;
    extern const juce::String refreshBPMName;
    extern const juce::String speedSyncOnName;
    extern const juce::String refreshSyncOnName;
    extern const juce::String speedFreeName;
    extern const juce::String refreshFreeName;
    extern const juce::String modeName;
    extern const juce::String depthName;
    extern const juce::String shapeName;
    extern const juce::String offsetName;
    extern const juce::String inputName;
    extern const juce::String mixName;
    extern const juce::String outputName;
    extern const juce::String pitchAmtName;
    extern const juce::String pitchInputName;
    extern const juce::String pitchOutputName;
    extern const juce::String distortGainName;
    extern const juce::String distortInputName;
    extern const juce::String distortOutputName;
    extern const juce::String bitcrushBitsName;
    extern const juce::String bitcrushInputName;
    extern const juce::String bitcrushOutputName;
    extern const juce::String degradePercentName;
    extern const juce::String degradeInputName;
    extern const juce::String degradeOutputName;
    extern const juce::String loPassFreqName;
    extern const juce::String loPassInputName;
    extern const juce::String loPassOutputName;
    extern const juce::String hiPassFreqName;
    extern const juce::String hiPassInputName;
    extern const juce::String hiPassOutputName;
    extern const juce::String compThreshName;
    extern const juce::String compInputName;
    extern const juce::String compOutputName;
    extern const juce::String limitThreshName;
    extern const juce::String limitInputName;
    extern const juce::String limitOutputName;
}
