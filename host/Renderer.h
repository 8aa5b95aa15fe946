#pragma once

#include "host/ProcessorFactory.h"

#include <ostream>

// The command-line renderer: a file or the built-in signal through one
// instance of the effect, with the transport playing, written as a WAV, AIFF or
// FLAC file that lines up with the input. The target file is replaced only by a
// complete result; on any failure it, and the input, stay as they were.
class Renderer
{
public:
    enum ExitCode
    {
        success = 0,
        fileError = 1,  // an input that cannot be read, an output that cannot be written
        usageError = 2  // a mistake on the command line
    };

    // A render given up on SIGINT or SIGTERM ends as the signal would have ended it.
    static constexpr int interruptedBy (int signalNumber) noexcept { return 128 + signalNumber; }

    // Runs one command line (without the program name). Messages go to err,
    // the usage, the lists and the closing summary line to out; a progress bar
    // that wide is drawn on err unless progressColumns is 0.
    static int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, int progressColumns,
                    const ProcessorFactory& factory = pluginProcessorFactory());
};
