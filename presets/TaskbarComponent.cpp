/*
 * Turns clicks on the preset bar into calls on the PresetManager and then shows the outcome.
 * Loading, saving, stepping and resetting all end the same way: refreshPresetBox rereads the
 * manager's list, index and name, so the bar keeps no preset position of its own. The menu and the
 * file dialogs open asynchronously; their results come back through callbacks that hold a
 * SafePointer to the bar. The children are laid out from a fixed design space stretched to the
 * bar's size.
 */
#include "presets/TaskbarComponent.h"

#include "processor/QLRuvelloAudioProcessor.h"

namespace
{
    // The bar's own design space, in which its children are placed.
    constexpr float designWidth = 524.4f;
    constexpr float designHeight = 43.7f;

    struct DesignRectangle
    {
        float x, y, width, height;
    };

    // menuButton, saveButton, presetBox, previousButton, nextButton, left to
    // right; neighbours lie 0.1 apart or overlap by 0.1.
    constexpr DesignRectangle menuButtonArea     { 0.0f,   0.0f, 45.6f,  designHeight };
    constexpr DesignRectangle saveButtonArea     { 45.7f,  0.0f, 36.0f,  designHeight };
    constexpr DesignRectangle presetBoxArea      { 81.7f,  0.0f, 361.8f, designHeight };
    constexpr DesignRectangle previousButtonArea { 443.4f, 0.0f, 41.3f,  designHeight };
    constexpr DesignRectangle nextButtonArea     { 484.8f, 0.0f, 39.6f,  designHeight };

    // x, y, width and height are each scaled and rounded by themselves; the right
    // and bottom edges follow from them.
    juce::Rectangle<int> scaled (const DesignRectangle& r, float sx, float sy)
    {
        // With sx = 2 the save button gets x = 91 (from 91.4) and width 72, so it ends at 163,
        // just where the drop-down's rounded 163.4 begins.
        return { juce::roundToInt (r.x * sx), juce::roundToInt (r.y * sy),
                 juce::roundToInt (r.width * sx), juce::roundToInt (r.height * sy) };
    }

    // Ids start at 1 because JUCE reports 0 when the menu is dismissed without a choice.
    enum PresetMenuItem
    {
        loadPresetItem = 1,
        resetToDefaultItem = 2
    };
}

// The order matters: the manager must exist before its index is set, the look-and-feels before the
// children get them, and the box is filled last, from the manager.
TaskbarComponent::TaskbarComponent (QLRuvelloAudioProcessor& processor, juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
{
    presetManager = std::make_unique<PresetManager> (processor);

    // Show the stored position without applying it: opening the editor must not
    // move any parameter. A restored state holds the index as text.
    const int storedIndex = valueTreeState.state.getProperty ("presetIndex", -1);
    presetManager->setCurrentPresetIndex (storedIndex);

    // setLookAndFeel takes no ownership, so the bar holds these for as long as the children use
    // them; the previous and next buttons share one.
    menuButtonLookAndFeel = std::make_unique<BurgerMenuButtonLookAndFeel>();
    saveButtonLookAndFeel = std::make_unique<PresetSaveButtonLookAndFeel>();
    presetBoxLookAndFeel = std::make_unique<PresetDropdownLookAndFeel>();
    navButtonLookAndFeel = std::make_unique<PresetNavButtonLookAndFeel>();

    menuButton.setLookAndFeel (menuButtonLookAndFeel.get());
    saveButton.setLookAndFeel (saveButtonLookAndFeel.get());
    presetBox.setLookAndFeel (presetBoxLookAndFeel.get());
    previousButton.setLookAndFeel (navButtonLookAndFeel.get());
    nextButton.setLookAndFeel (navButtonLookAndFeel.get());

    menuButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    saveButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetBox.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    previousButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    nextButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    menuButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { showSavePresetChooser(); };
    presetBox.onChange = [this] { presetBoxChanged(); };
    previousButton.onClick = [this] { selectPreviousPreset(); };
    nextButton.onClick = [this] { selectNextPreset(); };

    // Later children lie on top where rounding makes neighbours overlap.
    addAndMakeVisible (menuButton);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (presetBox);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);

    refreshPresetBox();
}

// Members are destroyed in reverse order of declaration, so the look-and-feels, declared last, go
// while the buttons and the box still exist.
TaskbarComponent::~TaskbarComponent()
{
    // No child may refer to a look-and-feel once the holders below delete them.
    menuButton.setLookAndFeel (nullptr);
    saveButton.setLookAndFeel (nullptr);
    presetBox.setLookAndFeel (nullptr);
    previousButton.setLookAndFeel (nullptr);
    nextButton.setLookAndFeel (nullptr);
}

void TaskbarComponent::resized()
{
    // The two directions scale separately, so the children fill the bar even when its proportions
    // differ from 524.4 by 43.7.
    const auto sx = (float) getWidth() / designWidth;
    const auto sy = (float) getHeight() / designHeight;

    menuButton.setBounds (scaled (menuButtonArea, sx, sy));
    saveButton.setBounds (scaled (saveButtonArea, sx, sy));
    presetBox.setBounds (scaled (presetBoxArea, sx, sy));
    previousButton.setBounds (scaled (previousButtonArea, sx, sy));
    nextButton.setBounds (scaled (nextButtonArea, sx, sy));
}

void TaskbarComponent::setScale (float scale)
{
    menuButtonLookAndFeel->setScale (scale);
    presetBoxLookAndFeel->setScale (scale);
}

void TaskbarComponent::refreshPresetBox()
{
    // No notification: onChange must run only for the user's own picks.
    presetBox.clear (juce::dontSendNotification);
    // Ids start at 1 because a ComboBox keeps 0 for no selection; index 2 is thus the third
    // preset, with id 3.
    presetBox.addItemList (presetManager->getFactoryPresetNames(), 1);

    // A negative index means no factory preset is current, so the manager's name is shown as text
    // instead of picking an item.
    if (presetManager->currentPresetIndex >= 0)
        presetBox.setSelectedItemIndex (presetManager->currentPresetIndex, juce::dontSendNotification);
    else
        presetBox.setText (presetManager->currentPresetName, juce::dontSendNotification);
}

void TaskbarComponent::showPresetMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (menuButtonLookAndFeel.get());
    menu.addItem (loadPresetItem, "Load Preset...");
    menu.addItem (resetToDefaultItem, "Reset to Default");

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuButton), presetMenuCallback());
}

void TaskbarComponent::presetMenuResult (int result)
{
    if (result == loadPresetItem)
        showLoadPresetChooser();
    else if (result == resetToDefaultItem)
        resetToDefault();
}

void TaskbarComponent::resetToDefault()
{
    // The manager changes first, because refreshPresetBox reads the index and name it leaves
    // behind; the other actions keep this order too.
    presetManager->loadDefaultPreset();
    refreshPresetBox();
}

void TaskbarComponent::showLoadPresetChooser()
{
    launchPresetChooser ("Load Preset",
                         juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         &TaskbarComponent::loadChooserFinished);
}

void TaskbarComponent::loadChooserFinished (const juce::FileChooser& chooser)
{
    loadChosenFile (chooser.getResult());
}

void TaskbarComponent::showSavePresetChooser()
{
    // The manager replaces an existing file; the dialog does not ask first.
    launchPresetChooser ("Save Preset",
                         juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                         &TaskbarComponent::saveChooserFinished);
}

void TaskbarComponent::saveChooserFinished (const juce::FileChooser& chooser)
{
    saveChosenFile (chooser.getResult());
}

void TaskbarComponent::presetBoxChanged()
{
    // Items are the factory list in order, so the item index is the position.
    const auto index = presetBox.getSelectedItemIndex();

    // The index is -1 when no item matches the shown text; the manager is never asked for such a
    // position.
    if (index < 0)
        return;

    presetManager->loadFactoryPreset (index);
    // Refilling the box inside its own onChange cannot loop, since refreshPresetBox sends no
    // notification.
    refreshPresetBox();
}

void TaskbarComponent::selectPreviousPreset()
{
    presetManager->loadPreviousPreset();
    refreshPresetBox();
}

void TaskbarComponent::selectNextPreset()
{
    presetManager->loadNextPreset();
    refreshPresetBox();
}

void TaskbarComponent::loadChosenFile (const juce::File& file)
{
    // A cancelled dialog gives the empty file.
    if (file == juce::File() || ! file.existsAsFile())
        return;

    presetManager->loadPresetFile (file);
    refreshPresetBox();
}

void TaskbarComponent::saveChosenFile (const juce::File& file)
{
    // Only a cancelled dialog is turned away here: unlike when loading, the file need not exist,
    // as a new preset has none yet.
    if (file == juce::File())
        return;

    presetManager->savePresetFile (file);
    refreshPresetBox();
}

std::function<void (int)> TaskbarComponent::presetMenuCallback()
{
    return [bar = juce::Component::SafePointer<TaskbarComponent> (this)] (int result)
    {
        // The result arrives on the message thread, where the bar is also deleted, so it cannot
        // vanish between this test and the call.
        if (bar != nullptr)
            bar->presetMenuResult (result);
    };
}

// finished is the member function that takes the result, so loading and saving share one guarded
// callback.
std::function<void (const juce::FileChooser&)> TaskbarComponent::chooserCallback (std::shared_ptr<juce::FileChooser> chooser,
                                                                                  void (TaskbarComponent::*finished) (const juce::FileChooser&))
{
    // The callback's share keeps the chooser alive until its result has arrived.
    return [bar = juce::Component::SafePointer<TaskbarComponent> (this), chooser = std::move (chooser), finished] (const juce::FileChooser& result)
    {
        if (bar != nullptr)
            (bar.getComponent()->*finished) (result);
    };
}

void TaskbarComponent::launchPresetChooser (const juce::String& title, int flags,
                                            void (TaskbarComponent::*finished) (const juce::FileChooser&))
{
    // A chooser held only by a local variable would be destroyed when this method returns, and the
    // dialog with it; the callback therefore gets a second share.
    auto chooser = std::make_shared<juce::FileChooser> (title, presetManager->presetFolder,
                                                        "*" + presetManager->presetExtension);
    chooser->launchAsync (flags, chooserCallback (chooser, finished));
}
