#pragma once

#include "host/ProcessorFactory.h"

#include <ostream>

// The command-line renderer: a file or the built-in signal through one
// instance of the effect, with the transport playing, written as a 24-bit WAV
// that lines up with the input. The target file is replaced only by a complete
// result; on any failure it stays as it was.
class Renderer
{
public:
    enum ExitCode
    {
        success = 0,
        fileError = 1,  // an input that cannot be read, an output that cannot be written
        usageError = 2  // a mistake on the command line
    };

    // Runs one command line (without the program name). Messages go to err,
    // the usage, the parameter list and the closing summary line to out; the
    // progress bar is drawn on err when showProgress is set.
    static int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, bool showProgress,
                    const ProcessorFactory& factory = pluginProcessorFactory());
};
