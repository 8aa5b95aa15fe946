#pragma once

#include <juce_events/juce_events.h>

#include <csignal>
#include <functional>

// SIGINT and SIGTERM end the Standalone as its close button does. The handler
// only writes a byte into a pipe; the message loop reads it and calls onQuit on
// the message thread, where quitting may do all it needs to.
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuit);
    ~QuitSignals();

private:
    void readSignals (int fd);

    std::function<void()> onQuit;
    int pipeEnds[2] { -1, -1 };
    struct sigaction previousInterrupt {}, previousTerminate {};

    JUCE_DECLARE_NON_COPYABLE (QuitSignals)
};
