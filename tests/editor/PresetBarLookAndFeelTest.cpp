/*
 * Renders the preset bar's look-and-feel classes into images and checks the pixels. The two menu
 * looks share a parameterised suite: make builds a look, drawItem calls its menu drawing, and the
 * result is matched with expectedItemText, which draws the same text with plain Graphics calls, so
 * the outcome does not hang on the fonts installed. The dropdown is tested through a real combo
 * box and its label, and the button looks must leave a button blank. There a plain LookAndFeel_V4
 * serves as counter-check that ink would be seen.
 */
#include "presets/BurgerMenuButtonLookAndFeel.h"
#include "presets/PresetDropdownLookAndFeel.h"
#include "presets/PresetNavButtonLookAndFeel.h"
#include "presets/PresetSaveButtonLookAndFeel.h"

#include "editor/PaintChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace
{
    // The two look-and-feels that draw the bar's pop-up menus, set to a scale
    // (none: as built).
    struct MenuLook
    {
        const char* name;
        // Builds a new look per call, so a scale set in one test cannot carry over to another.
        std::function<std::unique_ptr<juce::LookAndFeel_V4> (std::optional<float> scale)> make;
    };

    template <typename LookAndFeel>
    std::unique_ptr<juce::LookAndFeel_V4> makeScaled (std::optional<float> scale)
    {
        // Held as its own type until setScale has been called, as juce::LookAndFeel_V4 has no such
        // method; the return converts it to the base class.
        auto lookAndFeel = std::make_unique<LookAndFeel>();

        if (scale.has_value())
            lookAndFeel->setScale (*scale);

        return lookAndFeel;
    }

    const MenuLook menuLooks[] = {
        { "dropdown", makeScaled<PresetDropdownLookAndFeel> },
        { "burgerMenu", makeScaled<BurgerMenuButtonLookAndFeel> },
    };

    const juce::Rectangle<int> itemArea { 0, 0, 300, 40 };
    const juce::String itemText { "004 - 1/8T > 1 Bar Tape Stop" };

    struct ItemOptions
    {
        bool isSeparator = false;
        bool isActive = true;
        bool isHighlighted = false;
        bool isTicked = false;
        bool hasSubMenu = false;
        juce::String text = itemText;
        juce::String shortcutKeyText;
        // Borrowed like the colour below: what it points to must outlive the draw. Null means that
        // the item has none.
        const juce::Drawable* icon = nullptr;
        const juce::Colour* textColour = nullptr;
        juce::Rectangle<int> area = itemArea;
    };

    juce::Image drawItem (juce::LookAndFeel& lookAndFeel, const ItemOptions& o, bool onMenuBackground = false)
    {
        // The image reaches 10 pixels past the item to the right and below, so ink outside the
        // item is seen too. The 300 by 40 item gives an image of 310 by 50.
        return PaintChecks::draw (o.area.getRight() + 10, o.area.getBottom() + 10, [&] (juce::Graphics& g)
        {
            if (onMenuBackground)
                lookAndFeel.drawPopupMenuBackground (g, o.area.getRight() + 10, o.area.getBottom() + 10);

            lookAndFeel.drawPopupMenuItem (g, o.area, o.isSeparator, o.isActive, o.isHighlighted, o.isTicked,
                                           o.hasSubMenu, o.text, o.shortcutKeyText, o.icon, o.textColour);
        });
    }

    // What an item has to look like: black text of the given height, left and
    // vertically centred, 5 in from each side of the item.
    juce::Image expectedItemText (const juce::String& text, const juce::Rectangle<int>& area, float height, bool ellipsis = true)
    {
        // Same size as in drawItem, because countDifferences treats pictures of unequal size as
        // wholly different.
        return PaintChecks::draw (area.getRight() + 10, area.getBottom() + 10, [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::black);
            g.setFont (juce::Font (height));
            // For the 300 wide item the text gets x 5 to 294, and is centred over the full height
            // of 40.
            g.drawText (text, area.reduced (5, 0), juce::Justification::centredLeft, ellipsis);
        });
    }
}

class PresetMenuLookTest : public ::testing::TestWithParam<MenuLook> {};

TEST_P (PresetMenuLookTest, TextIs16HighTimesTheScale)
{
    struct Case { std::optional<float> scale; float height; };

    // As built; an editor 1595 wide; one 3190 wide.
    for (const auto& c : { Case { std::nullopt, 16.0f }, Case { 1595.0f / 1595.0f, 16.0f }, Case { 3190.0f / 1595.0f, 32.0f } })
    {
        auto lookAndFeel = GetParam().make (c.scale);
        const auto drawn = drawItem (*lookAndFeel, {});

        // Two blank images would also show no differences, so ink is asked for first.
        EXPECT_GT (PaintChecks::countInk (drawn), 0);
        EXPECT_EQ (PaintChecks::countDifferences (drawn, expectedItemText (itemText, itemArea, c.height)), 0) << c.height;
    }
}

TEST_P (PresetMenuLookTest, BackgroundIsWhiteInsideABlackFrame)
{
    auto lookAndFeel = GetParam().make (std::nullopt);
    const auto image = PaintChecks::draw (60, 30, [&] (juce::Graphics& g) { lookAndFeel->drawPopupMenuBackground (g, 60, 30); });

    const auto isFrame = [] (int x, int y) { return x == 0 || y == 0 || x == 59 || y == 29; };

    // ASSERT ends the test at the first wrong pixel; with EXPECT a wrong background could report
    // up to 1800 failures.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), isFrame (x, y) ? juce::Colours::black : juce::Colours::white) << x << ", " << y;
}

TEST_P (PresetMenuLookTest, TicksArrowsShortcutsIconsAndOwnColoursAreNotDrawn)
{
    auto lookAndFeel = GetParam().make (std::nullopt);
    const auto plain = drawItem (*lookAndFeel, {});

    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Rectangle<float> (0.0f, 0.0f, 16.0f, 16.0f));
    icon.setFill (juce::Colours::red);
    const auto red = juce::Colours::red;

    ItemOptions ticked;       ticked.isTicked = true;
    ItemOptions disabled;     disabled.isActive = false;
    ItemOptions subMenu;      subMenu.hasSubMenu = true;
    ItemOptions shortcut;     shortcut.shortcutKeyText = "Ctrl+L";
    ItemOptions withIcon;     withIcon.icon = &icon;
    ItemOptions ownColour;    ownColour.textColour = &red;

    // Options are changed one at a time, so a failure cannot come from a mix of them. The list
    // copies the options, but their pointers still refer to icon and red above, which live to the
    // end of the test. A disabled item must match too, so it is not dimmed.
    for (const auto& options : { ticked, disabled, subMenu, shortcut, withIcon, ownColour })
        EXPECT_EQ (PaintChecks::countDifferences (drawItem (*lookAndFeel, options), plain), 0);
}

TEST_P (PresetMenuLookTest, HighlightTintsTheItemLightBlueAndKeepsTheTextBlack)
{
    auto lookAndFeel = GetParam().make (std::nullopt);
    ItemOptions highlighted;
    highlighted.isHighlighted = true;

    const auto plainItem = drawItem (*lookAndFeel, {}, true);
    const auto highlightedItem = drawItem (*lookAndFeel, highlighted, true);

    // Drawn without a background, so that the fill's own alpha can be read. The pixel (298, 1)
    // lies right of the text, which ends at 295.
    const auto fill = drawItem (*lookAndFeel, highlighted).getPixelAt (itemArea.getRight() - 2, itemArea.getY() + 1);
    EXPECT_EQ (fill.getAlpha(), 0x4c);

    // Stored premultiplied, so the colour comes back only to within rounding.
    const auto lightblue = juce::Colours::lightblue;
    EXPECT_NEAR (fill.getRed(), lightblue.getRed(), 3);
    EXPECT_NEAR (fill.getGreen(), lightblue.getGreen(), 3);
    EXPECT_NEAR (fill.getBlue(), lightblue.getBlue(), 3);

    // The same light blue laid over white at 76/255, about 30 %. The pixels (298, 1) and (2, 38)
    // lie in the side margins, clear of text; (305, 5) is past the item and must stay white.
    const auto tint = juce::Colours::white.overlaidWith (juce::Colour (0x4cadd8e6));
    EXPECT_EQ (highlightedItem.getPixelAt (itemArea.getRight() - 2, itemArea.getY() + 1), tint);
    EXPECT_EQ (highlightedItem.getPixelAt (itemArea.getX() + 2, itemArea.getBottom() - 2), tint);
    EXPECT_EQ (highlightedItem.getPixelAt (itemArea.getRight() + 5, itemArea.getY() + 5), juce::Colours::white);

    // Where the plain item's text is solid black, the highlighted one's is too.
    int solidText = 0;
    int stillBlack = 0;

    // Starts one pixel in, because the menu's black frame runs along row 0 and column 0 of the
    // item and would be counted as solid text.
    for (int y = itemArea.getY() + 1; y < itemArea.getBottom(); ++y)
    {
        for (int x = itemArea.getX() + 1; x < itemArea.getRight(); ++x)
        {
            // Smoothed edge pixels are not pure black and are passed over, as they blend with a
            // background that differs between the two images.
            if (plainItem.getPixelAt (x, y) == juce::Colours::black)
            {
                ++solidText;

                if (highlightedItem.getPixelAt (x, y) == juce::Colours::black)
                    ++stillBlack;
            }
        }
    }

    // Without solid text the comparison below would pass as 0 = 0.
    EXPECT_GT (solidText, 0);
    EXPECT_EQ (stillBlack, solidText);
}

TEST_P (PresetMenuLookTest, SeparatorIsAGreyLineInsetBy2AndNeverHighlighted)
{
    auto lookAndFeel = GetParam().make (std::nullopt);

    // An inset of 2 on both sides leaves width - 4: nothing for 2 and 4, a single pixel for 5, and
    // 36 for 40.
    for (const int width : { 2, 4, 5, 40 })
    {
        for (const bool highlighted : { false, true })
        {
            ItemOptions separator;
            separator.isSeparator = true;
            separator.isHighlighted = highlighted;
            separator.area = { 10, 20, width, 9 };

            const auto image = drawItem (*lookAndFeel, separator);

            if (width <= 4)
            {
                EXPECT_EQ (PaintChecks::countInk (image), 0) << width;
                continue;
            }

            // The item covers rows 20 to 28, so the line lies in the middle row 24. A highlight
            // would widen the ink bounds beyond it.
            EXPECT_EQ (PaintChecks::inkBounds (image), juce::Rectangle<int> (12, 24, width - 4, 1)) << width;
            EXPECT_EQ (PaintChecks::countPixels (image, [] (juce::Colour c) { return c == juce::Colours::grey; }), width - 4) << width;
        }
    }
}

TEST_P (PresetMenuLookTest, TextTooWideEndsInAnEllipsis)
{
    auto lookAndFeel = GetParam().make (std::nullopt);
    ItemOptions narrow;
    narrow.area = { 0, 0, 120, 30 };
    narrow.text = "250 - 1/32T > 1/8 Tape Stop Lo-Pass Limited";

    const auto drawn = drawItem (*lookAndFeel, narrow);

    EXPECT_EQ (PaintChecks::countDifferences (drawn, expectedItemText (narrow.text, narrow.area, 16.0f, true)), 0);
    // Shows that the text really is too wide: if it fitted, both settings would draw the same and
    // this count would be 0.
    EXPECT_GT (PaintChecks::countDifferences (drawn, expectedItemText (narrow.text, narrow.area, 16.0f, false)), 0);
    EXPECT_LE (PaintChecks::inkBounds (drawn).getRight(), narrow.area.getRight() - 5);
}

// The name becomes the end of the test name, where gtest accepts letters, digits and underscores
// and wants no duplicates.
INSTANTIATE_TEST_SUITE_P (PresetBar, PresetMenuLookTest, ::testing::ValuesIn (menuLooks),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
    struct DropdownFixture
    {
        explicit DropdownFixture (int width, int height)
        {
            box.setLookAndFeel (&lookAndFeel);
            box.setSize (width, height);
        }

        // Detaches the look while both members still exist. The box is declared after the look and
        // so is destroyed first.
        ~DropdownFixture() { box.setLookAndFeel (nullptr); }

        // The box's text label, which it builds anew whenever its look changes.
        juce::Label& label()
        {
            // Searched on each call, since a reference kept from before a change of look would
            // point to a deleted label.
            for (auto* child : box.getChildren())
                if (auto* l = dynamic_cast<juce::Label*> (child))
                    return *l;

            throw std::logic_error ("combo box without a label");
        }

        PresetDropdownLookAndFeel lookAndFeel;
        juce::ComboBox box;
    };
}

TEST (PresetDropdownLookTest, LabelLies5InFromBothSidesAtFullHeight)
{
    // The smallest box, 12 by 3, still leaves the label 2 pixels of width.
    for (const auto size : { juce::Point<int> (362, 44), juce::Point<int> (261, 32), juce::Point<int> (724, 87), juce::Point<int> (12, 3) })
    {
        DropdownFixture dropdown (size.x, size.y);

        EXPECT_EQ (dropdown.label().getBounds(), juce::Rectangle<int> (5, 0, size.x - 10, size.y)) << size.toString();
        EXPECT_EQ (dropdown.label().findColour (juce::Label::textColourId), juce::Colours::black);
        EXPECT_EQ (dropdown.label().getJustificationType(), juce::Justification::centredLeft);
        EXPECT_TRUE (dropdown.label().getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    }
}

TEST (PresetDropdownLookTest, LabelTextTakesTheScaleAtTheNextResize)
{
    DropdownFixture dropdown (362, 44);
    EXPECT_EQ (dropdown.label().getFont().getHeight(), 16.0f);

    // The combo box has its look place the label when it is resized, and the new font arrives with
    // that. Code that changes the scale must therefore resize the box afterwards, and to a
    // different size, as JUCE does not call resized for an unchanged one.
    dropdown.lookAndFeel.setScale (2.0f);
    EXPECT_EQ (dropdown.label().getFont().getHeight(), 16.0f);

    dropdown.box.setSize (724, 88);
    EXPECT_EQ (dropdown.label().getFont().getHeight(), 32.0f);
}

TEST (PresetDropdownLookTest, BoxShowsOnlyItsText)
{
    // Declared before the dropdown, so it outlives the box that borrows it.
    juce::LookAndFeel_V4 plain;
    DropdownFixture dropdown (362, 44);
    const auto emptyBox = PaintChecks::paint (dropdown.box);

    // Counter-check with the stock look, which does leave ink on an empty box. The switch rebuilds
    // the label, so no reference to it is kept across these lines.
    dropdown.box.setLookAndFeel (&plain);
    const auto plainBox = PaintChecks::paint (dropdown.box);
    dropdown.box.setLookAndFeel (&dropdown.lookAndFeel);

    dropdown.box.setText ("Default", juce::dontSendNotification);
    const auto withText = PaintChecks::paint (dropdown.box);

    EXPECT_EQ (PaintChecks::countInk (emptyBox), 0);
    EXPECT_GT (PaintChecks::countInk (plainBox), 0);
    EXPECT_GT (PaintChecks::countInk (withText), 0);
    EXPECT_TRUE (dropdown.label().getBounds().contains (PaintChecks::inkBounds (withText)));
}

namespace
{
    struct ButtonLook
    {
        const char* name;
        std::function<std::unique_ptr<juce::LookAndFeel_V4>()> make;
    };

    const ButtonLook buttonLooks[] = {
        { "navButton", [] { return std::make_unique<PresetNavButtonLookAndFeel>(); } },
        { "saveButton", [] { return std::make_unique<PresetSaveButtonLookAndFeel>(); } },
        { "burgerMenuButton", [] { return std::make_unique<BurgerMenuButtonLookAndFeel>(); } },
    };

    struct ButtonState
    {
        const char* name;
        juce::Button::ButtonState state;
        bool toggledOn;
    };

    juce::Image paintButton (juce::LookAndFeel& lookAndFeel, const ButtonState& s)
    {
        // The text gives a look something to draw, so a blank result means that the text was left
        // out as well.
        juce::TextButton button ("Next");
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (60, 44);
        button.setToggleState (s.toggledOn, juce::dontSendNotification);
        button.setState (s.state);
        auto image = PaintChecks::paint (button);
        // The look belongs to the caller, so the button lets go of it before it is destroyed.
        // Painting is finished by then, and the image has its own pixels.
        button.setLookAndFeel (nullptr);
        return image;
    }
}

class PresetButtonLookTest : public ::testing::TestWithParam<ButtonLook> {};

TEST_P (PresetButtonLookTest, DrawsNothingInAnyState)
{
    auto lookAndFeel = GetParam().make();
    juce::LookAndFeel_V4 plain;

    // Toggled on is a flag apart from the mouse state, so it is tried with the normal state.
    const ButtonState states[] = {
        { "normal", juce::Button::buttonNormal, false },
        { "highlighted", juce::Button::buttonOver, false },
        { "pressed", juce::Button::buttonDown, false },
        { "toggledOn", juce::Button::buttonNormal, true },
    };

    for (const auto& s : states)
    {
        EXPECT_EQ (PaintChecks::countInk (paintButton (*lookAndFeel, s)), 0) << s.name;
        // The stock look must leave ink in the same state; otherwise the zero above could come
        // from a button that was not painted.
        EXPECT_GT (PaintChecks::countInk (paintButton (plain, s)), 0) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P (PresetBar, PresetButtonLookTest, ::testing::ValuesIn (buttonLooks),
                          [] (const auto& info) { return std::string (info.param.name); });
