/*
 * Builds preset files and a state block around 1 MiB and times how they are read, next to an
 * ordinary saved one. Each Shape turns the saved preset's text into a file of exactly the limit,
 * with filledTo doing the padding; loadPresetFile writes that file, checks that it is accepted and
 * times it. restoreThenSaveState works in memory instead, through the processor's own state calls.
 * In both loops large and saved input take turns, and only the large one's time becomes the
 * iteration time.
 */
#include "presets/PresetManager.h"
#include "processor/QLRuvelloAudioProcessor.h"
#include "support/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

// Preset files and state blocks of the largest size the plug-in reads, in the
// worst shapes it still accepts, against a real saved preset or state in the same
// run. Reading is linear when "vsSaved" stays near "sizeVsSaved" or below it.
namespace
{
    constexpr size_t largestPresetFile = 1 << 20;

    using Clock = std::chrono::steady_clock;

    double secondsOf (const std::function<void()>& work)
    {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    // Fills the text up to the size with the filler's repeats, then closes it.
    std::string filledTo (size_t size, std::string text, const std::string& filler, const std::string& ending)
    {
        // The result is exactly `size` long, with spaces where another filler no longer fits. Size
        // 10, text "ab", filler "xyz" and ending "!" give "abxyzxyz", one space and "!". Text and
        // ending must fit together from the start, because the subtraction below is unsigned.
        while (text.size() + filler.size() + ending.size() <= size)
            text += filler;

        text.append (size - text.size() - ending.size(), ' ');
        return text + ending;
    }

    // The running number keeps the names distinct: a0, a1 and so on, each with a leading space so
    // that the result can follow a tag name directly.
    std::string attributes (int count, size_t valueLength)
    {
        std::string out;

        for (int i = 0; i < count; ++i)
            out += " a" + std::to_string (i) + "=\"" + std::string (valueLength, '7') + "\"";

        return out;
    }

    // Shapes of a preset file of exactly the largest size, from the saved preset's text.
    using Shape = std::function<std::string (const std::string& saved)>;

    const Shape savedPresetThenComment = [] (const std::string& saved)
    {
        return filledTo (largestPresetFile, saved + "<!--", "x", "-->");
    };

    const Shape oneLongValue = [] (const std::string&)
    {
        return filledTo (largestPresetFile, "<PARAMETERS depth=\"10\" pad=\"", "x", "\"/>");
    };

    // The 998 padding attributes take 1,005,874 bytes; the rest goes into "depth", the 999th, as a
    // number of over 42,000 digits.
    const Shape mostAttributes = [] (const std::string&)
    {
        return filledTo (largestPresetFile, "<PARAMETERS" + attributes (998, 1000) + " depth=\"", "1", "\"/>");
    };

    // As many "PARAM" children as the attribute cap leaves room for.
    const Shape mostElements = [] (const std::string&)
    {
        std::string text = "<PARAMETERS>";

        // 499 children here and the closing "mix" one make 500, with two attributes each: 1000 in
        // all. The last value takes up the remaining space, about 36,500 digits.
        for (int i = 0; i < 499; ++i)
            text += "<PARAM id=\"depth\" value=\"" + std::string (2000, '1') + "\"/>";

        return filledTo (largestPresetFile, text + "<PARAM id=\"mix\" value=\"", "5", "\"/></PARAMETERS>");
    };

    void loadPresetFile (benchmark::State& state, const Shape& shape)
    {
        // Declared first, so the temporary home outlives the processor and the manager, which are
        // destroyed before it.
        const TemporaryHome home;
        QLRuvelloAudioProcessor processor;
        PresetManager manager (processor);
        manager.loadFactoryPreset (0);

        const auto saved = home.getFolder().getChildFile ("Saved.rvpr");
        manager.savePresetFile (saved);
        const auto savedText = saved.loadFileAsString().toStdString();

        const auto large = home.getFolder().getChildFile ("Large.rvpr");
        const auto text = shape (savedText);
        large.replaceWithData (text.data(), text.size());

        // A refused file could return early and look fast, so the run stops with an error unless
        // the size is exact and the load succeeds.
        if (text.size() != largestPresetFile || ! manager.loadPresetFile (large))
        {
            state.SkipWithError ("the large file is not accepted");
            return;
        }

        double largeSeconds = 0.0, savedSeconds = 0.0;

        for (auto _ : state)
        {
            const auto seconds = secondsOf ([&] { manager.loadPresetFile (large); });
            savedSeconds += secondsOf ([&] { manager.loadPresetFile (saved); });
            largeSeconds += seconds;
            state.SetIterationTime (seconds);
        }

        state.counters["ms"] = 1000.0 * largeSeconds / (double) state.iterations();
        state.counters["vsSaved"] = largeSeconds / savedSeconds;
        state.counters["sizeVsSaved"] = (double) text.size() / (double) savedText.size();
    }

    // Same layout as JUCE's copyXmlToBinary: a four-byte tag, the text's length as a 32-bit
    // integer, the text and a zero byte. The block is therefore 9 bytes longer than its text.
    juce::MemoryBlock blockFor (const std::string& text)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // A state block of 1 MiB of root attributes that the restore drops, then the
    // save that follows it: both once stalled a host for seconds.
    void restoreThenSaveState (benchmark::State& state)
    {
        QLRuvelloAudioProcessor processor;
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);

        const auto large = blockFor (filledTo (largestPresetFile, "<PARAMETERS" + attributes (998, 1000) + " b=\"", "1",
                                               "\"><PARAM id=\"depth\" value=\"10\"/></PARAMETERS>"));
        double largeSeconds = 0.0, savedSeconds = 0.0;
        juce::MemoryBlock next;

        for (auto _ : state)
        {
            // Restore and save are timed as one step. The saved state is restored in between, so
            // from the second iteration on each large restore starts from the same state.
            const auto seconds = secondsOf ([&]
            {
                processor.setStateInformation (large.getData(), (int) large.getSize());
                processor.getStateInformation (next);
            });
            savedSeconds += secondsOf ([&]
            {
                processor.setStateInformation (saved.getData(), (int) saved.getSize());
                processor.getStateInformation (next);
            });
            largeSeconds += seconds;
            state.SetIterationTime (seconds);
        }

        state.counters["ms"] = 1000.0 * largeSeconds / (double) state.iterations();
        state.counters["vsSaved"] = largeSeconds / savedSeconds;
        state.counters["sizeVsSaved"] = (double) large.getSize() / (double) saved.getSize();
    }
}

// Manual time is needed here: without it the library would ignore SetIterationTime and count the
// saved preset's load as well.
BENCHMARK_CAPTURE (loadPresetFile, savedPresetThenComment, savedPresetThenComment)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadPresetFile, oneLongValue, oneLongValue)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadPresetFile, mostAttributes, mostAttributes)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadPresetFile, mostElements, mostElements)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (restoreThenSaveState)->UseManualTime()->Unit (benchmark::kMillisecond);
