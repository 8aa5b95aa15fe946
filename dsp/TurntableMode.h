#pragma once

// The turntable motion over one speed cycle; the values are those of the "mode" parameter.
enum TurntableMode
{
    scratch = 0,   // slows to a standstill, then speeds back up
    tapeStop = 1,  // slows from normal speed to a standstill
    tapeStart = 2  // speeds up from a standstill to normal speed
};
