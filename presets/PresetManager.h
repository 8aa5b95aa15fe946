#pragma once

#include "presets/FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

class QLRuvelloAudioProcessor;

// Applies factory presets, the defaults and user preset files (".rvpr") to the
// processor's parameters, and writes the current parameters to a user preset file.
// The current factory position travels with the host's state as the property
// "presetIndex" on the root of the parameter state.
//
// Everything runs on the message thread. An operation that cannot complete changes
// nothing; only loading a file tells whether it was applied.
class PresetManager
{
public:
    // Bytes of a data file found by its file name, with their count; null and 0
    // when there is none.
    using ResourceFinder = std::function<const char* (const juce::String& fileName, int& sizeInBytes)>;

    // Builds the factory list and makes sure the user preset folder exists.
    // The finder supplies "presets.json" and the factory presets; by default the
    // ones compiled into the module.
    explicit PresetManager (QLRuvelloAudioProcessor& processor,
                            ResourceFinder findResourceByFileName = findEmbeddedResource);

    void loadFactoryPreset (int index);
    // The factory preset before the current one; the defaults from the first or from none.
    void loadPreviousPreset();
    // The factory preset after the current one; the first from none; the defaults from the last.
    void loadNextPreset();
    void loadDefaultPreset();
    // True when the file was applied; false when it was refused and nothing changed.
    bool loadPresetFile (const juce::File& file);
    // Writes the state as it is now, so the file keeps the position that was
    // current before the save. A name without the preset extension gets it.
    void savePresetFile (const juce::File& file);

    // Makes a factory position current without applying it (the stored position
    // an editor shows when it opens); -1 keeps the name, anything else out of
    // range gives "Default".
    void setCurrentPresetIndex (int index);

    juce::StringArray getFactoryPresetNames() const;
    const std::vector<FactoryPreset>& getFactoryPresets() const noexcept { return factoryPresets; }

    // The module's own data files, looked up by file name.
    static const char* findEmbeddedResource (const juce::String& fileName, int& sizeInBytes);

private:
    QLRuvelloAudioProcessor& processor;

public:
    const juce::String presetFolderName { "QL Ruvello Presets" };
    const juce::String presetExtension { ".rvpr" };
    juce::String currentPresetName { "Default" };
    int currentPresetIndex = -1; // -1 or a position in the factory list
    juce::File presetFolder;     // where the file dialogs start

private:
    void loadFactoryPresetList();
    void applyPreset (std::unique_ptr<juce::XmlElement> xml);
    void setParameterValue (const juce::String& parameterId, double value);
    juce::ValueTree createDefaultState() const;
    void storePresetIndex (int index);
    void setPresetFolderFromFile (const juce::File& file);
    bool isPresetDocument (const juce::XmlElement* xml) const;

    std::vector<FactoryPreset> factoryPresets;
    ResourceFinder findResource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
