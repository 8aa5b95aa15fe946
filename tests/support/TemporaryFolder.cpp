#include "support/TemporaryFolder.h"

TemporaryFolder::TemporaryFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("ruvello-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()), {}, false))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}
