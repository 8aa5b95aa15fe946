#pragma once

#include "presets/BurgerMenuButtonLookAndFeel.h"
#include "presets/PresetDropdownLookAndFeel.h"
#include "presets/PresetManager.h"
#include "presets/PresetNavButtonLookAndFeel.h"
#include "presets/PresetSaveButtonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class QLRuvelloAudioProcessor;

// The preset bar across the top of the editor: a menu button (load a preset file,
// reset to the defaults), a save button, the factory preset drop-down and the
// previous/next buttons. It owns the editor's preset manager and draws nothing of
// its own: the buttons are invisible click areas over the artwork.
//
// The drop-down changes only through the bar's own actions, never through
// parameter changes: a preset stays shown after its values have been moved.
// Everything runs on the message thread.
class TaskbarComponent : public juce::Component
{
public:
    // Shows the factory preset stored in the state (selected, not applied), or
    // "Default"; building the bar changes no parameter.
    TaskbarComponent (QLRuvelloAudioProcessor& processor, juce::AudioProcessorValueTreeState& valueTreeState);
    ~TaskbarComponent() override;

    void resized() override;

    // The editor's width / 1595, for the text of the menus and the drop-down;
    // called before the bar's bounds are set.
    void setScale (float scale);

    // Lists the factory presets and shows the manager's current one.
    void refreshPresetBox();

private:
    // Tests start the actions that the menu and the native dialogs would.
    friend struct TaskbarComponentTestAccess;

    void showPresetMenu();
    void presetMenuResult (int result);
    void resetToDefault();
    void showLoadPresetChooser();
    void loadChooserFinished (const juce::FileChooser& chooser);
    void showSavePresetChooser();
    void saveChooserFinished (const juce::FileChooser& chooser);
    void presetBoxChanged();
    void selectPreviousPreset();
    void selectNextPreset();

    // What the dialogs' results lead to, once the chosen file is known.
    void loadChosenFile (const juce::File& file);
    void saveChosenFile (const juce::File& file);

    // Results of the menu and the dialogs arrive later and may find the bar gone
    // (the editor can close while they are open); these callbacks then do nothing.
    std::function<void (int)> presetMenuCallback();
    std::function<void (const juce::FileChooser&)> chooserCallback (std::shared_ptr<juce::FileChooser> chooser,
                                                                    void (TaskbarComponent::*finished) (const juce::FileChooser&));
    void launchPresetChooser (const juce::String& title, int flags,
                              void (TaskbarComponent::*finished) (const juce::FileChooser&));

    juce::AudioProcessorValueTreeState& valueTreeState;
    std::unique_ptr<PresetManager> presetManager;

    juce::TextButton menuButton;
    juce::TextButton saveButton;
    juce::ComboBox presetBox;
    juce::TextButton previousButton;
    juce::TextButton nextButton;

    std::unique_ptr<BurgerMenuButtonLookAndFeel> menuButtonLookAndFeel;
    std::unique_ptr<PresetSaveButtonLookAndFeel> saveButtonLookAndFeel;
    std::unique_ptr<PresetDropdownLookAndFeel> presetBoxLookAndFeel;
    std::unique_ptr<PresetNavButtonLookAndFeel> navButtonLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaskbarComponent)
};
