#pragma once

#include <ostream>

// A one-line progress bar redrawn in place on a terminal.
class ProgressBar
{
public:
    explicit ProgressBar (std::ostream& terminal);

    // Redraws only when the shown percentage changes.
    void update (double fraction);
    // Clears the line so that what follows starts on a clean one.
    void finish();

private:
    std::ostream& stream;
    int shownPercent = -1;
    bool drawn = false;
};
