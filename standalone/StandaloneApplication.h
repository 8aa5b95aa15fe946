#pragma once

#include "standalone/QuitSignals.h"
#include "standalone/StandaloneTransport.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

// The Standalone program: the framework's standalone window and plug-in holder
// (audio settings, state save and load), with a transport of our own that the
// processor sees as its host's play head. However it quits (the close button,
// the framework's quit, SIGINT or SIGTERM), it keeps the plug-in's state and the
// audio settings in the framework's settings file.
class StandaloneApplication : public juce::JUCEApplication,
                              private juce::ComponentListener
{
public:
    StandaloneApplication();

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    void componentChildrenChanged (juce::Component& component) override;
    void attachPlayHead();

    juce::ApplicationProperties properties;
    std::unique_ptr<StandaloneTransport> transport;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<QuitSignals> quitSignals;
};
