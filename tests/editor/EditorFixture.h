#pragma once

#include "editor/QLRuvelloAudioProcessorEditor.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The editor's children by kind, in child order (bottom to top).
struct EditorChildren
{
    std::vector<juce::Slider*> sliders;
    std::vector<juce::ImageButton*> buttons;
    std::vector<juce::Label*> labels;
    std::vector<TaskbarComponent*> presetBars;
    std::vector<juce::Component*> all;
};

EditorChildren findChildren (juce::Component& editor);

// Position of a knob descriptor in the table, by parameter ID.
size_t knobIndex (const juce::String& paramID);

// Lets posted refreshes and attachment updates run.
void runPendingMessages();

// Sets a parameter the way a host automates it: from another thread, so that
// everything the editor does about it arrives as posted messages.
void setFromAudioThread (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, float plainValue);

// Sets a parameter on the message thread, as a preset or a control does.
void setPlainValue (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, float plainValue);

// Paints the editor with its children into an image of its own size.
juce::Image paintEditor (juce::Component& editor);

// Test artwork whose colours tell which frame or state is shown: column k of
// file qn of a control is red 2 * ((n - 1) * 32 + k), green 100; toggle strips are
// blue when off and yellow when on. Only the named controls get files.
struct CodedArtwork
{
    CodedArtwork();

    // The frame a pixel of a coded filmstrip shows, or -1 for another colour.
    static int frameAt (const juce::Image& image, juce::Point<int> position);
    // 1 on, 0 off, -1 neither.
    static int toggleStateAt (const juce::Image& image, juce::Point<int> position);

    // Puts only the coded pictures into the processor (no base picture, no shadows).
    void installInto (QLRuvelloAudioProcessor& processor) const;

    TemporaryFolder folder;
};

// A processor and an editor on it, with the user preset folder in a fresh home.
class EditorTest : public ::testing::Test
{
protected:
    void openEditor();

    TemporaryHome home;
    QLRuvelloAudioProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.valueTreeState;
    std::unique_ptr<QLRuvelloAudioProcessorEditor> editor;
    EditorChildren children;
};
