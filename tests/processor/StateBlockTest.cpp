/*
 * Feeds saved states, sound and damaged, to setStateInformation() and looks at the parameters
 * afterwards, and checks the bytes that getStateInformation() writes. The blockFor() overloads
 * build the blocks: four magic bytes, a length word, the XML text and a closing zero. A block is
 * either refused whole, which leaves the values as they were, or restored, in which case
 * parameters it does not mention take their defaults. After a restore, expectCleanSave() makes
 * sure that nothing foreign from the block survives into the next save. The bus layout test stands
 * apart from this.
 */
#include "processor/QLRuvelloAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace
{
    // Bytes as given, so that text which is not valid UTF-8 can be tried too.
    juce::MemoryBlock blockFor (const std::string& xmlText, int lengthWord)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        // Written little-endian. The caller supplies the word, so a test can claim a length that
        // does not fit the text.
        out.writeInt (lengthWord);
        out.write (xmlText.data(), xmlText.size());
        // The closing zero is not part of the counted length, so a block is 9 bytes longer than
        // its text.
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // Counts bytes, not characters, which matters for text outside ASCII.
    juce::MemoryBlock blockFor (const std::string& xmlText)
    {
        return blockFor (xmlText, (int) xmlText.size());
    }

    juce::MemoryBlock blockFor (const char* xmlText, int lengthWord)
    {
        return blockFor (std::string (xmlText), lengthWord);
    }

    // Without this overload a string literal would convert equally well to std::string and
    // juce::String, and the call would be ambiguous.
    juce::MemoryBlock blockFor (const char* xmlText)
    {
        return blockFor (std::string (xmlText));
    }

    juce::MemoryBlock blockFor (const juce::String& xmlText)
    {
        return blockFor (xmlText.toStdString());
    }

    juce::MemoryBlock savedState (QLRuvelloAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // The next save holds what the processor knows and nothing else, and it comes
    // back byte for byte through another instance.
    void expectCleanSave (QLRuvelloAudioProcessor& processor, const juce::String& what)
    {
        const auto block = savedState (processor);
        // Skips the 8 header bytes; the 9 taken off the size are that header and the closing zero.
        const auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9));
        ASSERT_NE (xml, nullptr) << what;

        for (int i = 0; i < xml->getNumAttributes(); ++i)
            EXPECT_EQ (xml->getAttributeName (i), "presetIndex") << what;

        std::set<juce::String> ids;

        for (const auto* child : xml->getChildIterator())
        {
            EXPECT_EQ (child->getTagName(), "PARAM") << what;
            EXPECT_EQ (child->getNumAttributes(), 2) << what;
            EXPECT_TRUE (child->hasAttribute ("value")) << what;
            ids.insert (child->getStringAttribute ("id"));
        }

        // 38 children with 38 different IDs mean that no parameter is missing and none is written
        // twice.
        EXPECT_EQ (xml->getNumChildElements(), 38) << what;
        EXPECT_EQ (ids.size(), 38u) << what;

        // A second instance has to save exactly the bytes it was given, so neither reading nor
        // writing may round or reorder anything.
        QLRuvelloAudioProcessor reopened;
        reopened.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (savedState (reopened), block) << what;
    }

    // Reads the values in plain units, as the audio code would, and holds them to the parameter's
    // own range.
    void expectEveryValueFiniteAndInRange (QLRuvelloAudioProcessor& processor, const juce::String& what)
    {
        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto value = processor.valueTreeState.getRawParameterValue (ranged->getParameterID())->load();
            EXPECT_TRUE (std::isfinite (value)) << what << ": " << ranged->getParameterID();
            EXPECT_GE (value, ranged->getNormalisableRange().start) << what << ": " << ranged->getParameterID();
            EXPECT_LE (value, ranged->getNormalisableRange().end) << what << ": " << ranged->getParameterID();
        }
    }

    float plainValue (QLRuvelloAudioProcessor& processor, const juce::String& id)
    {
        return processor.valueTreeState.getRawParameterValue (id)->load();
    }

    // Every parameter moved off its default to a legal value of its own range.
    void setEveryParameterOffDefault (QLRuvelloAudioProcessor& processor)
    {
        for (auto* p : processor.getParameters())
        {
            const auto current = p->getValue();

            // A toggle flips. Any other parameter goes to 0.25 or 0.75, whichever lies in the
            // other half, so it moves by at least a quarter of its range. "speedBPM" at 13 of 19
            // is 0.68, so it goes to 0.25, which is 4.75 and snaps to 5.
            if (p->isBoolean())
                p->setValueNotifyingHost (current > 0.5f ? 0.0f : 1.0f);
            else
                p->setValueNotifyingHost (current > 0.5f ? 0.25f : 0.75f);
        }
    }

    // Normalised values in host order, to be compared exactly before and after a restore.
    std::vector<float> allValues (QLRuvelloAudioProcessor& processor)
    {
        std::vector<float> values;

        for (auto* p : processor.getParameters())
            values.push_back (p->getValue());

        return values;
    }

    // Each value differs from its default, and the root carries a preset index, so a block that is
    // taken by mistake shows up in the parameters or in the index.
    const char* const paramsXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS presetIndex=\"7\">"
        "<PARAM id=\"depth\" value=\"12.0\"/><PARAM id=\"mode\" value=\"2.0\"/></PARAMETERS>";
}

TEST (StateBlock, RoundTripRestoresEveryParameterAndThePresetIndex)
{
    QLRuvelloAudioProcessor source;
    setEveryParameterOffDefault (source);
    // The preset index is a property of the state tree and not a parameter, so the helper above
    // does not touch it.
    source.valueTreeState.state.setProperty ("presetIndex", 42, nullptr);

    juce::MemoryBlock block;
    source.getStateInformation (block);

    QLRuvelloAudioProcessor restored;
    // Makes sure there is something to restore; otherwise the comparison below would hold for a
    // restore that did nothing.
    ASSERT_NE (allValues (restored), allValues (source));
    restored.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (allValues (restored), allValues (source));
    EXPECT_EQ ((int) restored.valueTreeState.state.getProperty ("presetIndex"), 42);
}

TEST (StateBlock, ByteLayout)
{
    QLRuvelloAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    const auto* bytes = static_cast<const char*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length word counts the text alone: total size less 8 header bytes and the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (block.getSize() - 9));
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9);
    // A new processor has no preset index yet, so the root tag closes without an attribute.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // As many characters as bytes means that the text is plain ASCII.
    EXPECT_EQ (text.length(), (int) block.getSize() - 9);

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 38);
    EXPECT_NE (xml->getChildByAttribute ("id", "loPassFreq"), nullptr);
    // Values are saved in plain units, here 20000 Hz, and not as a normalised 1.
    EXPECT_EQ (xml->getChildByAttribute ("id", "loPassFreq")->getDoubleAttribute ("value"), 20000.0);
}

TEST (StateBlock, RefusedBlocksChangeNothing)
{
    // Gets its own copy of the block, so the good one stays intact for the other cases.
    auto withByte = [] (juce::MemoryBlock block, size_t index, char value)
    {
        block[index] = value;
        return block;
    };

    const auto good = blockFor (paramsXml);
    // Only the header, with no text behind it.
    juce::MemoryBlock eightBytes (good.getData(), 8);

    struct Case { const char* what; juce::MemoryBlock block; };
    // Each block breaks one thing. The case with the top bit set gives a length that is negative
    // when read as a signed int.
    const Case cases[] = {
        { "eight bytes", eightBytes },
        { "wrong magic", withByte (good, 0, 'X') },
        { "length zero", blockFor (paramsXml, 0) },
        { "top bit set", blockFor (paramsXml, (int) 0x80000010) },
        { "unparsable text", blockFor ("<?xml version=\"1.0\"?> <PARAMETERS <<") },
        { "wrong root", blockFor ("<OTHER><PARAM id=\"depth\" value=\"12.0\"/></OTHER>") },
    };

    for (const auto& c : cases)
    {
        QLRuvelloAudioProcessor processor;
        const auto before = allValues (processor);
        processor.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_EQ (allValues (processor), before) << c.what;
        // paramsXml carries the index 7, so finding the property here would mean that a refused
        // block was taken in part.
        EXPECT_FALSE (processor.valueTreeState.state.hasProperty ("presetIndex")) << c.what;
    }

    QLRuvelloAudioProcessor processor;
    // A null pointer must be refused even though the size claims 100 bytes.
    processor.setStateInformation (nullptr, 100);
    EXPECT_FLOAT_EQ (plainValue (processor, "depth"), 50.0f);
}

TEST (StateBlock, RootInOtherLetterCaseIsAccepted)
{
    QLRuvelloAudioProcessor processor;
    // The root tag is in lower case here, unlike the PARAMETERS the processor writes itself; the
    // PARAM tags keep their usual case.
    const auto block = blockFor ("<parameters><PARAM id=\"depth\" value=\"12.0\"/></parameters>");
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (plainValue (processor, "depth"), 12.0f);
}

TEST (StateBlock, OverlongLengthWordIsReadUpToTheDataEnd)
{
    QLRuvelloAudioProcessor processor;
    auto block = blockFor (paramsXml, 100000);
    // The word claims 100000 bytes, far more than the block holds, so only the size passed to
    // setStateInformation() can bound the reading.
    block.setSize (block.getSize() - 1); // no closing zero either
    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (plainValue (processor, "depth"), 12.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "mode"), 2.0f);
    EXPECT_EQ ((int) processor.valueTreeState.state.getProperty ("presetIndex"), 7);
}

TEST (StateBlock, NonFiniteValuesLeaveEveryParameterFiniteAndInRange)
{
    QLRuvelloAudioProcessor processor;
    // Moved off its default of 100 first, so that the check below can tell a reset from a value
    // that was simply left alone.
    processor.valueTreeState.getParameter ("mix")->setValueNotifyingHost (0.3f);

    const auto block = blockFor ("<PARAMETERS>"
                                 "<PARAM id=\"depth\" value=\"nan\"/><PARAM id=\"shape\" value=\"NaN\"/>"
                                 "<PARAM id=\"loPassFreq\" value=\"inf\"/><PARAM id=\"hiPassFreq\" value=\"-inf\"/>"
                                 "<PARAM id=\"offset\" value=\"1e999\"/><PARAM id=\"input\" value=\"-1e999\"/>"
                                 "<PARAM id=\"mix\" value=\"nan\"/>"
                                 "</PARAMETERS>");
    processor.setStateInformation (block.getData(), (int) block.getSize());

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto value = plainValue (processor, ranged->getParameterID());
        EXPECT_TRUE (std::isfinite (value)) << ranged->getParameterID();
        EXPECT_GE (value, ranged->getNormalisableRange().start) << ranged->getParameterID();
        EXPECT_LE (value, ranged->getNormalisableRange().end) << ranged->getParameterID();
    }

    // A value that cannot be read counts as absent: the default, as the framework does for a missing one.
    EXPECT_FLOAT_EQ (plainValue (processor, "depth"), 50.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "mix"), 100.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "loPassFreq"), 20000.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "hiPassFreq"), 20.0f);
    // An infinity clamps to the nearer end of the range, 50 here. "offset" and "input" default to
    // 0, so these two show clamping, whereas for the two filters the end of the range and the
    // default are the same number.
    EXPECT_FLOAT_EQ (plainValue (processor, "offset"), 50.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "input"), -24.0f);
}

TEST (BusLayouts, MonoAndStereoInEqualsOut)
{
    QLRuvelloAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    auto layout = [] (const Set& in, const Set& out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    struct Case { Set in, out; bool accepted; };
    // Input and output must be the same set, and that set must be mono or stereo. Two discrete
    // channels have the right count but are not the stereo set, so the set itself decides and not
    // the number of channels.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },     { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::disabled(), false }, { Set::stereo(), Set::disabled(), false },
        { Set::createLCR(), Set::createLCR(), false }, { Set::create5point1(), Set::create5point1(), false },
        { Set::discreteChannels (2), Set::discreteChannels (2), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (layout (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

// The framework's parser recursed through a corrupt state's nesting until the
// stack ran out, and expanded a document type's entities for ever.
TEST (StateBlock, DeeplyNestedOrDocumentTypeBlocksAreRefused)
{
    juce::String nested;

    // Opens 100000 elements and closes none, so a parser that calls itself for each level needs as
    // many stack frames.
    for (int i = 0; i < 100000; ++i)
        nested << "<a>";

    // The entity a is defined as itself, so expanding it never comes to an end.
    const juce::String entityLoop = "<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY a \"&a;\">]>"
                                    "<PARAMETERS><PARAM id=\"depth\" value=\"&a;\"/></PARAMETERS>";

    for (const auto& text : { "<PARAMETERS>" + nested, entityLoop })
    {
        QLRuvelloAudioProcessor processor;
        const auto before = allValues (processor);
        const auto block = blockFor (text);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (allValues (processor), before);
    }
}

// Inputs that a fuzzing campaign found harmful in the framework's reader and in
// the restore built on it, each named after what it did. Every one is now either
// refused whole or restored to a state whose next save is clean.
TEST (StateBlock, HostileBlocksAreRefusedOrRestoredClean)
{
    auto repeated = [] (const std::string& text, size_t times)
    {
        std::string out;

        for (size_t i = 0; i < times; ++i)
            out += text;

        return out;
    };

    // Numbers the attribute names, so that these blocks are not mistaken for the case of one
    // repeated attribute.
    auto unknownAttributes = [] (int count, int valueLength)
    {
        std::string out;

        for (int i = 0; i < count; ++i)
            out += " unknown" + std::to_string (i) + "=\"" + std::string ((size_t) valueLength, 'x') + "\"";

        return out;
    };

    const std::string depthTen = "<PARAMETERS><PARAM id=\"depth\" value=\"10\"/></PARAMETERS>";

    auto followedByOtherBytes = [&]
    {
        auto block = blockFor (depthTen);
        // The length word still counts depthTen alone. The 35 bytes added here come after the
        // closing zero, so the reader must leave them out of the text.
        block.append ("<<<<!DOCTYPE x [<!ENTITY a \"&a;\">]>", 35);
        return block;
    };

    using Values = std::map<juce::String, float>;

    struct Case
    {
        const char* fault;
        juce::MemoryBlock block;
        // False means that the block is refused and the parameters must keep the values they had
        // before.
        bool restored;
        Values values; // when restored; every other parameter takes its default
    };

    // Restored values are clamped and snapped: 7417.3 becomes 7417, mode 7 becomes 2 and an
    // overflowing depth becomes 100. When a parameter has two PARAM elements the later one counts,
    // so depth ends at 0, because "six" reads as 0. A child with another tag is ignored even if
    // its ID is known, whereas an attribute given twice refuses the whole block.
    const Case cases[] = {
        { "processing instruction then text hung the reader", blockFor ("<PARAMETERS><?a?>b</PARAMETERS>"), true, {} },
        { "cut-off character reference read past the end", blockFor ("<PARAMETERS depth=\"&#x"), false, {} },
        { "trailing invalid UTF-8 lead byte read past the end", blockFor (depthTen + "\xc3"), false, {} },
        { "invalid UTF-8 lead byte in a value read past the end", blockFor ("<PARAMETERS><PARAM id=\"depth\" value=\"1\xf8\"/></PARAMETERS>"), false, {} },
        { "lone byte-order mark read past the end", blockFor ("\xef\xbb\xbf"), false, {} },
        { "child other than PARAM carried a NaN", blockFor ("<PARAMETERS><X id=\"mix\" value=\"nan\"/><X id=\"depth\" value=\"10\"/></PARAMETERS>"), true, {} },
        { "1 MiB of unknown root attributes stalled every later save", blockFor ("<PARAMETERS" + unknownAttributes (1 << 16, 8) + "/>"), false, {} },
        { "unknown root attributes were carried into the next save",
          blockFor ("<PARAMETERS presetIndex=\"3\"" + unknownAttributes (500, 1000) + "><PARAM id=\"depth\" value=\"10\"/><UNKNOWN/></PARAMETERS>"),
          true, { { "depth", 10.0f } } },
        { "1 MiB of one repeated attribute took quadratic time", blockFor ("<PARAMETERS" + repeated (" depth=\"1\"", 1 << 17) + "/>"), false, {} },
        { "repeated attribute restored one value and saved another", blockFor ("<PARAMETERS><PARAM id=\"depth\" value=\"10\" value=\"20\"/></PARAMETERS>"), false, {} },
        { "partial state saved PARAMs without a value", blockFor ("<PARAMETERS><PARAM id=\"mix\" value=\"37\"/></PARAMETERS>"), true, { { "mix", 37.0f } } },
        { "bytes beyond the counted text refused a valid state", followedByOtherBytes(), true, { { "depth", 10.0f } } },
        { "long exponent overflowed the number reader",
          blockFor ("<PARAMETERS presetIndex=\"1e99999999999\"><PARAM id=\"depth\" value=\"1e99999999999\"/>"
                    "<PARAM id=\"shape\" value=\"-1e99999999999\"/><PARAM id=\"offset\" value=\"1e-99999999999\"/></PARAMETERS>"),
          true, { { "depth", 100.0f }, { "shape", 0.0f }, { "offset", 0.0f } } },
        { "values off the grid and out of range were saved as given",
          blockFor ("<PARAMETERS><PARAM id=\"loPassFreq\" value=\"7417.3\"/><PARAM id=\"mode\" value=\"7\"/>"
                    "<PARAM id=\"depth\" value=\"5\"/><PARAM id=\"depth\" value=\"six\"/></PARAMETERS>"),
          true, { { "loPassFreq", 7417.0f }, { "mode", 2.0f }, { "depth", 0.0f } } },
    };

    for (const auto& c : cases)
    {
        QLRuvelloAudioProcessor processor;
        // Starting away from the defaults separates the two outcomes: a refused block leaves these
        // values, and a restored one has to bring unmentioned parameters back to their defaults.
        setEveryParameterOffDefault (processor);
        const auto before = allValues (processor);

        processor.setStateInformation (c.block.getData(), (int) c.block.getSize());
        // Holds for refused and restored blocks alike, so it comes before the two are told apart.
        expectEveryValueFiniteAndInRange (processor, c.fault);

        if (! c.restored)
        {
            EXPECT_EQ (allValues (processor), before) << c.fault;
            continue;
        }

        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto id = ranged->getParameterID();
            // A parameter the case does not list is expected at its default, converted to plain
            // units to match plainValue().
            const auto expected = c.values.count (id) != 0 ? c.values.at (id) : ranged->convertFrom0to1 (ranged->getDefaultValue());
            // Compared exactly, since a restored value must lie on the parameter's grid.
            EXPECT_EQ (plainValue (processor, id), expected) << c.fault << ": " << id;
        }

        expectCleanSave (processor, c.fault);
    }
}

TEST (StateBlock, SaveRestoreSaveGivesTheSameBytes)
{
    QLRuvelloAudioProcessor fresh;
    // Covers a save without a preset index; the second instance below covers one with it.
    expectCleanSave (fresh, "defaults");

    QLRuvelloAudioProcessor changed;
    setEveryParameterOffDefault (changed);
    changed.valueTreeState.state.setProperty ("presetIndex", 42, nullptr);
    expectCleanSave (changed, "every parameter off its default");
}
