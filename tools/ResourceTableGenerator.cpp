// Writes the EmbeddedResources tables from the data files in embedded/.
//
// Run by the build: ruvello_resource_tables <output folder> <list file>
// The list file names one data file per line, in table order. The program writes
// EmbeddedResourceData.h (the per-resource constants) and EmbeddedResourceData.cpp
// (the bytes, the name tables and the hash switch) into the output folder, and leaves
// a file untouched when its text would not change, so that nothing recompiles needlessly.
//
// Plain C++17 without JUCE: it runs before the plug-in's own code is built.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Resource
{
    std::string fileName, resourceName;
    std::vector<unsigned char> bytes;
    std::uint32_t hash = 0;
};

// Must agree with EmbeddedResources::hashResourceName: bytes count as signed.
std::uint32_t hashName (const std::string& name)
{
    std::uint32_t h = 0;

    for (auto c : name)
        h = h * 31u + static_cast<std::uint32_t> (static_cast<std::int32_t> (static_cast<signed char> (c)));

    return h;
}

bool isAsciiLetterOrDigit (char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// "." becomes "_", anything else that cannot stand in an identifier is dropped,
// and a leading digit gets a "_" in front.
std::string resourceNameFor (const std::string& fileName)
{
    std::string name;

    for (auto c : fileName)
    {
        if (c == '.')
            name += '_';
        else if (isAsciiLetterOrDigit (c) || c == '_')
            name += c;
    }

    if (! name.empty() && name[0] >= '0' && name[0] <= '9')
        name.insert (name.begin(), '_');

    return name;
}

std::string fileNameOf (const std::string& path)
{
    auto slash = path.find_last_of ("/\\");
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

bool readFile (const std::string& path, std::vector<unsigned char>& bytes)
{
    std::ifstream in (path, std::ios::binary);

    if (! in)
        return false;

    bytes.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
    return ! in.bad();
}

// A char literal for each byte keeps the arrays of type char on every platform,
// whatever the signedness of char, and lets the pointers be constant-initialised.
void writeCharLiteral (std::ostream& out, unsigned char b)
{
    if (b >= 0x20 && b < 0x7f && b != '\'' && b != '\\')
    {
        out << '\'' << static_cast<char> (b) << '\'';
    }
    else
    {
        char escaped[8];
        std::snprintf (escaped, sizeof (escaped), "'\\%03o'", static_cast<unsigned> (b));
        out << escaped;
    }
}

std::string headerText (const std::vector<Resource>& resources)
{
    std::ostringstream out;
    out << "// Written by the build from the files in embedded/; do not edit.\n"
           "#pragma once\n\n"
           "#include <cstdint>\n\n"
           "namespace EmbeddedResources\n{\n";

    for (auto& r : resources)
        out << "    extern const char* const " << r.resourceName << ";\n"
            << "    constexpr int " << r.resourceName << "Size = " << r.bytes.size() << ";\n\n";

    out << "    // For the lookups only: the data and size of each table entry, and the entry\n"
           "    // whose resource name has the given hash (-1 for none).\n"
           "    namespace Generated\n    {\n"
           "        extern const char* const entryData[];\n"
           "        extern const int entrySizes[];\n"
           "        int entryWithHash (std::uint32_t hash) noexcept;\n"
           "    }\n"
           "}\n";
    return out.str();
}

std::string sourceText (const std::vector<Resource>& resources)
{
    std::ostringstream out;
    out << "// Written by the build from the files in embedded/; do not edit.\n"
           "#include \"embedded/EmbeddedResources.h\"\n\n"
           "#include <iterator>\n\n"
           "namespace EmbeddedResources\n{\n"
           "namespace\n{\n";

    for (size_t i = 0; i < resources.size(); ++i)
    {
        out << "// " << resources[i].fileName << "\n"
            << "const char data" << i << "[] = {";

        size_t column = 0;

        for (auto b : resources[i].bytes)
        {
            if (column++ % 16 == 0)
                out << "\n    ";

            writeCharLiteral (out, b);
            out << ',';
        }

        out << "\n    '\\0' };\n\n";
    }

    out << "} // namespace\n\n";

    for (size_t i = 0; i < resources.size(); ++i)
        out << "const char* const " << resources[i].resourceName << " = data" << i << ";\n";

    out << "\nconst char* const resourceNames[] =\n{\n";
    for (auto& r : resources)
        out << "    \"" << r.resourceName << "\",\n";

    out << "};\n\nconst char* const resourceFileNames[] =\n{\n";
    for (auto& r : resources)
        out << "    \"" << r.fileName << "\",\n";

    out << "};\n\n"
           "static_assert (std::size (resourceNames) == namedResourceListSize,\n"
           "               \"the data files in embedded/ and namedResourceListSize disagree\");\n\n"
           "namespace Generated\n{\n"
           "const char* const entryData[] =\n{\n";
    for (auto& r : resources)
        out << "    " << r.resourceName << ",\n";

    out << "};\n\nconst int entrySizes[] =\n{\n";
    for (auto& r : resources)
        out << "    " << r.resourceName << "Size,\n";

    out << "};\n\n"
           "int entryWithHash (std::uint32_t hash) noexcept\n{\n"
           "    switch (hash)\n    {\n";
    for (size_t i = 0; i < resources.size(); ++i)
        out << "        case 0x" << std::hex << resources[i].hash << std::dec << "u: return " << i << ";\n";

    out << "        default: break;\n"
           "    }\n\n"
           "    return -1;\n"
           "}\n"
           "} // namespace Generated\n"
           "} // namespace EmbeddedResources\n";
    return out.str();
}

bool writeIfChanged (const std::string& path, const std::string& text)
{
    {
        std::ifstream in (path, std::ios::binary);

        if (in && std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>()) == text)
            return true;
    }

    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool> (out);
}

int fail (const std::string& message)
{
    std::cerr << "ruvello_resource_tables: " << message << "\n";
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: ruvello_resource_tables <output folder> <list file>");

    const std::string outputFolder = argv[1];
    std::ifstream list (argv[2]);

    if (! list)
        return fail (std::string ("cannot read ") + argv[2]);

    std::vector<Resource> resources;
    std::set<std::string> fileNames, resourceNames;
    std::set<std::uint32_t> hashes;

    for (std::string path; std::getline (list, path);)
    {
        if (path.empty())
            continue;

        Resource r;
        r.fileName = fileNameOf (path);
        r.resourceName = resourceNameFor (r.fileName);
        r.hash = hashName (r.resourceName);

        if (! readFile (path, r.bytes))
            return fail ("cannot read " + path);

        if (r.resourceName.empty() || ! fileNames.insert (r.fileName).second
            || ! resourceNames.insert (r.resourceName).second)
            return fail ("two data files share the name " + r.fileName);

        // The switch needs one hash per resource; rename a file that collides.
        if (! hashes.insert (r.hash).second)
            return fail ("the resource name " + r.resourceName + " shares its hash with another");

        resources.push_back (std::move (r));
    }

    if (! writeIfChanged (outputFolder + "/EmbeddedResourceData.h", headerText (resources))
        || ! writeIfChanged (outputFolder + "/EmbeddedResourceData.cpp", sourceText (resources)))
        return fail ("cannot write into " + outputFolder);

    return 0;
}
