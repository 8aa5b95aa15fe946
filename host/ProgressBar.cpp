#include "host/ProgressBar.h"

#include <algorithm>
#include <string>

namespace
{
    constexpr int barWidth = 40;
}

ProgressBar::ProgressBar (std::ostream& terminal)
    : stream (terminal)
{
}

void ProgressBar::update (double fraction)
{
    const auto percent = static_cast<int> (std::clamp (fraction, 0.0, 1.0) * 100.0);

    if (percent == shownPercent)
        return;

    shownPercent = percent;
    const auto filled = percent * barWidth / 100;
    stream << "\rRendering [" << std::string (static_cast<size_t> (filled), '#')
           << std::string (static_cast<size_t> (barWidth - filled), ' ') << "] " << percent << "%" << std::flush;
    drawn = true;
}

void ProgressBar::finish()
{
    if (drawn)
        stream << "\r" << std::string (barWidth + 20, ' ') << "\r" << std::flush;

    drawn = false;
    shownPercent = -1;
}
