/*
 * Checks what a newly constructed processor tells a host about itself, without preparing it first.
 */
#include "processor/QLRuvelloAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorShell, FixedAnswers)
{
    QLRuvelloAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Ruvello");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // The parameter "on" is thus not offered to the host as its bypass control.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
}
