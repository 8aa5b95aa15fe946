/*
 * Keeps the number of the latest SIGINT or SIGTERM in one flag, written by the handler and polled
 * by the render.
 */
#include "host/RenderInterruption.h"

#include <csignal>
#include <initializer_list>

namespace RenderInterruption
{
    namespace
    {
        volatile std::sig_atomic_t pending = 0;

        void noteSignal (int signalNumber)
        {
            pending = signalNumber;
        }
    }

    void install()
    {
        struct sigaction action {};
        // Without SA_RESTART in the flags, a signal cuts a blocking wait short.
        action.sa_handler = noteSignal;
        sigemptyset (&action.sa_mask);

        for (const auto signalNumber : { SIGINT, SIGTERM })
            sigaction (signalNumber, &action, nullptr);
    }

    int pendingSignal() noexcept
    {
        return pending;
    }
}
