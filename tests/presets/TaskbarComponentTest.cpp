/*
 * Exercises the preset bar without a display: its drop-down, its buttons, the results of its menu
 * and file dialogs, its layout and its looks. Each test puts a position into the "presetIndex"
 * property, builds a bar on the shared processor, triggers one action and then compares parameter
 * values, the stored position and the drop-down's text. Expected values come from a second
 * processor with its own PresetManager, so the bar is measured against the manager rather than
 * against copied numbers. The order matters: the position has to be stored before the bar is
 * built, because a new bar shows what it finds there.
 */
#include "presets/TaskbarComponent.h"
#include "processor/ParameterIds.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Reaches the bar's private actions, which the menu and the native dialogs
// would otherwise start; neither can open without a display.
struct TaskbarComponentTestAccess
{
    // These calls compile only while TaskbarComponent names this struct as a friend, so its name
    // and its place in the global namespace have to match that declaration.
    static void presetMenuResult (TaskbarComponent& bar, int result) { bar.presetMenuResult (result); }
    static std::function<void (int)> presetMenuCallback (TaskbarComponent& bar) { return bar.presetMenuCallback(); }
    static void loadChooserFinished (TaskbarComponent& bar, const juce::FileChooser& chooser) { bar.loadChooserFinished (chooser); }
    static void saveChooserFinished (TaskbarComponent& bar, const juce::FileChooser& chooser) { bar.saveChooserFinished (chooser); }
    static void loadChosenFile (TaskbarComponent& bar, const juce::File& file) { bar.loadChosenFile (file); }
    static void saveChosenFile (TaskbarComponent& bar, const juce::File& file) { bar.saveChosenFile (file); }
    // Returns the owning pointer by reference, so a test can replace the bar's manager with
    // another one.
    static std::unique_ptr<PresetManager>& presetManager (TaskbarComponent& bar) { return bar.presetManager; }
};

namespace
{
    using Access = TaskbarComponentTestAccess;

    // Parameter changes the host hears of.
    struct HostAnnouncements : juce::AudioProcessorListener
    {
        // Counts calls, not distinct parameters, so a parameter set twice adds two.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        int changes = 0;
    };

    // The name at position 3: the displayed numbers start at 1, the positions at 0.
    const char* const fourthDisplayName = "004 - 1/8T > 1 Bar Tape Stop Degraded Lo-Pass";

    // Children in the order the bar adds them, left to right.
    enum Child { menuButton, saveButton, presetBox, previousButton, nextButton };

    // Stands for a preset that nothing applies: not a default, in no factory preset.
    constexpr float untouchedDepth = 37.25f;
}

// The order of the members matters. The temporary home is set up before the processor and outlives
// it, and the reference manager is destroyed before the processor it was built on.
class TaskbarComponentTest : public ::testing::Test
{
protected:
    TaskbarComponentTest()
    {
        // Set before the listener is added, so this change is not counted.
        setPlain (ParameterIds::depth, untouchedDepth);
        processor.addListener (&host);
    }

    ~TaskbarComponentTest() override
    {
        // host is declared after processor and so destroyed first; without this line the processor
        // would be left with a pointer to a dead listener.
        processor.removeListener (&host);
    }

    // Each bar starts from the processor's current state, as an editor opened anew would.
    std::unique_ptr<TaskbarComponent> makeBar()
    {
        return std::make_unique<TaskbarComponent> (processor, processor.valueTreeState);
    }

    // Relies on the Child enum matching the order in which the bar adds its children; at another
    // position the cast gives null.
    static juce::ComboBox& box (TaskbarComponent& bar)
    {
        return *dynamic_cast<juce::ComboBox*> (bar.getChildComponent (presetBox));
    }

    // What a click on the button runs.
    static void click (TaskbarComponent& bar, Child child)
    {
        // Calls the handler directly, so its effects are complete on return. Button::triggerClick
        // would post a message, and no message loop runs here.
        dynamic_cast<juce::Button*> (bar.getChildComponent (child))->onClick();
    }

    // Takes the value in the parameter's own units and notifies the listeners, so host.changes
    // goes up unless the test resets it afterwards.
    void setPlain (const juce::String& id, float value)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Normalised values in parameter order. Tests compare them exactly, which works because both
    // processors reach them through the same conversions.
    static std::vector<float> valuesOf (juce::AudioProcessor& p)
    {
        std::vector<float> values;

        for (auto* parameter : p.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    std::vector<float> values() { return valuesOf (processor); }

    // The parameters as a manager of its own leaves them after loading a factory
    // position, or the defaults for -1. Each load sets every parameter, so one
    // reference serves all.
    std::vector<float> valuesOfPreset (int position)
    {
        // Built on first use, so tests that need no reference skip the second processor.
        // HostAnnouncements does not listen to it, and its loads leave host.changes alone.
        if (reference == nullptr)
        {
            reference = std::make_unique<QLRuvelloAudioProcessor>();
            referenceManager = std::make_unique<PresetManager> (*reference);
        }

        if (position < 0)
            referenceManager->loadDefaultPreset();
        else
            referenceManager->loadFactoryPreset (position);

        return valuesOf (*reference);
    }

    // Returns the raw var, so a test can tell a missing property (void) from a number or a string.
    juce::var storedIndex() const { return processor.valueTreeState.state.getProperty ("presetIndex"); }
    void storeIndex (const juce::var& index) { processor.valueTreeState.state.setProperty ("presetIndex", index, nullptr); }

    juce::File writeFile (const juce::String& name, const juce::String& text) const
    {
        auto file = files.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    TemporaryHome home;
    // The initialiser reads home, which therefore has to be declared above it.
    const juce::File files = [this]
    {
        auto folder = home.getFolder().getChildFile ("files");
        folder.createDirectory();
        return folder;
    }();
    QLRuvelloAudioProcessor processor;
    HostAnnouncements host;
    std::unique_ptr<QLRuvelloAudioProcessor> reference;
    std::unique_ptr<PresetManager> referenceManager;
};

TEST_F (TaskbarComponentTest, NewBarShowsTheStoredPresetWithoutApplyingIt)
{
    struct Case
    {
        juce::var stored; // void: no "presetIndex" in the state
        int selectedId;   // 0: nothing selected
        juce::String text;
    };

    // The selected ID is the position plus 1, because ComboBox reserves 0 for no selection:
    // position 3 gives ID 4. Valid positions run from 0 to 249, so 250 is the first one past the
    // end and falls back to "Default", as the negative ones do.
    const Case cases[] = {
        { {}, 0, "Default" },
        { -1, 0, "Default" },
        { 3, 4, fourthDisplayName },
        { "3", 4, fourthDisplayName }, // as a restored state holds it
        { 250, 0, "Default" },
        { -7, 0, "Default" },
    };

    for (const auto& c : cases)
    {
        // The property has to be removed, not set to void, to stand for a state that never held
        // one.
        if (c.stored.isVoid())
            processor.valueTreeState.state.removeProperty ("presetIndex", nullptr);
        else
            storeIndex (c.stored);

        // Recorded after the position is stored, so a difference below can only come from building
        // the bar.
        const auto before = values();
        host.changes = 0;

        auto bar = makeBar();

        EXPECT_EQ (box (*bar).getNumItems(), 250) << c.stored.toString();
        EXPECT_EQ (box (*bar).getItemText (0), "001 - 1/4 > 1/4D Scratch Crushed Lo-Pass");
        EXPECT_EQ (box (*bar).getItemId (249), 250);
        EXPECT_EQ (box (*bar).getSelectedId(), c.selectedId) << c.stored.toString();
        EXPECT_EQ (box (*bar).getText(), c.text) << c.stored.toString();
        EXPECT_EQ (values(), before) << c.stored.toString();
        EXPECT_EQ (host.changes, 0) << c.stored.toString();
        // Also compares the type: the string "3" must remain a string, which would reveal a bar
        // that writes the position back as a number.
        EXPECT_TRUE (storedIndex().equalsWithSameType (c.stored)) << c.stored.toString();
    }
}

TEST_F (TaskbarComponentTest, PreviousAndNextStepThroughTheFactoryList)
{
    struct Case
    {
        int stored;
        Child button;
        int applied; // -1: the defaults
    };

    // The defaults sit at -1, before the first preset. Next from 249 wraps round to them, and
    // previous stops there: from -1 it applies the defaults again.
    const Case cases[] = {
        { -1, nextButton, 0 },
        { 0, nextButton, 1 },
        { 249, nextButton, -1 },
        { -1, previousButton, -1 },
        { 0, previousButton, -1 },
        { 5, previousButton, 4 },
    };

    for (const auto& c : cases)
    {
        storeIndex (c.stored);
        // Moves one parameter off its default, so that even the step from -1 to -1 has a visible
        // effect to check.
        setPlain (ParameterIds::depth, untouchedDepth);
        auto bar = makeBar();
        host.changes = 0;

        click (*bar, c.button);

        const auto where = juce::String (c.stored) + (c.button == nextButton ? " next" : " previous");
        EXPECT_EQ (values(), valuesOfPreset (c.applied)) << where;
        EXPECT_EQ ((int) storedIndex(), c.applied) << where;
        // With nothing selected, getSelectedItemIndex returns -1, which is also the number that
        // stands for the defaults.
        EXPECT_EQ (box (*bar).getSelectedItemIndex(), c.applied) << where;
        EXPECT_EQ (box (*bar).getText(), c.applied < 0 ? juce::String ("Default") : box (*bar).getItemText (c.applied)) << where;

        // Each parameter once: rebuilding the drop-down does not pick the preset again.
        EXPECT_EQ (host.changes, processor.getParameters().size()) << where;
    }
}

TEST_F (TaskbarComponentTest, NextWithAnEmptyFactoryListAppliesNothing)
{
    auto bar = makeBar();
    // A data source that has no first preset gives a manager with an empty list. It is swapped in
    // after the bar has filled its drop-down, so the zero items below also show that the click
    // rebuilt the list.
    Access::presetManager (*bar) = std::make_unique<PresetManager> (processor, [] (const juce::String&, int& size) -> const char*
    {
        size = 0;
        return nullptr;
    });
    const auto before = values();

    click (*bar, nextButton);

    EXPECT_EQ (values(), before);
    EXPECT_EQ (box (*bar).getNumItems(), 0);
    EXPECT_EQ (box (*bar).getText(), "Default");
    EXPECT_FALSE (processor.valueTreeState.state.hasProperty ("presetIndex"));
}

TEST_F (TaskbarComponentTest, PickingAnotherPresetAppliesItPickingTheSelectedOneChangesNothing)
{
    storeIndex (3);
    auto bar = makeBar();

    // The synchronous notification runs the bar's change handler before the call returns, so the
    // results can be checked at once.
    box (*bar).setSelectedItemIndex (7, juce::sendNotificationSync);

    EXPECT_EQ (values(), valuesOfPreset (7));
    EXPECT_EQ ((int) storedIndex(), 7);
    EXPECT_EQ (box (*bar).getSelectedId(), 8);

    // If the second pick applied the preset again, it would overwrite this value.
    setPlain (ParameterIds::depth, untouchedDepth);
    const auto moved = values();
    host.changes = 0;

    // ComboBox sends no notification when the chosen item is already selected.
    box (*bar).setSelectedItemIndex (7, juce::sendNotificationSync);

    EXPECT_EQ (values(), moved);
    EXPECT_EQ (host.changes, 0);
    EXPECT_EQ (box (*bar).getSelectedId(), 8);
}

// Result 2 is the reset; a dismissed menu and results that match no action must leave values,
// position and drop-down alone.
TEST_F (TaskbarComponentTest, PresetMenuResults)
{
    struct Case
    {
        int result;
        bool resets;
    };

    // 0: the menu was dismissed.
    for (const auto& c : { Case { 0, false }, Case { 3, false }, Case { -1, false }, Case { 2, true } })
    {
        storeIndex (3);
        setPlain (ParameterIds::depth, untouchedDepth);
        auto bar = makeBar();
        // A marker that matches no item: rebuilding the drop-down replaces it, so its survival
        // shows that nothing was rebuilt.
        box (*bar).setText ("not rebuilt", juce::dontSendNotification);
        const auto before = values();

        Access::presetMenuResult (*bar, c.result);

        if (c.resets)
        {
            EXPECT_EQ (values(), valuesOfPreset (-1));
            EXPECT_EQ ((int) storedIndex(), -1);
            EXPECT_EQ (box (*bar).getText(), "Default");
            EXPECT_EQ (box (*bar).getSelectedId(), 0);
        }
        else
        {
            EXPECT_EQ (values(), before) << c.result;
            EXPECT_EQ ((int) storedIndex(), 3) << c.result;
            EXPECT_EQ (box (*bar).getText(), "not rebuilt") << c.result;
        }
    }
}

TEST_F (TaskbarComponentTest, LoadDialogResults)
{
    const auto preset = "<PARAMETERS depth=\"12.5\"/>";

    struct Case
    {
        const char* name;
        juce::File result;
        bool reachesManager;
        bool loads;
    };

    // reachesManager separates results the bar drops itself from those it passes on. "Other.txt"
    // holds the same valid preset text as "Mine.rvpr", so only its extension can be the reason it
    // is refused.
    const Case cases[] = {
        { "cancelled", juce::File(), false, false },
        { "folder", files, false, false },
        { "missing", files.getChildFile ("Missing.rvpr"), false, false },
        { "otherExtension", writeFile ("Other.txt", preset), true, false },
        { "preset", writeFile ("Mine.rvpr", preset), true, true },
    };

    for (const auto& c : cases)
    {
        storeIndex (3);
        setPlain (ParameterIds::depth, untouchedDepth);
        auto bar = makeBar();
        box (*bar).setText ("not rebuilt", juce::dontSendNotification);
        const auto before = values();

        Access::loadChosenFile (*bar, c.result);

        const auto depth = processor.valueTreeState.getRawParameterValue (ParameterIds::depth)->load();
        EXPECT_EQ (depth, c.loads ? 12.5f : untouchedDepth) << c.name;
        // A preset loaded from a file has no place in the factory list, so the position becomes
        // -1; otherwise the 3 stored above must remain.
        EXPECT_EQ ((int) storedIndex(), c.loads ? -1 : 3) << c.name;

        if (! c.reachesManager)
        {
            EXPECT_EQ (values(), before) << c.name;
            EXPECT_EQ (box (*bar).getText(), "not rebuilt") << c.name;
        }
        else if (! c.loads)
        {
            // Ignored by the manager: the drop-down returns to the preset it showed.
            EXPECT_EQ (values(), before) << c.name;
            // The marker is gone, so the drop-down was rebuilt, and position 3 again selects ID 4.
            EXPECT_EQ (box (*bar).getText(), fourthDisplayName) << c.name;
            EXPECT_EQ (box (*bar).getSelectedId(), 4) << c.name;
        }
        else
        {
            EXPECT_EQ (box (*bar).getText(), "Mine") << c.name;
            EXPECT_EQ (box (*bar).getSelectedId(), 0) << c.name;
        }
    }

    // What a dialog closed without a choice delivers.
    auto bar = makeBar();
    box (*bar).setText ("not rebuilt", juce::dontSendNotification);
    // A chooser that was never launched has no results, and its getResult is the empty file.
    juce::FileChooser cancelled ("Load Preset", files, "*.rvpr");
    Access::loadChooserFinished (*bar, cancelled);
    EXPECT_EQ (box (*bar).getText(), "not rebuilt");
}

TEST_F (TaskbarComponentTest, SaveDialogResults)
{
    struct Case
    {
        const char* name;
        juce::File result;
        juce::File written; // the empty file: nothing written
    };

    // The content is not XML, so parsing the file successfully later proves that saving replaced
    // it.
    writeFile ("Old.rvpr", "not a preset");

    // The cancelled case has to come first: its file count expects Old.rvpr alone, and the second
    // case adds Mine.rvpr.
    const Case cases[] = {
        { "cancelled", juce::File(), juce::File() },
        { "withoutExtension", files.getChildFile ("Mine"), files.getChildFile ("Mine.rvpr") },
        { "existingFile", files.getChildFile ("Old.rvpr"), files.getChildFile ("Old.rvpr") },
    };

    for (const auto& c : cases)
    {
        storeIndex (3);
        auto bar = makeBar();
        box (*bar).setText ("not rebuilt", juce::dontSendNotification);

        Access::saveChosenFile (*bar, c.result);

        if (c.written == juce::File())
        {
            EXPECT_EQ (box (*bar).getText(), "not rebuilt") << c.name;
            EXPECT_EQ ((int) storedIndex(), 3) << c.name;
            EXPECT_EQ (files.getNumberOfChildFiles (juce::File::findFiles), 1) << c.name;
            continue;
        }

        const auto xml = juce::XmlDocument::parse (c.written);
        // Stops the test here, because the next check dereferences the parsed document.
        ASSERT_NE (xml, nullptr) << c.name;
        EXPECT_TRUE (xml->hasTagName ("PARAMETERS")) << c.name;
        EXPECT_EQ (box (*bar).getText(), c.written.getFileNameWithoutExtension()) << c.name;
        EXPECT_EQ (box (*bar).getSelectedId(), 0) << c.name;
        // Saving leaves factory position 3: the bar now shows the saved file's name, with no item
        // selected.
        EXPECT_EQ ((int) storedIndex(), -1) << c.name;
    }

    auto bar = makeBar();
    box (*bar).setText ("not rebuilt", juce::dontSendNotification);
    juce::FileChooser cancelled ("Save Preset", files, "*.rvpr");
    Access::saveChooserFinished (*bar, cancelled);
    EXPECT_EQ (box (*bar).getText(), "not rebuilt");
}

// A menu can deliver its result after the editor has closed, so the callback must cope with a bar
// that no longer exists.
TEST_F (TaskbarComponentTest, MenuResultAfterTheBarIsGoneDoesNothing)
{
    storeIndex (3);
    auto bar = makeBar();
    // Taken while the bar is alive and called after its destruction; the processor outlives both
    // and can still be inspected.
    auto deliverResult = Access::presetMenuCallback (*bar);
    const auto before = values();

    bar.reset();
    deliverResult (2);

    EXPECT_EQ (values(), before);
    EXPECT_EQ ((int) storedIndex(), 3);

    // While the bar lives, the same result resets.
    bar = makeBar();
    // Shows that result 2 does have an effect, so the unchanged values above are due to the
    // missing bar and not to a dead callback.
    Access::presetMenuCallback (*bar) (2);
    EXPECT_EQ (values(), valuesOfPreset (-1));
}

TEST_F (TaskbarComponentTest, LayoutRoundsEachDesignValueByItself)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> expected[5];
    };

    // Position and width are rounded separately, so neighbours need not meet exactly. At 524 wide
    // the drop-down covers 82 to 444 while the next child starts at 443, one pixel of overlap; at
    // 379 it ends at 320, just where its neighbour begins.
    const Case cases[] = {
        { 524, 44, { { 0, 0, 46, 44 }, { 46, 0, 36, 44 }, { 82, 0, 362, 44 }, { 443, 0, 41, 44 }, { 484, 0, 40, 44 } } },
        { 379, 32, { { 0, 0, 33, 32 }, { 33, 0, 26, 32 }, { 59, 0, 261, 32 }, { 320, 0, 30, 32 }, { 350, 0, 29, 32 } } },
        { 0, 0, { { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } } },
    };

    auto bar = makeBar();
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int>());

    for (const auto& c : cases)
    {
        // The children's bounds are relative to the bar, so the offset of 7, 9 must not appear in
        // them.
        bar->setBounds (7, 9, c.width, c.height);

        for (int child = 0; child < 5; ++child)
            EXPECT_EQ (bar->getChildComponent (child)->getBounds(), c.expected[child]) << c.width << " x " << c.height << ", child " << child;
    }
}

TEST_F (TaskbarComponentTest, ChildrenCarryTheirLooksAndThePointingHand)
{
    auto bar = makeBar();
    // The lookups below go by position and need all five children to be there.
    ASSERT_EQ (bar->getNumChildComponents(), 5);

    auto* menuLook = dynamic_cast<BurgerMenuButtonLookAndFeel*> (&bar->getChildComponent (menuButton)->getLookAndFeel());
    auto* boxLook = dynamic_cast<PresetDropdownLookAndFeel*> (&bar->getChildComponent (presetBox)->getLookAndFeel());

    EXPECT_NE (dynamic_cast<juce::TextButton*> (bar->getChildComponent (menuButton)), nullptr);
    EXPECT_NE (menuLook, nullptr);
    EXPECT_NE (dynamic_cast<PresetSaveButtonLookAndFeel*> (&bar->getChildComponent (saveButton)->getLookAndFeel()), nullptr);
    EXPECT_NE (boxLook, nullptr);
    EXPECT_NE (dynamic_cast<PresetNavButtonLookAndFeel*> (&bar->getChildComponent (previousButton)->getLookAndFeel()), nullptr);
    // Compares addresses: the two step buttons share one look object.
    EXPECT_EQ (&bar->getChildComponent (previousButton)->getLookAndFeel(), &bar->getChildComponent (nextButton)->getLookAndFeel());

    for (auto* child : bar->getChildren())
    {
        EXPECT_TRUE (child->getMouseCursor() == juce::MouseCursor::PointingHandCursor);
        EXPECT_TRUE (child->getName().isEmpty());
        EXPECT_TRUE (child->isVisible());

        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            EXPECT_TRUE (button->getButtonText().isEmpty());
            EXPECT_TRUE (button->getTooltip().isEmpty());
        }
    }
}

TEST_F (TaskbarComponentTest, ScaleSizesTheMenuAndDropDownText)
{
    auto bar = makeBar();
    // The scale is set before the bounds, so the layout that follows already uses it.
    bar->setScale (2.0f);
    bar->setBounds (0, 0, 1048, 87);

    // The first child of a ComboBox is the label that shows its text.
    auto& label = *dynamic_cast<juce::Label*> (box (*bar).getChildComponent (0));
    EXPECT_EQ (label.getFont().getHeight(), 32.0f);

    // The menu button's look draws menu items as one set to the same scale does.
    BurgerMenuButtonLookAndFeel twice, once;
    twice.setScale (2.0f);
    auto& menuLook = bar->getChildComponent (menuButton)->getLookAndFeel();

    // Draws one active, unhighlighted item into a software image, which needs no display and lets
    // the pixels be compared.
    const auto drawItem = [] (juce::LookAndFeel& lookAndFeel)
    {
        juce::Image image (juce::Image::ARGB, 300, 50, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 300, 50 }, false, true, false, false, false, "Reset to Default", {}, nullptr, nullptr);
        return image;
    };

    // Walks the first image's size, so both must have equal dimensions; drawItem makes each 300 by
    // 50.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    EXPECT_TRUE (same (drawItem (menuLook), drawItem (twice)));
    // The counter-check: if scaling did not alter the drawing, the comparison above would pass
    // without proving anything.
    EXPECT_FALSE (same (drawItem (menuLook), drawItem (once)));
}
