#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Painting into software images, and what the tests ask of the pixels.
namespace PaintChecks
{
    // A transparent image of the given size with whatever the function draws.
    inline juce::Image draw (int width, int height, const std::function<void (juce::Graphics&)>& drawing)
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        drawing (g);
        return image;
    }

    // The component and its children as they would appear on screen.
    inline juce::Image paint (juce::Component& component)
    {
        return draw (component.getWidth(), component.getHeight(),
                     [&] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
    }

    inline int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& matches)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (matches (image.getPixelAt (x, y)))
                    ++count;

        return count;
    }

    // Pixels that something was drawn on.
    inline int countInk (const juce::Image& image)
    {
        return countPixels (image, [] (juce::Colour c) { return c.getAlpha() != 0; });
    }

    inline int countDifferences (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return a.getWidth() * a.getHeight() + b.getWidth() * b.getHeight();

        int count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++count;

        return count;
    }

    // The smallest rectangle holding every pixel that was drawn on.
    inline juce::Rectangle<int> inkBounds (const juce::Image& image)
    {
        juce::Rectangle<int> bounds;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                              : bounds.getUnion ({ x, y, 1, 1 });

        return bounds;
    }
}
