// Writes the fuzz targets' seed corpora from the real thing: state blocks that the
// processor saves, the factory presets and preset files that the manager saves,
// and the value texts that the parameters show.
//
//   ruvello_fuzz_seeds <state folder> <preset folder> <text folder>

#include "presets/PresetManager.h"
#include "processor/QLRuvelloAudioProcessor.h"
#include "support/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <iterator>

namespace
{
    void writeStateBlock (QLRuvelloAudioProcessor& processor, const juce::File& file)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        file.replaceWithData (block.getData(), block.getSize());
    }

    void writeStateBlock (const juce::String& text, const juce::File& file)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        file.replaceWithData (out.getData(), out.getDataSize());
    }
}

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: ruvello_fuzz_seeds <state folder> <preset folder> <text folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const TemporaryHome home;
    const juce::File stateFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File presetFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const juce::File textFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));

    for (const auto& folder : { stateFolder, presetFolder, textFolder })
        if (! folder.createDirectory())
            return 1;

    QLRuvelloAudioProcessor processor;
    writeStateBlock (processor, stateFolder.getChildFile ("defaults.bin"));

    PresetManager manager (processor);
    const auto& factoryPresets = manager.getFactoryPresets();

    for (int i = 0; i < (int) factoryPresets.size(); ++i)
    {
        int size = 0;
        const auto* data = PresetManager::findEmbeddedResource (factoryPresets[(size_t) i].fileName, size);
        presetFolder.getChildFile ("factory-" + juce::String (i + 1).paddedLeft ('0', 3) + ".rvpr").replaceWithData (data, (size_t) size);

        // Every tenth as a saved state and as a saved preset file too.
        if (i % 10 == 0)
        {
            manager.loadFactoryPreset (i);
            const auto name = "factory-" + juce::String (i + 1).paddedLeft ('0', 3);
            writeStateBlock (processor, stateFolder.getChildFile (name + ".bin"));
            manager.savePresetFile (presetFolder.getChildFile ("saved-" + name + ".rvpr"));
        }
    }

    // Beside the real ones, documents at the reader's edges, which random changes
    // seldom reach: a document type, and as many elements as are read.
    const juce::String edges[] = {
        "<!DOCTYPE PARAMETERS><PARAMETERS><PARAM id=\"depth\" value=\"10\"/></PARAMETERS>",
        "<PARAMETERS>" + juce::String::repeatedString ("<a/>", 998) + "<PARAM id=\"depth\" value=\"10\"/></PARAMETERS>",
    };

    for (int i = 0; i < (int) std::size (edges); ++i)
    {
        writeStateBlock (edges[i], stateFolder.getChildFile ("edge-" + juce::String (i + 1) + ".bin"));
        presetFolder.getChildFile ("edge-" + juce::String (i + 1) + ".rvpr").replaceWithText (edges[i]);
    }

    // Each parameter's own texts at both ends and in the middle, and texts that a
    // user may type: a unit, a long exponent, digits beyond any double's precision.
    int textNumber = 0;
    auto writeText = [&textFolder, &textNumber] (const juce::String& text)
    {
        textFolder.getChildFile ("text-" + juce::String (++textNumber).paddedLeft ('0', 3)).replaceWithText (text);
    };

    for (auto* parameter : processor.getParameters())
        for (const auto value : { 0.0f, 0.37f, 1.0f })
            writeText (parameter->getText (value, 1024));

    for (const auto* text : { "nan", "-inf", "1e99999999999", "12.5 %", "-3 dB", "0.5", "yes", ".5e-3", "7e-324",
                              "9007199254740993", "1.7976931348623158e308", "+0000000000000000000001.25000000000000000000" })
        writeText (text);

    writeText ("0." + juce::String::repeatedString ("0", 2000) + "5e2002");
    writeText ("9007199254740993" + juce::String::repeatedString ("0", 800) + "1");

    return 0;
}
