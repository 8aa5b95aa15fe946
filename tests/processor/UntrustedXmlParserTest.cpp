/*
 * Three tests turn byte strings into element trees through the parse helper and pin down the
 * parser's contract. They cover what survives of a well-formed document, which inputs give a null
 * tree, and which encodings are read. The small builders at the top produce text that lands
 * exactly on the parser's own caps or one past them.
 */
#include "processor/UntrustedXmlParser.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // The size goes along with the pointer because the UTF-16 texts below contain zero bytes,
    // which would end a C string early.
    std::unique_ptr<juce::XmlElement> parse (const std::string& text)
    {
        return UntrustedXmlParser::parse (text.data(), text.size());
    }

    std::string repeated (const std::string& text, int times)
    {
        std::string out;

        for (int i = 0; i < times; ++i)
            out += text;

        return out;
    }

    // Names are numbered because a repeated attribute is itself refused: a count of 2 gives a0 and
    // a1, both with empty values.
    std::string attributes (int count)
    {
        std::string out;

        for (int i = 0; i < count; ++i)
            out += " a" + std::to_string (i) + "=\"\"";

        return out;
    }
}

TEST (UntrustedXmlParser, KeepsElementsAndAttributesOnly)
{
    // The declared encoding is not the text's: UTF-8 is read all the same.
    const auto xml = parse ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- note -->"
                            "<R a=\"1\" b=\"&lt;&#x41;\xc3\xa9\"><?pi x?>text<C x=\"y\"/><![CDATA[z]]><C/></R>\n");
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "R");
    EXPECT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getStringAttribute ("a"), "1");
    // Both kinds of reference are resolved: &lt; becomes < and &#x41; becomes A, while the
    // two-byte é passes through unchanged.
    EXPECT_EQ (xml->getStringAttribute ("b"), juce::String::fromUTF8 ("<A\xc3\xa9"));

    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("x"), "y");
    EXPECT_EQ (xml->getChildElement (1)->getNumAttributes(), 0);
    // Neither the plain text nor the CDATA section leaves a text node behind, which also keeps the
    // child count above at two.
    EXPECT_EQ (xml->getAllSubText(), "");
}

TEST (UntrustedXmlParser, RefusesAllButOneWellFormedDocumentWithinTheCaps)
{
    // Taken from the parser, so the boundary cases move with the caps.
    const auto elements = UntrustedXmlParser::maxElements;
    const auto attributeCap = UntrustedXmlParser::maxAttributes;

    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
    };

    // The root counts towards the element cap, hence elements - 1 children in the accepted case.
    // Nesting has no tighter limit of its own: a chain as long as the element cap is still
    // accepted.
    const Case cases[] = {
        { "nothing", "", false },
        { "a root never closed", "<R>", false },
        { "a repeated attribute", "<R a=\"1\" a=\"2\"/>", false },
        { "two roots", "<R/><R/>", false },
        { "text after the root", "<R/>x", false },
        { "a document type", "<!DOCTYPE R><R/>", false },
        { "an undeclared entity", "<R a=\"&e;\"/>", false },
        { "a zero byte", std::string ("<R a=\"\0\"/>", 9), false },
        { "invalid UTF-8", "<R a=\"\xff\"/>", false },
        { "a cut-off character reference", "<R>&#x", false },
        { "as many elements as allowed", "<R>" + repeated ("<C/>", elements - 1) + "</R>", true },
        { "one element more", "<R>" + repeated ("<C/>", elements) + "</R>", false },
        { "as deep as allowed", repeated ("<C>", elements) + repeated ("</C>", elements), true },
        { "as many attributes as allowed", "<R" + attributes (attributeCap) + "/>", true },
        { "one attribute more", "<R" + attributes (attributeCap + 1) + "/>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parse (c.text) != nullptr, c.accepted) << c.what;
}

TEST (UntrustedXmlParser, ReadsUtf8OrUtf16WhateverTheDeclarationSays)
{
    // Widens each char with a zero byte, which is valid for ASCII only: < becomes 3C 00 in
    // little-endian order and 00 3C in big-endian.
    auto utf16 = [] (const std::string& text, bool bigEndian)
    {
        std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";

        for (auto c : text)
            out += bigEndian ? std::string { '\0', c } : std::string { c, '\0' };

        return out;
    };

    const std::string text = "<?xml version=\"1.0\"?><R a=\"1\"/>";
    const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><R a=\"1\"/>";

    // The last two inputs are little-endian UTF-16 with its two-byte mark cut off, and UTF-8
    // behind a byte order mark.
    for (const auto& marked : { utf16 (text, false), utf16 (text, true), utf16 (declared, false), utf16 (declared, true),
                                utf16 (text, false).substr (2), "\xef\xbb\xbf" + text })
    {
        const auto xml = parse (marked);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("a"), "1");
    }
}
