#include "standalone/XDisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

std::optional<juce::String> XDisplayCheck::findProblem()
{
    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        return juce::String ("an X display is needed to open the window, and DISPLAY is not set");

    // Two tries, as the framework makes when it opens the display: a first one
    // is known to fail now and then where a second succeeds.
    auto* display = XOpenDisplay (name);

    if (display == nullptr)
        display = XOpenDisplay (name);

    if (display == nullptr)
        return "an X display is needed to open the window, and the display '" + juce::String::fromUTF8 (name) + "' cannot be opened";

    XCloseDisplay (display);
    return std::nullopt;
}
