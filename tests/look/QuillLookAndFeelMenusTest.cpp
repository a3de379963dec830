/*
 * Checks how popup menus and combo boxes are laid out and painted: first as plain rectangles from
 * popupItemLayout(), then as pixels. The painting checks call one look-and-feel method on an
 * off-screen image and probe single pixels for a palette colour or for being clear, so the
 * coordinates they use follow from the column layout in the first table. The last test opens a
 * real combo box list on the desktop instead, and is skipped without a display.
 */
#include "look/LookAndFeelGeometry.h"
#include "look/Palette.h"
#include "tests/look/QuillLookAndFeelTestKit.h"

#include <gtest/gtest.h>

using namespace quill::testing;
namespace palette = quill::palette;

// The text starts 22 px from the left. On the right 10 px stay free, or 22 px with a sub-menu, and
// a shortcut takes 60 px before that: 300 - 22 - 22 - 60 = 196 px of text in the first row. The
// chevron sits 16 px from the right at half height. In the 30 px item the columns shrink to zero
// width, and the chevron stops at x 22 instead of moving left to 30 - 16 = 14.
TEST(QuillLookAndFeelMenus, PopupItemsSplitTheirWidthIntoColumns)
{
    const struct
    {
        const char* name;
        juce::Rectangle<int> area;
        bool subMenu, shortcut;
        juce::Rectangle<int> text, shortcutArea;
        // Empty for an item without a sub-menu; the comparison below then demands that the layout
        // has no chevron at all.
        std::optional<juce::Point<float>> chevron;
    } table[] = {
        {"submenu and shortcut",
         {0, 0, 300, 24},
         true,
         true,
         {22, 1, 196, 22},
         {218, 1, 60, 22},
         juce::Point<float>(284.0f, 12.0f)},
        {"text only", {0, 0, 300, 24}, false, false, {22, 1, 268, 22}, {}, std::nullopt},
        {"shortcut only",
         {0, 0, 300, 24},
         false,
         true,
         {22, 1, 208, 22},
         {230, 1, 60, 22},
         std::nullopt},
        {"offset",
         {10, 30, 300, 24},
         true,
         false,
         {32, 31, 256, 22},
         {},
         juce::Point<float>(294.0f, 42.0f)},
        {"too narrow for text",
         {0, 0, 30, 24},
         true,
         true,
         {22, 1, 0, 22},
         {22, 1, 0, 22},
         juce::Point<float>(22.0f, 12.0f)},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.name);
        const auto layout = quill::popupItemLayout(row.area, row.subMenu, row.shortcut);
        EXPECT_EQ(layout.text, row.text);
        EXPECT_EQ(layout.shortcut, row.shortcutArea);
        EXPECT_EQ(layout.chevron, row.chevron);
        // The highlight depends on the area alone, not on the columns: 2 px in from the sides and
        // 1 px from top and bottom, so {2, 1, 296, 22} for a 300 x 24 item at the origin.
        EXPECT_EQ(layout.highlight,
                  juce::Rectangle<int>(row.area.getX() + 2, row.area.getY() + 1,
                                       row.area.getWidth() - 4, row.area.getHeight() - 2));
    }
}

namespace
{
struct ItemFlags
{
    // The defaults describe a plain enabled item, so a test sets only the flags it is about.
    bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
};

juce::Image paintItem(quill::QuillLookAndFeel& lf, int width, int height, ItemFlags f,
                      const juce::String& text = "Item", const juce::String& shortcut = {})
{
    // The item fills the whole image, so pixel coordinates are also item coordinates. The two null
    // pointers at the end of the call stand for no icon and no text colour of its own.
    return paintInto(width, height,
                     [&](juce::Graphics& g)
                     {
                         lf.drawPopupMenuItem(g, {0, 0, width, height}, f.separator, f.active,
                                              f.highlighted, f.ticked, f.subMenu, text, shortcut,
                                              nullptr, nullptr);
                     });
}
} // namespace

TEST(QuillLookAndFeelMenus, PopupItemsDrawTheirPartsInTheirColumns)
{
    quill::QuillLookAndFeel lf;

    ItemFlags flags;
    flags.subMenu = true;
    const auto plain = paintItem(lf, 300, 24, flags, "Shapes", "Ctrl+S");
    // The chevron's tip at 286, nothing between the shortcut column and the chevron.
    EXPECT_TRUE(closeTo(plain.getPixelAt(285, 12), palette::textDim, 40));
    // With a sub-menu the shortcut column ends at x 278, so columns 279 and 280 must stay clear
    // even though the shortcut is right beside them.
    for (int y = 0; y < 24; ++y)
        for (int x = 279; x < 281; ++x)
            EXPECT_TRUE(isClear(plain, x, y)) << x << ", " << y;

    flags.highlighted = true;
    const auto highlighted = paintItem(lf, 300, 24, flags, "Shapes", "Ctrl+S");
    // This pixel is left of the text column and near the bottom of the highlight, so no glyph can
    // cover the tint. The pixel at x 1 below lies outside the 2 px inset.
    EXPECT_TRUE(pixelIs(highlighted, 5, 20, palette::accent.withAlpha(juce::uint8(0x38)), 3));
    EXPECT_TRUE(closeTo(highlighted.getPixelAt(285, 12), palette::textPrimary, 40));
    EXPECT_TRUE(isClear(highlighted, 1, 12));

    flags.active = false; // a disabled item is never highlighted
    // The highlighted flag is still set here; only the active flag has changed since the image
    // above.
    EXPECT_TRUE(isClear(paintItem(lf, 300, 24, flags), 5, 20));
}

TEST(QuillLookAndFeelMenus, TickedItemsShowATickBarEvenWithoutRoomForText)
{
    quill::QuillLookAndFeel lf;
    ItemFlags flags;
    flags.ticked = true;
    // The bar covers x 10..11, rows 8..15 of a 24-high item.
    const auto ticked = paintItem(lf, 30, 24, flags, "Long text that cannot fit");
    EXPECT_TRUE(pixelIs(ticked, 10, 8, palette::accent, 0));
    EXPECT_TRUE(pixelIs(ticked, 11, 15, palette::accent, 0));
    EXPECT_TRUE(isClear(ticked, 12, 12));
    // The text column would be 30 - 22 - 10 = -2 px wide, so no text may be drawn, not even a
    // shortened one. Only the bar is left, and the image is clear from x 13 on.
    for (int y = 0; y < 24; ++y)
        for (int x = 13; x < 30; ++x)
            ASSERT_TRUE(isClear(ticked, x, y)) << "no text at " << x << ", " << y;

    // A disabled item keeps its bar in the same place but in the colour of controls that are off.
    flags.active = false;
    EXPECT_TRUE(pixelIs(paintItem(lf, 30, 24, flags), 10, 8, palette::controlOff, 0));
}

TEST(QuillLookAndFeelMenus, SeparatorsAreEtchedLinesInset8Pixels)
{
    quill::QuillLookAndFeel lf;
    ItemFlags flags;
    flags.separator = true;
    const auto image = paintItem(lf, 200, 8, flags);
    // Of 200 px, 8 stay free on either side, so the line runs from x 8 to x 191. Its upper row is
    // solid and its lower row, y 4, is translucent.
    EXPECT_TRUE(pixelIs(image, 8, 3, palette::groove, 0));
    EXPECT_TRUE(pixelIs(image, 191, 3, palette::groove, 0));
    EXPECT_EQ(image.getPixelAt(100, 4).getAlpha(), 0x99);
    // One pixel beyond the line on each of its four sides: a line that is longer, thicker or
    // shifted fails here.
    for (const auto& [x, y] :
         {std::pair{7, 3}, std::pair{192, 3}, std::pair{100, 2}, std::pair{100, 5}})
        EXPECT_TRUE(isClear(image, x, y)) << x << ", " << y;
}

TEST(QuillLookAndFeelMenus, SectionHeadersAreUpperCase)
{
    quill::QuillLookAndFeel lf;
    const auto header = [&](const juce::String& name)
    {
        return paintInto(200, 22,
                         [&](juce::Graphics& g) {
                             lf.drawPopupMenuSectionHeader(g, {0, 0, 200, 22}, name);
                         });
    };
    const auto asTyped = header("Built-in shapes");
    const auto upper = header("BUILT-IN SHAPES");
    // The counter-example: without a header that must differ, two blank images would pass as
    // equal.
    const auto other = header("Saved");
    // Collected over the whole image, because the third header may share many pixels with the
    // first and has to differ in only one of them.
    bool sameAsUpper = true, sameAsOther = true;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 200; ++x)
        {
            sameAsUpper = sameAsUpper && asTyped.getPixelAt(x, y) == upper.getPixelAt(x, y);
            sameAsOther = sameAsOther && asTyped.getPixelAt(x, y) == other.getPixelAt(x, y);
            // The left 20 columns and the top 4 rows hold no part of the caption.
            if (x < 20 || y < 4)
            {
                ASSERT_TRUE(isClear(asTyped, x, y)) << "inset at " << x << ", " << y;
            }
        }
    EXPECT_TRUE(sameAsUpper);
    EXPECT_FALSE(sameAsOther);
}

TEST(QuillLookAndFeelMenus, IdealItemSizes)
{
    quill::QuillLookAndFeel lf;
    // The standard height counts only above 22 px and only for real items: 0 and 16 both give 22,
    // 30 stays 30, while a separator is 8 px high whatever it is given.
    const struct
    {
        bool separator;
        int standardHeight;
        int width, height;
    } table[] = {
        {false, 16, 46, 22}, {false, 30, 46, 30}, {false, 0, 46, 22},
        {true, 16, 50, 8},   {true, 30, 50, 8},
    };
    for (const auto& row : table)
    {
        // Start values that no row expects, so an output left unwritten fails the comparison.
        int width = -1, height = -1;
        lf.getIdealPopupMenuItemSize({}, row.separator, row.standardHeight, width, height);
        EXPECT_EQ(width, row.width) << row.standardHeight;
        EXPECT_EQ(height, row.height) << row.standardHeight;
    }

    // Wider by the text's width in the menu font, and wide enough for the text and a sub-menu
    // chevron 6 px after it, whatever the text.
    int narrow = 0, wide = 0, height = 0;
    lf.getIdealPopupMenuItemSize("Open", false, 0, narrow, height);
    lf.getIdealPopupMenuItemSize("Open Open", false, 0, wide, height);
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(lf.getPopupMenuFont(), quill::fonts::regular(11.5f));
    for (const juce::String text :
         {"I", "Open", "Trap & Electronic", "Transitions & FX", "WWWWWWW"})
    {
        int width = 0;
        lf.getIdealPopupMenuItemSize(text, false, 0, width, height);
        // The ideal size is not told whether the item has a sub-menu, so the width has to suffice
        // for the narrower layout, the one with a chevron.
        const auto layout = quill::popupItemLayout({0, 0, width, 22}, true, false);
        const float textWidth = lf.getPopupMenuFont().getStringWidthFloat(text);
        EXPECT_GE(static_cast<float>(layout.text.getWidth()), textWidth) << text;
        // The chevron reaches 2 px left of its x. For a text of 40 px in an item of 86 px it
        // begins at 86 - 16 - 2 = 68 and the text ends at 22 + 40 = 62, which leaves exactly the 6
        // px required.
        EXPECT_GE(layout.chevron->x - 2.0f - (static_cast<float>(layout.text.getX()) + textWidth),
                  6.0f)
            << text;
    }
}

TEST(QuillLookAndFeelMenus, MenuBackgroundIsARoundedPanelShadedAtTheTop)
{
    quill::QuillLookAndFeel lf;
    const auto image =
        paintInto(200, 120, [&](juce::Graphics& g) { lf.drawPopupMenuBackground(g, 200, 120); });
    EXPECT_TRUE(pixelIs(image, 100, 0, palette::outline, 0));
    EXPECT_TRUE(pixelIs(image, 100, 119, palette::outline, 0));
    EXPECT_TRUE(pixelIs(image, 0, 60, palette::outline, 0));
    EXPECT_TRUE(pixelIs(image, 100, 60, palette::surface, 0));
    EXPECT_TRUE(pixelIs(image, 100, 12, palette::surface, 0));
    // The shade has to be visible 2 px from the top and gone by y 12, where the plain surface
    // colour is expected above.
    EXPECT_LT(image.getPixelAt(100, 2).getBrightness(), palette::surface.getBrightness() - 0.02f);
    // Outside the rounded corners lies the editor's background, not the white that JUCE paints
    // an opaque menu window with.
    EXPECT_TRUE(pixelIs(image, 0, 0, palette::background, 0));
    EXPECT_TRUE(pixelIs(image, 199, 119, palette::background, 0));
}

TEST(QuillLookAndFeelMenus, ComboBoxTextAndArrowSitByTheirEdges)
{
    quill::QuillLookAndFeel lf;
    for (const bool deck : {true, false})
    {
        SCOPED_TRACE(deck ? "deck" : "elsewhere");
        juce::ComboBox box;
        // Set before the look-and-feel and the bounds, as those are what make the box lay out its
        // label; a property change alone does not.
        box.getProperties().set(quill::properties::deckControl, deck);
        box.setLookAndFeel(&lf);
        box.setBounds(0, 0, 160, 24);
        auto* label = childLabel(box);
        ASSERT_NE(label, nullptr);
        // The label stops short of the arrow: at 9 + 127 = 136 on the deck, 24 px from the right
        // edge, and at 22 + 116 = 138 elsewhere, 22 px from it.
        EXPECT_EQ(label->getBounds(), deck ? juce::Rectangle<int>(9, 0, 127, 24)
                                           : juce::Rectangle<int>(22, 0, 116, 24));
        EXPECT_FLOAT_EQ(label->getFont().getHeight(), deck ? 12.0f : 16.0f);
        box.setLookAndFeel(nullptr);
    }
    // The centre is 13 px from the right edge and at half the height, which is not rounded: 17 / 2
    // gives 8.5.
    EXPECT_EQ(quill::comboBoxArrowCentre(160, 24), juce::Point<float>(147.0f, 12.0f));
    EXPECT_EQ(quill::comboBoxArrowCentre(90, 17), juce::Point<float>(77.0f, 8.5f));
}

TEST(QuillLookAndFeelMenus, ComboBoxFacesShowEnabledAndDisabled)
{
    quill::QuillLookAndFeel lf;
    juce::ComboBox box;
    box.setSize(160, 24);
    const auto paint = [&](bool enabled)
    {
        box.setEnabled(enabled);
        // The button rectangle is passed as zeros, so the arrow checked below gets its place from
        // the box's width and height.
        return paintInto(160, 24,
                         [&](juce::Graphics& g)
                         { lf.drawComboBox(g, 160, 24, false, 0, 0, 0, 0, box); });
    };

    const auto enabled = paint(true);
    EXPECT_TRUE(pixelIs(enabled, 4, 14, palette::backgroundDeep, 0));
    // The small allowance lets the two be equal: the top may be darker than the middle but not
    // lighter.
    EXPECT_LT(enabled.getPixelAt(80, 2).getBrightness(),
              enabled.getPixelAt(80, 14).getBrightness() + 0.001f);
    // The lit lip shows through the translucent outline along the bottom.
    EXPECT_GT(enabled.getPixelAt(80, 23).getBrightness(),
              enabled.getPixelAt(80, 0).getBrightness());
    // The arrow: its tip under the centre 13 px from the right, its arms either side.
    EXPECT_GT(enabled.getPixelAt(147, 13).getBrightness(), 0.3f);
    // The arrow's centre line, x 147, is the border between two pixels. The middles of pixels 145
    // and 148 are both 1.5 px from it, so this pair tests the two arms alike.
    EXPECT_GT(enabled.getPixelAt(145, 12).getBrightness(), 0.15f);
    EXPECT_GT(enabled.getPixelAt(148, 12).getBrightness(), 0.15f);
    EXPECT_LT(enabled.getPixelAt(147, 7).getBrightness(), 0.05f);
    EXPECT_LT(enabled.getPixelAt(147, 16).getBrightness(), 0.05f);

    const auto disabled = paint(false);
    EXPECT_TRUE(pixelIs(disabled, 4, 14, palette::surface, 0));
    // A disabled box has the same solid outline at the top and the bottom, with no lit lip showing
    // through.
    EXPECT_TRUE(pixelIs(disabled, 80, 0, palette::controlOff, 0));
    EXPECT_TRUE(pixelIs(disabled, 80, 23, palette::controlOff, 0));
    EXPECT_LT(disabled.getPixelAt(147, 13).getBrightness(),
              enabled.getPixelAt(147, 13).getBrightness());
}

TEST(QuillLookAndFeelMenusOnScreen, ComboBoxListsDrawWithTheseMenus)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display to show a menu";
    quill::QuillLookAndFeel lf;
    FocusWindow window;
    juce::ComboBox box;
    box.setLookAndFeel(&lf);
    box.setBounds(10, 10, 160, 24);
    box.addItemList({"One", "Two", "Three"}, 1);
    window.add(box);
    // A menu closes at once when no window of ours has the focus.
    ASSERT_TRUE(window.focus(box));

    // The list opens as a desktop window of its own, so a growing count shows that it is there.
    const int before = juce::Desktop::getInstance().getNumComponents();
    box.showPopup();
    ASSERT_TRUE(
        pumpUntil([&] { return juce::Desktop::getInstance().getNumComponents() > before; }));
    // The newest window is taken to be the last in the desktop's list.
    auto* menu = juce::Desktop::getInstance().getComponent(
        juce::Desktop::getInstance().getNumComponents() - 1);
    const auto image = menu->createComponentSnapshot(menu->getLocalBounds());
    writeTestImage(image, "QuillLookAndFeel-combo-list.png");
    EXPECT_TRUE(pixelIs(image, image.getWidth() / 2, 0, palette::outline, 0));
    // Left of the text column, so the surface colour shows here whatever item lies at half height.
    EXPECT_TRUE(pixelIs(image, 4, image.getHeight() / 2, palette::surface, 0));
    EXPECT_TRUE(pixelIs(image, 0, 0, palette::background, 0));

    juce::PopupMenu::dismissAllActiveMenus();
    // Menus close through the message loop, so wait until the list is gone before its box is taken
    // apart.
    pumpUntil([&] { return juce::Desktop::getInstance().getNumComponents() == before; });
    box.setLookAndFeel(nullptr);
}
