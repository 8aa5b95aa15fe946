#include "presets/PresetManager.h"

#include "embedded/EmbeddedResources.h"
#include "presets/RegularFileReader.h"
#include "processor/NumberText.h"
#include "processor/QLRuvelloAudioProcessor.h"
#include "processor/UntrustedXmlParser.h"

#include <cmath>

namespace
{
    const juce::Identifier presetIndexProperty { "presetIndex" };
    const juce::Identifier presetNameProperty { "presetName" };
    const juce::String paramTag { "PARAM" };
    const juce::String idAttribute { "id" };
    const juce::String valueAttribute { "value" };
    const juce::String factoryListFileName { "presets.json" };

    // Far above any preset, and a hard limit whatever size the file claims.
    constexpr std::size_t maxPresetFileSize = 1 << 20;

    // UTF-8 with or without a byte-order mark, UTF-16 with one.
    std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! RegularFileReader::read (file, maxPresetFileSize, data))
            return {};

        return UntrustedXmlParser::parse (data.getData(), data.getSize());
    }

    // Leading characters that may stand between a list name's number and its text.
    bool isNumberSeparator (juce::juce_wchar c)
    {
        return c == '-' || c == '.' || c == 0x2014 || c == 0x2013;
    }

    // "001 — Name" becomes "Name": exactly three leading digits, then blanks and
    // dashes or full stops. Anything else stays as it is.
    juce::String withoutLeadingNumber (juce::String name)
    {
        if (name.length() < 4 || ! name.substring (0, 3).containsOnly ("0123456789"))
            return name;

        name = name.substring (3).trimStart();

        while (name.isNotEmpty() && isNumberSeparator (name[0]))
            name = name.substring (1).trimStart();

        return name;
    }

    juce::Identifier stateTypeOf (QLRuvelloAudioProcessor& processor)
    {
        const juce::ScopedLock lock (processor.getStateLock());
        return processor.valueTreeState.state.getType();
    }
}

PresetManager::PresetManager (QLRuvelloAudioProcessor& processorToUse, ResourceFinder findResourceByFileName)
    : processor (processorToUse),
      findResource (findResourceByFileName != nullptr ? std::move (findResourceByFileName) : findEmbeddedResource)
{
    loadFactoryPresetList();

    presetFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (presetFolderName);

    // A file standing where the folder should be is left alone.
    if (presetFolder.getFullPathName().isEmpty() || ! presetFolder.exists())
        presetFolder.createDirectory();
}

const char* PresetManager::findEmbeddedResource (const juce::String& fileName, int& sizeInBytes)
{
    for (int i = 0; i < EmbeddedResources::namedResourceListSize; ++i)
        if (fileName == EmbeddedResources::resourceFileNames[i])
            return EmbeddedResources::findResource (EmbeddedResources::resourceNames[i], sizeInBytes);

    sizeInBytes = 0;
    return nullptr;
}

void PresetManager::loadFactoryPresetList()
{
    factoryPresets.clear();

    int size = 0;
    const auto* data = findResource (factoryListFileName, size);

    if (data == nullptr || size <= 0)
        return;

    const auto list = juce::JSON::parse (juce::String::fromUTF8 (data, size));

    if (! list.isArray())
        return;

    // The shown number counts the kept entries, whatever the list's own numbers say.
    int number = 1;

    for (const auto& element : *list.getArray())
    {
        const auto name = element.getProperty ("name", {}).toString().trim();
        const auto fileName = element.getProperty ("filename", {}).toString();

        if (name.isEmpty() || fileName.isEmpty())
            continue;

        factoryPresets.push_back ({ juce::String (number).paddedLeft ('0', 3) + " - " + withoutLeadingNumber (name),
                                    fileName });
        ++number;
    }
}

void PresetManager::loadFactoryPreset (int index)
{
    if (index < 0 || index >= (int) factoryPresets.size())
        return;

    const auto& preset = factoryPresets[(size_t) index];

    int size = 0;
    const auto* data = findResource (preset.fileName, size);

    if (data == nullptr || size <= 0)
        return;

    // The module's own bytes, fixed and tested: the framework's reader is fine for them.
    auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (data, size));

    if (! isPresetDocument (xml.get()))
        return;

    applyPreset (std::move (xml));

    currentPresetName = preset.displayName;
    currentPresetIndex = index;
    storePresetIndex (index);
}

void PresetManager::loadPreviousPreset()
{
    if (currentPresetIndex < 1)
        loadDefaultPreset();
    else
        loadFactoryPreset (currentPresetIndex - 1);
}

void PresetManager::loadNextPreset()
{
    if (currentPresetIndex < 0)
    {
        if (! factoryPresets.empty())
            loadFactoryPreset (0);
    }
    else if (currentPresetIndex < (int) factoryPresets.size() - 1)
    {
        loadFactoryPreset (currentPresetIndex + 1);
    }
    else
    {
        loadDefaultPreset();
    }
}

void PresetManager::loadDefaultPreset()
{
    const auto defaults = createDefaultState();

    for (int i = 0; i < defaults.getNumProperties(); ++i)
    {
        const auto name = defaults.getPropertyName (i);
        setParameterValue (name.toString(), defaults.getProperty (name));
    }

    processor.updateParameters();

    currentPresetName = "Default";
    currentPresetIndex = -1;
    storePresetIndex (-1);
}

bool PresetManager::loadPresetFile (const juce::File& file)
{
    if (! file.hasFileExtension (presetExtension))
        return false;

    auto xml = parsePresetFile (file);

    if (! isPresetDocument (xml.get()))
        return false;

    applyPreset (std::move (xml));

    currentPresetName = file.getFileNameWithoutExtension();
    currentPresetIndex = -1;
    storePresetIndex (-1);
    setPresetFolderFromFile (file);
    return true;
}

void PresetManager::savePresetFile (const juce::File& file)
{
    // copyState writes the current values into the tree under the state's lock.
    const auto xml = processor.valueTreeState.copyState().createXml();

    if (xml == nullptr)
        return;

    const auto target = file.hasFileExtension (presetExtension) ? file : file.withFileExtension (presetExtension);

    // Written beside the target first, then moved over it.
    if (! xml->writeTo (target))
        return;

    currentPresetName = target.getFileNameWithoutExtension();
    currentPresetIndex = -1;
    storePresetIndex (-1);
    setPresetFolderFromFile (target);
}

void PresetManager::setCurrentPresetIndex (int index)
{
    if (index >= 0 && index < (int) factoryPresets.size())
    {
        currentPresetIndex = index;
        currentPresetName = factoryPresets[(size_t) index].displayName;
    }
    else
    {
        if (index != -1)
            currentPresetName = "Default";

        currentPresetIndex = -1;
    }
}

juce::StringArray PresetManager::getFactoryPresetNames() const
{
    juce::StringArray names;

    for (const auto& preset : factoryPresets)
        names.add (preset.displayName);

    return names;
}

void PresetManager::applyPreset (std::unique_ptr<juce::XmlElement> xml)
{
    if (xml == nullptr)
        return;

    // Read straight from the element so that every attribute counts in document
    // order, a repeated one too, and names are compared exactly.
    for (int i = 0; i < xml->getNumAttributes(); ++i)
    {
        const auto& name = xml->getAttributeName (i);

        if (name != presetIndexProperty.toString() && name != presetNameProperty.toString())
            setParameterValue (name, NumberText::readLeadingNumber (xml->getAttributeValue (i)));
    }

    for (auto* child : xml->getChildIterator())
        if (child->getTagName() == paramTag && child->hasAttribute (valueAttribute))
            setParameterValue (child->getStringAttribute (idAttribute),
                               NumberText::readLeadingNumber (child->getStringAttribute (valueAttribute)));

    // Every change above has announced itself; this one covers a file that set nothing.
    processor.updateParameters();
}

void PresetManager::setParameterValue (const juce::String& parameterId, double value)
{
    auto* parameter = processor.valueTreeState.getParameter (parameterId);

    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    auto plainValue = static_cast<float> (value);

    // The range's clamp passes a NaN straight through to the parameter, so "nan"
    // counts as text without a number (0), and an infinity ("inf", "1e999", or a
    // double too large for a float) as the nearer end of the range.
    if (std::isnan (plainValue))
        plainValue = 0.0f;
    else if (std::isinf (plainValue))
        plainValue = plainValue > 0.0f ? range.end : range.start;

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

juce::ValueTree PresetManager::createDefaultState() const
{
    juce::ValueTree defaults (stateTypeOf (processor));

    for (auto* parameter : processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            const auto plainDefault = range.snapToLegalValue (
                range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, ranged->getDefaultValue())));
            defaults.setProperty (ranged->getParameterID(), (double) plainDefault, nullptr);
        }
    }

    return defaults;
}

void PresetManager::storePresetIndex (int index)
{
    // The host may be saving or restoring this very tree on another thread; the
    // processor holds the same lock around both.
    const juce::ScopedLock lock (processor.getStateLock());
    auto& state = processor.valueTreeState.state;

    if (state.isValid())
        state.setProperty (presetIndexProperty, index, nullptr);
}

void PresetManager::setPresetFolderFromFile (const juce::File& file)
{
    presetFolder = file.getParentDirectory();
}

bool PresetManager::isPresetDocument (const juce::XmlElement* xml) const
{
    return xml != nullptr && xml->hasTagName (stateTypeOf (processor).toString());
}
