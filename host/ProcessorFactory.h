#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// Makes a fresh processor for the host layer; the plug-in's own is
// pluginProcessorFactory(), tests hand in their own processors.
using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

// The plug-in's processor, made through its createPluginFilter.
ProcessorFactory pluginProcessorFactory();
