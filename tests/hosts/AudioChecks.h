#pragma once

#include "tests/hosts/CheckReport.h"
#include "tests/hosts/ToneAnalysis.h"

// What the audio that a host exported or recorded must show. The reference is
// the generator's tone as the host produced it without the plug-in.
namespace AudioChecks
{
    // The output is the reference tone itself: same frequency, same level, and
    // nothing else in it (a least-squares fit of two shifted copies of the
    // reference leaves no residual), whatever the phase between the two.
    void sameTone (const ToneAnalysis& reference, const ToneAnalysis& output, CheckReport& report);

    // The output's dominant frequency is twice the reference's, and the
    // reference frequency is gone from it.
    void octaveUp (const ToneAnalysis& reference, const ToneAnalysis& output, CheckReport& report);

    // Tape Stop at the given tempo and note lengths (in beats): every refresh
    // cycle starts with a speed cycle in which the zero-crossing rate falls
    // towards standstill, then the reference rate returns until the next cycle.
    void tapeStop (const ToneAnalysis& reference, const ToneAnalysis& output,
                   double bpm, double speedBeats, double refreshBeats, CheckReport& report);

    // Two renderings of the same settings from a tone of unknown phase: the same
    // length, and the same zero-crossing and level profiles over time.
    void sameAudio (const ToneAnalysis& first, const ToneAnalysis& second, CheckReport& report);

    // Sound came back: the recording holds a second or more of signal within
    // 20 dB of the input's level.
    void soundComesOut (const ToneAnalysis& input, const ToneAnalysis& recording, CheckReport& report);
}
