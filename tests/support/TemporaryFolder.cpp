/*
 * Picks a name unused in the system's temporary directory, from process id and UUID, so concurrent
 * runs stay apart.
 */
#include "support/TemporaryFolder.h"

#include <unistd.h>

TemporaryFolder::TemporaryFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("ruvello-test-" + juce::String (::getpid()) + "-" + juce::Uuid().toString(), {}, false))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}
