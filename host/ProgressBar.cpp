/*
 * Draws a percentage bar on one terminal line by returning to its start and writing over it. The
 * constructor fixes the line width, update redraws when the whole percentage moves, and finish
 * blanks the line and resets the state so that the bar can be used again.
 */
#include "host/ProgressBar.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <string>

#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
    const std::string label = "Rendering [";
    constexpr int percentWidth = 6; // "] 100%"
    constexpr int fallbackColumns = 80;
}

ProgressBar::ProgressBar (std::ostream& terminal, int columns)
    // The last column is left free: writing there makes some terminals wrap.
    : stream (terminal),
      lineWidth (std::max (columns - 1, 0))
{
}

void ProgressBar::update (double fraction)
{
    const auto percent = static_cast<int> (std::clamp (fraction, 0.0, 1.0) * 100.0);

    if (percent == shownPercent)
        return;

    shownPercent = percent;
    auto percentText = std::to_string (percent) + "%";
    // Padding to the four characters of "100%" keeps the line length constant, so a redraw covers
    // the previous one entirely.
    percentText.insert (0, static_cast<size_t> (4) - percentText.size(), ' ');

    const auto barWidth = lineWidth - static_cast<int> (label.size()) - percentWidth;
    std::string line;

    if (barWidth >= 4)
    {
        // With 80 columns the bar has 79 - 11 - 6 = 62 cells, so 50% fills 31.
        const auto filled = percent * barWidth / 100;
        line = label + std::string (static_cast<size_t> (filled), '#')
             + std::string (static_cast<size_t> (barWidth - filled), ' ') + "] " + percentText;
    }
    else
    {
        // Too narrow for a bar of four cells: only the percentage is shown, cut to the width.
        line = percentText.substr (0, static_cast<size_t> (lineWidth));
    }

    stream << "\r" << line << std::flush;
    drawn = true;
}

void ProgressBar::finish()
{
    if (drawn)
        stream << "\r" << std::string (static_cast<size_t> (lineWidth), ' ') << "\r" << std::flush;

    drawn = false;
    shownPercent = -1;
}

int ProgressBar::terminalColumns (int fileDescriptor)
{
    if (isatty (fileDescriptor) == 0)
        return 0;

    winsize size {};

    if (ioctl (fileDescriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;

    // A terminal that reports no size falls back to COLUMNS, then to the fixed width.
    const auto columns = juce::SystemStats::getEnvironmentVariable ("COLUMNS", {}).getIntValue();
    return columns > 0 ? columns : fallbackColumns;
}
