/*
 * Checks the renderer in two ways: in the test's own process through Renderer::run, with string
 * streams and a processor factory that a test can replace, and as the built program, where exit
 * codes, terminals, signals and leftover files are real. The tests mostly follow one path: put
 * input files in a temporary folder, run a command line, then read the output back and compare its
 * samples with the input or with a second render. The tests of the built program that watch for
 * stray files take a snapshot of the folder with contentsOf() before a run and compare it
 * afterwards. Outputs therefore have to be deleted before the next row runs.
 */
#include "host/Renderer.h"

#include "support/ProbeProcessor.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"
#include "support/TemporaryHome.h"
#include "support/TestAudioFiles.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include <csignal>

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // What one call of Renderer::run gave back: its exit code and the texts it wrote to its two
    // streams. The tests put err into their failure messages, so that a wrong exit code shows its
    // reason.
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

        // The folder's path is known only at run time, so the tables write "{dir}" and it is
        // filled in here. The replacement works anywhere in an argument, as in "{dir}/out.wav".
        for (const auto& argument : arguments)
            list.add (argument.replace ("{dir}", folder.getFolder().getFullPathName()));

        std::ostringstream out, err;
        const auto exitCode = Renderer::run (list, out, err, 0, factory);
        return { exitCode, out.str(), err.str() };
    }
}

// The input has 12345 frames, a multiple of none of the block sizes, so each render ends in a
// partial block: 12 blocks of 1024 leave 57 frames, 41 blocks of 300 leave 45, and 3 blocks of
// 4096 leave 57. Losing or padding that last block would change the length checked below.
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

        // The offset is zero for WAV and AIFF. For FLAC it moves noise of 0.25 around zero to
        // between 0.25 and 0.75, so no sample is negative.
        for (int channel = 0; channel < signal.getNumChannels(); ++channel)
            juce::FloatVectorOperations::add (signal.getWritePointer (channel), row.offset, signal.getNumSamples());

        ASSERT_TRUE (TestSignals::writeFile (inputFile, signal, row.sampleRate, row.format, row.bitsPerSample));
        // The comparison is with the file as read back, not with the signal in memory. Writing
        // rounds the samples to 16 or 24 bits, and that rounding is no error of the renderer.
        const auto input = TestSignals::readFile (inputFile);
        ASSERT_TRUE (input.has_value());

        const auto run = render (folder, { "--input", inputFile.getFullPathName(), "--output", "{dir}/out.wav",
                                           "--block", row.blockSize, "on=0" });
        ASSERT_EQ (run.exitCode, Renderer::success) << run.err;
        EXPECT_EQ (run.err, "");
        // A successful render prints exactly one line, and it names the latency.
        EXPECT_EQ (std::count (run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_NE (run.out.find ("latency"), std::string::npos) << run.out;

        const auto output = TestSignals::readFile (folder.getChildFile ("out.wav"));
        ASSERT_TRUE (output.has_value());
        EXPECT_EQ (output->sampleRate, row.sampleRate);
        // The output has 24 bits even where the input has 16.
        EXPECT_EQ (output->bitsPerSample, 24u);
        ASSERT_EQ (output->samples.getNumChannels(), row.numChannels);
        ASSERT_EQ (output->samples.getNumSamples(), 12345);
        // One step of 24-bit audio is about 1.2e-7, so the limit allows roughly eight steps. The
        // test below for integer inputs is the strict one, which compares the codes themselves.
        EXPECT_LE (TestSignals::maxDifference (output->samples, input->samples), 1.0e-6f);
    }
}

// The latency of 700 samples spans more than two blocks of 300 but lies inside the first block of
// 1024 or 4096, so both ways of dropping the delayed start are run. To give back 5000 frames, the
// renderer must also go on for 700 frames after the input ends; otherwise the tail would be lost.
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
        // The difference must be exactly zero: the probe only delays, and 24-bit samples fit the
        // 24-bit output without rounding. A start that is wrong by a single sample would compare
        // different noise values and fail.
        EXPECT_EQ (TestSignals::maxDifference (output->samples, input->samples), 0.0f);
    }
}

// Half a second at the built-in signal's 48000 Hz gives the 24000 frames expected below. The
// magnitude check makes sure that the signal is not silence, which the shape alone would not show.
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
    // A valid output is given on purpose: help has to win over it, so the file must not appear.
    const auto run = render (folder, { "--help", "--output", "{dir}/out.wav" });
    EXPECT_EQ (run.exitCode, Renderer::success);
    // rfind() with position 0 can match only at the start, so this tests for a prefix. The
    // messages on the error output are tested in the same way.
    EXPECT_EQ (run.out.rfind ("Usage: ruvello-render", 0), 0u) << run.out;
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
}

TEST (Renderer, EachMistakeGivesItsMessageAndExitCodeAndLeavesTheOutputAlone)
{
    // Usage errors are what the command line alone gets wrong, and also an output that is a
    // folder. File errors concern inputs that cannot be used and an output whose folder does not
    // exist. The message is a part of the full line, which has to start with the program's name.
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
        { { "--output", "{dir}/folder.wav" }, Renderer::usageError, "folder.wav': it is a folder" },
        { { "--output", "{dir}/folder.wav/" }, Renderer::usageError, "a name that ends in '/' is a folder" },
        { { "--output", "{dir}/out.wav/" }, Renderer::usageError, "a name that ends in '/' is a folder" },
    };

    TemporaryHome home;
    TemporaryFolder folder;
    // This earlier result is the default output of the rows. A renderer that opened or emptied its
    // target before it had checked everything would destroy it.
    const auto good = folder.getChildFile ("out.wav");
    ASSERT_TRUE (good.replaceWithText ("a good result from before"));
    ASSERT_TRUE (folder.getChildFile ("notes.wav").replaceWithText ("not audio at all"));
    ASSERT_TRUE (folder.getChildFile ("folder.wav").createDirectory());
    ASSERT_TRUE (TestSignals::writeFile (folder.getChildFile ("in.wav"), TestSignals::noise (1, 100, 0.5f), 48000.0,
                                         TestSignals::FileFormat::wav, 24));
    ASSERT_TRUE (TestSignals::writeFile (folder.getChildFile ("surround.wav"), TestSignals::noise (3, 100, 0.5f), 48000.0,
                                         TestSignals::FileFormat::wav, 24));
    // The count is taken once the inputs exist. It covers folders as well as files, so a temporary
    // file or a newly made folder would raise it. It cannot show a changed content, which is why
    // the old result is also read after each row.
    const auto filesBefore = folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories);

    for (const auto& row : cases)
    {
        auto arguments = row.arguments;
        // The default output goes in front of the row's own arguments. A row about the output
        // therefore gives the option twice, and its message shows that the later one counts.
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
    // Presets 4 by number, by name and by the numbered name must give identical audio. The last
    // two are also spelt in different letter case, so names are matched without regard to it.
    TemporaryHome home;
    TemporaryFolder folder;

    auto renderTo = [&] (const char* name, std::vector<juce::String> settings)
    {
        std::vector<juce::String> arguments { "--seconds", "1", "--output", juce::String ("{dir}/") + name };
        // The settings follow the common arguments in the order given, so "on=0" comes after
        // "--preset" and has to change what the preset set.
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

    // The five results are optionals, and the lines below read through them. One assertion here
    // stops the test before an empty one is used.
    ASSERT_TRUE (byNumber && byName && byShownName && plain && presetThenOff);
    EXPECT_EQ (TestSignals::maxDifference (byNumber->samples, byName->samples), 0.0f);
    EXPECT_EQ (TestSignals::maxDifference (byNumber->samples, byShownName->samples), 0.0f);
    // Equal renders would also come out if the preset were ignored each time. The difference from
    // a render without settings rules that out, and the next line does the same for a setting
    // given after the preset.
    EXPECT_GT (TestSignals::maxDifference (byNumber->samples, plain->samples), 0.01f);
    EXPECT_GT (TestSignals::maxDifference (presetThenOff->samples, byNumber->samples), 0.01f);
}

namespace
{
    // The path comes from a macro that the build has to define. The tests from here on mostly
    // start this program rather than call Renderer::run, since signals, terminals and exit codes
    // need a real process.
    const juce::File renderProgram { RUVELLO_RENDER_PROGRAM };

    // The built program, as a user runs it; "{dir}" in an argument stands for the folder.
    ProgramRun runRenderer (const juce::File& folder, const std::vector<juce::String>& arguments, int terminalColumns = 0,
                            const std::function<void (pid_t)>& whileRunning = {})
    {
        juce::StringArray list;

        for (const auto& argument : arguments)
            list.add (argument.replace ("{dir}", folder.getFullPathName()));

        // Zero columns mean that the program gets no terminal. The callback receives the process
        // id while the program runs, which lets a test send it a signal.
        auto run = ProgramRun::run (renderProgram, list, terminalColumns, whileRunning);

        // A debug build of the framework announces its version first; a terminal
        // ends lines with a return too.
        for (const auto* lineEnd : { "\n", "\r\n" })
            if (const auto version = juce::SystemStats::getJUCEVersion().toStdString() + lineEnd; run.err.rfind (version, 0) == 0)
                run.err.erase (0, version.size());

        return run;
    }

    // A canonical 44-byte header of a 24-bit stereo WAV that promises the frames.
    juce::MemoryBlock wavHeader (juce::uint32 framesPromised)
    {
        juce::MemoryOutputStream header;
        // Two channels of three bytes make six bytes per frame, so 384000 frames promise 2304000
        // bytes. Nothing here writes audio: the caller appends as much or as little as it likes,
        // and that makes the header a lie.
        const auto dataBytes = framesPromised * 6;
        header.write ("RIFF", 4);
        // The RIFF size leaves out its own tag and size field: 44 bytes of header less 8 are 36,
        // plus the audio. MemoryOutputStream writes its integers in little-endian order, as WAV
        // needs.
        header.writeInt ((int) (36 + dataBytes));
        header.write ("WAVEfmt ", 8);
        header.writeInt (16);
        header.writeShort (1);     // PCM
        header.writeShort (2);     // channels
        header.writeInt (48000);
        header.writeInt (48000 * 6);
        header.writeShort (6);     // bytes per frame
        header.writeShort (24);
        header.write ("data", 4);
        header.writeInt ((int) dataBytes);
        return header.getMemoryBlock();
    }

    // Every file under the folder with its bytes (a folder with none).
    std::map<juce::String, std::string> contentsOf (const juce::File& folder)
    {
        // The map is ordered by relative path, so two snapshots can be compared with ==, whatever
        // order the directory iterator gives. Folders, FIFOs and files that cannot be read appear
        // with no bytes, so their coming or going is still noticed.
        std::map<juce::String, std::string> contents;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        {
            juce::MemoryBlock bytes;
            // The word struct is needed because stat is also the name of the function called
            // below. That function follows symbolic links, so a link to a file is recorded with
            // its target's bytes, and a link that leads to itself fails and stays empty.
            struct stat status {};

            // Only regular files are read: a FIFO would wait for a writer.
            if (::stat (entry.getFile().getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG (status.st_mode))
                entry.getFile().loadFileAsData (bytes);

            contents[entry.getFile().getRelativePathFrom (folder)] = std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
        }

        return contents;
    }
}

// Each row is one command line of the built program: what it must say, its exit
// code, the one output it may leave (none on failure, no temporary file either),
// and the audio that output must hold. The inputs stay byte for byte as they were.
TEST (Renderer, EachRiskyCommandLineLosesNothingAndSaysWhatHappened)
{
    TemporaryHome home;
    TemporaryFolder temporary;
    const auto& dir = temporary.getFolder();

    // A stereo 24-bit input, long enough for the motion to show.
    const auto inWav = dir.getChildFile ("in.wav");
    // 24000 frames are half a second at 48 kHz. The audio is read back at once, so later
    // comparisons use the rounded 24-bit samples that the program will see.
    ASSERT_TRUE (TestSignals::writeFile (inWav, TestSignals::noise (2, 24000, 0.5f), 48000.0, TestSignals::FileFormat::wav, 24));
    const auto inAudio = TestSignals::readFile (inWav)->samples;

    // This folder exists for the path "{dir}/sub/../in.wav", which names the input in a roundabout
    // way.
    ASSERT_TRUE (dir.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (inWav.createSymbolicLink (dir.getChildFile ("link.wav"), true));
    // A hard link is a second name for the same file with no link to resolve. Comparing paths
    // cannot show that the two are one file, so the row that uses it needs a check of the file's
    // identity.
    ASSERT_EQ (::link (inWav.getFullPathName().toRawUTF8(), dir.getChildFile ("hard.wav").getFullPathName().toRawUTF8()), 0);

    // A 32-bit float input whose every other sample lies beyond full scale (+6 dBFS
    // peaks); above zero, since the framework's FLAC reader shifts negative samples
    // left, which the undefined-behaviour sanitizer stops at.
    juce::AudioBuffer<float> loud (1, 4800);

    // The four values repeat, and two of them, 2.0 and 1.5, lie above 1.0. Of 4800 samples that
    // makes 2400, the number in the clipping warning that the FLAC row expects.
    for (int i = 0; i < loud.getNumSamples(); ++i)
        loud.setSample (0, i, std::array<float, 4> { 2.0f, 0.5f, 1.5f, 0.25f }[(size_t) i % 4]);

    // 32 bits make this a float file, the format that can hold samples above 1.0. The WAV row
    // expects them back unchanged.
    ASSERT_TRUE (TestSignals::writeFile (dir.getChildFile ("float.wav"), loud, 48000.0, TestSignals::FileFormat::wav, 32));

    // Headers that promise 8 s: one with nothing behind it, one cut after 1000
    // bytes, which end inside a frame.
    const auto promised = 384000u;
    // The 44 bytes are the whole header, so this file ends just where its audio should begin.
    ASSERT_TRUE (dir.getChildFile ("header-only.wav").replaceWithData (wavHeader (promised).getData(), 44));
    // Its frames are the input's first ones, as the framework wrote them.
    juce::MemoryBlock inBytes;
    ASSERT_TRUE (inWav.loadFileAsData (inBytes));
    const auto* bytes = static_cast<const char*> (inBytes.getData());
    const std::string dataTag = "data";
    // The tag is searched for rather than taken to be at a fixed place, since the framework may
    // write other chunks before the audio. The 8 skips the four letters of the tag and the four
    // bytes of its size.
    const auto* data = std::search (bytes, bytes + inBytes.getSize(), dataTag.begin(), dataTag.end()) + 8;
    auto cut = wavHeader (promised);
    // 1000 bytes less the header leave 956 for audio. That is 159 frames of 6 bytes, 954 in all,
    // and two bytes of a frame that must be dropped. The row for this file expects the number 159
    // in its warning.
    cut.append (data, 1000 - 44);
    ASSERT_TRUE (dir.getChildFile ("cut.wav").replaceWithData (cut.getData(), cut.getSize()));
    const auto framesHeld = (1000 - 44) / 6;
    juce::AudioBuffer<float> cutAudio (2, framesHeld);

    for (int channel = 0; channel < 2; ++channel)
        cutAudio.copyFrom (channel, 0, inAudio, channel, 0, framesHeld);

    // The three preset files differ in one thing each: the second has the same content under
    // another extension, and the third has the right extension but another root element. The rows
    // expect only the first to load.
    ASSERT_TRUE (dir.getChildFile ("mine.rvpr").replaceWithText ("<PARAMETERS mode=\"1\" output=\"-6\"/>"));
    ASSERT_TRUE (dir.getChildFile ("mine.txt").replaceWithText ("<PARAMETERS mode=\"1\" output=\"-6\"/>"));
    ASSERT_TRUE (dir.getChildFile ("other.rvpr").replaceWithText ("<SETTINGS mode=\"1\"/>"));

    // The snapshot has to come after the last input is written, as everything that is not in it
    // counts as left behind by a run.
    const auto inputsBefore = contentsOf (dir);
    // The system's own text is asked for here, so the expected message matches what the C library
    // says on the machine that runs the test.
    const auto cannotCreate = juce::String (std::strerror (ENOENT));
    const juce::String bypass = "MasterBypassID=1";
    using Args = std::vector<juce::String>;

    // The fields after "leaves" have defaults, so a row names only what it checks. The audio is
    // tested against a buffer in this test, or against a second render whose settings are spelt in
    // another way, for example "speedBPM=1/4 D" against "speedBPM=14". A row with neither, such as
    // the clipped FLAC, is tested for its message and format.
    const struct
    {
        Args arguments;
        int exitCode;
        juce::String message; // in the error output; empty: the error output is empty
        const char* leaves;   // the one file the run adds; null: none
        const juce::AudioBuffer<float>* holds = nullptr; // the audio the output holds, exactly
        Args sameAudioAs = {};                           // or what these arguments render
        const char* format = nullptr;
        unsigned int bitsPerSample = 0;
        std::vector<const char*> printed = {};           // lines on the output
    } rows[] = {
        // The output is the input, however it is spelt.
        { { "-i", "{dir}/in.wav", "-o", "{dir}/in.wav" }, 2, "the output '{dir}/in.wav' is the input '{dir}/in.wav' itself", nullptr },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/sub/../in.wav" }, 2, "the output '{dir}/in.wav' is the input '{dir}/in.wav' itself", nullptr },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/link.wav" }, 2, "the output '{dir}/link.wav' is the input '{dir}/in.wav' itself", nullptr },
        { { "-i", "{dir}/hard.wav", "-o", "{dir}/in.wav" }, 2, "the output '{dir}/in.wav' is the input '{dir}/hard.wav' itself", nullptr },

        // Headers that promise more than the file holds.
        { { "-i", "{dir}/header-only.wav", "-o", "{dir}/out.wav" }, 1, "cannot read '{dir}/header-only.wav': it holds no audio", nullptr },
        { { "-i", "{dir}/cut.wav", "-o", "{dir}/out.wav", bypass }, 0,
          "warning: '{dir}/cut.wav' is cut short: its header promises 384000 frames, the file holds 159;", "out.wav", &cutAudio },

        // The host's bypass has no latency to remove.
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", bypass, "--block", "300" }, 0, "", "out.wav", &inAudio, {}, "WAV file", 24 },

        // The format follows the name; float stays float where the format holds it.
        { { "-i", "{dir}/float.wav", "-o", "{dir}/out.wav", bypass }, 0, "", "out.wav", &loud, {}, "WAV file", 32 },
        { { "-i", "{dir}/float.wav", "-o", "{dir}/out.flac", bypass }, 0,
          "warning: 2400 samples went beyond full scale and were clipped in the 24-bit output", "out.flac", nullptr, {}, "FLAC file", 24 },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.aiff", bypass }, 0, "", "out.aiff", &inAudio, {}, "AIFF file", 24 },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.aif", bypass }, 0, "", "out.aif", &inAudio, {}, "AIFF file", 24 },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out" }, 2, "cannot write '{dir}/out': the output's name must end in .wav, .aif, .aiff or .flac", nullptr },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.mp3" }, 2, "cannot write '{dir}/out.mp3': the output's name must end in .wav, .aif, .aiff or .flac", nullptr },

        // An output that cannot be written, with the system's reason.
        { { "-i", "{dir}/in.wav", "-o", "/proc/out.wav" }, 1, "cannot write '/proc/out.wav': " + cannotCreate, nullptr },

        // List-valued parameters by their texts; a value between them is refused.
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", "speedBPM=1/4 D", "mode=tape stop", "on=On" }, 0, "", "out.wav", nullptr,
          { "-i", "{dir}/in.wav", "-o", "{dir}/reference.wav", "speedBPM=14", "mode=1", "on=1" } },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", "speedBPM=2.5" }, 2, "'2.5' is no value of parameter 'speedBPM': give one of \"1/64 T\", ", nullptr },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", "refreshBPM=20" }, 2, "'20' is no value of parameter 'refreshBPM'", nullptr },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", "on=0.5" }, 2, "'0.5' is no value of parameter 'on': give one of \"Off\", \"On\" or its position, 0 to 1", nullptr },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", "mode=Tape" }, 2, "'Tape' is no value of parameter 'mode': give one of \"Scratch\", \"Tape Stop\", \"Tape Start\"", nullptr },
        { { "--list" }, 0, "", nullptr, nullptr, {}, nullptr, 0,
          { "on  \"On\"  \"Off\", \"On\", default \"On\"",
            "mode  \"Mode\"  \"Scratch\", \"Tape Stop\", \"Tape Start\", default \"Scratch\"",
            "refreshBPM  \"Refresh BPM\"  \"1/64 T\", \"1/64\", \"1/64 D\", \"1/32 T\", \"1/32\", \"1/32 D\", \"1/16 T\", \"1/16\", \"1/16 D\", "
            "\"1/8 T\", \"1/8\", \"1/8 D\", \"1/4 T\", \"1/4\", \"1/4 D\", \"1/2 T\", \"1/2\", \"1/2 D\", \"1 BAR\", \"2 BARS\", default \"1 BAR\"",
            "depth  \"Depth\"  0 to 100, default 50" } },

        // Factory presets as the preset bar shows them, and in the factory list's spelling.
        { { "--presets" }, 0, "", nullptr, nullptr, {}, nullptr, 0,
          { "001 - 1/4 > 1/4D Scratch Crushed Lo-Pass", "004 - 1/8T > 1 Bar Tape Stop Degraded Lo-Pass",
            "250 - 1/32T > 1/8 Tape Stop Lo-Pass Limited" } },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", "--preset", juce::CharPointer_UTF8 ("004 \xe2\x80\x94 1/8T > 1 Bar Tape Stop Degraded Lo-Pass") },
          0, "factory preset 004 - 1/8T > 1 Bar Tape Stop Degraded Lo-Pass", "out.wav", nullptr,
          { "-i", "{dir}/in.wav", "-o", "{dir}/reference.wav", "--preset", "4" } },

        // A user preset file, read as the preset bar reads it; settings apply on top.
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", "--preset-file", "{dir}/mine.rvpr", "mix=50" }, 0, "preset file mine", "out.wav",
          nullptr, { "-i", "{dir}/in.wav", "-o", "{dir}/reference.wav", "mode=Tape Stop", "output=-6", "mix=50" } },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", "--preset-file", "{dir}/mine.txt" }, 1, "cannot load the preset file '{dir}/mine.txt'", nullptr },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", "--preset-file", "{dir}/other.rvpr" }, 1, "cannot load the preset file '{dir}/other.rvpr'", nullptr },
        { { "-i", "{dir}/in.wav", "-o", "{dir}/out.wav", "--preset-file", "{dir}/absent.rvpr" }, 1, "preset file not found: '{dir}/absent.rvpr'", nullptr },
        { { "-o", "{dir}/out.wav", "--preset-file", "{dir}/mine.rvpr", "--preset", "4" }, 2, "--preset and --preset-file cannot go together", nullptr },
    };

    for (const auto& row : rows)
    {
        const auto commandLine = juce::StringArray (row.arguments.data(), (int) row.arguments.size()).joinIntoString (" ");
        SCOPED_TRACE (commandLine.toStdString());
        const auto run = runRenderer (dir, row.arguments);
        const auto message = row.message.replace ("{dir}", dir.getFullPathName()).toStdString();

        EXPECT_EQ (run.exitCode, row.exitCode);

        if (message.empty())
            EXPECT_EQ (run.err, "");
        else
            EXPECT_NE (run.err.find ("ruvello-render: " + message), std::string::npos) << run.err;

        // One line per message; stderr is no terminal here, so no progress bar.
        EXPECT_LE (std::count (run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ (run.err.find ('\r'), std::string::npos);

        // The line break put before the output lets its first line match too. With a break on both
        // sides, the expected text must be a whole line and not a part of a longer one.
        for (const auto* line : row.printed)
            EXPECT_NE (("\n" + run.out).find (std::string ("\n") + line + "\n"), std::string::npos) << line;

        if (row.leaves != nullptr)
        {
            const auto written = TestSignals::readFile (dir.getChildFile (row.leaves));
            // A failed ASSERT leaves the whole test, not just this row. That is wanted here: the
            // lines below would read through an empty result.
            ASSERT_TRUE (written.has_value());

            if (row.format != nullptr)
            {
                EXPECT_EQ (written->formatName, row.format);
                EXPECT_EQ (written->bitsPerSample, row.bitsPerSample);
                // In these rows 32 bits stand for float samples and 24 bits for integers, so the
                // width decides which kind is expected.
                EXPECT_EQ (written->floatSamples, row.bitsPerSample == 32);
            }

            if (row.holds != nullptr)
            {
                ASSERT_EQ (written->samples.getNumChannels(), row.holds->getNumChannels());
                ASSERT_EQ (written->samples.getNumSamples(), row.holds->getNumSamples());
                EXPECT_EQ (TestSignals::maxDifference (written->samples, *row.holds), 0.0f);
            }

            if (! row.sameAudioAs.empty())
            {
                const auto referenceRun = runRenderer (dir, row.sameAudioAs);
                ASSERT_EQ (referenceRun.exitCode, 0) << referenceRun.err;
                const auto reference = TestSignals::readFile (dir.getChildFile ("reference.wav"));
                ASSERT_TRUE (reference.has_value());
                ASSERT_EQ (written->samples.getNumSamples(), reference->samples.getNumSamples());
                EXPECT_EQ (TestSignals::maxDifference (written->samples, reference->samples), 0.0f);
                // Two renders that both ignored their settings would be equal as well. The output
                // must therefore also differ clearly from the input.
                EXPECT_GT (TestSignals::maxDifference (written->samples, inAudio), 0.01f) << "the settings changed nothing";
                // The reference has to go before the snapshot below is taken, or it would count as
                // a file left behind.
                dir.getChildFile ("reference.wav").deleteFile();
            }
        }

        // What was there is there unchanged, and nothing else is but the output.
        auto after = contentsOf (dir);

        if (row.leaves != nullptr)
        {
            // The output is taken out of the snapshot, and erase() returns 1 only if it was there.
            // It is then deleted on disk too, so the next row starts from the folder that
            // inputsBefore describes.
            EXPECT_EQ (after.erase (row.leaves), 1u) << "no output written";
            dir.getChildFile (row.leaves).deleteFile();
        }

        EXPECT_TRUE (after == inputsBefore) << "an input changed, or a file was left behind";
    }
}

// On a terminal the bar fits its width, whatever the width, and is redrawn in
// place; off a terminal there is none (every row above).
TEST (Renderer, ProgressBarFitsTheTerminalAndRedrawsInPlace)
{
    TemporaryHome home;
    TemporaryFolder folder;

    // The widths are an ordinary one, a wide one, and one with little room beside the percentage.
    // The same output name is used each time, so the later runs also replace an existing file.
    for (const auto columns : { 50, 132, 12 })
    {
        SCOPED_TRACE (columns);
        const auto run = runRenderer (folder.getFolder(), { "-o", "{dir}/out.wav", "--seconds", "2" }, columns);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        // The bar writes no line end of its own; a line is what lies between two returns.
        EXPECT_EQ (run.err.find ('\n'), std::string::npos);
        std::vector<size_t> widths;
        size_t start = 0;

        for (auto end = run.err.find ('\r'); end != std::string::npos; start = end + 1, end = run.err.find ('\r', start))
            widths.push_back (end - start);

        // The text after the last return is a line too. The loop has moved start just past that
        // return, so the rest of the string is its width; it may be zero.
        widths.push_back (run.err.size() - start);
        EXPECT_GT (widths.size(), 10u) << "not redrawn in place";
        // The widest line must be one column short of the terminal: 49, 131 and 11 for the three
        // widths. Writing into the last column can make a terminal wrap, and a return would then
        // go back to the wrong line.
        EXPECT_EQ (*std::max_element (widths.begin(), widths.end()), (size_t) columns - 1) << run.err;
        EXPECT_NE (run.err.find ("100%"), std::string::npos);
    }
}

// Cuts of a small WAV and AIFF, through the header and into the audio:
// a file renders exactly the whole frames it holds, warns when that is fewer
// than promised, and one without a frame is an error.
TEST (Renderer, CutShortFilesRenderExactlyTheFramesTheyHold)
{
    // In a WAV file the tag and the chunk's size, four bytes each, come before the audio. An AIFF
    // sound chunk has two more four-byte fields, an offset and a block size, which makes 16.
    const struct
    {
        const char* name;
        TestSignals::FileFormat format;
        const char* dataTag;
        size_t dataOffset; // from the tag to the first frame
    } formats[] = {
        { "in.wav", TestSignals::FileFormat::wav, "data", 8 },
        { "in.aiff", TestSignals::FileFormat::aiff, "SSND", 16 },
    };

    TemporaryFolder folder;
    const auto signal = TestSignals::noise (2, 64, 0.5f);
    constexpr size_t bytesPerFrame = 6;

    for (const auto& format : formats)
    {
        SCOPED_TRACE (format.name);
        // The whole file keeps a name of its own, because the cuts are written again and again
        // under the plain one.
        const auto whole = folder.getChildFile (juce::String ("whole-") + format.name);
        ASSERT_TRUE (TestSignals::writeFile (whole, signal, 48000.0, format.format, 24));
        // The expected frames come from the whole file as written, so rounding to 24 bits is
        // already in them.
        const auto written = TestSignals::readFile (whole)->samples;

        juce::MemoryBlock bytes;
        ASSERT_TRUE (whole.loadFileAsData (bytes));
        const auto* begin = static_cast<const char*> (bytes.getData());
        const std::string tag = format.dataTag;
        const auto dataStart = (size_t) (std::search (begin, begin + bytes.getSize(), tag.begin(), tag.end()) - begin) + format.dataOffset;
        ASSERT_LT (dataStart, bytes.getSize());

        // Through the header in strides, then each length around the first frames.
        std::vector<size_t> lengths;

        // The strides begin at 0, so an empty file is among the cuts. All of these lengths end
        // before the first frame, and the run must fail.
        for (size_t length = 0; length < dataStart; length += 7)
            lengths.push_back (length);

        // This goes from one byte before the audio to one byte after the second frame, 15 lengths
        // in all. With 5 bytes of audio no frame is whole, with 6 to 11 there is one, and with 12
        // or 13 there are two.
        for (size_t length = dataStart - 1; length <= dataStart + 2 * bytesPerFrame + 1; ++length)
            lengths.push_back (length);

        // The last two lengths are the file without its final byte and the complete file, the one
        // that must give no warning.
        lengths.push_back (bytes.getSize() - 1);
        lengths.push_back (bytes.getSize());

        for (const auto length : lengths)
        {
            SCOPED_TRACE (length);
            const auto cut = folder.getChildFile (format.name);
            ASSERT_TRUE (cut.replaceWithData (bytes.getData(), length));
            const auto run = runRenderer (folder.getFolder(), { "-i", cut.getFullPathName(), "-o", "{dir}/out.wav", "MasterBypassID=1" });
            // The first test is needed because the lengths are unsigned: subtracting a larger
            // dataStart would wrap to a huge number. The division drops a partial frame, and the
            // limit of 64 keeps bytes after the audio from counting as frames.
            const auto framesHeld = length < dataStart ? 0 : (int) juce::jmin ((length - dataStart) / bytesPerFrame, (size_t) 64);

            if (framesHeld == 0)
            {
                EXPECT_EQ (run.exitCode, Renderer::fileError) << run.err;
                EXPECT_EQ (std::count (run.err.begin(), run.err.end(), '\n'), 1) << run.err;
                // This relies on the output of the previous length having been deleted at the end
                // of the loop.
                EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
                continue;
            }

            ASSERT_EQ (run.exitCode, Renderer::success) << run.err;
            // Both sides are truth values, so this tests two things at once: the warning appears
            // when frames were lost, and does not appear when all 64 are there.
            EXPECT_EQ (run.err.find ("is cut short") != std::string::npos, framesHeld < 64) << run.err;
            const auto output = TestSignals::readFile (folder.getChildFile ("out.wav"));
            ASSERT_TRUE (output.has_value());
            ASSERT_EQ (output->samples.getNumSamples(), framesHeld);
            juce::AudioBuffer<float> expected (2, framesHeld);

            for (int channel = 0; channel < 2; ++channel)
                expected.copyFrom (channel, 0, written, channel, 0, framesHeld);

            EXPECT_EQ (TestSignals::maxDifference (output->samples, expected), 0.0f);
            folder.getChildFile ("out.wav").deleteFile();
        }
    }
}

// Files that lie in their headers, each named after the fault it once caused,
// and inputs that are no audio file at all: each is refused with its reason, or
// renders exactly the frames it holds, never more.
TEST (Renderer, LyingAudioFilesAreRefusedOrRenderWhatTheyHold)
{
    TemporaryHome home;
    TemporaryFolder temporary;
    const auto& dir = temporary.getFolder();

    for (const auto& hostile : TestAudioFiles::hostileFiles())
        ASSERT_TRUE (dir.getChildFile (hostile.name).replaceWithData (hostile.bytes.getData(), hostile.bytes.getSize())) << hostile.name;

    // This is real audio that libsndfile can write, under a name that promises WAV. Its row shows
    // that the content decides, not the extension, and that being readable by the library is not
    // enough.
    const auto ogg = TestAudioFiles::encoded (SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 48000, 4800);
    ASSERT_GT (ogg.getSize(), 0u);
    ASSERT_TRUE (dir.getChildFile ("vorbis.wav").replaceWithData (ogg.getData(), ogg.getSize()));
    // Opening a FIFO for reading waits until someone writes to it, and nobody does here. The
    // program has to find out what it is before it opens it, or the run would hang. The link after
    // it asks for the same when the FIFO is reached indirectly.
    ASSERT_EQ (::mkfifo (dir.getChildFile ("fifo.wav").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (dir.getChildFile ("fifo.wav").createSymbolicLink (dir.getChildFile ("to-fifo.wav"), true));
    // The link points to itself, so resolving it fails with ELOOP, the reason its row expects.
    ASSERT_TRUE (dir.getChildFile ("loop.wav").createSymbolicLink (dir.getChildFile ("loop.wav"), true));
    ASSERT_TRUE (dir.getChildFile ("locked.wav").replaceWithData (TestAudioFiles::wav ({}).getData(), TestAudioFiles::wav ({}).getSize()));
    ASSERT_EQ (::chmod (dir.getChildFile ("locked.wav").getFullPathName().toRawUTF8(), 0), 0);
    // Root may read a file whatever its permission bits say, so the row for the locked file
    // expects a normal render of 64 frames there and a refusal for other users.
    const auto canReadAnything = ::geteuid() == 0;

    // For a user who is not root, the locked file is recorded with no bytes, both here and after
    // each run, so it does not disturb the comparison.
    const auto inputsBefore = contentsOf (dir);
    const auto rates = juce::String ("is outside the 8000 to 384000 Hz that the effect takes");

    // Messages are compared from their start, so a row may stop early, as those that end in "(" do
    // before the reader's own reason. The Ogg row ends in a line break instead, which demands that
    // no such reason follows.
    const struct
    {
        const char* input;
        int exitCode;
        juce::String message; // after "ruvello-render: "
        int framesRendered = 0;
    } rows[] = {
        { "aiff-sample-size-0.aiff", 1, "cannot read '{in}': not a WAV, AIFF or FLAC file, or damaged (" },
        { "flac-promising-2147483647-frames.flac", 0, "warning: '{in}' is cut short: its header promises 2147483647 frames, the file holds 64;", 64 },
        { "flac-8-channels-promising-2147483647-frames.flac", 1, "cannot read '{in}': the effect takes mono or stereo audio, and the input has 8 channels" },
        { "wav-44034-channels-of-4096-bits.wav", 1, "cannot read '{in}': not a WAV, AIFF or FLAC file, or damaged (" },
        { "flac-promising-10400000-frames-holding-64.flac", 0, "warning: '{in}' is cut short: its header promises 10400000 frames, the file holds 64;", 64 },
        { "wav-bext-chunk-of-1.2-GiB.wav", 1, "cannot read '{in}': not a WAV, AIFF or FLAC file, or damaged (" },
        { "wav-smpl-chunk-of-4.9-MB.wav", 1, "cannot read '{in}': not a WAV, AIFF or FLAC file, or damaged (" },
        { "wav-extensible-with-70-channels.wav", 1, "cannot read '{in}': the effect takes mono or stereo audio, and the input has 70 channels" },
        { "aiff-odd-data-offset.aiff", 0, "", 20 },
        { "wav-at-2147462212-hz.wav", 1, "cannot read '{in}': its sample rate, 2147462212 Hz, " + rates },
        { "wav-at-8400000-hz.wav", 1, "cannot read '{in}': its sample rate, 8400000 Hz, " + rates },
        { "vorbis.wav", 1, "cannot read '{in}': not a WAV, AIFF or FLAC file\n" },
        { "fifo.wav", 1, "cannot read '{in}': it is a FIFO, not a file" },
        { "to-fifo.wav", 1, "cannot read '{in}': it is a FIFO, not a file" },
        { "loop.wav", 1, "cannot read '{in}': " + juce::String (std::strerror (ELOOP)) },
        { "locked.wav", canReadAnything ? 0 : 1, canReadAnything ? "" : "cannot read '{in}': " + juce::String (std::strerror (EACCES)),
          canReadAnything ? 64 : 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.input);
        const auto input = dir.getChildFile (row.input);
        const auto run = runRenderer (dir, { "-i", input.getFullPathName(), "-o", "{dir}/out.wav" });
        const auto message = row.message.replace ("{in}", input.getFullPathName()).toStdString();

        EXPECT_EQ (run.exitCode, row.exitCode);
        EXPECT_LE (std::count (run.err.begin(), run.err.end(), '\n'), 1) << run.err;

        if (message.empty())
            EXPECT_EQ (run.err, "");
        else
            EXPECT_NE (run.err.find ("ruvello-render: " + message), std::string::npos) << run.err;

        // The snapshot is taken before the output is removed. In a row that expects failure,
        // nothing is erased from it, so an output written in spite of the error makes the last
        // comparison fail.
        auto after = contentsOf (dir);

        if (row.exitCode == 0)
        {
            const auto output = TestAudioFiles::readCodes (dir.getChildFile ("out.wav"));
            ASSERT_TRUE (output.has_value());
            // The samples of all channels are in one sequence, so the frames are multiplied by the
            // channels: 64 stereo frames would be 128 samples. Since these runs use the default
            // settings, the number of frames is tested and not their values.
            EXPECT_EQ (output->samples.size(), (size_t) (row.framesRendered * output->channels));
            EXPECT_EQ (after.erase ("out.wav"), 1u);
            dir.getChildFile ("out.wav").deleteFile();
        }

        EXPECT_TRUE (after == inputsBefore) << "an input changed, or a file was left behind";
    }
}

// With settings that leave the sound alone, an integer input comes back code
// for code, whatever its format, the extremes of the range included.
TEST (Renderer, NeutralSettingsGiveIntegerInputsBackBitForBit)
{
    TemporaryHome home;
    TemporaryFolder temporary;
    const auto& dir = temporary.getFolder();

    // The inputs cover the three containers, one and two channels, and rates down to 8000 Hz, the
    // lowest that the effect takes. The last has 16 bits, so its codes must survive the move to a
    // 24-bit output.
    const struct
    {
        const char* name;
        int format;
        int channels;
        int sampleRate;
    } inputs[] = {
        { "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000 },
        { "in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 44100 },
        { "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 96000 },
        { "in16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000 },
    };

    for (const auto& input : inputs)
    {
        const auto file = dir.getChildFile (input.name);
        const auto bytes = TestAudioFiles::encoded (input.format, input.channels, input.sampleRate, 30000);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        const auto original = TestAudioFiles::readCodes (file);
        ASSERT_TRUE (original.has_value());

        // The three settings silence the effect in different places: its own switch, the mix, and
        // the bypass that a host uses. Each must remove its latency correctly, since a shift by
        // one sample would change the codes. A block of 700 leaves 600 of the 30000 frames for the
        // last one.
        for (const auto* setting : { "on=Off", "mix=0", "MasterBypassID=1" })
        {
            SCOPED_TRACE (juce::String (input.name) + " " + setting);
            // The output takes the input's extension, and as the renderer picks the format by
            // name, the container can be compared below.
            const auto output = dir.getChildFile ("out" + file.getFileExtension());
            const auto run = runRenderer (dir, { "-i", file.getFullPathName(), "-o", output.getFullPathName(), setting, "--block", "700" });
            ASSERT_EQ (run.exitCode, 0) << run.err;
            EXPECT_EQ (run.err, "");

            const auto rendered = TestAudioFiles::readCodes (output);
            ASSERT_TRUE (rendered.has_value());
            // A WAV file may come as WAVE_FORMAT_EXTENSIBLE.
            const auto container = [] (int format) { return (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX ? SF_FORMAT_WAV : format & SF_FORMAT_TYPEMASK; };
            // The type bits name the container and the subtype bits the sample format, so they are
            // tested apart. The extensible variant counts as plain WAV on both sides.
            EXPECT_EQ (container (rendered->format), container (input.format));
            EXPECT_EQ (rendered->format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_24);
            EXPECT_EQ (rendered->sampleRate, input.sampleRate);
            ASSERT_EQ (rendered->samples.size(), original->samples.size());
            EXPECT_TRUE (rendered->samples == original->samples) << "the codes changed";
        }
    }
}

// SIGINT and SIGTERM stop a render in its course: no temporary file is left,
// a file that was there before stays as it was, and the exit code tells the signal.
TEST (Renderer, InterruptedRenderLeavesNoFileBehind)
{
    TemporaryHome home;

    // Two signals, each with and without an earlier file at the target, make four runs. The second
    // case shows that the old result is not touched before a render is complete.
    for (const auto signal : { SIGINT, SIGTERM })
    {
        for (const auto targetExists : { false, true })
        {
            SCOPED_TRACE (juce::String (signal) + (targetExists ? " over a file" : ""));
            TemporaryFolder temporary;
            const auto& dir = temporary.getFolder();

            if (targetExists)
            {
                ASSERT_TRUE (dir.getChildFile ("out.wav").replaceWithText ("a good result from before"));
            }

            // Without an earlier file this snapshot is empty, so after the run the folder has to
            // be empty again.
            const auto before = contentsOf (dir);
            bool sent = false;

            // An hour of the built-in signal runs for minutes: long enough to be
            // stopped once its temporary file is there.
            const auto run = runRenderer (dir, { "-o", "{dir}/out.wav", "--seconds", "3600" }, 0, [&] (pid_t child)
            {
                for (int attempt = 0; attempt < 6000 && ! sent; ++attempt)
                {
                    // A signal sent earlier could arrive before there was anything to remove, and
                    // the test would then pass without proving the cleanup. The temporary file
                    // lies beside the target and is recognised by its name.
                    if (dir.getNumberOfChildFiles (juce::File::findFiles, "out_temp*.wav") > 0)
                    {
                        sent = ::kill (child, signal) == 0;
                        break;
                    }

                    // 6000 attempts with 10 ms between them give the program about a minute to
                    // open its output.
                    juce::Thread::sleep (10);
                }

                // If the signal was not sent, the program would go on rendering its hour of audio.
                // Killing it ends the run, and the assertion below then reports what went wrong.
                if (! sent)
                    ::kill (child, SIGKILL);
            });

            ASSERT_TRUE (sent) << "the render never opened its output";
            EXPECT_EQ (run.exitCode, Renderer::interruptedBy (signal)) << run.err;
            EXPECT_NE (run.err.find (signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"), std::string::npos) << run.err;
            EXPECT_TRUE (contentsOf (dir) == before) << "a file was left behind, or the target changed";
        }
    }
}

// Every input that once broke the fuzz target over the reading: each ends with
// exit 0 or 1 and one line that says what happened, under the sanitizers too.
TEST (Renderer, KeptFuzzInputsEndCleanly)
{
    TemporaryHome home;
    TemporaryFolder folder;
    const juce::File regressions { RUVELLO_FUZZ_REGRESSIONS "/audio_file" };
    const auto inputs = regressions.findChildFiles (juce::File::findFiles, false);
    // With no inputs the loop would do nothing and the test would pass, for instance after the
    // folder was moved.
    ASSERT_FALSE (inputs.isEmpty());

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (input.getFileName());
        const auto run = runRenderer (folder.getFolder(), { "-i", input.getFullPathName(), "-o", "{dir}/out.wav" });
        EXPECT_TRUE (run.exitCode == 0 || run.exitCode == 1) << run.exitCode << run.err;
        EXPECT_LE (std::count (run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // Exit code 1 is allowed here, but a sanitizer may end a program with the same code.
        // Looking for its name in the error output tells its report from an ordinary refusal.
        EXPECT_EQ (run.err.find ("Sanitizer"), std::string::npos) << run.err;
        folder.getChildFile ("out.wav").deleteFile();
    }
}

// A header that libsndfile would read for ever is tried in a child with a time
// limit; a signal during that try ends the run as it ends a render.
TEST (Renderer, SignalWhileAHeaderIsTriedEndsTheRun)
{
    TemporaryHome home;
    TemporaryFolder folder;
    const juce::File looping { RUVELLO_FUZZ_REGRESSIONS "/audio_file/wav-list-entry-size-looping-in-libsndfile.wav" };
    // Were the file not there, the program would stop at once with an error about its input, and
    // the failure below would point to the signal instead.
    ASSERT_TRUE (looping.existsAsFile());

    // The signal goes to the program itself and not to the child that it started for the try, so
    // the program must still react while it waits for that child.
    const auto run = runRenderer (folder.getFolder(), { "-i", looping.getFullPathName(), "-o", "{dir}/out.wav" }, 0, [] (pid_t child)
    {
        juce::Thread::sleep (1000); // well inside the try's two seconds
        ::kill (child, SIGTERM);
    });

    EXPECT_EQ (run.exitCode, Renderer::interruptedBy (SIGTERM)) << run.err;
    EXPECT_NE (run.err.find ("ruvello-render: stopped by SIGTERM"), std::string::npos) << run.err;
    // The folder was empty at the start, as the input lies elsewhere. It must still be empty, so
    // neither an output nor a temporary file was made before the header had been tried.
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
