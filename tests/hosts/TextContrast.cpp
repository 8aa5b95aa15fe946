/*
 * Rates how clearly text stands out in an area of a screenshot and checks a set of shots against a
 * reference one. measure counts the exact colours in the area, takes the commonest as the
 * background and returns the highest ratio that another colour reaches against it. checkAsLegible
 * loads the shots, requires each to differ from the reference inside the area, and then compares
 * the ratios.
 */
#include "tests/hosts/TextContrast.h"

#include <cmath>
#include <map>

namespace TextContrast
{
    namespace
    {
        double linear (juce::uint8 channel)
        {
            const auto c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
        }

        double luminance (juce::Colour colour)
        {
            return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
        }

        // Takes the luminances in either order. The 0.05 keeps the divisor above zero: white on
        // black gives 1.05 / 0.05 = 21.
        double ratio (double a, double b)
        {
            return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05);
        }
    }

    double measure (const juce::Image& screen, juce::Rectangle<int> area)
    {
        area = area.getIntersection (screen.getBounds());
        std::map<juce::uint32, int> counts;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ++counts[screen.getPixelAt (x, y).getARGB()];

        // An area wholly outside the image has no pixels; 1 is the lowest ratio there is, and
        // begin() below needs an entry.
        if (counts.empty())
            return 1.0;

        auto background = counts.begin();

        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it->second > background->second)
                background = it;

        const auto backgroundLuminance = luminance (juce::Colour (background->first));
        auto best = 1.0;

        for (const auto& [argb, count] : counts)
            best = std::max (best, ratio (backgroundLuminance, luminance (juce::Colour (argb))));

        return best;
    }

    void checkAsLegible (const juce::File& reference, const juce::Array<juce::File>& others,
                         juce::Rectangle<int> area, CheckReport& report)
    {
        const auto load = [&] (const juce::File& file)
        {
            auto image = juce::ImageFileFormat::loadFrom (file);
            report.expect (image.isValid(), "the shot " + file.getFileName() + " can be read");
            return image;
        };

        const auto referenceImage = load (reference);
        const auto referenceRatio = measure (referenceImage, area);
        report.note (reference.getFileName() + ": " + juce::String (referenceRatio, 1) + ":1");

        const auto differs = [&] (const juce::Image& image)
        {
            // The area is not clipped here; getPixelAt gives transparent black outside an image's
            // bounds.
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (image.getPixelAt (x, y) != referenceImage.getPixelAt (x, y))
                        return true;

            return false;
        };

        for (const auto& file : others)
        {
            const auto image = load (file);
            // Else the shot missed what it was taken for, and its contrast proves nothing.
            report.expect (differs (image), file.getFileName() + " shows something else than " + reference.getFileName());
            const auto contrast = measure (image, area);
            // Either limit can decide: a reference of 12:1 asks for 9:1, while one of 8:1 would
            // ask for only 6:1, so the floor of 7:1 holds.
            report.expect (contrast >= 7.0 && contrast >= 0.75 * referenceRatio,
                           file.getFileName() + ": " + juce::String (contrast, 1) + ":1, as legible as "
                               + reference.getFileName());
        }
    }
}
