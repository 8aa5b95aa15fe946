#pragma once

// SIGINT and SIGTERM during a render. The handler only notes the signal; the
// render sees it between blocks, gives up what it was writing, so that no
// temporary file is left and the target stays as it was, and ends with
// 128 + the signal's number, as a shell reports a program that the signal ended.
namespace RenderInterruption
{
    // Takes over both signals for the rest of the program's life.
    void install();

    // The signal that arrived, or 0.
    int pendingSignal() noexcept;
}
