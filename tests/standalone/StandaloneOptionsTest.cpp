/*
 * Checks how a list of command-line words turns into a tempo, a request for help or an error text.
 * The cases are tables: each runs through StandaloneOptions::parse with freshly built options, so
 * no case sees what an earlier one set. The error comes back as an optional text, empty when the
 * words were accepted.
 */
#include "standalone/StandaloneOptions.h"

#include <gtest/gtest.h>

// 1 and 999 are both accepted. When --bpm is repeated the last one counts, so 90 then 140 gives
// 140.
TEST (StandaloneOptions, TempoFromTheCommandLineOrTheDefault)
{
    const struct
    {
        juce::StringArray arguments;
        double bpm;
    } cases[] = {
        { {}, 120.0 },
        { { "--bpm", "100" }, 100.0 },
        { { "--bpm", "92.5" }, 92.5 },
        { { "--bpm", "1" }, 1.0 },
        { { "--bpm", "999" }, 999.0 },
        { { "--bpm", "90", "--bpm", "140" }, 140.0 },
    };

    for (const auto& c : cases)
    {
        StandaloneOptions options;
        const auto error = StandaloneOptions::parse (c.arguments, options);
        EXPECT_FALSE (error.has_value()) << c.arguments.joinIntoString (" ") << ": " << error.value_or (juce::String());
        EXPECT_EQ (options.bpm, c.bpm) << c.arguments.joinIntoString (" ");
    }
}

// A valid tempo is dropped too when a later word is faulty: 100 followed by 'fast' still leaves
// 120. 0.5 and 1000 fall outside the accepted range.
TEST (StandaloneOptions, AFaultyArgumentIsNamedAndLeavesTheDefaultTempo)
{
    const struct
    {
        juce::StringArray arguments;
        const char* named;
    } cases[] = {
        { { "--bpm" }, "--bpm needs a tempo" },
        { { "--bpm", "" }, "''" },
        { { "--bpm", "0" }, "'0'" },
        { { "--bpm", "0.5" }, "'0.5'" },
        { { "--bpm", "1000" }, "'1000'" },
        { { "--bpm", "-100" }, "'-100'" },
        { { "--bpm", "1e2" }, "'1e2'" },
        { { "--bpm", "100." }, "'100.'" },
        { { "--bpm", "1.0.0" }, "'1.0.0'" },
        { { "--bpm", " 100" }, "' 100'" },
        { { "--bpm", "inf" }, "'inf'" },
        { { "--bpm", "nan" }, "'nan'" },
        { { "--bpm", "100", "--bpm", "fast" }, "'fast'" },
        { { "--tempo", "100" }, "'--tempo'" },
        { { "--bpm", "100", "--tempo" }, "'--tempo'" },
        { { "100" }, "'100'" },
    };

    for (const auto& c : cases)
    {
        StandaloneOptions options;
        const auto error = StandaloneOptions::parse (c.arguments, options);
        // Stops the test on a missing error, since the next line dereferences it.
        ASSERT_TRUE (error.has_value()) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (error->contains (c.named)) << *error;
        EXPECT_EQ (options.bpm, 120.0) << c.arguments.joinIntoString (" ");
    }
}

// Help outranks both faults and valid tempos: '--bpm fast -h' yields no error, and '--bpm 100
// --help' keeps 120.
TEST (StandaloneOptions, HelpAnywhereAsksForTheUsageAlone)
{
    const juce::StringArray cases[] = {
        { "--help" },
        { "-h" },
        { "--bpm", "100", "--help" },
        { "--bpm", "fast", "-h" },
        { "--tempo", "--help" },
    };

    for (const auto& arguments : cases)
    {
        StandaloneOptions options;
        const auto error = StandaloneOptions::parse (arguments, options);
        EXPECT_FALSE (error.has_value()) << arguments.joinIntoString (" ");
        EXPECT_TRUE (options.help) << arguments.joinIntoString (" ");
        EXPECT_EQ (options.bpm, 120.0) << arguments.joinIntoString (" ");
    }

    // Guards against a parse that sets help for ordinary words.
    StandaloneOptions options;
    StandaloneOptions::parse ({ "--bpm", "100" }, options);
    EXPECT_FALSE (options.help);

    const auto usage = StandaloneOptions::usage();
    EXPECT_TRUE (usage.contains ("--bpm") && usage.contains ("--help") && usage.contains ("-h")) << usage;
}
