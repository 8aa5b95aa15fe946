/*
 * Judges audio files by comparing measurements from ToneAnalysis and passes the verdicts to a
 * CheckReport. Each check notes what it measured, then states its expectations with the numbers in
 * the text, so a failure can be understood from the report alone. Where a later step would be
 * meaningless without an earlier one, such as a tone in the reference, the check returns as soon
 * as that expectation fails. Nothing is kept between calls; the checks share just the helpers for
 * units and for the stretch of a file worth measuring.
 */
#include "tests/hosts/AudioChecks.h"

#include <cmath>

namespace
{
    // Skips the pitch shifter's start and the host's first blocks.
    constexpr double settleSeconds = 0.25;
    // Taken off the end by endOf. Together with settleSeconds it means that a file needs more than
    // 0.3 s to leave anything to measure.
    constexpr double tailSeconds = 0.05;

    juce::String hz (double value) { return juce::String (value, 2) + " Hz"; }
    juce::String db (double value) { return juce::String (value, 2) + " dB"; }
    juce::String sec (double value) { return juce::String (value, 3) + " s"; }

    double endOf (const ToneAnalysis& analysis) { return analysis.getLengthSeconds() - tailSeconds; }

    // Averages the values from "from" up to but not including "to". A range that reaches past the
    // end is shortened to what exists, and an empty one gives 0 instead of dividing by zero.
    double mean (const std::vector<double>& values, size_t from, size_t to)
    {
        to = juce::jmin (to, values.size());

        if (from >= to)
            return 0.0;

        double sum = 0.0;

        for (auto i = from; i < to; ++i)
            sum += values[i];

        return sum / (double) (to - from);
    }
}

namespace AudioChecks
{
// Passes when the output is the reference's tone at the same frequency and level, with any phase
// allowed. After the rate and level checks it fits the output by least squares as a mix of two
// shifted copies of the reference and measures what the fit leaves over.
void sameTone (const ToneAnalysis& reference, const ToneAnalysis& output, CheckReport& report)
{
    report.note ("reference: " + reference.describe (settleSeconds, endOf (reference)));
    report.note ("output:    " + output.describe (settleSeconds, endOf (output)));

    // The loops below use one index for both files, which matches in time only if the sample rates
    // agree.
    if (! report.expect (reference.getSampleRate() == output.getSampleRate(), "same sample rate"))
        return;

    const auto end = juce::jmin (endOf (reference), endOf (output));
    const auto referenceRate = reference.zeroCrossingRate (settleSeconds, end);
    const auto outputRate = output.zeroCrossingRate (settleSeconds, end);
    report.expect (referenceRate > 20.0, "the reference holds a tone (" + hz (referenceRate) + ")");
    // One part in a thousand: a tone of 440 Hz may be off by 0.44 Hz.
    report.expect (std::abs (outputRate - referenceRate) <= 0.001 * referenceRate,
                   "same frequency: " + hz (outputRate) + " against " + hz (referenceRate));

    const auto levelDifference = output.rmsDecibels (settleSeconds, end) - reference.rmsDecibels (settleSeconds, end);
    report.expect (std::abs (levelDifference) <= 0.1, "same level: difference " + db (levelDifference));

    // Two copies of the reference a quarter period apart span every phase of its
    // tone; whatever of the output they cannot explain was added by the plug-in.
    const auto quarter = juce::jmax (1, (int) std::lround (reference.getSampleRate() / juce::jmax (1.0, referenceRate) / 4.0));
    const auto first = (int) (settleSeconds * reference.getSampleRate());
    // Stops a quarter period early because the loops also read x[i + quarter]. At 48000 Hz a 1000
    // Hz tone has a quarter of 12 samples.
    const auto last = (int) (end * reference.getSampleRate()) - quarter;
    const auto* x = reference.getSamples();
    const auto* y = output.getSamples();

    // The sums of products for the fit: a is the reference, b its copy a quarter period on, and v
    // the output.
    double aa = 0.0, ab = 0.0, bb = 0.0, ay = 0.0, by = 0.0, yy = 0.0;

    for (int i = first; i < last; ++i)
    {
        const double a = x[i], b = x[i + quarter], v = y[i];
        aa += a * a; ab += a * b; bb += b * b; ay += a * v; by += b * v; yy += v * v;
    }

    // Zero when the reference is silent or the two copies are multiples of each other; the fit
    // then has no single solution, and the divisions below would fail.
    const auto determinant = aa * bb - ab * ab;

    if (! report.expect (determinant > 0.0 && yy > 0.0, "both files hold sound to compare"))
        return;

    // The two weights that solve the fit's pair of equations. An output equal to the reference
    // gives alpha 1 and beta 0; a phase shift spreads the tone over both.
    const auto alpha = (ay * bb - by * ab) / determinant;
    const auto beta = (by * aa - ay * ab) / determinant;
    double residual = 0.0;

    // A second pass, since the weights are known only after all samples have been summed.
    for (int i = first; i < last; ++i)
    {
        const auto error = y[i] - alpha * x[i] - beta * x[i + quarter];
        residual += error * error;
    }

    // An energy ratio, hence the factor 10: -60 dB means that a millionth of the output's energy
    // is unexplained. The lower limit keeps the logarithm finite when the fit is perfect.
    const auto residualDb = 10.0 * std::log10 (juce::jmax (residual, 1.0e-30) / yy);
    report.expect (residualDb <= -60.0, "nothing but the tone: residual " + db (residualDb) + " below the output");
}

// Passes when the output's strongest frequency is twice the reference's and little of the original
// remains. The output is measured from 0.5 s, later than the reference, which starts at
// settleSeconds.
void octaveUp (const ToneAnalysis& reference, const ToneAnalysis& output, CheckReport& report)
{
    report.note ("reference: " + reference.describe (settleSeconds, endOf (reference)));
    report.note ("output:    " + output.describe (0.5, endOf (output)));

    const auto referenceFrequency = reference.dominantFrequency (settleSeconds, endOf (reference));
    const auto outputFrequency = output.dominantFrequency (0.5, endOf (output));
    // A reference without a dominant frequency gives the ratio 0, which fails the check below
    // instead of dividing by zero.
    const auto ratio = referenceFrequency > 0.0 ? outputFrequency / referenceFrequency : 0.0;

    report.expect (std::abs (ratio - 2.0) <= 0.01,
                   "an octave up: " + hz (outputFrequency) + " from " + hz (referenceFrequency)
                       + ", ratio " + juce::String (ratio, 4));

    // A shifter that merely adds the octave would pass the ratio check; the original must also lie
    // 20 dB, a tenth in amplitude, below the peak.
    const auto leftOver = output.relativeLevelAt (referenceFrequency, 0.5, endOf (output));
    report.expect (leftOver <= -20.0, "the original frequency is gone: " + db (leftOver) + " against the peak");
}

// Finds the ends of the speed cycles in the output's zero-crossing profile, checks their spacing
// against the refresh length, and then checks the course of the rate before, within and after each
// cycle. Lengths are given in beats and turned into seconds with the tempo.
void tapeStop (const ToneAnalysis& reference, const ToneAnalysis& output,
               double bpm, double speedBeats, double refreshBeats, CheckReport& report)
{
    constexpr double window = 0.02;
    constexpr double hop = 0.005;

    // A beat lasts 60 / bpm seconds: at 120 BPM a speed of one beat gives 0.5 s.
    const auto speedLength = 60.0 / bpm * speedBeats;
    const auto refreshLength = 60.0 / bpm * refreshBeats;
    const auto generatorRate = reference.zeroCrossingRate (settleSeconds, endOf (reference));

    report.note ("reference: " + reference.describe (settleSeconds, endOf (reference)));
    report.note ("output:    " + output.describe (settleSeconds, endOf (output)));
    report.note ("at " + juce::String (bpm, 2) + " BPM a speed cycle lasts " + sec (speedLength)
                 + " and a refresh cycle " + sec (refreshLength));

    if (! report.expect (generatorRate > 100.0, "the reference holds a tone (" + hz (generatorRate) + ")"))
        return;

    const auto profile = output.zeroCrossingProfile (window, hop);
    const auto levels = output.rmsProfile (window, hop);
    // A profile value belongs to the middle of its window: index 100 stands for 0.51 s. indexOf
    // reverses this and stops at 0 for times before the first middle.
    const auto timeOf = [&] (size_t index) { return (double) index * hop + window / 2.0; };
    const auto indexOf = [&] (double seconds) { return (size_t) juce::jmax (0.0, std::round ((seconds - window / 2.0) / hop)); };

    // A speed cycle ends where playback near standstill gives way to the incoming
    // signal again: within 100 ms the rate climbs from a small fraction of the
    // tone's to all of it. The end is taken where the standstill stops. (The
    // silence of the latency before the first sound is no standstill.)
    std::vector<double> ends;
    // 20 hops of 5 ms are the 100 ms named above. The loop starts there too, so that i - lookBack
    // cannot fall below zero.
    constexpr size_t lookBack = 20;

    for (size_t i = lookBack; i < profile.size(); ++i)
    {
        // Lets through just the hop where the rate first rises above 90 % of the tone's; the hops
        // after it, already above, are skipped.
        if (profile[i] <= 0.9 * generatorRate || profile[i - 1] > 0.9 * generatorRate)
            continue;

        // The profile's size marks that no standstill was found; otherwise this becomes the latest
        // hop in the look-back whose rate was under 30 %.
        auto last = profile.size();

        for (auto j = i - lookBack; j < i; ++j)
            if (profile[j] < 0.3 * generatorRate)
                last = j;

        if (last == profile.size() || last < 4)
            continue;

        // The five windows up to the standstill's last one must all carry sound, which is why a
        // position below 4 was refused above.
        const auto sounding = std::all_of (levels.begin() + (long) last - 4, levels.begin() + (long) last + 1,
                                           [] (double level) { return level > -80.0; });
        const auto end = timeOf (last) + window / 2.0;

        // The rate can cross the 90 % line more than once around one ending, so an end within 100
        // ms of the last one counts as the same.
        if (sounding && (ends.empty() || end - ends.back() > 0.1))
            ends.push_back (end);
    }

    juce::StringArray endTexts;

    for (auto end : ends)
        endTexts.add (juce::String (end, 3));

    report.note ("speed cycles end at " + (endTexts.isEmpty() ? juce::String ("(none found)") : endTexts.joinIntoString (", ")) + " s");

    if (! report.expect (ends.size() >= 2, "two or more speed cycles end in the export"))
        return;

    for (size_t k = 1; k < ends.size(); ++k)
    {
        const auto spacing = ends[k] - ends[k - 1];
        report.expect (std::abs (spacing - refreshLength) <= 0.03,
                       "refresh cycle " + juce::String ((int) k) + " lasts " + sec (spacing)
                           + " (" + sec (refreshLength) + " expected)");
    }

    for (size_t k = 0; k < ends.size(); ++k)
    {
        const auto start = ends[k] - speedLength;
        const auto label = "cycle ending at " + sec (ends[k]);

        // The cycle would have begun before the file or right at its edge, so its first quarter
        // could not be measured in full.
        if (start < hop)
            continue;

        // Four quarters of the speed cycle, each slower than the one before.
        double quarters[4];

        // Uses the middle 70 % of each quarter, so that windows at a border do not mix neighbours.
        // With a cycle of 0.5 s the first quarter is averaged from 0.019 to 0.106 s after the
        // start.
        for (int q = 0; q < 4; ++q)
            quarters[q] = mean (profile, indexOf (start + (q + 0.15) * speedLength / 4.0), indexOf (start + (q + 0.85) * speedLength / 4.0));

        report.note (label + ": mean zero-crossing rates of its quarters " + hz (quarters[0]) + ", " + hz (quarters[1]) + ", "
                     + hz (quarters[2]) + ", " + hz (quarters[3]));
        // Falling alone is not enough: the first quarter must keep at least half of the tone's
        // rate and the last may have a quarter of it at most.
        report.expect (quarters[0] > quarters[1] && quarters[1] > quarters[2] && quarters[2] > quarters[3]
                           && quarters[0] >= 0.5 * generatorRate && quarters[3] <= 0.25 * generatorRate,
                       label + ": the rate falls through the speed cycle");

        // The fall begins at the cycle's start: just before it the tone was whole.
        if (start - 0.06 > settleSeconds)
        {
            // Measures 50 ms and leaves 10 ms free before the computed start, which comes from an
            // end known only to a hop or so.
            const auto before = output.zeroCrossingRate (start - 0.06, start - 0.01);
            report.expect (std::abs (before - generatorRate) <= 0.05 * generatorRate,
                           label + ": the generator's rate just before its start (" + hz (before) + ")");
        }

        // After the speed cycle the incoming tone passes until the next refresh.
        const auto recoveryEnd = juce::jmin (ends[k] + refreshLength - speedLength - 0.02, endOf (output));

        // Measuring begins 80 ms after the end, so this asks for at least 70 ms of tone. When
        // refresh and speed are equally long, there is no such stretch and the check is left out.
        if (recoveryEnd > ends[k] + 0.15)
        {
            const auto after = output.zeroCrossingRate (ends[k] + 0.08, recoveryEnd);
            report.expect (std::abs (after - generatorRate) <= 0.01 * generatorRate,
                           label + ": back at the generator's rate after it (" + hz (after) + " against "
                               + hz (generatorRate) + ")");
        }
    }
}

// Compares two renderings by length, overall level and their profiles of rate and level. It tries
// each shift within 100 ms, keeps the one with the fewest misses and demands that this one has
// none.
void sameAudio (const ToneAnalysis& first, const ToneAnalysis& second, CheckReport& report)
{
    constexpr double window = 0.02;
    constexpr double hop = 0.001;
    constexpr int maxLag = 100;
    constexpr size_t adjacent = 20; // hops from one window to the next that does not overlap it

    report.note ("first:  " + first.describe (settleSeconds, endOf (first)));
    report.note ("second: " + second.describe (settleSeconds, endOf (second)));

    report.expect (first.getNumSamples() == second.getNumSamples(),
                   "same length: " + juce::String (first.getNumSamples()) + " and " + juce::String (second.getNumSamples()) + " samples");

    const auto levelDifference = second.rmsDecibels (settleSeconds, endOf (second)) - first.rmsDecibels (settleSeconds, endOf (first));
    report.expect (std::abs (levelDifference) <= 0.2, "same overall level: difference " + db (levelDifference));

    // The generator's phase differs between runs, so the waveforms are compared
    // through their profiles; the host may start the two a few milliseconds apart,
    // so the profiles are first aligned, to the millisecond, within 100 ms.
    const auto rateA = first.zeroCrossingProfile (window, hop);
    const auto rateB = second.zeroCrossingProfile (window, hop);
    const auto levelA = first.rmsProfile (window, hop);
    const auto levelB = second.rmsProfile (window, hop);
    // The rate that one crossing in a window stands for: 25 Hz with 20 ms. Smaller differences
    // cannot be told apart, so the tolerances are multiples of it.
    const auto crossing = 1.0 / (2.0 * window);
    const auto skip = (size_t) (settleSeconds / hop);

    // The outcome for one lag: windows counts the positions visited, steady those compared, and
    // the two misses those beyond tolerance.
    struct Comparison { int lag = 0; size_t windows = 0, steady = 0, rateMisses = 0, levelMisses = 0; double worstRate = 0, worstLevel = 0; };

    // Where one sound gives way to another (a speed cycle's start and end) the
    // host's renderings differ by a few milliseconds from run to run, with the
    // captured phase; the profiles are compared where they are steady, in both.
    const auto steadyAt = [&] (const std::vector<double>& rate, const std::vector<double>& level, size_t i)
    {
        // Compares with the nearest windows that share no samples with this one. The rate may move
        // by 75 Hz or 15 %, whichever is more, and the level by 3 dB.
        for (auto k : { i - adjacent, i + adjacent })
            if (std::abs (rate[k] - rate[i]) > juce::jmax (3.0 * crossing, 0.15 * rate[i]) || std::abs (level[k] - level[i]) > 3.0)
                return false;

        return true;
    };

    const auto compare = [&] (int lag)
    {
        Comparison result;
        result.lag = lag;

        // The margins keep i + lag and its neighbours 20 hops away inside both profiles for lags
        // from -100 to 100, and they make each lag visit the same number of windows.
        for (auto i = skip + (size_t) maxLag; i + (size_t) maxLag + adjacent < juce::jmin (rateA.size(), rateB.size()); ++i)
        {
            // Added as a signed number because the lag may be negative.
            const auto j = (size_t) ((int) i + lag);
            ++result.windows;

            if (! steadyAt (rateA, levelA, i) || ! steadyAt (rateB, levelB, j))
                continue;

            ++result.steady;
            const auto rateDifference = std::abs (rateA[i] - rateB[j]);
            result.worstRate = juce::jmax (result.worstRate, rateDifference);

            // Where playback crawls, the captured phase moves a crossing or two
            // across a window's edge.
            if (rateDifference > juce::jmax (4.0 * crossing, 0.05 * rateA[i]))
                ++result.rateMisses;

            // Levels only where several periods fill the window: near standstill a
            // window's level depends on the phase that was captured.
            if (juce::jmin (rateA[i], rateB[j]) >= 10.0 * crossing && juce::jmin (levelA[i], levelB[j]) > -60.0)
            {
                // Reached only at 250 Hz or more, which is five periods in a window, and above -60
                // dB in both files.
                const auto levelDifferenceHere = std::abs (levelA[i] - levelB[j]);
                result.worstLevel = juce::jmax (result.worstLevel, levelDifferenceHere);

                if (levelDifferenceHere > 1.5)
                    ++result.levelMisses;
            }
        }

        return result;
    };

    // Starting from no shift and replacing it only by a strictly better result keeps lag 0 when a
    // shift gains nothing.
    auto best = compare (0);

    for (int lag = -maxLag; lag <= maxLag; ++lag)
    {
        const auto candidate = compare (lag);

        if (candidate.rateMisses + candidate.levelMisses < best.rateMisses + best.levelMisses)
            best = candidate;
    }

    report.note ("best alignment " + sec (best.lag * hop) + "; " + juce::String ((int) best.steady) + " of "
                 + juce::String ((int) best.windows) + " windows of " + juce::String (window * 1000.0, 0)
                 + " ms steady and compared; worst rate difference " + hz (best.worstRate) + ", worst level difference "
                 + db (best.worstLevel));
    // A lag that has few misses because it compared little could win the search; this demands that
    // at least half of the windows were compared.
    report.expect (best.steady * 2 >= best.windows, "most of the sound is steady enough to compare");
    // With files too short for a single window there would be no misses either, so an empty
    // comparison has to fail here.
    report.expect (best.windows > 0 && best.rateMisses == 0,
                   "same zero-crossing profile (" + juce::String ((int) best.rateMisses) + " windows differ)");
    report.expect (best.windows > 0 && best.levelMisses == 0,
                   "same level profile (" + juce::String ((int) best.levelMisses) + " windows differ by more than 1.5 dB)");
}

// Passes when the recording holds the played sound for long enough, wherever in the recording it
// begins.
void soundComesOut (const ToneAnalysis& input, const ToneAnalysis& recording, CheckReport& report)
{
    const auto inputLevel = input.rmsDecibels (0.0, input.getLengthSeconds());
    // Relative to the input's own level, so that a quiet input does not need a loud recording.
    const auto threshold = inputLevel - 20.0;
    const auto onset = recording.firstSoundAt (threshold);

    report.note ("input:     " + input.describe (0.0, input.getLengthSeconds()));

    if (! report.expect (onset >= 0.0, "the recording holds sound above " + db (threshold) + " FS"))
        return;

    // The whole of the sound must be there, not a click: a second of it at least.
    const auto end = juce::jmin (onset + input.getLengthSeconds(), recording.getLengthSeconds());
    double sounding = 0.0;

    // Adds up the 10 ms steps that are loud enough, so gaps within the sound are not counted; an
    // incomplete step at the end is left out.
    for (double t = onset; t + 0.01 <= end; t += 0.01)
        if (recording.rmsDecibels (t, t + 0.01) > threshold)
            sounding += 0.01;

    report.note ("recording: sound from " + sec (onset) + "; " + recording.describe (onset, end));
    // One second is enough for long inputs, while one shorter than 1.25 s needs 80 % of its
    // length: 0.4 s for an input of 0.5 s.
    report.expect (sounding >= juce::jmin (1.0, 0.8 * input.getLengthSeconds()),
                   "sound comes out for " + sec (sounding) + " of the " + sec (input.getLengthSeconds()) + " played in");
}
}
