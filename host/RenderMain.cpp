/*
 * Hands the command line, as UTF-8 texts, to the renderer and returns its result as the exit
 * status.
 */
#include "host/ProgressBar.h"
#include "host/RenderInterruption.h"
#include "host/Renderer.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

int main (int argc, char** argv)
{
    // The processor's parameter state needs JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;

    RenderInterruption::install();

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    // The width is measured on stderr, so redirecting stdout leaves it unchanged.
    return Renderer::run (arguments, std::cout, std::cerr, ProgressBar::terminalColumns (STDERR_FILENO));
}
