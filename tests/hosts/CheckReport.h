#pragma once

#include <juce_core/juce_core.h>

// Prints each check of a host run as it is made and remembers whether any failed.
class CheckReport
{
public:
    explicit CheckReport (juce::String subject);

    // Prints "ok" or "FAILED" with the description and returns the condition.
    bool expect (bool condition, const juce::String& description);

    // A measured figure or a host's answer, printed as it stands.
    void note (const juce::String& text);

    bool hasFailed() const noexcept { return failures > 0; }

    // Prints the summary line; the process exit code for the run.
    int finish() const;

private:
    juce::String subject;
    int checks = 0;
    int failures = 0;
};
