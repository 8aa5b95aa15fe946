/*
 * Counts checks and failures and prints each result to standard output at once, flushed by
 * std::endl, so what was printed before a crash stays readable.
 */
#include "tests/hosts/CheckReport.h"

#include <iostream>

CheckReport::CheckReport (juce::String subjectToUse)
    : subject (std::move (subjectToUse))
{
    std::cout << "== " << subject << std::endl;
}

bool CheckReport::expect (bool condition, const juce::String& description)
{
    ++checks;

    if (! condition)
        ++failures;

    std::cout << (condition ? "  ok      " : "  FAILED  ") << description << std::endl;
    return condition;
}

void CheckReport::note (const juce::String& text)
{
    std::cout << "          " << text << std::endl;
}

int CheckReport::finish() const
{
    if (failures == 0)
        std::cout << "== " << subject << ": passed" << std::endl;
    else
        std::cout << "== " << subject << ": FAILED (" << failures << " failed)" << std::endl;

    // A run that made no checks at all counts as failed and returns 1.
    return failures == 0 && checks > 0 ? 0 : 1;
}
