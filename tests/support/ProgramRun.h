#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

#include <sys/types.h>

// A program run to its end as a shell runs it: its own process, its output and
// its error kept apart, nothing on its input. Its error can go to a terminal
// of a chosen width instead of a file.
struct ProgramRun
{
    int exitCode = -1; // 128 + the signal when a signal ended it
    std::string out, err;
    long peakMemoryKilobytes = 0; // the program's largest resident set

    // whileRunning, when given, is called with the program's process id once it
    // has started, and the run waits for the program's end after it returns.
    static ProgramRun run (const juce::File& program, const juce::StringArray& arguments, int errorTerminalColumns = 0,
                           const std::function<void (pid_t)>& whileRunning = {});
};
