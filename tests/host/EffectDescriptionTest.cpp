/*
 * Checks the description an effect gives of itself: its name and its two channel configurations,
 * mono first and then stereo.
 */
#include "host/EffectDescription.h"

#include <gtest/gtest.h>

TEST (EffectDescription, RegistersExactlyMonoToMonoAndStereoToStereo)
{
    const auto description = EffectDescription::describe();

    EXPECT_EQ (description.name, "Ruvello");
    // Stops the test here on a wrong count, before the entries are indexed.
    ASSERT_EQ (description.configurations.size(), 2u);
    EXPECT_EQ (description.configurations[0].input, juce::AudioChannelSet::mono());
    EXPECT_EQ (description.configurations[0].output, juce::AudioChannelSet::mono());
    EXPECT_EQ (description.configurations[1].input, juce::AudioChannelSet::stereo());
    EXPECT_EQ (description.configurations[1].output, juce::AudioChannelSet::stereo());
}
