/*
 * Drives PresetManager against a real processor, with its files under a temporary home. Most tests
 * move the parameters away from their defaults with a factory preset, do one thing, and then
 * compare views that must agree: the parameter values, the manager's name and index, and the
 * "presetIndex" property in the processor's state tree. A load that succeeds changes these
 * together, and one that is refused leaves them as they were. Tests that need another factory list
 * inject a resource finder, and those that need damaged presets write the bytes into the fixture's
 * folder.
 */
#include "presets/PresetManager.h"
#include "processor/ParameterIds.h"
#include "processor/QLRuvelloAudioProcessor.h"

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // What the host hears from the processor.
    struct HostAnnouncements : juce::AudioProcessorListener
    {
        // Keeps repeats and their order, so a test can tell a parameter announced twice from two
        // parameters announced once.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.push_back (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // Begin and end share one counter, since the tests only ask that no gesture happens at
        // all.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

        std::vector<int> changed;
        int gestures = 0;
    };

    // A factory list of our own, the embedded presets behind it.
    PresetManager::ResourceFinder withFactoryList (const juce::String& json)
    {
        // The lambda owns a copy of the text, so the pointer it hands out lives only as long as
        // the finder does. The size is in bytes, without the terminator. Other file names go to
        // the embedded resources, so an entry in our list can name a real preset and load it.
        return [list = json.toStdString()] (const juce::String& fileName, int& size) -> const char*
        {
            if (fileName == "presets.json")
            {
                size = (int) list.size();
                return list.data();
            }

            return PresetManager::findEmbeddedResource (fileName, size);
        };
    }

    const char* const firstDisplayName = "001 - 1/4 > 1/4D Scratch Crushed Lo-Pass";
    const char* const fifthDisplayName = "005 - 1/2D Loop Tape Stop Pitched -11st Degraded";
    const char* const lastDisplayName = "250 - 1/32T > 1/8 Tape Stop Lo-Pass Limited";
}

class PresetManagerTest : public ::testing::Test
{
protected:
    // The plain value, not the normalised one. The ID must exist, because the framework returns a
    // null pointer for an unknown one and it is dereferenced here.
    float value (const juce::String& id) const
    {
        return processor.valueTreeState.getRawParameterValue (id)->load();
    }

    // Normalised values in the order of getParameters(), so a position here is also a parameter
    // index. Comparing two of these snapshots shows whether an action touched any parameter.
    std::vector<float> allValues() const
    {
        std::vector<float> values;

        for (auto* p : processor.getParameters())
            values.push_back (p->getValue());

        return values;
    }

    // Void when nothing was stored, and a void var cast to int reads as 0, the same as the first
    // preset. Tests for "never stored" therefore ask hasProperty instead.
    juce::var storedIndex() const
    {
        return processor.valueTreeState.state.getProperty ("presetIndex");
    }

    // Writes the UTF-8 bytes unchanged, so line ends and cuts reach the reader just as the test
    // spells them. A file of that name is replaced.
    juce::File writeFile (const juce::String& name, const juce::String& text) const
    {
        auto file = files.getChildFile (name);
        file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return file;
    }

    // Decodes the raw bytes without touching line ends, which the test of the saved text form
    // depends on.
    static juce::String readText (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
    }

    // Where the manager is expected to keep presets. This only builds the path; whether anything
    // stands there is up to the manager or the test.
    juce::File presetFolder() const
    {
        return home.getFolder().getChildFile ("Documents").getChildFile ("QL Ruvello Presets");
    }

    // Must stay the first member: members are built in this order and destroyed in reverse, so the
    // home exists before the folder is made in it and before the processor starts, and it outlives
    // both.
    TemporaryHome home;
    const juce::File files = [this]
    {
        auto folder = home.getFolder().getChildFile ("files");
        folder.createDirectory();
        return folder;
    }();
    QLRuvelloAudioProcessor processor;
};

TEST_F (PresetManagerTest, NewManagerListsTheFactoryPresets)
{
    PresetManager manager (processor);

    const auto& presets = manager.getFactoryPresets();
    ASSERT_EQ (presets.size(), 250u);
    EXPECT_EQ (presets[0].displayName, firstDisplayName);
    EXPECT_EQ (presets[0].fileName, "001_1_4___1_4D_Scratch_Crushed_Lo-Pass.rvpr");
    EXPECT_EQ (presets[249].displayName, lastDisplayName);

    const auto names = manager.getFactoryPresetNames();
    ASSERT_EQ (names.size(), 250);
    EXPECT_EQ (names[0], firstDisplayName);
    EXPECT_EQ (names[249], lastDisplayName);

    // A manager that has loaded nothing stands at the defaults, position -1, and has not written
    // that position into the state tree.
    EXPECT_EQ (manager.currentPresetName, "Default");
    EXPECT_EQ (manager.currentPresetIndex, -1);
    EXPECT_EQ (manager.presetExtension, ".rvpr");
    EXPECT_EQ (manager.presetFolder, presetFolder());
    EXPECT_TRUE (presetFolder().isDirectory());
    EXPECT_FALSE (processor.valueTreeState.state.hasProperty ("presetIndex"));
}

// The expected rule: up to three leading digits and the separators after them are dropped, then a
// new three-digit number is put in front. That number counts kept entries only, so a skipped
// element leaves no gap.
TEST_F (PresetManagerTest, ListNamesAreCleanedAndNumberedByKeptEntries)
{
    struct Case
    {
        const char* element;
        const char* displayName; // null: the element is left out
        const char* fileName;
    };

    const Case cases[] = {
        { R"({ "name": "  123 - Foo  ", "filename": "a.rvpr" })", "001 - Foo", "a.rvpr" },
        { R"({ "name": "", "filename": "b.rvpr" })", nullptr, nullptr },
        { R"({ "name": "12345 Foo", "filename": "c.rvpr" })", "002 - 45 Foo", "c.rvpr" },
        { R"({ "name": "123", "filename": "d.rvpr" })", "003 - 123", "d.rvpr" },
        { R"({ "name": "004 .\u2013- Bar", "filename": "e.rvpr" })", "004 - Bar", "e.rvpr" },
        { R"({ "name": "007 \u2014 Em Dash", "filename": "f.rvpr" })", "005 - Em Dash", "f.rvpr" },
        { R"({ "name": "No Number", "filename": " spaced name.rvpr " })", "006 - No Number", " spaced name.rvpr " },
        { R"({ "name": "004 -", "filename": "g.rvpr" })", "007 - ", "g.rvpr" },
        { R"({ "name": 42, "filename": "h.rvpr" })", "008 - 42", "h.rvpr" },
        { R"({ "name": "Kept", "index": 99, "filename": "i.rvpr" })", "009 - Kept", "i.rvpr" },
        { R"({ "filename": "j.rvpr" })", nullptr, nullptr },
        { R"({ "name": "No File", "filename": "" })", nullptr, nullptr },
        { R"("not an object")", nullptr, nullptr },
    };

    juce::StringArray elements;
    std::vector<FactoryPreset> expected;

    for (const auto& c : cases)
    {
        elements.add (c.element);

        if (c.displayName != nullptr)
            expected.push_back ({ c.displayName, c.fileName });
    }

    PresetManager manager (processor, withFactoryList ("[" + elements.joinIntoString (",") + "]"));

    const auto& presets = manager.getFactoryPresets();
    ASSERT_EQ (presets.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (presets[i].displayName, expected[i].displayName) << i;
        EXPECT_EQ (presets[i].fileName, expected[i].fileName) << i;
    }
}

// In turn: no resource at all, an empty one, JSON that is cut off, an object where an array
// belongs, and a bare number. Each must give an empty list, not a failed construction.
TEST_F (PresetManagerTest, UnusableFactoryListGivesAnEmptyList)
{
    const char* const lists[] = { nullptr, "", "[ { \"name\": \"A\", ", R"({ "name": "A", "filename": "a.rvpr" })", "42" };

    for (const auto* list : lists)
    {
        auto finder = list == nullptr ? PresetManager::ResourceFinder ([] (const juce::String&, int& size) -> const char*
                                                                         {
                                                                             size = 0;
                                                                             return nullptr;
                                                                         })
                                      : withFactoryList (list);
        PresetManager manager (processor, finder);
        EXPECT_TRUE (manager.getFactoryPresets().empty()) << (list == nullptr ? "missing" : list);

        // Stepping forward from no preset has nowhere to go.
        const auto before = allValues();
        // With no entries the step must not end up at index 0, nor store a position or reload the
        // defaults over the current values.
        manager.loadNextPreset();
        EXPECT_EQ (allValues(), before);
        EXPECT_EQ (manager.currentPresetIndex, -1);
        EXPECT_FALSE (processor.valueTreeState.state.hasProperty ("presetIndex"));
    }
}

TEST_F (PresetManagerTest, FactoryPresetZeroSetsAndAnnouncesEveryParameter)
{
    PresetManager manager (processor);
    // Registered only after the manager is built, so what is counted comes from the load alone.
    HostAnnouncements host;
    processor.addListener (&host);

    manager.loadFactoryPreset (0);
    processor.removeListener (&host);

    EXPECT_EQ (value (ParameterIds::loPassFreq), 7417.0f); // 7417.3 on a step of 1
    EXPECT_EQ (value (ParameterIds::speedBPM), 13.0f);
    EXPECT_EQ (value (ParameterIds::refreshBPM), 14.0f);
    EXPECT_EQ (value (ParameterIds::mode), 0.0f);
    EXPECT_NEAR (value (ParameterIds::offset), -5.83f, 1.0e-4f);
    EXPECT_NEAR (value (ParameterIds::bitcrushBits), 55.74f, 1.0e-4f);

    // Every parameter once, values equal to the current ones included, and no gestures.
    EXPECT_EQ (host.changed.size(), 38u);
    // The two counts belong together: 38 calls could also be one parameter twice and another not
    // at all, and 38 distinct indices alone would allow repeats.
    EXPECT_EQ (std::set<int> (host.changed.begin(), host.changed.end()).size(), 38u);
    EXPECT_EQ (host.gestures, 0);

    EXPECT_EQ (manager.currentPresetName, firstDisplayName);
    EXPECT_EQ (manager.currentPresetIndex, 0);
    EXPECT_EQ ((int) storedIndex(), 0);
}

// A refused load must be all or nothing, so each attempt is compared with the state after preset
// 0, which did load. The list goes through fromUTF8 because its names hold an em dash; the cleaned
// name shows a plain hyphen.
TEST_F (PresetManagerTest, LoadsThatCannotCompleteChangeNothing)
{
    // The second entry names a file the module does not hold.
    PresetManager manager (processor, withFactoryList (juce::String::fromUTF8 (R"([
        { "name": "001 — Real", "filename": "002_1_4T_Loop_Scratch.rvpr" },
        { "name": "002 — Missing", "filename": "no_such_preset.rvpr" } ])")));

    manager.loadFactoryPreset (0);
    const auto before = allValues();

    // With two entries, -1 lies below the list, 1 is in it but has no resource, 2 is the first
    // index past the end, and the other two are far outside.
    for (const int index : { -1, 1, 2, 250, std::numeric_limits<int>::min() })
    {
        manager.loadFactoryPreset (index);

        EXPECT_EQ (allValues(), before) << index;
        EXPECT_EQ (manager.currentPresetName, "001 - Real") << index;
        EXPECT_EQ (manager.currentPresetIndex, 0) << index;
        EXPECT_EQ ((int) storedIndex(), 0) << index;
    }
}

TEST_F (PresetManagerTest, DefaultsRestoreEveryParameter)
{
    PresetManager manager (processor);
    manager.loadFactoryPreset (0);

    manager.loadDefaultPreset();

    for (auto* p : processor.getParameters())
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (64);

    // Preset 0 has the same speedBPM as the defaults, so this value alone would not show a reset.
    // The next one does: it was 7417 before.
    EXPECT_EQ (value (ParameterIds::speedBPM), 13.0f);
    EXPECT_EQ (value (ParameterIds::loPassFreq), 20000.0f);
    EXPECT_EQ (manager.currentPresetName, "Default");
    EXPECT_EQ (manager.currentPresetIndex, -1);
    // Loading the defaults stores -1; it does not remove the property, so from here on a saved
    // root carries the attribute.
    EXPECT_EQ ((int) storedIndex(), -1);
}

TEST_F (PresetManagerTest, SavedFileHasTheFrameworkTextFormAndLoadsBack)
{
    PresetManager manager (processor);

    // Nothing stored yet: the root carries no attribute.
    manager.savePresetFile (files.getChildFile ("Fresh"));
    EXPECT_TRUE (readText (files.getChildFile ("Fresh.rvpr")).contains ("\r\n<PARAMETERS>\r\n"));

    manager.loadFactoryPreset (3);
    const auto saved = allValues();
    manager.savePresetFile (files.getChildFile ("Mine"));

    const auto target = files.getChildFile ("Mine.rvpr");
    ASSERT_TRUE (target.existsAsFile());
    EXPECT_FALSE (files.getChildFile ("Mine").exists());

    const auto text = readText (target);
    // Once the CR LF pairs are taken out, a CR or LF that remains must have stood alone.
    EXPECT_FALSE (text.replace ("\r\n", {}).containsAnyOf ("\r\n")) << "every line end is CR LF";

    // Splitting at the LF leaves the CR at the end of each line, which is why the expected lines
    // below end in \r.
    auto lines = juce::StringArray::fromTokens (text, "\n", {});
    ASSERT_EQ (lines.size(), 43) << text; // declaration, blank, root, 38 values, end tag, nothing after the last line end
    EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r");
    EXPECT_EQ (lines[1], "\r");
    EXPECT_EQ (lines[2], "<PARAMETERS presetIndex=\"3\">\r"); // the position from before the save
    EXPECT_EQ (lines[41], "</PARAMETERS>\r");
    EXPECT_EQ (lines[42], "");

    std::set<juce::String> ids;

    for (int i = 3; i < 41; ++i)
    {
        EXPECT_TRUE (lines[i].startsWith ("  <PARAM id=\"") && lines[i].endsWith ("\"/>\r")) << lines[i];
        ids.insert (lines[i].fromFirstOccurrenceOf ("id=\"", false, false).upToFirstOccurrenceOf ("\"", false, false));
    }

    EXPECT_EQ (ids.size(), 38u);
    EXPECT_TRUE (lines.contains ("  <PARAM id=\"speedBPM\" value=\"9.0\"/>\r"));
    EXPECT_TRUE (lines.contains ("  <PARAM id=\"refreshBPM\" value=\"18.0\"/>\r"));

    EXPECT_EQ (manager.currentPresetName, "Mine");
    EXPECT_EQ (manager.currentPresetIndex, -1);
    EXPECT_EQ ((int) storedIndex(), -1);
    EXPECT_EQ (manager.presetFolder, files);

    // Moves both the values and the folder away from what the save left behind, so the checks
    // after the load can only pass if the load itself sets them again.
    manager.loadDefaultPreset();
    manager.presetFolder = juce::File();
    ASSERT_NE (allValues(), saved);

    manager.loadPresetFile (target);

    const auto loaded = allValues();
    ASSERT_EQ (loaded.size(), saved.size());

    // Compared with a float tolerance, since the values have been through decimal text and back.
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_FLOAT_EQ (loaded[i], saved[i]) << processor.getParameters()[(int) i]->getName (64);

    EXPECT_EQ (manager.currentPresetName, "Mine");
    EXPECT_EQ (manager.currentPresetIndex, -1);
    EXPECT_EQ ((int) storedIndex(), -1);
    EXPECT_EQ (manager.presetFolder, files);
}

TEST_F (PresetManagerTest, SaveGivesTheFileThePresetExtension)
{
    struct Case
    {
        const char* given;
        const char* written;
        const char* existingContent; // a file standing at the given path beforehand, or null
    };

    // A foreign extension is replaced, not added to, and only the last one: "My.Preset" becomes
    // "My.rvpr", not "My.Preset.rvpr". The right extension in another case counts as right and is
    // kept as typed.
    const Case cases[] = {
        { "Plain", "Plain.rvpr", nullptr },
        { "Other.txt", "Other.rvpr", "left alone" },
        { "Loud.RVPR", "Loud.RVPR", nullptr },
        { "Old.rvpr", "Old.rvpr", "replaced without asking" },
        { "My.Preset", "My.rvpr", nullptr },
    };

    PresetManager manager (processor);
    manager.loadFactoryPreset (1);

    for (const auto& c : cases)
    {
        const auto given = files.getChildFile (c.given);
        const auto written = files.getChildFile (c.written);

        if (c.existingContent != nullptr)
            writeFile (c.given, c.existingContent);

        manager.savePresetFile (given);

        const auto xml = juce::parseXML (written);
        ASSERT_NE (xml, nullptr) << c.given;
        EXPECT_EQ (xml->getNumChildElements(), 38) << c.given;
        EXPECT_EQ (manager.currentPresetName, written.getFileNameWithoutExtension()) << c.given;

        // Applies to "Other.txt": the preset goes to "Other.rvpr" beside it, and the text file
        // must survive. For "Old.rvpr" both paths are the same, and the parse above already shows
        // that the old text is gone.
        if (c.existingContent != nullptr && given != written)
        {
            EXPECT_EQ (readText (given), c.existingContent) << c.given;
        }
    }

    // Written as given, so no lower-case twin appears beside it.
    EXPECT_FALSE (files.getChildFile ("Loud.rvpr").existsAsFile());

    // A folder that does not exist cannot take the file: nothing changes.
    manager.loadFactoryPreset (2);
    manager.savePresetFile (files.getChildFile ("missing").getChildFile ("Lost"));

    EXPECT_FALSE (files.getChildFile ("missing").exists());
    EXPECT_EQ (manager.currentPresetIndex, 2);
    EXPECT_EQ ((int) storedIndex(), 2);
    // Still the folder of the last save that worked; the failed one must not move it to the
    // missing folder.
    EXPECT_EQ (manager.presetFolder, files);
}

TEST_F (PresetManagerTest, LoadTakesOnlyPresetFilesWithTheRightRoot)
{
    auto utf8 = [] (const juce::String& text) { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };

    // writeShort stores the low byte first, so the mark comes out as FF FE, little-endian UTF-16.
    // One unit per character is enough because the text is plain ASCII.
    auto utf16WithByteOrderMark = [] (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeShort ((short) 0xfeff);

        for (auto c : text)
            out.writeShort ((short) c);

        return out.getMemoryBlock();
    };

    const juce::String depthTen ("<?xml version=\"1.0\"?>\n<PARAMETERS depth=\"10\"/>");

    struct Case
    {
        const char* fileName;
        juce::MemoryBlock content;
        bool applies;
    };

    // Extension and root name are both compared without regard to case, but the root must match as
    // a whole: PARAMETERSX only begins with the right name. Both the byte-order mark and UTF-16
    // are accepted.
    const Case cases[] = {
        { "other.xml", utf8 (depthTen), false },
        { "noextension", utf8 (depthTen), false },
        { "capitals.RVPR", utf8 (depthTen), true },
        { "lower.rvpr", utf8 ("<parameters depth=\"10\"/>"), true },
        { "wrongroot.rvpr", utf8 ("<PARAMETERSX depth=\"10\"/>"), false },
        { "notxml.rvpr", utf8 ("depth=10"), false },
        { "empty.rvpr", {}, false },
        { "utf8bom.rvpr", utf8 (juce::String::fromUTF8 ("\xef\xbb\xbf") + depthTen), true },
        { "utf16.rvpr", utf16WithByteOrderMark (depthTen), true },
    };

    PresetManager manager (processor);

    for (const auto& c : cases)
    {
        // Loaded anew for each case, because an accepted file changes the values, name and index
        // that the next refused one has to leave alone.
        manager.loadFactoryPreset (4);
        const auto before = allValues();
        const auto file = files.getChildFile (c.fileName);
        file.replaceWithData (c.content.getData(), c.content.getSize());

        EXPECT_EQ (manager.loadPresetFile (file), c.applies) << c.fileName;

        if (c.applies)
        {
            EXPECT_EQ (value (ParameterIds::depth), 10.0f) << c.fileName;
            EXPECT_EQ (manager.currentPresetName, file.getFileNameWithoutExtension()) << c.fileName;
            EXPECT_EQ (manager.currentPresetIndex, -1) << c.fileName;
            EXPECT_EQ ((int) storedIndex(), -1) << c.fileName;
        }
        else
        {
            EXPECT_EQ (allValues(), before) << c.fileName;
            EXPECT_EQ (manager.currentPresetName, fifthDisplayName) << c.fileName;
            EXPECT_EQ (manager.currentPresetIndex, 4) << c.fileName;
            EXPECT_EQ ((int) storedIndex(), 4) << c.fileName;
        }
    }

    manager.loadFactoryPreset (4);
    EXPECT_FALSE (manager.loadPresetFile (files.getChildFile ("absent.rvpr")));
    EXPECT_EQ (manager.currentPresetIndex, 4);
}

// Both layouts of a preset in one file: depth is 10 from the root and then 30 from its child, and
// mix goes from 20 to 40 to 45. Reading the children first would leave 10 and 20.
TEST_F (PresetManagerTest, RootAttributesApplyFirstThenParamChildren)
{
    PresetManager manager (processor);
    manager.loadFactoryPreset (0);
    const auto before = allValues();

    // The rest must have no effect: an unknown ID, a child without a value, a child with another
    // tag and one in lower case. Shape and offset are real parameters, so the loop below catches
    // it if one of those children is applied. Only the last extension is cut from the name, which
    // leaves "Both.Layouts".
    const auto file = writeFile ("Both.Layouts.rvpr",
                                 R"(<PARAMETERS depth="10" mix="20" presetIndex="5" presetName="x" nothing="3">
                                      <PARAM id="depth" value="30"/>
                                      <PARAM id="nothing" value="1"/>
                                      <PARAM id="shape"/>
                                      <OTHER id="offset" value="9"/>
                                      <param id="offset" value="9"/>
                                      <PARAM id="mix" value="40"/>
                                      <PARAM id="mix" value="45"/>
                                    </PARAMETERS>)");
    manager.loadPresetFile (file);

    EXPECT_EQ (value (ParameterIds::depth), 30.0f);
    EXPECT_EQ (value (ParameterIds::mix), 45.0f); // the later value wins

    // Everything not named keeps its value.
    const auto after = allValues();
    const auto& parameters = processor.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i])->getParameterID();

        if (id != ParameterIds::depth && id != ParameterIds::mix)
        {
            EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << id;
        }
    }

    EXPECT_EQ (manager.currentPresetName, "Both.Layouts");
    EXPECT_EQ ((int) storedIndex(), -1); // the file's own "presetIndex" is no value
}

TEST_F (PresetManagerTest, EmptyPresetChangesNothingYetAsksForAHandOver)
{
    PresetManager manager (processor);
    const auto file = writeFile ("Empty.rvpr", "<PARAMETERS/>");

    processor.prepareToPlay (48000.0, 512);
    // The flag has to start clear, or finding it set after the load would prove nothing.
    ASSERT_FALSE (processor.isParameterHandOverPending());
    const auto before = allValues();

    manager.loadPresetFile (file);

    // No parameter announced a change, so only the manager's own closing call can have asked.
    EXPECT_TRUE (processor.isParameterHandOverPending());
    EXPECT_EQ (allValues(), before);
    EXPECT_EQ (manager.currentPresetName, "Empty");
    EXPECT_EQ (manager.currentPresetIndex, -1);
    EXPECT_EQ ((int) storedIndex(), -1);
}

TEST_F (PresetManagerTest, SteppingStopsAtTheDefaultsAtBothEnds)
{
    struct Case
    {
        int from;
        bool next;
        int to;
        const char* name;
    };

    // Position -1, the defaults, lies both before the first preset and after the last: 249 steps
    // on to -1 and not to 0, and 0 steps back to -1. Stepping back from -1 stays there and does
    // not wrap to 249.
    const Case cases[] = {
        { -1, true, 0, firstDisplayName },
        { 3, true, 4, fifthDisplayName },
        { 249, true, -1, "Default" },
        { 5, false, 4, fifthDisplayName },
        { 0, false, -1, "Default" },
        { -1, false, -1, "Default" },
    };

    PresetManager manager (processor);

    for (const auto& c : cases)
    {
        // Preset 1 supplies values, name and stored index, and the next call then moves the index
        // without applying anything. What is found after the step must therefore come from the
        // step, even for -1 to -1, where the name would otherwise still be that of preset 1.
        manager.loadFactoryPreset (1);
        manager.setCurrentPresetIndex (c.from);

        if (c.next)
            manager.loadNextPreset();
        else
            manager.loadPreviousPreset();

        const auto what = juce::String (c.next ? "next from " : "previous from ") + juce::String (c.from);
        EXPECT_EQ (manager.currentPresetIndex, c.to) << what;
        EXPECT_EQ (manager.currentPresetName, c.name) << what;
        EXPECT_EQ ((int) storedIndex(), c.to) << what;

        // Applied, not only selected: preset 5 is a 1/2D loop in Tape Stop; the defaults are 1/4 > 1 Bar.
        EXPECT_EQ (value (ParameterIds::speedBPM), c.to == 4 ? 17.0f : 13.0f) << what;
        // speedBPM is 13 for both preset 0 and the defaults, so this is the value that tells them
        // apart: 14 against 18.
        EXPECT_EQ (value (ParameterIds::refreshBPM), c.to == 4 ? 17.0f : c.to == 0 ? 14.0f : 18.0f) << what;
    }

    // Round and round: Default, 001 ... 250, Default, 001.
    manager.loadDefaultPreset();

    // The first step goes from -1 to 0, so 250 steps end at 249, the last preset.
    for (int step = 0; step < 250; ++step)
        manager.loadNextPreset();

    EXPECT_EQ (manager.currentPresetName, lastDisplayName);
    manager.loadNextPreset();
    EXPECT_EQ (manager.currentPresetIndex, -1);
    manager.loadNextPreset();
    EXPECT_EQ (manager.currentPresetIndex, 0);
}

// The index is only a position here: an index in the list brings its name along, -1 changes the
// index and keeps the name, and one outside the list falls back to -1 and "Default".
TEST_F (PresetManagerTest, SettingTheCurrentIndexAppliesNothing)
{
    struct Case
    {
        int index;
        int expectedIndex;
        const char* expectedName;
    };

    const char* const fourthDisplayName = "004 - 1/8T > 1 Bar Tape Stop Degraded Lo-Pass";

    const Case cases[] = {
        { 3, 3, fourthDisplayName },
        { -1, -1, fourthDisplayName }, // the name stays
        { 250, -1, "Default" },
        { -7, -1, "Default" },
    };

    PresetManager manager (processor);
    HostAnnouncements host;
    processor.addListener (&host);
    const auto before = allValues();

    for (const auto& c : cases)
    {
        // Starts each case from preset 3, so a name that stays can be told from one that is reset.
        manager.setCurrentPresetIndex (3);
        manager.setCurrentPresetIndex (c.index);

        EXPECT_EQ (manager.currentPresetIndex, c.expectedIndex) << c.index;
        EXPECT_EQ (manager.currentPresetName, c.expectedName) << c.index;
    }

    processor.removeListener (&host);
    EXPECT_EQ (allValues(), before);
    EXPECT_TRUE (host.changed.empty());
    // Only loads and saves store the position; nothing has been loaded, so the property must still
    // be absent.
    EXPECT_FALSE (processor.valueTreeState.state.hasProperty ("presetIndex"));
}

// The folder is dealt with when a manager is constructed, so each block builds a new one over a
// different state of the disk.
TEST_F (PresetManagerTest, PresetFolderIsMadeOnlyWhereNothingStands)
{
    // Nothing there, not even Documents: made with its parents.
    {
        // Makes sure that neither the fixture nor the processor has created the folder already,
        // which would leave the manager nothing to prove.
        ASSERT_FALSE (home.getFolder().getChildFile ("Documents").exists());
        PresetManager manager (processor);
        EXPECT_TRUE (presetFolder().isDirectory());
    }

    // A folder that exists keeps what it holds.
    const auto kept = presetFolder().getChildFile ("Kept.rvpr");
    kept.replaceWithText ("kept");
    {
        PresetManager manager (processor);
        EXPECT_EQ (kept.loadFileAsString(), "kept");
    }

    // A file of that name stays a file, and the manager still points there.
    presetFolder().deleteRecursively();
    presetFolder().replaceWithText ("a file");
    {
        PresetManager manager (processor);
        EXPECT_TRUE (presetFolder().existsAsFile());
        EXPECT_EQ (presetFolder().loadFileAsString(), "a file");
        // The folder setting keeps the expected path even when no folder can be made there.
        EXPECT_EQ (manager.presetFolder, presetFolder());
    }
}

// A parameter that took in a NaN or an infinity would pass it on to the audio code and to saved
// states, so each such text has to land on a legal value, whichever layout of the file carries it.
TEST_F (PresetManagerTest, NonFiniteValuesLeaveEveryParameterFiniteAndInRange)
{
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };

    const Case cases[] = {
        { "speedFree", "nan", 10.0f },        // like text without a number: the legal value nearest 0
        { "mode", "NaN", 0.0f },
        { "speedSyncOn", "-nan", 0.0f },
        { "pitchAmt", "  nan", 0.0f },
        { "refreshFree", "inf", 10000.0f },   // infinities go to the nearer end
        { "depth", "-inf", 0.0f },
        { "input", "infinity", 24.0f },
        { "on", "inf", 1.0f },
        { "shape", "1e999", 100.0f },
        { "offset", "-1e999", -50.0f },
        { "mix", "1e39", 100.0f },            // finite, but no float holds it
        { "loPassFreq", "-1e39", 20.0f },
    };

    PresetManager manager (processor);

    // The same values go in twice, once as root attributes and once as PARAM children. In each
    // pass one of the two strings stays empty.
    for (const bool asChildren : { false, true })
    {
        juce::String attributes, children;

        for (const auto& c : cases)
        {
            if (asChildren)
                children << "<PARAM id=\"" << c.id << "\" value=\"" << c.text << "\"/>";
            else
                attributes << " " << c.id << "=\"" << c.text << "\"";
        }

        manager.loadFactoryPreset (2); // Tape Start, synced: off the expected values
        manager.loadPresetFile (writeFile ("NonFinite.rvpr", "<PARAMETERS" + attributes + ">" + children + "</PARAMETERS>"));
        // Shows that the file was accepted; without this, a refusal would look like wrong values
        // below.
        ASSERT_EQ (manager.currentPresetName, "NonFinite");

        for (const auto& c : cases)
            EXPECT_EQ (value (c.id), c.expected) << c.id << " = " << c.text << (asChildren ? " (child)" : " (attribute)");

        // Goes over every parameter, not just those in the table, and checks both forms:
        // normalised within 0 to 1 and plain within its own range.
        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto& range = ranged->getNormalisableRange();
            const auto plain = value (ranged->getParameterID());

            EXPECT_TRUE (std::isfinite (p->getValue()) && p->getValue() >= 0.0f && p->getValue() <= 1.0f) << ranged->getParameterID();
            EXPECT_TRUE (std::isfinite (plain) && plain >= range.start && plain <= range.end) << ranged->getParameterID();
        }
    }
}

// Each document must be refused as a whole and in finite time. Many of them set depth to 10 before
// they go wrong, and preset 7 has another depth, so a reader that applied values as it went would
// be caught.
TEST_F (PresetManagerTest, HostileDocumentsNeitherCrashNorHangNorChangeAnything)
{
    auto repeated = [] (const char* text, int times)
    {
        juce::MemoryOutputStream out;

        for (int i = 0; i < times; ++i)
            out << text;

        return out.toString();
    };

    // Deep enough to overflow the stack of any thread, small enough to be read.
    const auto deepOpen = "<PARAMETERS depth=\"10\">" + repeated ("<a>", 100000);
    // At 3 bytes for an opening tag and 4 for a closing one this is about 700 kB, below the 1 MiB
    // limit on files, so it is the depth and not the size that has to be refused.
    const auto deepClosed = deepOpen + repeated ("</a>", 100000) + "</PARAMETERS>";

    struct Case
    {
        const char* what;
        juce::String text;
    };

    const Case cases[] = {
        { "nested 100,000 deep, never closed", deepOpen },
        { "nested 100,000 deep, well formed", deepClosed },
        { "an attribute cut off", "<PARAMETERS depth=\"1" },
        { "an element cut off", "<PARAMETERS depth=\"10\"><PARAM id=\"mix\" val" },
        { "the root never closed", "<PARAMETERS depth=\"10\"><PARAM id=\"mix\" value=\"5\"/>" },
        { "a declaration and nothing else", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" },
        // The framework's reader never comes back from this entity.
        { "a document type with entities",
          "<!DOCTYPE PARAMETERS [<!ENTITY a \"xxxxxxxxxx\"> <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"> ]>"
          "<PARAMETERS depth=\"&b;\"/>" },
        { "larger than any preset", "<PARAMETERS depth=\"10\" pad=\"" + repeated (" ", 2 << 20) + "\"/>" },
    };

    PresetManager manager (processor);

    for (const auto& c : cases)
    {
        manager.loadFactoryPreset (7);
        const auto before = allValues();

        manager.loadPresetFile (writeFile ("Hostile.rvpr", c.text));

        EXPECT_EQ (allValues(), before) << c.what;
        EXPECT_EQ (manager.currentPresetIndex, 7) << c.what;
    }

    // Nesting a preset has no use for, but within reason, is still read.
    manager.loadPresetFile (writeFile ("Nested.rvpr", "<PARAMETERS depth=\"10\">" + repeated ("<a>", 100)
                                                          + repeated ("</a>", 100) + "</PARAMETERS>"));
    EXPECT_EQ (value (ParameterIds::depth), 10.0f);
    EXPECT_EQ (manager.currentPresetName, "Nested");
}

// Cuts a saved preset after every possible number of characters, as an interrupted write might.
// Each cut starts from the defaults, so only two outcomes are allowed: still the defaults, or all
// values of preset 0. A mixture means that a partial file was applied.
TEST_F (PresetManagerTest, EveryTruncationOfASavedPresetAppliesAllOrNothing)
{
    PresetManager manager (processor);
    manager.loadFactoryPreset (0);
    const auto saved = allValues();
    manager.savePresetFile (files.getChildFile ("Whole"));
    const auto text = readText (files.getChildFile ("Whole.rvpr"));

    manager.loadDefaultPreset();
    const auto defaults = allValues();
    int applied = 0;

    // Runs from the empty file to the whole text, both included; the last round is the uncut
    // preset.
    for (int length = 0; length <= text.length(); ++length)
    {
        manager.loadDefaultPreset();
        manager.loadPresetFile (writeFile ("Cut.rvpr", text.substring (0, length)));

        const auto now = allValues();
        ASSERT_TRUE (now == defaults || now == saved) << "cut after " << length << " characters";

        // Counted so that a reader which refuses everything, and so passes every check in the
        // loop, still fails below.
        if (now == saved)
            ++applied;
    }

    // Only cuts inside the end tag or after it can still be read.
    EXPECT_GE (applied, 1);
    // The tail is 15 characters long, and 15 cuts keep at least one character of it, the uncut
    // text included. A higher count would mean that a preset with a missing value line was read.
    EXPECT_LE (applied, (int) juce::String ("</PARAMETERS>\r\n").length());
}

// Preset files that a fuzzing campaign found harmful in the framework's reader,
// each named after what it did: now refused whole, or read as they stand.
TEST_F (PresetManagerTest, HostilePresetFilesAreRefusedOrReadAsTheyStand)
{
    // Works on std::string, since some contents are not valid UTF-8 and have to reach the file
    // byte for byte.
    auto repeated = [] (const std::string& text, size_t times)
    {
        std::string out;

        for (size_t i = 0; i < times; ++i)
            out += text;

        return out;
    };

    std::string distinctAttributes;

    // Stops about 100 bytes short of 1 MiB. With the root tag around it the document stays under
    // the size limit, so it has to be refused for its attributes. The repeated-attribute case
    // stays below as well: 104,000 times 10 bytes plus 13.
    for (int i = 0; distinctAttributes.size() < (1 << 20) - 100; ++i)
        distinctAttributes += " a" + std::to_string (i) + "=\"1\"";

    using Values = std::map<juce::String, float>;

    struct Case
    {
        const char* fault;
        std::string content;
        bool applies;
        Values values; // when applied; everything else keeps its value
    };

    // Refusal is not the rule for everything odd: an unknown child or a processing instruction is
    // passed over and the file still loads. Exponents too long for a number end at the limits of
    // the range, so depth goes to 100 and shape to 0, and the tiny mix becomes 0.
    const Case cases[] = {
        { "processing instruction then text hung the reader", "<PARAMETERS><?a?>b</PARAMETERS>", true, {} },
        { "cut-off character reference read past the end", "<P>&#x", false, {} },
        { "lone byte-order mark read past the end", "\xef\xbb\xbf", false, {} },
        { "trailing invalid UTF-8 lead byte read past the end", "<PARAMETERS depth=\"10\"/>\xc3", false, {} },
        { "child other than PARAM carried a NaN", "<PARAMETERS><X id=\"mix\" value=\"nan\"/></PARAMETERS>", true, {} },
        { "1 MiB of one repeated attribute took quadratic time", "<PARAMETERS" + repeated (" depth=\"1\"", 104000) + "/>", false, {} },
        { "1 MiB of distinct attributes took quadratic time", "<PARAMETERS" + distinctAttributes + "/>", false, {} },
        { "repeated attribute took one value of two", "<PARAMETERS><PARAM id=\"depth\" value=\"10\" value=\"20\"/></PARAMETERS>", false, {} },
        { "long exponent overflowed the number reader",
          "<PARAMETERS depth=\"1e99999999999\" shape=\"-1e99999999999\"><PARAM id=\"mix\" value=\"1e-99999999999\"/></PARAMETERS>",
          true, { { "depth", 100.0f }, { "shape", 0.0f }, { "mix", 0.0f } } },
        { "largest accepted file", "<PARAMETERS depth=\"10\" pad=\"" + std::string ((1 << 20) - 31, ' ') + "\"/>", true, { { "depth", 10.0f } } },
        { "one byte over the limit", "<PARAMETERS depth=\"10\" pad=\"" + std::string ((1 << 20) - 30, ' ') + "\"/>", false, {} },
    };

    // Pins the arithmetic of the size cases: the text around the padding is 31 bytes long, so this
    // file is exactly 1 MiB and the next one a byte more. An entry inserted before it shifts the
    // index and fails here.
    ASSERT_EQ (cases[9].content.size(), (size_t) 1 << 20);
    PresetManager manager (processor);

    for (const auto& c : cases)
    {
        manager.loadFactoryPreset (7);
        const auto before = allValues();
        const auto file = files.getChildFile ("Hostile.rvpr");
        file.replaceWithData (c.content.data(), c.content.size());

        EXPECT_EQ (manager.loadPresetFile (file), c.applies) << c.fault;

        for (auto* p : processor.getParameters())
        {
            const auto& id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
            const auto index = (size_t) p->getParameterIndex();
            EXPECT_TRUE (std::isfinite (value (id))) << c.fault << ": " << id;

            // Both outcomes go through the same check: a refused file lists no values, so each
            // parameter must equal its snapshot, and an accepted one may change only what it
            // lists.
            if (c.values.count (id) != 0)
            {
                EXPECT_EQ (value (id), c.values.at (id)) << c.fault << ": " << id;
            }
            else
            {
                EXPECT_EQ (allValues()[index], before[index]) << c.fault << ": " << id;
            }
        }

        // An accepted file has no place in the factory list, hence -1; a refused one leaves preset
        // 7 selected.
        EXPECT_EQ (manager.currentPresetIndex, c.applies ? -1 : 7) << c.fault;
    }
}

// A FIFO blocked the load for ever; a link to /dev/zero reported size 0 and was
// read without end. Only a regular file is read, through a link too.
TEST_F (PresetManagerTest, OnlyRegularFilesAreRead)
{
    const auto preset = writeFile ("Real.rvpr", "<PARAMETERS depth=\"10\"/>");
    const auto fifo = files.getChildFile ("fifo.rvpr");
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a reader
    // that opened it before checking its type would hang the test, not fail it.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // The object is the target and the argument is the link to be made.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (files.getChildFile ("zero.rvpr"), false));
    ASSERT_TRUE (preset.createSymbolicLink (files.getChildFile ("link.rvpr"), false));
    // All four names carry the preset extension, so the extension check cannot be what turns the
    // folder away.
    ASSERT_TRUE (files.getChildFile ("folder.rvpr").createDirectory());

    struct Case
    {
        const char* fileName;
        bool applies;
    };

    const Case cases[] = {
        { "fifo.rvpr", false },
        { "zero.rvpr", false },
        { "folder.rvpr", false },
        { "link.rvpr", true },
    };

    PresetManager manager (processor);

    for (const auto& c : cases)
    {
        manager.loadFactoryPreset (7);
        const auto before = allValues();

        EXPECT_EQ (manager.loadPresetFile (files.getChildFile (c.fileName)), c.applies) << c.fileName;
        // Works in both directions: depth is 10 only if the file behind the link was read, and
        // preset 7, loaded just before, must not have that depth itself.
        EXPECT_EQ (value (ParameterIds::depth) == 10.0f, c.applies) << c.fileName;

        if (! c.applies)
        {
            EXPECT_EQ (allValues(), before) << c.fileName;
        }
    }
}
