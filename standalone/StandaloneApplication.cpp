#include "standalone/StandaloneApplication.h"

#include "standalone/StandaloneOptions.h"
#include "standalone/XDisplayCheck.h"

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

    if (options.help)
    {
        std::cout << StandaloneOptions::usage();
        quit();
        return;
    }

    // Before the framework first reaches for the display, which it cannot do
    // without one.
    if (const auto problem = XDisplayCheck::findProblem())
    {
        std::cerr << "Ruvello: " << *problem << std::endl;
        setApplicationReturnValue (1);
        quit();
        return;
    }

    // From here on a signal quits through the message loop, as the close button does.
    quitSignals = std::make_unique<QuitSignals> ([this] { systemRequestedQuit(); });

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
    quitSignals = nullptr;

    if (window != nullptr)
    {
        // The window's teardown changes its children: no play head is attached then.
        window->removeComponentListener (this);

        // The audio stops before the state is taken, so that it is the last the
        // user heard, whichever way the quit came.
        window->pluginHolder->stopPlaying();
        window->getDeviceManager().removeAudioCallback (transport.get());
        window->pluginHolder->savePluginState();

        // The window keeps its place, and its plug-in holder the audio settings,
        // in the settings as they go.
        window = nullptr;
    }

    transport = nullptr;
    properties.saveIfNeeded();
}

void StandaloneApplication::systemRequestedQuit()
{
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
    auto* processor = window != nullptr ? window->getAudioProcessor() : nullptr;

    if (processor == nullptr || processor->getPlayHead() == &transport->getPlayHead())
        return;

    // While the processor has no play head, the player lends it one for each block
    // and takes it back afterwards; its callback lock keeps the two apart.
    const juce::ScopedLock lock (processor->getCallbackLock());
    processor->setPlayHead (&transport->getPlayHead());
}

JUCE_CREATE_APPLICATION_DEFINE (StandaloneApplication)
