#pragma once

#include <cstddef>

// Saved states and preset files are a root with one level of children. The
// framework's XML parser, and the destruction of what it builds, recurse once per
// level of nesting (a few thousand levels overflow the stack), and its expansion
// of a document type's entities can loop for ever. A document with far more
// markup than any real one, or with a document type, is therefore not read.
namespace ParameterXmlGuard
{
    // Far above the 41 elements of a full state, far below a harmful depth.
    constexpr int maxMarkupCount = 1000;

    bool isSafeToParse (const char* utf8, std::size_t numBytes) noexcept;
}
