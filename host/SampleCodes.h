#pragma once

#include <cmath>
#include <cstdint>

// Integer samples as libsndfile hands them over and takes them: 32-bit codes,
// full scale at 2^31, whatever the file's own width. One factor both ways, so
// that a 24-bit (or narrower) code comes back through a float unchanged.
namespace SampleCodes
{
    constexpr float codeScale = 2147483648.0f;    // 2^31
    constexpr float code24Scale = 8388608.0f;      // 2^23
    constexpr int code24Max = (1 << 23) - 1;

    inline float toFloat (std::int32_t code) noexcept
    {
        return static_cast<float> (code) * (1.0f / codeScale);
    }

    // The nearest 24-bit code, held within the codes there are, placed where
    // libsndfile writes it from (the top three bytes). Halves round away from
    // zero: a code scaled by a gain a hair below 1 can land on a half in float
    // arithmetic, and belongs to the code it came from.
    inline std::int32_t toCode24 (float sample) noexcept
    {
        auto scaled = sample * code24Scale;

        if (! (scaled > -code24Scale))   // NaN as well
            scaled = scaled != scaled ? 0.0f : -code24Scale;
        else if (scaled > static_cast<float> (code24Max))
            scaled = static_cast<float> (code24Max);

        return static_cast<std::int32_t> (std::lround (scaled)) * 256;
    }
}
