/*
 * Wraps createPluginFilter so that the caller owns the processor it returns.
 */
#include "host/ProcessorFactory.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

ProcessorFactory pluginProcessorFactory()
{
    return [] { return std::unique_ptr<juce::AudioProcessor> (createPluginFilter()); };
}
