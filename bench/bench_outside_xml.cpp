// What reading outside XML costs: a settings-sized document, and the worst documents the limits
// still let through (the most elements, the most attributes, the most start tags with an attribute
// named twice), each parsed and turned into a tree as the program does. Prints the time of each
// and the growth of the resident memory.

#include "text/OutsideXml.h"

#include <sys/resource.h>

#include <cstdio>
#include <string>

namespace
{
namespace limits = ordo::text::xmlLimits;

long peakResidentKilobytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/** Fills a document up to the byte limit with copies of one element inside a root. */
std::string filled (const std::string& element)
{
    const std::string start = "<catalogue>", end = "</catalogue>";
    std::string document = start;
    while (document.size() + element.size() + end.size() <= limits::maxBytes)
        document += element;
    return document + end;
}

std::string widestElements()
{
    std::string element = "<e";
    for (int i = 0; i < limits::maxAttributesPerElement; ++i)
        element += " a" + std::to_string (i) + "=\"\"";
    return filled (element + "/>");
}

std::string repeatedAttributes()
{
    std::string document = "<c>";
    for (int i = 0; i < limits::maxTagsWithRepeatedAttributes; ++i)
        document += "<e x=\"1\" x=\"2\"/>";
    return document + "<!--" + std::string (limits::maxBytes - document.size() - 11, ' ') + "--></c>";
}

std::string settingsSized()
{
    std::string document = "<modes current=\"Logic\" pid=\"143\">";
    for (int map = 0; map < 11; ++map)
    {
        document += "<map mode=\"Mode " + std::to_string (map) + "\" name=\"Mode (MCP)\"><controls>";
        for (int id = 1; id <= 7; ++id)
            document += "<control id=\"" + std::to_string (id) +
                        "\" kind=\"pedal-and-wheel\" type=\"cc\" chan=\"1\" value=\"64\"/>";
        document += "</controls></map>";
    }
    return document + "</modes>";
}

void measure (const char* what, const std::string& document, int rounds)
{
    const auto before = peakResidentKilobytes();
    const auto start = juce::Time::getHighResolutionTicks();
    int elements = 0;
    for (int i = 0; i < rounds; ++i)
    {
        const auto xml = ordo::text::parseOutsideXml (document.data(), document.size());
        if (xml == nullptr)
        {
            std::printf ("  %s: refused\n", what);
            return;
        }
        elements = ordo::text::treeFromOutsideXml (*xml).getNumChildren();
    }
    const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
    std::printf ("  %s (%zu bytes, %d children of the root): %.2f ms each, peak resident memory +%ld kB\n", what,
                 document.size(), elements, seconds * 1000.0 / rounds, peakResidentKilobytes() - before);
}
} // namespace

int main()
{
    std::printf ("Outside XML, parsed and turned into a tree (limits: %zu bytes, %d levels, %d attributes to an "
                 "element)\n",
                 limits::maxBytes, limits::maxDepth, limits::maxAttributesPerElement);
    measure ("settings of eleven maps", settingsSized(), 200);
    measure ("the most elements", filled ("<e/>"), 3);
    measure ("the most attributes", widestElements(), 3);
    measure ("the most start tags with an attribute named twice", repeatedAttributes(), 3);
    return 0;
}
