/*
 * Turns SIGINT and SIGTERM into a call of onQuit through a pipe: the handler writes a byte, and
 * the event loop then runs readSignals.
 */
#include "standalone/QuitSignals.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    // The one place the handler looks at: the pipe's write end, or -1.
    std::atomic<int> signalWriteEnd { -1 };
    static_assert (std::atomic<int>::is_always_lock_free, "the signal handler reads it");

    // Async-signal-safe: one non-blocking write, errno left as it was.
    void onSignal (int)
    {
        const auto savedErrno = errno;
        const char byte = 1;

        if (const auto fd = signalWriteEnd.load(); fd >= 0)
        {
            // A full pipe refuses the byte, which loses nothing, since the bytes already in it
            // still wake the loop.
            [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
        }

        errno = savedErrno;
    }
}

QuitSignals::QuitSignals (std::function<void()> quit)
    : onQuit (std::move (quit))
{
    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        pipeEnds[0] = pipeEnds[1] = -1;
        jassertfalse;
        return;
    }

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int fd) { readSignals (fd); });
    signalWriteEnd = pipeEnds[1];

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGINT, &action, &previousInterrupt);
    sigaction (SIGTERM, &action, &previousTerminate);
}

QuitSignals::~QuitSignals()
{
    if (pipeEnds[0] < 0)
        return;

    // The previous handlers return before the pipe closes, so that no new signal writes to a
    // closed descriptor.
    sigaction (SIGINT, &previousInterrupt, nullptr);
    sigaction (SIGTERM, &previousTerminate, nullptr);
    signalWriteEnd = -1;
    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
}

void QuitSignals::readSignals (int fd)
{
    char bytes[64];

    // The read end is non-blocking, so an empty pipe ends the loop; signals that arrived together
    // give one call of onQuit.
    while (::read (fd, bytes, sizeof (bytes)) > 0)
    {
    }

    onQuit();
}
