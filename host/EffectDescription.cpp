#include "host/EffectDescription.h"

#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

juce::Array<juce::AudioChannelSet> EffectDescription::hostChannelSets()
{
    using Set = juce::AudioChannelSet;
    return { Set::mono(), Set::stereo(), Set::createLCR(), Set::createLCRS(), Set::quadraphonic(),
             Set::create5point0(), Set::create5point1(), Set::create6point0(), Set::create6point1(),
             Set::create7point0(), Set::create7point1(), Set::create7point0SDDS(), Set::create7point1SDDS() };
}

EffectDescription EffectDescription::describe()
{
    const std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };

    EffectDescription description;
    description.name = processor->getName();

    for (const auto& input : hostChannelSets())
    {
        for (const auto& output : hostChannelSets())
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (input);
            layout.outputBuses.add (output);

            if (processor->checkBusesLayoutSupported (layout))
                description.configurations.push_back ({ input, output });
        }
    }

    return description;
}
