/*
 * Builds a tree of framework XML elements from expat's callbacks, within fixed limits on elements
 * and attributes. The parser calls startElement and endElement in document order, and both work on
 * one DocumentBuilder, whose stack of open elements shows where the next child belongs. Too many
 * elements or attributes, or a document type, make the builder refuse the document, and parse then
 * returns null, as it does for malformed text. Text between tags is dropped, since no handler
 * takes it.
 */
#include "processor/UntrustedXmlParser.h"

#include <expat.h>

#include <limits>
#include <type_traits>
#include <vector>

namespace
{
    struct DocumentBuilder
    {
        explicit DocumentBuilder (XML_Parser p) : parser (p) {}

        void refuse()
        {
            // Expat may still deliver a callback after being stopped, so the flag makes the
            // element handlers ignore it.
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }

        XML_Parser parser;
        std::unique_ptr<juce::XmlElement> root;
        // Not owning: root owns the whole tree, and these point into it.
        std::vector<juce::XmlElement*> openElements;
        int numElements = 0;
        int numAttributes = 0;
        bool refused = false;
    };

    void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& builder = *static_cast<DocumentBuilder*> (userData);

        if (builder.refused)
            return;

        // Checked before the element is built; the limit also bounds the nesting depth.
        if (++builder.numElements > UntrustedXmlParser::maxElements)
            return builder.refuse();

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

        // Expat has already refused a repeated name, so none is replaced here.
        for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
        {
            if (++builder.numAttributes > UntrustedXmlParser::maxAttributes)
                return builder.refuse();

            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attribute[0])),
                                   juce::String::fromUTF8 (attribute[1]));
        }

        // Taken before ownership moves to the root or the parent, which empties the unique
        // pointer.
        auto* opened = element.get();

        // Expat allows one document element, so the stack is empty only before it.
        if (builder.openElements.empty())
            builder.root = std::move (element);
        else
            builder.openElements.back()->addChildElement (element.release());

        builder.openElements.push_back (opened);
    }

    void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& builder = *static_cast<DocumentBuilder*> (userData);

        if (! builder.refused && ! builder.openElements.empty())
            builder.openElements.pop_back();
    }

    // A document type could declare entities; neither a state nor a preset has one.
    void XMLCALL startDocumentType (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<DocumentBuilder*> (userData)->refuse();
    }

    struct ParserDeleter
    {
        void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
    };
}

std::unique_ptr<juce::XmlElement> UntrustedXmlParser::parse (const void* data, std::size_t numBytes)
{
    // XML_Parse takes its length as an int, so a larger size would not survive the cast below.
    if (data == nullptr || numBytes > (std::size_t) std::numeric_limits<int>::max())
        return {};

    // Named, the encoding overrides the declaration's; expat still recognises UTF-16
    // by its first bytes.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));

    if (parser == nullptr)
        return {};

    DocumentBuilder builder (parser.get());
    XML_SetUserData (parser.get(), &builder);
    XML_SetElementHandler (parser.get(), startElement, endElement);
    XML_SetStartDoctypeDeclHandler (parser.get(), startDocumentType);

    // XML_TRUE marks this as the whole document, so empty text or an unclosed element is an error.
    const auto status = XML_Parse (parser.get(), static_cast<const char*> (data), (int) numBytes, XML_TRUE);

    // A partly built tree is freed with the builder.
    if (status != XML_STATUS_OK || builder.refused)
        return {};

    return std::move (builder.root);
}
