#pragma once

#include "support/TemporaryFolder.h"

#include <optional>
#include <string>

// Points HOME at a fresh folder for as long as it lives, so that the user preset
// folder a preset manager creates lands there, not in the real Documents.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    const juce::File& getFolder() const noexcept { return home.getFolder(); }

private:
    TemporaryFolder home;
    std::optional<std::string> previousHome;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
