/*
 * Writes small PNG files to a temporary folder and checks which picture the cache returns for them
 * and how many decoded bytes it reports. The cache's state is static and shared between tests, so
 * byte counts are compared with a baseline taken after a release.
 */
#include "editor/ArtworkCache.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
void writePicture (const juce::File& file, juce::Colour colour, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);

    // An existing file would be opened for appending, which would leave the old picture in front
    // of the new one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
}

TEST (ArtworkCache, OneFileGivesOnePictureUntilItChangesOrGoes)
{
    TemporaryFolder temporary;
    const auto file = temporary.getChildFile ("picture.png");
    writePicture (file, juce::Colours::red, 4, 2);

    const auto first = ArtworkCache::getImage (file);
    ASSERT_TRUE (first.isValid());
    // Equal pixel data pointers mean that both calls share one decoded picture.
    EXPECT_EQ (ArtworkCache::getImage (file).getPixelData(), first.getPixelData());

    // Replaced while the old picture is still held: the new one, not the old.
    writePicture (file, juce::Colours::blue, 6, 3);
    // Moved on by two seconds, so the change shows even where file times are coarse.
    ASSERT_TRUE (file.setLastModificationTime (file.getLastModificationTime() + juce::RelativeTime::seconds (2.0)));
    const auto replaced = ArtworkCache::getImage (file);
    EXPECT_EQ (replaced.getBounds(), juce::Rectangle<int> (6, 3));
    EXPECT_EQ (replaced.getPixelAt (0, 0), juce::Colour (juce::Colours::blue));

    // Deleted: nothing, though both pictures are still held.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_FALSE (ArtworkCache::getImage (file).isValid());
    EXPECT_FALSE (ArtworkCache::getImage (temporary.getChildFile ("never-written.png")).isValid());
    EXPECT_EQ (first.getPixelAt (0, 0), juce::Colour (juce::Colours::red));
}

TEST (ArtworkCache, PicturesNoOneElseHoldsAreLetGo)
{
    TemporaryFolder temporary;
    const auto file = temporary.getChildFile ("picture.png");
    writePicture (file, juce::Colours::green, 8, 8);

    // Drops unheld pictures left by earlier tests, which would otherwise go in the later release
    // and upset the baseline.
    ArtworkCache::releaseUnused();
    const auto before = ArtworkCache::getDecodedBytes();

    auto held = ArtworkCache::getImage (file);
    auto copy = held;
    // 256 bytes: 64 pixels of 4 bytes each.
    EXPECT_EQ (ArtworkCache::getDecodedBytes(), before + 8 * 8 * 4);

    held = {};
    ArtworkCache::releaseUnused();
    EXPECT_EQ (ArtworkCache::getDecodedBytes(), before + 8 * 8 * 4) << "a copy still holds it";

    copy = {};
    ArtworkCache::releaseUnused();
    EXPECT_EQ (ArtworkCache::getDecodedBytes(), before);
}
