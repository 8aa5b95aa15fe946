#include "host/Renderer.h"

#include "support/ProbeProcessor.h"
#include "support/TemporaryFolder.h"
#include "support/TemporaryHome.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace
{
    struct Run
    {
        int exitCode;
        std::string out, err;
    };

    // "{dir}" in an argument stands for the test's folder.
    Run render (const TemporaryFolder& folder, const std::vector<juce::String>& arguments,
                const ProcessorFactory& factory = pluginProcessorFactory())
    {
        juce::StringArray list;

        for (const auto& argument : arguments)
            list.add (argument.replace ("{dir}", folder.getFolder().getFullPathName()));

        std::ostringstream out, err;
        const auto exitCode = Renderer::run (list, out, err, false, factory);
        return { exitCode, out.str(), err.str() };
    }
}

TEST (Renderer, RoundTripKeepsTheShapeAndOffGivesTheInputBack)
{
    using Format = TestSignals::FileFormat;
    const struct
    {
        const char* name;
        Format format;
        int numChannels;
        double sampleRate;
        int bitsPerSample;
        const char* blockSize;
        float offset;
    } cases[] = {
        { "in.wav", Format::wav, 1, 44100.0, 16, "1024", 0.0f },
        { "in.aiff", Format::aiff, 2, 48000.0, 24, "300", 0.0f },
        // JUCE's FLAC reader shifts negative samples left, which the undefined-
        // behaviour sanitizer stops at; a signal above zero keeps that build
        // about this project's code.
        { "in.flac", Format::flac, 2, 96000.0, 24, "4096", 0.5f },
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        TemporaryFolder folder;
        const auto inputFile = folder.getChildFile (row.name);
        auto signal = TestSignals::noise (row.numChannels, 12345, 0.25f);

        for (int channel = 0; channel < signal.getNumChannels(); ++channel)
            juce::FloatVectorOperations::add (signal.getWritePointer (channel), row.offset, signal.getNumSamples());

        ASSERT_TRUE (TestSignals::writeFile (inputFile, signal, row.sampleRate, row.format, row.bitsPerSample));
        const auto input = TestSignals::readFile (inputFile);
        ASSERT_TRUE (input.has_value());

        const auto run = render (folder, { "--input", inputFile.getFullPathName(), "--output", "{dir}/out.wav",
                                           "--block", row.blockSize, "on=0" });
        ASSERT_EQ (run.exitCode, Renderer::success) << run.err;
        EXPECT_EQ (run.err, "");
        EXPECT_EQ (std::count (run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_NE (run.out.find ("latency"), std::string::npos) << run.out;

        const auto output = TestSignals::readFile (folder.getChildFile ("out.wav"));
        ASSERT_TRUE (output.has_value());
        EXPECT_EQ (output->sampleRate, row.sampleRate);
        EXPECT_EQ (output->bitsPerSample, 24u);
        ASSERT_EQ (output->samples.getNumChannels(), row.numChannels);
        ASSERT_EQ (output->samples.getNumSamples(), 12345);
        EXPECT_LE (TestSignals::maxDifference (output->samples, input->samples), 1.0e-6f);
    }
}

TEST (Renderer, ReportedLatencyIsRemovedWhateverTheBlockSize)
{
    // The probe delays its input by the latency it reports.
    const ProcessorFactory probe = [] { return std::unique_ptr<juce::AudioProcessor> (new ProbeProcessor (700)); };

    TemporaryFolder folder;
    const auto inputFile = folder.getChildFile ("in.wav");
    ASSERT_TRUE (TestSignals::writeFile (inputFile, TestSignals::noise (2, 5000, 0.5f), 48000.0, TestSignals::FileFormat::wav, 24));
    const auto input = TestSignals::readFile (inputFile);

    for (const auto* blockSize : { "300", "1024", "4096" })
    {
        SCOPED_TRACE (blockSize);
        const auto run = render (folder, { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", "--block", blockSize }, probe);
        ASSERT_EQ (run.exitCode, Renderer::success) << run.err;
        EXPECT_NE (run.out.find ("latency 700 samples"), std::string::npos) << run.out;

        const auto output = TestSignals::readFile (folder.getChildFile ("out.wav"));
        ASSERT_EQ (output->samples.getNumSamples(), 5000);
        EXPECT_EQ (TestSignals::maxDifference (output->samples, input->samples), 0.0f);
    }
}

TEST (Renderer, WithoutAnInputRendersTheBuiltInSignal)
{
    TemporaryFolder folder;
    const auto run = render (folder, { "--output", "{dir}/out.wav", "--seconds", "0.5", "--bpm", "90" });
    ASSERT_EQ (run.exitCode, Renderer::success) << run.err;

    const auto output = TestSignals::readFile (folder.getChildFile ("out.wav"));
    ASSERT_TRUE (output.has_value());
    EXPECT_EQ (output->sampleRate, 48000.0);
    EXPECT_EQ (output->samples.getNumChannels(), 2);
    EXPECT_EQ (output->samples.getNumSamples(), 24000);
    EXPECT_GT (output->samples.getMagnitude (0, 24000), 0.1f);
}

TEST (Renderer, HelpPrintsTheUsageAndWritesNothing)
{
    TemporaryFolder folder;
    const auto run = render (folder, { "--help", "--output", "{dir}/out.wav" });
    EXPECT_EQ (run.exitCode, Renderer::success);
    EXPECT_EQ (run.out.rfind ("Usage: ruvello-render", 0), 0u) << run.out;
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
}

TEST (Renderer, EachMistakeGivesItsMessageAndExitCodeAndLeavesTheOutputAlone)
{
    const struct
    {
        std::vector<juce::String> arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        { { "--loud" }, Renderer::usageError, "unknown option '--loud'" },
        { { "--bpm" }, Renderer::usageError, "option --bpm needs a value" },
        { { "--bpm", "fast" }, Renderer::usageError, "--bpm needs a tempo" },
        { { "--block", "0" }, Renderer::usageError, "--block needs a whole number" },
        { { "--block", "256.5" }, Renderer::usageError, "--block needs a whole number" },
        { { "loud" }, Renderer::usageError, "unexpected argument 'loud'" },
        { { "--input", "{dir}/in.wav", "--seconds", "2" }, Renderer::usageError, "cannot go with --input" },
        { { "wobble=1" }, Renderer::usageError, "unknown parameter 'wobble'" },
        { { "--preset", "251" }, Renderer::usageError, "unknown factory preset '251'" },
        { { "--preset", "0" }, Renderer::usageError, "unknown factory preset '0'" },
        { { "--preset", "Scratch Loop" }, Renderer::usageError, "unknown factory preset 'Scratch Loop'" },
        { { "mix=lots" }, Renderer::usageError, "the value of parameter 'mix' is not a number: 'lots'" },
        { { "mix=" }, Renderer::usageError, "the value of parameter 'mix' is not a number" },
        { { "--input", "{dir}/missing.wav" }, Renderer::fileError, "input file not found" },
        { { "--input", "{dir}/notes.wav" }, Renderer::fileError, "not a WAV, AIFF or FLAC file" },
        { { "--input", "{dir}" }, Renderer::fileError, "it is a folder" },
        { { "--input", "{dir}/surround.wav" }, Renderer::fileError, "mono or stereo audio, and the input has 3 channels" },
        { { "--output", "{dir}/nowhere/out.wav" }, Renderer::fileError, "its folder does not exist" },
        { { "--output", "{dir}" }, Renderer::fileError, "it is a folder" },
    };

    TemporaryHome home;
    TemporaryFolder folder;
    const auto good = folder.getChildFile ("out.wav");
    ASSERT_TRUE (good.replaceWithText ("a good result from before"));
    ASSERT_TRUE (folder.getChildFile ("notes.wav").replaceWithText ("not audio at all"));
    ASSERT_TRUE (TestSignals::writeFile (folder.getChildFile ("in.wav"), TestSignals::noise (1, 100, 0.5f), 48000.0,
                                         TestSignals::FileFormat::wav, 24));
    ASSERT_TRUE (TestSignals::writeFile (folder.getChildFile ("surround.wav"), TestSignals::noise (3, 100, 0.5f), 48000.0,
                                         TestSignals::FileFormat::wav, 24));
    const auto filesBefore = folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories);

    for (const auto& row : cases)
    {
        auto arguments = row.arguments;
        arguments.insert (arguments.begin(), { "--output", "{dir}/out.wav" });
        SCOPED_TRACE (juce::StringArray (arguments.data(), (int) arguments.size()).joinIntoString (" ").toStdString());
        const auto run = render (folder, arguments);

        EXPECT_EQ (run.exitCode, row.exitCode);
        EXPECT_NE (run.err.find (row.message), std::string::npos) << run.err;
        EXPECT_EQ (run.err.rfind ("ruvello-render: ", 0), 0u) << run.err;
        EXPECT_EQ (run.out, "");
        EXPECT_EQ (good.loadFileAsString(), "a good result from before");
        EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), filesBefore)
            << "a temporary file was left behind";
    }
}

// A factory preset by number or by name comes first; single settings follow it.
TEST (Renderer, FactoryPresetByNumberOrName)
{
    TemporaryHome home;
    TemporaryFolder folder;

    auto renderTo = [&] (const char* name, std::vector<juce::String> settings)
    {
        std::vector<juce::String> arguments { "--seconds", "1", "--output", juce::String ("{dir}/") + name };
        arguments.insert (arguments.end(), settings.begin(), settings.end());
        const auto run = render (folder, arguments);
        EXPECT_EQ (run.exitCode, 0) << run.err;
        return TestSignals::readFile (folder.getChildFile (name));
    };

    const auto byNumber = renderTo ("number.wav", { "--preset", "4" });
    const auto byName = renderTo ("name.wav", { "--preset", "1/8T > 1 Bar Tape Stop Degraded Lo-Pass" });
    const auto byShownName = renderTo ("shown.wav", { "-p", "004 - 1/8t > 1 bar tape stop degraded lo-pass" });
    const auto plain = renderTo ("plain.wav", {});
    const auto presetThenOff = renderTo ("off.wav", { "--preset", "4", "on=0" });

    ASSERT_TRUE (byNumber && byName && byShownName && plain && presetThenOff);
    EXPECT_EQ (TestSignals::maxDifference (byNumber->samples, byName->samples), 0.0f);
    EXPECT_EQ (TestSignals::maxDifference (byNumber->samples, byShownName->samples), 0.0f);
    EXPECT_GT (TestSignals::maxDifference (byNumber->samples, plain->samples), 0.01f);
    EXPECT_GT (TestSignals::maxDifference (presetThenOff->samples, byNumber->samples), 0.01f);
}
