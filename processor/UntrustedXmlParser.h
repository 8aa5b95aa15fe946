#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reads XML that comes from outside the plug-in (a host's saved state, a user's
// preset file) into the framework's XmlElement. The framework's own reader is not
// made for such text: it can loop for ever or read past the end of its buffer.
// This one uses expat, which reads in one pass without recursion.
//
// Only elements and their attributes are kept; text, comments and processing
// instructions are passed over. Text that is not well-formed XML (a repeated
// attribute included), a document type, and more elements or attributes than any
// saved state or preset holds by far are refused whole: the result is null.
class UntrustedXmlParser
{
public:
    // The text is UTF-8 or UTF-16, told apart by a byte-order mark or by how the
    // text begins, whatever encoding its declaration names.
    static std::unique_ptr<juce::XmlElement> parse (const void* data, std::size_t numBytes);

    // A full state is 39 elements with 77 attributes, a factory preset one element
    // with 38; the caps also bound the depth the element's destructor recurses to.
    static constexpr int maxElements = 1000;
    static constexpr int maxAttributes = 1000;
};
