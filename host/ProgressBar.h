#pragma once

#include <ostream>

// A one-line progress bar redrawn in place on a terminal, as wide as the
// terminal allows.
class ProgressBar
{
public:
    // Draws on a terminal that is the given number of columns wide.
    ProgressBar (std::ostream& terminal, int columns);

    // Redraws only when the shown percentage changes.
    void update (double fraction);
    // Clears the line so that what follows starts on a clean one.
    void finish();

    // The width of the terminal on a file descriptor; 0 when it is no terminal.
    static int terminalColumns (int fileDescriptor);

private:
    std::ostream& stream;
    int lineWidth;
    int shownPercent = -1;
    bool drawn = false;
};
