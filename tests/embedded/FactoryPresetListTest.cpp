/*
 * Checks the embedded preset list against the naming scheme and against the resource tables. The
 * first test parses the list, derives the file names from the display names and rebuilds the whole
 * text to compare it byte for byte. The second looks up each listed file and confirms that the
 * resource tables hold the presets in the same order.
 */
#include "embedded/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Parses the embedded bytes anew on each call. Text that is not valid JSON gives a void var, which
// the callers' size checks catch.
juce::var parseList()
{
    int size = 0;
    auto* data = EmbeddedResources::findResource ("presets_json", size);
    return juce::JSON::parse (juce::String::fromUTF8 (data, size));
}

// The file name keeps the position digits and turns every character of the
// description outside [A-Za-z0-9-] into "_".
std::string fileNameFor (int position, const std::string& description)
{
    // Position 1 with "1/4 > 1/4D Scratch Crushed Lo-Pass" gives
    // "001_1_4___1_4D_Scratch_Crushed_Lo-Pass.rvpr". Runs are not merged, so " > " becomes three
    // underscores.
    auto name = juce::String (position).paddedLeft ('0', 3).toStdString() + "_";

    for (auto c : description)
        name += ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') ? c : '_';

    return name + ".rvpr";
}
} // namespace

TEST (FactoryPresetList, EveryByteFollowsFromTheNames)
{
    int size = 0;
    auto* data = EmbeddedResources::findResource ("presets_json", size);
    ASSERT_NE (data, nullptr);

    auto list = parseList();
    ASSERT_TRUE (list.isArray());
    ASSERT_EQ (list.size(), 250);

    const std::string dash = "\xe2\x80\x94";   // U+2014, as UTF-8 bytes
    std::string expected = "[\n";

    for (int k = 0; k < list.size(); ++k)
    {
        SCOPED_TRACE (k);
        auto* object = list[k].getDynamicObject();
        ASSERT_NE (object, nullptr);

        auto& members = object->getProperties();
        ASSERT_EQ (members.size(), 3);
        EXPECT_EQ (members.getName (0).toString(), "index");
        EXPECT_EQ (members.getName (1).toString(), "name");
        EXPECT_EQ (members.getName (2).toString(), "filename");
        EXPECT_TRUE (members.getValueAt (0).isInt());
        // The index counts from 0 while the number in the name counts from 1.
        EXPECT_EQ ((int) members.getValueAt (0), k);

        auto name = members.getValueAt (1).toString().toStdString();
        auto prefix = juce::String (k + 1).paddedLeft ('0', 3).toStdString() + " " + dash + " ";
        // Fatal, because the description is cut off after this prefix, and substr throws if the
        // name is shorter.
        ASSERT_EQ (name.compare (0, prefix.size(), prefix), 0) << name;
        auto fileName = fileNameFor (k + 1, name.substr (prefix.size()));
        EXPECT_EQ (members.getValueAt (2).toString().toStdString(), fileName);

        // Rebuilds the entry with its exact spacing, and without a comma after the last one.
        expected += "  {\n    \"index\": " + std::to_string (k) + ",\n    \"name\": \"" + name
                  + "\",\n    \"filename\": \"" + fileName + "\"\n  }" + (k < 249 ? ",\n" : "\n");
    }

    expected += "]";
    // Catches what parsing hides, such as different indentation, escapes or line ends.
    EXPECT_EQ (std::string (data, (size_t) size), expected);
    EXPECT_EQ (size, 37632);
}

TEST (FactoryPresetList, EveryFileNameIsFoundAsTheEntryAfterTheFonts)
{
    auto list = parseList();
    ASSERT_EQ (list.size(), 250);

    for (int k = 0; k < list.size(); ++k)
    {
        auto fileName = list[k]["filename"].toString();
        SCOPED_TRACE (fileName);

        int size = -1, entrySize = -1;
        auto* data = EmbeddedResources::findResourceByFileName (fileName, size);
        ASSERT_NE (data, nullptr);
        // The fonts fill the first two entries, so list item k must be the same data as entry k +
        // 2.
        EXPECT_EQ (data, EmbeddedResources::findResource (EmbeddedResources::resourceNames[k + 2], entrySize));
        EXPECT_EQ (size, entrySize);
        EXPECT_EQ (fileName, EmbeddedResources::resourceFileNames[k + 2]);
    }
}
