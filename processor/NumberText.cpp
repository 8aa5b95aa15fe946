#include "processor/NumberText.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace NumberText
{
    namespace
    {
        // A halfway point between two doubles has at most 767 significant digits, so
        // this many digits, and one nonzero digit standing for any further ones that
        // are not all zero, round exactly as the whole text does.
        constexpr int maxSignificantDigits = 770;

        // Far beyond any double's exponent and beyond anything the digits of a text
        // can add to it, so a saturated exponent still means infinity or 0; small
        // enough that neither the reading nor the sum can overflow.
        constexpr std::int64_t exponentLimit = 100'000'000'000'000'000;

        bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

        // Moves past the word when the text starts with it in any letter case.
        bool skipWord (juce::String::CharPointerType& text, const char* word) noexcept
        {
            auto t = text;

            for (; *word != 0; ++word, ++t)
                if (juce::CharacterFunctions::toLowerCase (*t) != (juce::juce_wchar) *word)
                    return false;

            text = t;
            return true;
        }
    }

    double readLeadingNumber (const juce::String& text) noexcept
    {
        constexpr auto infinity = std::numeric_limits<double>::infinity();

        auto t = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *t == '-';

        if (*t == '-' || *t == '+')
            ++t;

        if (skipWord (t, "nan"))
            return std::numeric_limits<double>::quiet_NaN();

        if (skipWord (t, "inf"))
            return negative ? -infinity : infinity;

        // The number is the kept digits, read as one integer, times 10^exponent. The
        // digits' count bounds the exponent's adjustment, so it cannot overflow.
        char digits[maxSignificantDigits + 1];
        int numDigits = 0;
        bool droppedNonZero = false;
        std::int64_t exponent = 0;
        bool anyDigit = false;
        bool afterPoint = false;

        for (;; ++t)
        {
            const auto c = *t;

            if (isDigit (c))
            {
                anyDigit = true;

                if (numDigits == 0 && c == '0')
                {
                    if (afterPoint)
                        --exponent;
                }
                else if (numDigits < maxSignificantDigits)
                {
                    digits[numDigits++] = (char) c;

                    if (afterPoint)
                        --exponent;
                }
                else
                {
                    droppedNonZero = droppedNonZero || c != '0';

                    if (! afterPoint)
                        ++exponent; // an integer digit beyond those kept still scales the number
                }
            }
            else if (c == '.' && ! afterPoint)
            {
                afterPoint = true;
            }
            else
            {
                break;
            }
        }

        if (! anyDigit)
            return 0.0;

        if (*t == 'e' || *t == 'E')
        {
            auto e = t + 1;
            const bool negativeExponent = *e == '-';

            if (*e == '-' || *e == '+')
                ++e;

            std::int64_t written = 0;

            for (; isDigit (*e); ++e)
                if (written < exponentLimit)
                    written = written * 10 + (std::int64_t) (*e - '0');

            exponent += negativeExponent ? -written : written;
        }

        if (numDigits == 0)
            return negative ? -0.0 : 0.0;

        if (droppedNonZero)
        {
            digits[numDigits++] = '1';
            --exponent;
        }

        // Decimal exponent of the first digit; far outside a double's range the
        // answer is known without reading.
        const auto leadingExponent = exponent + numDigits - 1;
        double magnitude = 0.0;

        if (leadingExponent > std::numeric_limits<double>::max_exponent10)
        {
            magnitude = infinity;
        }
        else if (leadingExponent >= std::numeric_limits<double>::min_exponent10 - 30)
        {
            char buffer[maxSignificantDigits + 1 + 24];
            std::memcpy (buffer, digits, (size_t) numDigits);
            const auto length = numDigits + std::snprintf (buffer + numDigits, sizeof (buffer) - (size_t) numDigits,
                                                           "e%lld", (long long) exponent);

            // Correctly rounded; out of range only when the result is 0 or an infinity.
            if (std::from_chars (buffer, buffer + length, magnitude).ec == std::errc::result_out_of_range)
                magnitude = leadingExponent > 0 ? infinity : 0.0;
        }

        return negative ? -magnitude : magnitude;
    }
}
