/*
 * Scans the raw bytes once, before any parsing, and refuses the text at its 1001st '<' or at a '<'
 * that begins a document type in any letter case.
 */
#include "processor/ParameterXmlGuard.h"

#include <cctype>
#include <cstring>

namespace ParameterXmlGuard
{
    namespace
    {
        bool startsWithDocumentType (const char* text, std::size_t remaining) noexcept
        {
            static constexpr char keyword[] = "<!doctype";
            constexpr auto length = sizeof (keyword) - 1;

            // Keeps the comparison inside the buffer, which need not end in a zero byte.
            if (remaining < length)
                return false;

            for (std::size_t i = 0; i < length; ++i)
                if (std::tolower (static_cast<unsigned char> (text[i])) != keyword[i])
                    return false;

            return true;
        }
    }

    bool isSafeToParse (const char* utf8, std::size_t numBytes) noexcept
    {
        int markupCount = 0;

        for (std::size_t i = 0; i < numBytes; ++i)
        {
            if (utf8[i] != '<')
                continue;

            // Closing tags count too, so "<a></a>" adds two.
            if (++markupCount > maxMarkupCount || startsWithDocumentType (utf8 + i, numBytes - i))
                return false;
        }

        return true;
    }
}
