#include "processor/QLRuvelloAudioProcessor.h"

#include "editor/ArtworkCache.h"

juce::File QLRuvelloAudioProcessor::getResourcesFolder()
{
    // In a plug-in this is the module itself (the .so inside the bundle), not the host.
    return getResourcesFolderFor (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

juce::File QLRuvelloAudioProcessor::getResourcesFolderFor (const juce::File& moduleFile)
{
    // A VST3 module lies in Contents/<architecture>, its artwork in Contents/Resources;
    // an LV2 bundle or a plain program folder holds its own "Resources".
    const auto moduleFolder = moduleFile.getParentDirectory();

    // isDirectory is false for a missing path and for a plain file called "Resources".
    for (const auto& candidate : { moduleFolder.getParentDirectory().getChildFile ("Resources"),
                                   moduleFolder.getChildFile ("Resources") })
        if (candidate.isDirectory())
            return candidate;

    return moduleFolder;
}

void QLRuvelloAudioProcessor::loadArtwork()
{
    const auto folder = getResourcesFolder();
    const auto filmstripFolder = folder.getChildFile ("Filmstrips");

    baseImage = ArtworkCache::getImage (folder.getChildFile ("Ruvello_Base_Image.png"));
    filmstrips.loadFilmstrips (filmstripFolder);
    filmstrips.loadMainSliderShadows (filmstripFolder.getChildFile ("Shadows"));
    filmstrips.loadShadowLayer (folder.getChildFile ("Shadow Static").getChildFile ("static_shadow_layer.png"));
}

void QLRuvelloAudioProcessor::releaseArtwork()
{
    // This processor's handles first, so that pictures only the cache holds now go.
    baseImage = {};
    filmstrips = {};
    ArtworkCache::releaseUnused();
}
