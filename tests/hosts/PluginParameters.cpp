/*
 * Converts "id=value" texts into normalised parameter values, saves a plug-in state holding them
 * for an LV2 host or the Standalone, and compares what hosts print or leave behind with an
 * expected table. parseAssignments comes first: its index, normalised value and text feed the two
 * writers and checkStandaloneSettings, so all of them need a processor with the same parameter
 * order. The writers and checkStandaloneSettings change the processor's current values, while the
 * two list checks only read. Readers and writers report failure through their result and the error
 * text; the checks put their findings into the CheckReport.
 */
#include "tests/hosts/PluginParameters.h"

#include <cmath>
#include <map>

namespace
{
    // A parameter without an ID yields an empty string rather than failing.
    juce::String idOf (const juce::AudioProcessorParameter& parameter)
    {
        if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
            return withId->paramID;

        return {};
    }

    // Matches the word anywhere in the name and in any letter case. checkArdourList applies it to
    // shown names, checkJalvControls to IDs.
    bool isBypassName (const juce::String& name)
    {
        return name.containsIgnoreCase ("bypass");
    }

    juce::String quoted (const juce::String& text)
    {
        return "\"" + text + "\"";
    }
}

namespace PluginParameters
{
// Failure shows as an empty table with the error set; the error text is left untouched on success.
// One malformed line discards the rows read before it.
std::vector<Expected> readTable (const juce::File& file, juce::String& error)
{
    std::vector<Expected> table;
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());

    for (const auto& line : lines)
    {
        // A comment needs its # in the first column; an indented one is treated as a table row.
        if (line.trim().isEmpty() || line.startsWith ("#"))
            continue;

        // Empty fields are kept, so a row ending in a tab still has two fields, the second one
        // empty.
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});

        if (fields.size() != 2)
        {
            error = "bad line in " + file.getFullPathName() + ": " + line;
            return {};
        }

        table.push_back ({ fields[0], fields[1] });
    }

    // A file that cannot be read loads as empty text and so ends here too, as does one with
    // nothing but comments.
    if (table.empty())
        error = "no parameters in " + file.getFullPathName();

    return table;
}

// Reads the processor without setting anything, so a rejected argument leaves its values as they
// were. The first bad argument drops the whole result; an empty argument list gives an empty
// vector, not nullopt.
std::optional<std::vector<Assignment>> parseAssignments (juce::AudioProcessor& processor,
                                                        const juce::StringArray& arguments,
                                                        juce::String& error)
{
    std::vector<Assignment> assignments;
    const auto& parameters = processor.getParameters();

    for (const auto& argument : arguments)
    {
        // Both cuts use the first "=", so a value may contain further ones. Without any "=", the
        // whole argument becomes the ID and the value is empty, which is rejected below.
        const auto id = argument.upToFirstOccurrenceOf ("=", false, false);
        const auto value = argument.fromFirstOccurrenceOf ("=", false, false);
        Assignment assignment;

        for (int i = 0; i < parameters.size(); ++i)
            if (idOf (*parameters[i]) == id)
                assignment.index = i;

        // The index is still -1 when no parameter has this ID.
        if (assignment.index < 0 || value.isEmpty())
        {
            error = "no parameter or no value in " + quoted (argument);
            return std::nullopt;
        }

        auto* parameter = parameters[assignment.index];
        assignment.id = id;

        // The characters decide how a value is read: "12.5" is a plain number, while "1/4" has a
        // slash and goes to the value texts. A value text made of digits alone is therefore read
        // as a number.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && value.containsOnly ("0123456789.-+eE"))
        {
            const auto plain = value.getFloatValue();

            // Range::contains leaves out the upper end, so the end is compared separately: with a
            // range of 0 to 100, 100 is accepted and 100.5 is refused.
            if (! ranged->getNormalisableRange().getRange().contains (plain) && plain != ranged->getNormalisableRange().end)
            {
                error = quoted (argument) + " lies outside the parameter's range";
                return std::nullopt;
            }

            assignment.normalised = ranged->convertTo0to1 (plain);
        }
        else
        {
            assignment.normalised = parameter->getValueForText (value);

            // getValueForText returns some value even for a text it doesn't know, so the value is
            // turned back into text and must reproduce the argument exactly, including its letter
            // case.
            if (parameter->getText (assignment.normalised, 100) != value)
            {
                error = quoted (value) + " is none of " + id + "'s value texts";
                return std::nullopt;
            }
        }

        // Keeps the parameter's own wording of the value, which may differ from the argument;
        // checkStandaloneSettings later compares against this text.
        assignment.text = parameter->getText (assignment.normalised, 100);

        // For a parameter that is not ranged, plain stays 0.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            assignment.plain = ranged->convertFrom0to1 (assignment.normalised);

        assignments.push_back (assignment);
    }

    return assignments;
}

// The processor keeps the assigned values afterwards. Existing manifest.ttl and state.ttl files in
// the folder are replaced.
bool writeLv2State (juce::AudioProcessor& processor, const std::vector<Assignment>& assignments,
                    const juce::File& folder, juce::String& error)
{
    // The values must be set before the state is taken, or the block would hold the previous ones.
    // They are applied in order, so the later of two assignments to one ID wins.
    for (const auto& assignment : assignments)
        processor.getParameters()[assignment.index]->setValueNotifyingHost (assignment.normalised);

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // createDirectory also succeeds when the folder is already there.
    if (state.isEmpty() || ! folder.createDirectory())
    {
        error = "cannot write the state into " + folder.getFullPathName();
        return false;
    }

    const juce::String uri (JucePlugin_LV2URI);
    const juce::String prefixes = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";

    // The wrapper keeps its whole state as one string property, the state block in
    // JUCE's base-64 form; jalv hands it to the plug-in when it loads the folder.
    const auto manifest = prefixes + "<state.ttl>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + uri + "> ;\n\trdfs:seeAlso <state.ttl> .\n";
    // JUCE's base-64 form uses letters, digits, "." and "+", so it can stand between the quotes
    // without escaping. The property name is the plug-in's URI with ":StateString" appended.
    const auto stateText = prefixes + "<>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + uri + "> ;\n\tstate:state [\n\t\t<"
                         + uri + ":StateString> \"" + state.toBase64Encoding() + "\"\n\t] .\n";

    if (! folder.getChildFile ("manifest.ttl").replaceWithText (manifest)
        || ! folder.getChildFile ("state.ttl").replaceWithText (stateText))
    {
        error = "cannot write the state into " + folder.getFullPathName();
        return false;
    }

    return true;
}

bool writeStandaloneSettings (juce::AudioProcessor& processor, const std::vector<Assignment>& assignments,
                              const juce::File& file, juce::String& error)
{
    for (const auto& assignment : assignments)
        processor.getParameters()[assignment.index]->setValueNotifyingHost (assignment.normalised);

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // The names under which the framework's standalone keeps its settings.
    juce::XmlElement audioSetup ("DEVICESETUP");
    audioSetup.setAttribute ("deviceType", "JACK");
    audioSetup.setAttribute ("audioInputDeviceName", "system");
    audioSetup.setAttribute ("audioOutputDeviceName", "system");

    // PropertiesFile loads whatever the file already holds. Without this deletion an old window
    // position would survive and satisfy checkStandaloneSettings even if the Standalone had saved
    // nothing.
    file.deleteFile();
    juce::PropertiesFile settings (file, {});
    settings.setValue ("audioSetup", &audioSetup);
    settings.setValue ("shouldMuteInput", false);
    settings.setValue ("filterState", state.toBase64Encoding());

    // Saving explicitly gives a result that can be reported.
    if (state.isEmpty() || ! file.getParentDirectory().createDirectory() || ! settings.save())
    {
        error = "cannot write the settings " + file.getFullPathName();
        return false;
    }

    return true;
}

// Needs the assignments that went into the file. A missing file or an unreadable state ends the
// check early, since the later steps depend on them.
void checkStandaloneSettings (juce::AudioProcessor& processor, const std::vector<Assignment>& assignments,
                              const juce::File& file, CheckReport& report)
{
    if (! report.expect (file.existsAsFile(), file.getFullPathName() + " exists"))
        return;

    juce::PropertiesFile settings (file, {});
    report.expect (settings.containsKey ("windowX") && settings.containsKey ("windowY"), "it holds the window's place");

    const auto audioSetup = settings.getXmlValue ("audioSetup");
    report.expect (audioSetup != nullptr && audioSetup->getStringAttribute ("deviceType") == "JACK",
                   "it holds the audio set up on JACK");

    juce::MemoryBlock state;

    // A missing "filterState" reads as an empty string, which fails to decode and is reported
    // here.
    if (! report.expect (state.fromBase64Encoding (settings.getValue ("filterState")) && state.getSize() > 0,
                         "it holds the plug-in's state"))
        return;

    // Replaces the processor's current state, so the values compared below are read back through
    // the plug-in's own restore.
    processor.setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& assignment : assignments)
    {
        const auto* parameter = processor.getParameters()[assignment.index];
        const auto saved = parameter->getText (parameter->getValue(), 100);
        // Compares displayed texts rather than floats, so rounding too small to show does not
        // count as a difference.
        report.expect (saved == assignment.text, "its state holds " + assignment.id + " = " + quoted (assignment.text)
                                                 + (saved == assignment.text ? juce::String() : " (it holds " + quoted (saved) + ")"));
    }
}

void checkArdourList (juce::AudioProcessor& processor, const std::vector<Expected>& table,
                      const juce::StringArray& log, CheckReport& report)
{
    // One "param|" line. The printed index is not kept; the order of the lines takes its place.
    struct Shown
    {
        juce::String name;
        double normalisedDefault = 0.0;
        bool toggled = false;
    };

    std::vector<Shown> shown;

    for (const auto& line : log)
    {
        if (! line.startsWith ("param|"))
            continue;

        const auto fields = juce::StringArray::fromTokens (line, "|", {});

        // "param|3|Depth|0.5|0" splits into five fields, with the name in the third; lines with
        // another number of fields are not counted.
        if (fields.size() == 5)
            shown.push_back ({ fields[2], fields[3].getDoubleValue(), fields[4] == "1" });
    }

    report.note ("Ardour shows " + juce::String ((int) shown.size()) + " parameters (index, name, default normalised, toggle):");

    for (size_t i = 0; i < shown.size(); ++i)
        report.note ("  " + juce::String ((int) i).paddedLeft (' ', 2) + "  " + shown[i].name.paddedRight (' ', 16)
                     + juce::String (shown[i].normalisedDefault, 6) + (shown[i].toggled ? "  toggle" : ""));

    std::vector<Shown> bypasses, others;

    // Both lists keep the printed order, so with the bypass taken out, position i in others can be
    // matched with row i of the table.
    for (const auto& entry : shown)
        (isBypassName (entry.name) ? bypasses : others).push_back (entry);

    report.expect (bypasses.size() == 1, "exactly one bypass (" + juce::String ((int) bypasses.size()) + " shown)");

    if (bypasses.size() == 1)
        report.expect (bypasses.front().toggled && bypasses.front().normalisedDefault == 0.0,
                       "the bypass " + quoted (bypasses.front().name) + " is a toggle, off by default");

    // The loop below indexes others by table row, so it may run only when both have the same
    // length.
    if (! report.expect (others.size() == table.size(),
                         juce::String ((int) table.size()) + " parameters besides the bypass ("
                             + juce::String ((int) others.size()) + " shown)"))
        return;

    const auto& parameters = processor.getParameters();
    juce::StringArray wrongNames, wrongDefaults;

    for (size_t i = 0; i < table.size(); ++i)
    {
        if (others[i].name != table[i].name)
            wrongNames.add (juce::String ((int) i) + ": " + quoted (others[i].name) + " for " + quoted (table[i].name));

        // Row i of the table is taken to be the processor's parameter i. For a row beyond the last
        // parameter, -1 lies outside the normalised range of 0 to 1 and so shows up as a wrong
        // default.
        const auto expectedDefault = (int) i < parameters.size() ? parameters[(int) i]->getDefaultValue() : -1.0f;

        // The tolerance absorbs the rounding of printed decimals: 0.333333 for a default of one
        // third is about 3e-7 off and passes.
        if (std::abs (others[i].normalisedDefault - expectedDefault) > 1.0e-5)
            wrongDefaults.add (table[i].id + ": " + juce::String (others[i].normalisedDefault, 6) + " for "
                               + juce::String (expectedDefault, 6));
    }

    report.expect (wrongNames.isEmpty(), "the names, in order" + (wrongNames.isEmpty() ? juce::String() : ": " + wrongNames.joinIntoString ("; ")));
    report.expect (wrongDefaults.isEmpty(), "the plug-in's defaults, normalised"
                                                + (wrongDefaults.isEmpty() ? juce::String() : ": " + wrongDefaults.joinIntoString ("; ")));
}

void checkJalvControls (const std::vector<Expected>& table, const juce::StringArray& log, CheckReport& report)
{
    // Keyed by ID, so a control printed again replaces its earlier value and counts once.
    std::map<juce::String, juce::String> controls;

    for (auto line : log)
    {
        // Removes jalv's prompt, which may precede the first answer on the same line.
        line = line.trimCharactersAtStart ("> ").trim();

        if (! line.contains (" = "))
            continue;

        // jalv names a parameter by the last part of its URI, "Ruvello_mode" for "...Ruvello:mode".
        const auto symbol = line.upToFirstOccurrenceOf (" = ", false, false);
        // "Ruvello_mode = 2" gives the ID "mode" and the value "2". A symbol without an
        // underscore, such as "latency", comes back whole. Table IDs must contain no underscore
        // themselves, because the part before it would be cut off here.
        const auto id = symbol.fromLastOccurrenceOf ("_", false, false);
        controls[id.isEmpty() ? symbol : id] = line.fromFirstOccurrenceOf (" = ", false, false);
    }

    juce::StringArray shownIds;

    for (const auto& [id, value] : controls)
        shownIds.add (id + "=" + value);

    report.note ("jalv shows " + juce::String ((int) controls.size()) + " controls: " + shownIds.joinIntoString (" "));

    juce::StringArray missing, extra;

    for (const auto& expected : table)
        if (controls.count (expected.id) == 0)
            missing.add (expected.id);

    // The capture [&id = id] makes a named reference because C++17 lambdas cannot capture a
    // structured binding directly. "latency" is accepted although the table does not list it.
    for (const auto& [id, value] : controls)
        if (std::none_of (table.begin(), table.end(), [&id = id] (const auto& expected) { return expected.id == id; })
            && id != "latency")
            extra.add (id);

    report.expect (missing.isEmpty(), "every parameter ID" + (missing.isEmpty() ? juce::String() : ", missing: " + missing.joinIntoString (" ")));
    report.expect (extra.isEmpty(), "no other controls" + (extra.isEmpty() ? juce::String() : ": " + extra.joinIntoString (" ")));
    report.expect (std::none_of (controls.begin(), controls.end(), [] (const auto& entry) { return isBypassName (entry.first); }),
                   "no bypass among the plug-in's parameters (the host's bypass is the lv2:enabled port)");
}
}
