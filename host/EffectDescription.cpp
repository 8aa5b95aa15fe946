/*
 * Builds a description of the effect from a short-lived processor. It takes the name, then tries
 * every pairing of the 18 channel sets as input and output and keeps the supported ones.
 */
#include "host/EffectDescription.h"

juce::Array<juce::AudioChannelSet> EffectDescription::hostChannelSets()
{
    using Set = juce::AudioChannelSet;
    return { Set::mono(), Set::stereo(), Set::createLCR(), Set::createLCRS(), Set::quadraphonic(),
             Set::create5point0(), Set::create5point1(), Set::create6point0(), Set::create6point1(),
             Set::create7point0SDDS(), Set::create7point1SDDS(), Set::create7point0(), Set::create7point1(),
             Set::create7point0point2(), Set::create7point1point2(),
             Set::ambisonic (1), Set::ambisonic (2), Set::ambisonic (3) };
}

EffectDescription EffectDescription::describe (const ProcessorFactory& factory)
{
    const auto processor = factory();

    EffectDescription description;
    description.name = processor->getName();

    for (const auto& input : hostChannelSets())
    {
        // Input and output vary independently, giving 324 pairs, with the results grouped by input
        // set.
        for (const auto& output : hostChannelSets())
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (input);
            layout.outputBuses.add (output);

            // This only asks and applies nothing, so one trial cannot affect the next. The layout
            // has one bus each way, so a processor with a different number of buses is refused for
            // every pair.
            if (processor->checkBusesLayoutSupported (layout))
                description.configurations.push_back ({ input, output });
        }
    }

    return description;
}
