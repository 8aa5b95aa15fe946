// The real-host runs' helper: turns parameter values into what a host takes,
// writes test tones and LV2 state folders, and checks what the hosts returned.

#include "processor/QLRuvelloAudioProcessor.h"
#include "tests/hosts/AudioChecks.h"
#include "tests/hosts/CheckReport.h"
#include "tests/hosts/PluginParameters.h"
#include "tests/hosts/TextContrast.h"
#include "tests/hosts/ToneAnalysis.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

namespace
{
    // Printed to stderr, so stdout carries only results a script may read. The return value 2
    // travels back through run and main as the exit code, the same one that fail gives.
    int usage()
    {
        std::cerr << "usage: ruvello_host_check COMMAND ...\n"
                     "  normalise ID=VALUE...                 print \"index normalised\" for each\n"
                     "  write-tone FILE SECONDS HZ DBFS       a stereo 48 kHz sine as 32-bit float WAV\n"
                     "  lv2-state FOLDER ID=VALUE...          an LV2 state folder with these values\n"
                     "  standalone-settings FILE ID=VALUE...  the Standalone's settings: JACK, these values\n"
                     "  standalone-saved FILE ID=VALUE...     the settings as the Standalone saved them, with these values\n"
                     "  ardour-parameters TABLE LOG           Ardour's parameter list\n"
                     "  jalv-controls TABLE LOG               jalv's answer to \"controls\"\n"
                     "  describe FILE\n"
                     "  same-tone REFERENCE OUTPUT\n"
                     "  octave-up REFERENCE OUTPUT\n"
                     "  tape-stop REFERENCE OUTPUT BPM SPEED_BEATS REFRESH_BEATS\n"
                     "  same-audio FIRST SECOND\n"
                     "  sound-comes-out INPUT RECORDING\n"
                     "  text-contrast X Y W H REFERENCE SHOT...  text in the area as legible as in REFERENCE\n";
        return 2;
    }

    // For commands that cannot do their work, as opposed to a check that ran and did not hold,
    // which goes through a CheckReport. Callers return its result directly, so the message and the
    // exit code stay together.
    int fail (const juce::String& message)
    {
        std::cerr << "ruvello_host_check: " << message << std::endl;
        return 2;
    }

    // A relative path is taken from the directory the helper was started in, and an absolute one
    // is used as it is. juce::File's own constructor expects absolute paths, so command-line paths
    // go through here first.
    juce::File fileArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // The level is that of the sine's peak, relative to full scale: -20 dB gives a gain of
    // 10^(-20/20) = 0.1, so samples run between -0.1 and 0.1. Both channels get the same samples,
    // starting at phase zero.
    int writeTone (const juce::File& file, double seconds, double frequency, double decibels)
    {
        constexpr double sampleRate = 48000.0;
        // The cast drops a fraction of a frame: 0.5 seconds gives 24000 frames, 0.00003 seconds
        // (1.44 frames) gives one.
        const auto length = (int) (seconds * sampleRate);
        const auto gain = std::pow (10.0, decibels / 20.0);
        juce::AudioBuffer<float> buffer (2, length);

        for (int i = 0; i < length; ++i)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, (float) (gain * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate)));

        // juce::FileOutputStream opens an existing file at its end, so without this a second run
        // would append its WAV to the old one.
        file.deleteFile();
        juce::WavAudioFormat wav;
        // The writer owns the stream and closes the file when it goes out of scope. With 32 bits
        // JUCE's WAV writer stores float samples, so the tone is not rounded to integer steps.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 32, {}, 0));

        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (buffer, 0, length))
            return fail ("cannot write " + file.getFullPathName());

        return 0;
    }

    // Loads the audio files first and picks the check by name afterwards. run hands over whatever
    // it did not handle itself, so args holds at least the command, and an unknown name ends in
    // usage.
    int runAudioCheck (const juce::StringArray& args)
    {
        const auto& command = args[0];
        std::vector<ToneAnalysis> files;

        // At most two files are read, so the three numbers after tape-stop's files are never
        // opened as audio. The bound on args.size() lets describe come through with a single file.
        for (int i = 1; i <= 2 && i < args.size(); ++i)
        {
            juce::String error;
            auto analysis = ToneAnalysis::load (fileArgument (args[i]), error);

            // An unreadable recording counts as a failed check with the loader's error as its
            // description, so it shows in the same form as other failures. The subject is the
            // command and its arguments from index 1 on, such as "same-tone ref.wav out.wav".
            if (! analysis)
            {
                CheckReport report (command + " " + args.joinIntoString (" ", 1));
                report.expect (false, error);
                return report.finish();
            }

            files.push_back (std::move (*analysis));
        }

        if (command == "describe" && files.size() == 1)
        {
            std::cout << args[1] << ": " << files[0].describe (0.0, files[0].getLengthSeconds()) << std::endl;
            return 0;
        }

        // From here on both files[0] and files[1] are used, so one file or none stops here.
        if (files.size() != 2)
            return usage();

        // The second file is the one judged, hence the swapped order: "same-tone ref.wav out.wav"
        // is headed "same-tone: out.wav against ref.wav".
        CheckReport report (command + ": " + fileArgument (args[2]).getFileName() + " against " + fileArgument (args[1]).getFileName());

        // files[0] is the reference, input or first rendering, and files[1] what is held against
        // it; swapping them would turn octave-up's expectation round. tape-stop needs exactly six
        // arguments, counting the command, because its tempo and two beat lengths sit at 3 to 5.
        if (command == "same-tone")
            AudioChecks::sameTone (files[0], files[1], report);
        else if (command == "octave-up")
            AudioChecks::octaveUp (files[0], files[1], report);
        else if (command == "tape-stop" && args.size() == 6)
            AudioChecks::tapeStop (files[0], files[1], args[3].getDoubleValue(), args[4].getDoubleValue(), args[5].getDoubleValue(), report);
        else if (command == "same-audio")
            AudioChecks::sameAudio (files[0], files[1], report);
        else if (command == "sound-comes-out")
            AudioChecks::soundComesOut (files[0], files[1], report);
        else
            return usage();

        return report.finish();
    }

    int run (const juce::StringArray& args)
    {
        if (args.isEmpty())
            return usage();

        const auto& command = args[0];

        if (command == "write-tone" && args.size() == 5)
            return writeTone (fileArgument (args[1]), args[2].getDoubleValue(), args[3].getDoubleValue(), args[4].getDoubleValue());

        // Seven arguments are the command, four numbers for the area, the reference and at least
        // one shot. Everything from index 6 on is a further shot, all compared with the one
        // reference.
        if (command == "text-contrast" && args.size() >= 7)
        {
            const juce::Rectangle<int> area (args[1].getIntValue(), args[2].getIntValue(), args[3].getIntValue(), args[4].getIntValue());
            juce::Array<juce::File> shots;

            for (int i = 6; i < args.size(); ++i)
                shots.add (fileArgument (args[i]));

            CheckReport report ("text contrast in " + area.toString());
            TextContrast::checkAsLegible (fileArgument (args[5]), shots, area, report);
            return report.finish();
        }

        if (command == "normalise" || command == "lv2-state" || command == "standalone-settings" || command == "standalone-saved"
            || command == "ardour-parameters" || command == "jalv-controls")
        {
            // Built only for the commands that need the plug-in's own parameters, so the tone,
            // contrast and audio commands run without it. It outlives the assignments and reports
            // made from it below.
            QLRuvelloAudioProcessor processor;
            juce::String error;

            if (command == "normalise")
            {
                // The assignments start right after the command here. The commands below skip two
                // entries instead, as their first argument is a path.
                const auto assignments = PluginParameters::parseAssignments (processor, juce::StringArray (args.strings.begin() + 1, args.size() - 1), error);

                if (! assignments)
                    return fail (error);

                // Nine decimals keep the normalised value close to float precision. The index and
                // value come first on the line, and the ID and text follow the # for a human
                // reader.
                for (const auto& assignment : *assignments)
                    std::cout << assignment.index << " " << juce::String (assignment.normalised, 9) << "  # " << assignment.id
                              << " = " << assignment.text << std::endl;

                return 0;
            }

            if (command == "lv2-state" && args.size() >= 2)
            {
                const auto assignments = PluginParameters::parseAssignments (processor, juce::StringArray (args.strings.begin() + 2, args.size() - 2), error);

                // The order matters: the test for a missing result short-circuits, so *assignments
                // is only read when parsing succeeded. Both calls take the same error string, so
                // one message serves either failure.
                if (! assignments || ! PluginParameters::writeLv2State (processor, *assignments, fileArgument (args[1]), error))
                    return fail (error);

                return 0;
            }

            if (command == "standalone-settings" && args.size() >= 2)
            {
                const auto assignments = PluginParameters::parseAssignments (processor, juce::StringArray (args.strings.begin() + 2, args.size() - 2), error);

                if (! assignments || ! PluginParameters::writeStandaloneSettings (processor, *assignments, fileArgument (args[1]), error))
                    return fail (error);

                return 0;
            }

            if (command == "standalone-saved" && args.size() >= 2)
            {
                const auto assignments = PluginParameters::parseAssignments (processor, juce::StringArray (args.strings.begin() + 2, args.size() - 2), error);

                if (! assignments)
                    return fail (error);

                CheckReport report ("the Standalone's saved settings");
                PluginParameters::checkStandaloneSettings (processor, *assignments, fileArgument (args[1]), report);
                return report.finish();
            }

            // Reached by the two list commands, which need a table and a log, and by the
            // file-writing or checking commands above when their path is missing.
            if (args.size() < 3)
                return usage();

            const auto table = PluginParameters::readTable (fileArgument (args[1]), error);

            // An empty table ends the run, since a check against no parameters would prove
            // nothing.
            if (table.empty())
                return fail (error);

            juce::StringArray log;
            log.addLines (fileArgument (args[2]).loadFileAsString());

            // Only ardour-parameters and jalv-controls get this far with enough arguments, so
            // whatever is not the first is the second.
            if (command == "ardour-parameters")
            {
                CheckReport report ("Ardour's parameter list");
                PluginParameters::checkArdourList (processor, table, log, report);
                return report.finish();
            }

            CheckReport report ("jalv's controls");
            PluginParameters::checkJalvControls (table, log, report);
            return report.finish();
        }

        return runAudioCheck (args);
    }
}

// The initialiser is declared before run is called and destroyed after it returns, so the message
// manager exists for the processor's whole life. The loop starts at 1 to leave out the program
// name, which makes args[0] the command.
int main (int argc, char** argv)
{
    // The processor's parameter state expects JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return run (args);
}
