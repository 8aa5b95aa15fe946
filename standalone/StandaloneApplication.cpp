#include "standalone/StandaloneApplication.h"

#include "standalone/StandaloneOptions.h"

#include <iostream>

StandaloneApplication::StandaloneApplication()
{
    // The framework's own settings file, so that audio settings and the saved
    // plug-in state stay where its standalone keeps them.
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "~/.config";
    properties.setStorageParameters (options);
}

const juce::String StandaloneApplication::getApplicationName()
{
    return JucePlugin_Name;
}

const juce::String StandaloneApplication::getApplicationVersion()
{
    return JucePlugin_VersionString;
}

void StandaloneApplication::initialise (const juce::String&)
{
    StandaloneOptions options;

    if (const auto error = StandaloneOptions::parse (getCommandLineParameterArray(), options))
    {
        std::cerr << "Ruvello: " << *error << "\n" << StandaloneOptions::usage();
        setApplicationReturnValue (2);
        quit();
        return;
    }

    transport = std::make_unique<StandaloneTransport> (options.bpm);
    window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(),
                                                             juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                                             properties.getUserSettings(),
                                                             false);

    window->getDeviceManager().addAudioCallback (transport.get());
    window->addComponentListener (this);
    attachPlayHead();
    window->setVisible (true);
}

void StandaloneApplication::shutdown()
{
    // The window's processor plays until the window has gone; the transport outlives it.
    window = nullptr;
    transport = nullptr;
    properties.saveIfNeeded();
}

void StandaloneApplication::systemRequestedQuit()
{
    if (window != nullptr)
        window->pluginHolder->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100, []
        {
            if (auto* application = juce::JUCEApplicationBase::getInstance())
                application->systemRequestedQuit();
        });
    }
    else
    {
        quit();
    }
}

// "Reset to default state" makes a new processor and shows its editor in a new
// content component before it starts playing: the new processor gets the play
// head there.
void StandaloneApplication::componentChildrenChanged (juce::Component&)
{
    attachPlayHead();
}

void StandaloneApplication::attachPlayHead()
{
    auto* processor = window->getAudioProcessor();

    if (processor == nullptr || processor->getPlayHead() == &transport->getPlayHead())
        return;

    // While the processor has no play head, the player lends it one for each block
    // and takes it back afterwards; its callback lock keeps the two apart.
    const juce::ScopedLock lock (processor->getCallbackLock());
    processor->setPlayHead (&transport->getPlayHead());
}

JUCE_CREATE_APPLICATION_DEFINE (StandaloneApplication)
