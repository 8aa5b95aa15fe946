/*
 * Drives the turntable engine with generated signals and checks the result against hand-computed
 * numbers, a second engine, or a slow reference that recomputes the same formulas. The common path
 * is play, which splits the input into blocks, passes each one with its two envelopes through the
 * engine and joins the results. The engine keeps its state between calls, so successive calls
 * continue one performance. Its prepare has to come before the settings and the switch, because it
 * resets both. Many comparisons are exact, so even a reordered float expression can fail a test.
 */
#include "dsp/TurntableEngine.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
// The sample counts below and the expected numbers in the tests are worked out for this rate, so
// it can't be changed alone.
constexpr float testRate = 44100.0f;
constexpr int testChannels = 2;

// At 44.1 kHz and 120 BPM.
constexpr int quarterNote = 22050;
constexpr int oneBar = 88200;
// 24 seconds, which is two bars at 20 BPM: 8 beats of 3 s each.
constexpr int captureLength = 1058400;

using Signal = std::vector<std::vector<float>>;

// The signal has one vector per channel, while each envelope has one value per sample position,
// shared by the channels.
struct Rendered
{
    Signal out;
    std::vector<float> dry, gain;
};

// Repeatable for a given seed and length, with values from -0.8 to 0.8. Channel 0 is filled before
// channel 1 from the same generator, so the channels differ and swapping them would show.
Signal noise (int length, int seed)
{
    juce::Random random (seed);
    Signal signal (testChannels, std::vector<float> ((size_t) length));

    for (auto& channel : signal)
        for (auto& sample : channel)
            sample = random.nextFloat() * 1.6f - 0.8f;

    return signal;
}

// With a level other than 0, silence in the output must come from the engine and not from the
// input.
Signal constant (int length, float value)
{
    return Signal (testChannels, std::vector<float> ((size_t) length, value));
}

// Hands the input to the engine block by block, filling the envelopes as the processor does.
Rendered play (TurntableEngine& engine, const Signal& input, int blockSize = 512, float bpm = 120.0f)
{
    // The first channel sets the length, so there must be at least one channel and the others must
    // be as long.
    const auto length = (int) input[0].size();
    Rendered result { Signal (input.size()), {}, {} };
    juce::AudioBuffer<float> block, dry, gain;

    for (int start = 0; start < length; start += blockSize)
    {
        // The last block may be shorter: 12000 samples in blocks of 512 end with one of 224.
        const auto n = juce::jmin (blockSize, length - start);
        block.setSize ((int) input.size(), n, false, false, true);
        dry.setSize (1, n, false, false, true);
        gain.setSize (1, n, false, false, true);

        for (int c = 0; c < block.getNumChannels(); ++c)
            block.copyFrom (c, 0, input[(size_t) c].data() + start, n);

        // Dry starts at 0, so a dry value of 1 in the result was written by the engine. Gain
        // starts at 1, so a gain of 1 means it came back as it was given.
        dry.clear();
        juce::FloatVectorOperations::fill (gain.getWritePointer (0), 1.0f, n);

        engine.process (block, dry, gain, bpm, true);

        for (int c = 0; c < block.getNumChannels(); ++c)
            result.out[(size_t) c].insert (result.out[(size_t) c].end(), block.getReadPointer (c), block.getReadPointer (c) + n);

        result.dry.insert (result.dry.end(), dry.getReadPointer (0), dry.getReadPointer (0) + n);
        result.gain.insert (result.gain.end(), gain.getReadPointer (0), gain.getReadPointer (0) + n);
    }

    return result;
}

// Exact comparison, reported once per sequence rather than once per sample.
void expectIdentical (const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
{
    // The loop below indexes both vectors by the size of one, so unequal sizes must stop here. The
    // fatal assertion leaves this helper, not the test that called it.
    ASSERT_EQ (actual.size(), expected.size()) << what;

    // NaN is unequal even to itself, so a NaN on either side counts as a difference.
    for (size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
        {
            ADD_FAILURE() << what << ": first difference at sample " << i << ": " << actual[i] << " instead of " << expected[i];
            return;
        }
}

// The gain envelope is not compared. The channel count comes from the expected side, so the actual
// side needs at least as many channels.
void expectIdentical (const Rendered& actual, const Rendered& expected)
{
    for (size_t c = 0; c < expected.out.size(); ++c)
        expectIdentical (actual.out[c], expected.out[c], "channel " + std::to_string (c));

    expectIdentical (actual.dry, expected.dry, "dry envelope");
}

//==============================================================================
// The plain algorithm written out from its formulas, independent of the engine: fixed
// settings, "on" from the first sample, one tempo, and a capture cleared whole at
// every restart.
struct Curve
{
    // Mode 1 slows down over the whole cycle, mode 2 speeds up over the whole cycle, and any other
    // value slows down first and then speeds up, with the offset placing the turn.
    int mode;
    // Depth and shape are percentages. An offset from -50 to 50 moves the turn from the start of
    // the cycle to its end.
    float depth, shape, offset;
};

// The ramp and the count of early reads carry over from one render call to the next, so each test
// case builds its own instance.
class ReferenceTurntable
{
public:
    ReferenceTurntable (int speedLength, int refreshLength, Curve c)
        : speed (speedLength), refresh (refreshLength), curve (c),
          capture (testChannels, std::vector<float> ((size_t) speedLength))
    {
    }

    Rendered render (const Signal& input)
    {
        const auto length = input[0].size();
        Rendered result { Signal (testChannels, std::vector<float> (length)), std::vector<float> (length), std::vector<float> (length, 1.0f) };
        // The cast makes the ramp a whole number of samples: 10 ms is 441 samples, so each step is
        // 1/441.
        const auto rampStep = 1.0f / (float) (int) (testRate * 0.01f);
        const auto tenMs = testRate * 0.01f;
        // Mode 2 fades in over 10 ms and mode 1 fades out over 10 ms; the other edges take just 10
        // samples.
        const auto fadeIn = curve.mode == 2 ? tenMs : 10.0f;
        const auto fadeOut = curve.mode == 1 ? tenMs : 10.0f;

        for (size_t n = 0; n < length; ++n)
        {
            // A restart rewinds the recording and the refresh count but leaves the ramp alone, so
            // later cycles start at full ramp gain.
            if (n == 0 || counter >= refresh)
            {
                for (auto& channel : capture)
                    std::fill (channel.begin(), channel.end(), 0.0f);

                write = 0;
                counter = 0;
            }

            // Stepping before use gives the first sample a gain of 1/441, not 0.
            ramp = std::min (ramp + rampStep, 1.0f);
            const bool running = write < speed;
            auto wet = 0.0f;
            result.dry[n] = 1.0f;

            if (running)
            {
                // Both fades reach 0 at the cycle's edges: a is 0 at write 0, and b is 0 at write
                // speed - 1. With a 10-sample fade-in, a is 0.5 at write 5 and 1 from write 10 on.
                // The smaller of the two drives wet and dry as sine and cosine, so their squares
                // add up to 1.
                const auto a = std::clamp ((float) write / fadeIn, 0.0f, 1.0f);
                const auto b = std::clamp ((float) (speed - 1 - write) / fadeOut, 0.0f, 1.0f);
                wet = std::sin (std::min (a, b) * 1.5707964f);
                result.dry[n] = std::cos (std::min (a, b) * 1.5707964f);
            }

            if (running)
            {
                for (size_t c = 0; c < (size_t) testChannels; ++c)
                {
                    // Stored before the read below, because the read position can land on the
                    // sample being recorded.
                    capture[c][(size_t) write] = input[c][n];
                    // The factor is 10 to the power 3/20, about 1.41 or +3 dB, and tanh then
                    // bounds the result to between -1 and 1. The fade and the ramp come after the
                    // tanh, so they scale the level without changing the amount of saturation.
                    result.out[c][n] = std::tanh (std::pow (10.0f, 0.15f) * read (capture[c])) * wet * ramp;
                }

                // Advanced after both channels are done, so they share one write and read
                // position.
                ++write;
            }

            ++counter;
        }

        return result;
    }

    // Where the playback stands, in samples from the start of the capture, when the
    // cycle has recorded position + 1 samples.
    float readPosition (int position) const
    {
        const auto length = (float) speed;
        const auto f = curve.offset / 100.0f + 0.5f;
        // The slow-down and speed-up lengths add up to the cycle. With 1764 samples and offset 0
        // each is 882; with offset 50 the slow-down takes all 1764 and nothing is left for the
        // speed-up.
        const auto slow = curve.mode == 1 ? length : curve.mode == 2 ? 0.0f : length * f;
        const auto up = curve.mode == 1 ? 0.0f : curve.mode == 2 ? length : (1.0f - f) * length;
        const auto x = (float) position;

        // A part of length 0 is not divided by: with slow at 0 the test x < slow fails, and with
        // slow at the full length it holds for every position in the cycle. The second branch
        // starts from the distance the whole slow-down covered, so the position doesn't jump at
        // the turn.
        auto r = x < slow ? slow * travel (x / slow, true)
                          : slow * travel (1.0f, true) + up * travel ((x - slow) / up, false);

        // The last check isn't redundant: adding the length to a tiny negative r can round to
        // exactly the length, which would index one past the end.
        if (r >= length) r -= length;
        if (r < 0.0f)    r += length;
        if (r >= length) r -= length;

        return r;
    }

    int readsAheadOfWrite = 0;   // reads that reached a sample the cycle had not written

private:
    // Distance covered after the fraction x of a slow-down or speed-up, as a fraction of that
    // part's length. It is the integral of a speed that falls from 1 to 0, or rises from 0 to 1. x
    // must stay within 0 to 1, or pow could get a negative base.
    float travel (float x, bool slowingDown) const
    {
        const auto d = curve.depth / 100.0f;
        // Shape 0, 50 and 100 give exponents 2, 4 and 6. Depth blends the power curve with the
        // plain quadratic: depth 50 and shape 50 cover 0.25 + 0.125 = 3/8.
        const auto p = 2.0f + 4.0f * curve.shape / 100.0f;

        if (slowingDown)
            return d * (x - (x * x) / 2.0f) + (1.0f - d) * (1.0f - std::pow (1.0f - x, p)) / p;

        return d * (x * x) / 2.0f + (1.0f - d) * std::pow (x, p) / p;
    }

    // Linear interpolation between the two neighbouring samples. For a whole r both indices are
    // equal and the sample itself comes back.
    float read (const std::vector<float>& s)
    {
        const auto r = readPosition (write);
        auto i0 = (int) std::floor (r);
        auto i1 = (int) std::ceil (r);
        if (i0 >= speed) i0 -= speed;
        // A position between the last sample and the end rounds up to the cycle length, so its
        // upper neighbour wraps to sample 0.
        if (i1 >= speed) i1 -= speed;

        // Counted per channel, so one early position adds two. The sample reached is still 0 from
        // the clear at the restart.
        if (i1 > write)
            ++readsAheadOfWrite;

        return s[(size_t) i0] + (s[(size_t) i1] - s[(size_t) i0]) * (r - (float) i0);
    }

    int speed, refresh;
    Curve curve;
    Signal capture;
    // The write position stops at the end of the speed cycle, while the counter runs on until the
    // refresh length is reached.
    int write = 0, counter = 0;
    float ramp = 0.0f;
};

//==============================================================================
class TurntableEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareAndSwitchOn (engine); }

    static void prepareAndSwitchOn (TurntableEngine& e)
    {
        e.prepare ({ (double) testRate, 512, (juce::uint32) testChannels });
        // Set after prepare, which switches the engine off.
        e.active = true;
    }

    static void setCurve (TurntableEngine& e, Curve curve)
    {
        e.turntableMode = curve.mode;
        e.curveDepth = curve.depth;
        e.curveShape = curve.shape;
        e.scratchOffset = curve.offset;
    }

    TurntableEngine engine;
};

//==============================================================================
TEST_F (TurntableEngineTest, CycleLengthsFollowNoteTempoAndFreeTime)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const auto intMax = std::numeric_limits<int>::max();
    const auto noteIndices = [] (int speed, int refresh)
    {
        // Captured by value, because the two parameters are gone by the time a case calls the
        // returned function.
        return [=] (TurntableEngine& e) { e.speedNoteIndex = speed; e.refreshNoteIndex = refresh; };
    };

    struct Case
    {
        const char* name;
        std::function<void (TurntableEngine&)> setUp;
        float bpm;
        int speed, refresh;
        float storedBpm;
    };

    // Speed lengths are capped at the capture, refresh lengths are not. At 15 BPM a beat lasts 4
    // s, so 2 BARS would need 32 s and is cut to 24 s, while the 1 BAR refresh keeps its 16 s, or
    // 705600 samples. Past the range of int the refresh length stops at the largest int, and both
    // have a minimum of one sample. Ignored tempos leave the stored 120.
    const Case cases[] = {
        { "defaults: 1/4 and 1 BAR",     [] (TurntableEngine&) {}, 120.0f, quarterNote, oneBar, 120.0f },
        { "1/64 T truncates 918.75",     noteIndices (0, 18),      120.0f, 918, oneBar, 120.0f },
        { "free 500 ms and 2000 ms",     [] (TurntableEngine& e) { e.speedFreeRunning = e.refreshFreeRunning = true; },
                                         120.0f, 22050, 88200, 120.0f },
        { "2 BARS at 20 BPM fills the capture", noteIndices (19, 18), 20.0f, captureLength, 529200, 20.0f },
        { "2 BARS below 20 BPM",         noteIndices (19, 18),     15.0f, captureLength, 705600, 15.0f },
        { "1 BAR below 10 BPM",          noteIndices (18, 18),     8.0f, captureLength, 1323000, 8.0f },
        { "1/2 D below 7.5 BPM",         noteIndices (17, 18),     6.0f, captureLength, 1764000, 6.0f },
        { "near-zero tempo stays within the capture and int", noteIndices (19, 19), 1.0e-6f, captureLength, intMax, 1.0e-6f },
        { "huge tempo gives one-sample cycles", noteIndices (0, 0), 1.0e30f, 1, 1, 1.0e30f },
        { "zero tempo is ignored",       [] (TurntableEngine&) {}, 0.0f, quarterNote, oneBar, 120.0f },
        { "negative tempo is ignored",   [] (TurntableEngine&) {}, -120.0f, quarterNote, oneBar, 120.0f },
        { "NaN tempo is ignored",        [] (TurntableEngine&) {}, nan, quarterNote, oneBar, 120.0f },
        { "infinite tempo is ignored",   [] (TurntableEngine&) {}, inf, quarterNote, oneBar, 120.0f },
        { "-infinite tempo is ignored",  [] (TurntableEngine&) {}, -inf, quarterNote, oneBar, 120.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new engine for each case, so no tempo or setting is carried over from the one before.
        TurntableEngine e;
        prepareAndSwitchOn (e);
        c.setUp (e);
        // One sample is enough: the first playing block starts the cycles and so sets both
        // lengths.
        play (e, constant (1, 0.5f), 1, c.bpm);

        EXPECT_EQ (e.getSpeedCycleLength(), c.speed);
        EXPECT_EQ (e.getRefreshCycleLength(), c.refresh);
        EXPECT_EQ (e.getStoredBpm(), c.storedBpm);
    }

    EXPECT_EQ (engine.getRampLength(), 441);
    EXPECT_EQ (engine.getCaptureLength(), captureLength);
}

TEST_F (TurntableEngineTest, TempoChangesWithinAHundredthAreIgnoredOthersWaitForTheNextRestart)
{
    play (engine, constant (100, 0.5f));

    play (engine, constant (100, 0.5f), 512, 120.009f);
    EXPECT_EQ (engine.getStoredBpm(), 120.0f);

    // The difference is measured from the stored 120, not from the ignored 120.009, which would
    // leave just 0.001. As a float 120.01 lies slightly more than 0.01 above 120, so it is taken.
    play (engine, constant (100, 0.5f), 512, 120.01f);
    EXPECT_EQ (engine.getStoredBpm(), 120.01f);
    // After 300 samples the first cycle is still running, so it keeps the length from the old
    // tempo.
    EXPECT_EQ (engine.getSpeedCycleLength(), quarterNote);

    juce::AudioBuffer<float> block (testChannels, 64), dry (1, 64), gain (1, 64);
    // A stopped block counts as a restart here and brings in the tempo stored earlier.
    engine.process (block, dry, gain, 120.01f, false);
    EXPECT_EQ (engine.getSpeedCycleLength(), 22048);   // 22048.16 truncated
}

// Every output sample and dry envelope value against the plain algorithm, over several
// short cycles in blocks that do not line up with them; the ramp comes in over the first
// 441 samples. A whole slow-down travels D/2 + (1 - D)/p of its length, as does a whole
// speed-up, so the end position is that fraction of the cycle in every mode.
TEST_F (TurntableEngineTest, OutputMatchesTheFormulasSampleForSample)
{
    struct Case
    {
        Curve curve;
        float endFraction;
    };

    const Case cases[] = {
        { { scratch, 50.0f, 50.0f, 0.0f }, 3.0f / 8.0f },
        { { tapeStop, 50.0f, 50.0f, 0.0f }, 3.0f / 8.0f },
        { { tapeStart, 50.0f, 50.0f, 0.0f }, 3.0f / 8.0f },
        { { scratch, 50.0f, 50.0f, 50.0f }, 3.0f / 8.0f },    // one whole-cycle slow-down
        { { scratch, 50.0f, 50.0f, -50.0f }, 3.0f / 8.0f },   // one whole-cycle speed-up
        { { scratch, 0.0f, 100.0f, 23.5f }, 1.0f / 6.0f },
        { { scratch, 100.0f, 0.0f, -12.0f }, 1.0f / 2.0f },
        { { tapeStop, 0.0f, 100.0f, 0.0f }, 1.0f / 6.0f },
        { { tapeStart, 100.0f, 30.0f, 0.0f }, 1.0f / 2.0f },
        { { tapeStart, 0.0f, 0.0f, 0.0f }, 1.0f / 2.0f },
    };

    const auto speedMs = 40.0f;
    const auto refreshMs = 55.0f;
    // These come to 1764 and 2425 samples, so each round has 661 dry samples after its speed
    // cycle.
    const auto speed = (int) (speedMs / 1000.0f * testRate);
    const auto refresh = (int) (refreshMs / 1000.0f * testRate);
    const auto input = noise (3 * refresh + 100, 7);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.curve.mode) + ", depth " + std::to_string (c.curve.depth)
                      + ", shape " + std::to_string (c.curve.shape) + ", offset " + std::to_string (c.curve.offset));
        TurntableEngine e;
        prepareAndSwitchOn (e);
        setCurve (e, c.curve);
        e.speedFreeRunning = e.refreshFreeRunning = true;
        e.speedFreeMs = speedMs;
        e.refreshFreeMs = refreshMs;

        ReferenceTurntable reference (speed, refresh, c.curve);
        // Checks the reference itself before it is used as the measure. The last position is one
        // sample short of the full cycle and the playback speed is at most 1, hence the tolerance
        // of one sample.
        EXPECT_NEAR (reference.readPosition (speed - 1) / (float) speed, c.endFraction, 1.0f / (float) speed);

        expectIdentical (play (e, input, 300), reference.render (input));
    }
}

// Float rounding lets the read position run a fraction of a sample past the write
// position near the start of a long cycle, so leaving the last cycle's samples in the
// capture is only safe if such reads still see the silence a full clear would leave.
TEST_F (TurntableEngineTest, ResetCaptureWithoutClearingGivesTheOutputOfAFullClear)
{
    // Both are slow-downs over the whole cycle. They begin at full speed, so the read position
    // stays right behind the write position at first, where rounding can push it past.
    const Curve curves[] = {
        { tapeStop, 50.0f, 50.0f, 0.0f },
        { scratch, 0.0f, 0.0f, 50.0f },
    };

    // Three full cycles and the start of a fourth, so three restarts meet samples left from a
    // cycle before.
    const auto input = noise (3 * quarterNote + 500, 11);

    for (const auto& curve : curves)
    {
        SCOPED_TRACE ("mode " + std::to_string (curve.mode) + ", depth " + std::to_string (curve.depth));
        TurntableEngine e;
        prepareAndSwitchOn (e);
        setCurve (e, curve);
        e.refreshNoteIndex = 13;   // each cycle starts right after the last one ends

        ReferenceTurntable reference (quarterNote, quarterNote, curve);
        expectIdentical (play (e, input, 1024), reference.render (input));
        // Without such a read the exact match above would say nothing about leftover samples.
        EXPECT_GT (reference.readsAheadOfWrite, 0) << "the case never reads past the write position";
    }
}

TEST_F (TurntableEngineTest, CycleEdgesAndTheTimeAfterTheSpeedCyclePassTheInputDry)
{
    struct Case
    {
        int mode;
        int fadeIn, fadeOut;
    };

    const Case cases[] = {
        { scratch, 10, 10 },
        { tapeStop, 10, 441 },
        { tapeStart, 441, 10 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode));
        TurntableEngine e;
        prepareAndSwitchOn (e);
        e.turntableMode = c.mode;
        // Two samples past the bar take in the restart at sample 88200 and the first step of its
        // fade-in.
        const auto r = play (e, constant (oneBar + 2, 0.5f));

        // First and last sample of the speed cycle, then the first of the next refresh cycle: at
        // each of them the wet share is 0.
        for (const auto i : { 0, quarterNote - 1, oneBar })
        {
            EXPECT_EQ (r.out[0][(size_t) i], 0.0f) << "sample " << i;
            EXPECT_EQ (r.out[1][(size_t) i], 0.0f) << "sample " << i;
            EXPECT_EQ (r.dry[(size_t) i], 1.0f) << "sample " << i;
        }

        EXPECT_LT (r.dry[oneBar + 1], 1.0f) << "the next cycle has begun";

        const auto afterCycle = [&] (size_t i) { return r.out[0][i] == 0.0f && r.out[1][i] == 0.0f && r.dry[i] == 1.0f; };
        int notSilentAfterCycle = 0;

        // Failures are counted so that a broken gap gives one message, not up to 66150.
        for (size_t i = quarterNote; i < oneBar; ++i)
            notSilentAfterCycle += afterCycle (i) ? 0 : 1;

        EXPECT_EQ (notSilentAfterCycle, 0);
        EXPECT_TRUE (std::all_of (r.gain.begin(), r.gain.end(), [] (float g) { return g == 1.0f; }));

        // Fully wet (the dry share is cos (pi/2) in single precision) between the fades.
        const auto fullyWet = [&] (size_t i) { return r.dry[i] < 1.0e-6f; };
        // If no sample is fully wet this gives the length of the envelope, which fails the check
        // below.
        const auto first = std::find_if (r.dry.begin(), r.dry.end(), [] (float d) { return d < 1.0e-6f; }) - r.dry.begin();
        auto last = (size_t) quarterNote - 1;

        // The index is unsigned, so the test against 0 keeps it from wrapping round. For a tape
        // stop the search should end at 22049 - 441 = 21608, for the other modes at 22039.
        while (last > 0 && ! fullyWet (last))
            --last;

        EXPECT_EQ (first, c.fadeIn);
        EXPECT_EQ ((int) last, quarterNote - 1 - c.fadeOut);
    }
}

//==============================================================================
Signal slice (const Signal& signal, int start, int length)
{
    Signal part;

    for (const auto& channel : signal)
        part.emplace_back (channel.begin() + start, channel.begin() + start + length);

    return part;
}

// The other tests lean on these values: index 13 is the 1/4 note and 18 is 1 BAR. The on switch is
// not part of the check.
void expectDefaultSettings (const TurntableEngine& e)
{
    EXPECT_EQ (e.speedNoteIndex, 13);
    EXPECT_EQ (e.refreshNoteIndex, 18);
    EXPECT_FALSE (e.speedFreeRunning);
    EXPECT_FALSE (e.refreshFreeRunning);
    EXPECT_EQ (e.speedFreeMs, 500.0f);
    EXPECT_EQ (e.refreshFreeMs, 2000.0f);
    EXPECT_EQ (e.curveShape, 50.0f);
    EXPECT_EQ (e.curveDepth, 50.0f);
    EXPECT_EQ (e.turntableMode, scratch);
    EXPECT_EQ (e.scratchOffset, 0.0f);
    EXPECT_EQ (e.inputGainDb, 0.0f);
    EXPECT_EQ (e.mixPercent, 100.0f);
    EXPECT_EQ (e.outputGainDb, 0.0f);
}

TEST_F (TurntableEngineTest, StoppedBlockLeavesItsBuffersAloneAndTheNextPlayingBlockRestarts)
{
    TurntableEngine fresh;
    prepareAndSwitchOn (fresh);
    EXPECT_FALSE (fresh.isStarted());

    play (engine, noise (1000, 1));
    EXPECT_TRUE (engine.isStarted());

    juce::AudioBuffer<float> block (testChannels, 256), dry (1, 256), gain (1, 256);
    const auto pattern = noise (256, 2);

    for (int c = 0; c < testChannels; ++c)
        block.copyFrom (c, 0, pattern[(size_t) c].data(), 256);

    // Values other than 0 and 1, so clearing or refilling either envelope would show.
    juce::FloatVectorOperations::fill (dry.getWritePointer (0), 7.0f, 256);
    juce::FloatVectorOperations::fill (gain.getWritePointer (0), -3.0f, 256);
    const juce::AudioBuffer<float> blockBefore (block), dryBefore (dry), gainBefore (gain);

    engine.process (block, dry, gain, 90.0f, false);

    const auto same = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < a.getNumChannels(); ++c)
            if (! std::equal (a.getReadPointer (c), a.getReadPointer (c) + a.getNumSamples(), b.getReadPointer (c)))
                return false;

        return true;
    };

    EXPECT_TRUE (same (block, blockBefore));
    EXPECT_TRUE (same (dry, dryBefore));
    EXPECT_TRUE (same (gain, gainBefore));
    EXPECT_FALSE (engine.isStarted());
    EXPECT_EQ (engine.getStoredBpm(), 120.0f) << "a stopped block takes no tempo";

    const auto input = noise (30000, 3);
    // The engine had its ramp fully up before the stop, so matching a fresh one shows that the
    // ramp starts over as well as the cycles.
    expectIdentical (play (engine, input), play (fresh, input));
    EXPECT_TRUE (fresh.isStarted());
}

TEST_F (TurntableEngineTest, SwitchingOnAgainRestartsBothCycles)
{
    const auto input = noise (oneBar + 1000, 4);
    play (engine, noise (30000, 5));
    engine.active = false;
    play (engine, noise (512, 6));   // longer than the ramp, so the output is silent again
    engine.active = true;

    TurntableEngine fresh;
    prepareAndSwitchOn (fresh);
    const auto expected = play (fresh, input);

    // The input runs past a full bar to reveal a refresh count that was not reset. After 30512
    // samples it would restart at 57688 here instead of at 88200.
    expectIdentical (play (engine, input), expected);
    EXPECT_EQ (expected.dry[oneBar], 1.0f) << "the refresh cycle restarted with the switch";
}

TEST_F (TurntableEngineTest, SwitchingOffRampsToSilenceOver10msWhileTheCyclesRunOn)
{
    const auto input = noise (6000, 8);
    // Gets the same input and stays on, so the ramp is the one difference between the two outputs.
    TurntableEngine kept;
    prepareAndSwitchOn (kept);
    play (engine, slice (input, 0, 5000));
    play (kept, slice (input, 0, 5000));

    engine.active = false;
    const auto faded = play (engine, slice (input, 5000, 1000));
    const auto on = play (kept, slice (input, 5000, 1000));

    expectIdentical (faded.dry, on.dry, "dry envelope");

    for (size_t c = 0; c < (size_t) testChannels; ++c)
        for (size_t i = 0; i < 1000; ++i)
        {
            // The first sample after the switch is already one step down, at 440/441, and sample
            // 440 reaches 0. The steps add up with rounding, so exact silence is asked for from
            // sample 441 on.
            const auto gain = std::max (0.0f, 1.0f - (float) (i + 1) / 441.0f);
            ASSERT_NEAR (faded.out[c][i], on.out[c][i] * gain, 1.0e-5f) << "sample " << i;

            if (i >= 441)
            {
                ASSERT_EQ (faded.out[c][i], 0.0f) << "sample " << i;
            }
        }
}

TEST_F (TurntableEngineTest, RefreshShorterThanTheSpeedCycleCutsIt)
{
    engine.refreshNoteIndex = 7;   // "1/16" against the "1/4" speed cycle
    const auto r = play (engine, constant (12000, 0.5f));
    const auto refresh = engine.getRefreshCycleLength();
    // Fatal, because the loop below uses this length as an index into the 12000 samples. A
    // sixteenth is 5512.5 samples, truncated.
    ASSERT_EQ (refresh, 5512);

    for (const auto restart : { refresh, 2 * refresh })
    {
        SCOPED_TRACE ("restart at " + std::to_string (restart));
        EXPECT_LT (r.dry[(size_t) restart - 1], 1.0e-6f) << "fully wet: cut before its fade-out";
        EXPECT_EQ (r.dry[(size_t) restart], 1.0f);
        EXPECT_EQ (r.out[0][(size_t) restart], 0.0f);
        EXPECT_LT (r.dry[(size_t) restart + 1], 1.0f);
    }
}

TEST_F (TurntableEngineTest, PrepareRestoresTheDefaultsAndDuringPlaybackKeepsStarted)
{
    expectDefaultSettings (TurntableEngine());

    play (engine, noise (1000, 9));
    // Each setting moves away from its default, so one that prepare fails to restore is noticed.
    engine.speedNoteIndex = 3;
    engine.refreshNoteIndex = 5;
    engine.speedFreeRunning = engine.refreshFreeRunning = true;
    engine.speedFreeMs = engine.refreshFreeMs = 10.0f;
    setCurve (engine, { tapeStart, 1.0f, 2.0f, 3.0f });
    engine.inputGainDb = engine.outputGainDb = -6.0f;
    engine.mixPercent = 20.0f;

    engine.prepare ({ (double) testRate, 512, (juce::uint32) testChannels });

    expectDefaultSettings (engine);
    EXPECT_TRUE (engine.isStarted());
    EXPECT_FALSE (engine.active);

    // With "on" the next block restarts through the switch, as after a fresh start.
    engine.active = true;
    TurntableEngine fresh;
    prepareAndSwitchOn (fresh);
    const auto input = noise (25000, 10);
    expectIdentical (play (engine, input), play (fresh, input));
}

TEST_F (TurntableEngineTest, ProcessNeverAllocatesAndPrepareOnlyWhenTheCaptureSizeChanges)
{
    engine.refreshFreeRunning = true;
    engine.refreshFreeMs = 10.0f;   // 441 samples: restarts inside every block
    juce::AudioBuffer<float> block (testChannels, 512), dry (1, 512), gain (1, 512);
    block.clear();

    // The counter lives just around the work, so allocations made by the test's own setup don't
    // count.
    const auto allocationsOf = [] (auto&& work)
    {
        AllocationCounter counter;
        work();
        return counter.count();
    };

    const auto playing = [&] { for (int n = 0; n < 4; ++n) engine.process (block, dry, gain, 120.0f, true); };
    const auto stopped = [&] { engine.process (block, dry, gain, 120.0f, false); };
    // Comes after a stopped block, so the cycles restart and take their lengths from the new tempo
    // inside the measured call.
    const auto tempoChange = [&] { engine.process (block, dry, gain, 90.0f, true); };
    const auto sameSpec = [&] { engine.prepare ({ (double) testRate, 512, (juce::uint32) testChannels }); };
    const auto newRate = [&] { engine.prepare ({ 48000.0, 512, (juce::uint32) testChannels }); };

    EXPECT_EQ (allocationsOf (playing), 0u);
    EXPECT_EQ (allocationsOf (stopped), 0u);
    EXPECT_EQ (allocationsOf (tempoChange), 0u);
    EXPECT_EQ (allocationsOf (sameSpec), 0u);
    // Has to come last: it leaves the engine with a capture for 48 kHz, 1152000 samples long.
    EXPECT_GE (allocationsOf (newRate), 1u);
    EXPECT_EQ (engine.getCaptureLength(), 48000 * 24);
}
} // namespace
