// The preset browser as a component: what it builds, where it puts it, what its controls do,
// loading, favorites and the painting of its frame.

#include "presets/BankTable.h"
#include "presets/BrowserTexts.h"
#include "presets/FavoritesFile.h"
#include "presets/PresetBrowserLayout.h"
#include "tests/presets/PresetBrowserTestKit.h"

#include "look/Palette.h"

#include <gtest/gtest.h>

#include <map>

using namespace quill::testing;
using Browser = quill::PresetBrowser;
using presetParts::bankList;
using presetParts::banks;
using presetParts::box;
using presetParts::button;
using presetParts::chosenBank;
using presetParts::collection;
using presetParts::detailsLine;
using presetParts::glyphButton;
using presetParts::resultList;

namespace
{
// Lets the control table compare tooltips through plain Component pointers. A component that is
// not a TooltipClient gives an empty string, so an expected "" covers both a control without a tip
// and one that cannot have one.
juce::String tooltipOf(juce::Component& c)
{
    auto* client = dynamic_cast<juce::TooltipClient*>(&c);
    return client != nullptr ? client->getTooltip() : juce::String();
}

// Walks the component and its whole subtree depth first and stops at the first "helpText"
// property, so one call on the browser covers its nested controls too.
bool anyHelpText(juce::Component& c)
{
    if (c.getProperties().contains("helpText"))
        return true;
    for (auto* child : c.getChildren())
        if (anyHelpText(*child))
            return true;
    return false;
}

// Joins id and text as "2 gentle", so one list comparison pins the ids, the wording and the order
// together. The tests choose items by id, so a changed id matters as much as a changed text.
juce::StringArray itemsOf(const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add(juce::String(box.getItemId(i)) + " " + box.getItemText(i));
    return items;
}

// A browser laid over a host, as the preset bar lays it over the editor content.
struct Hosted
{
    // The host gets its size before the browser joins it, and adding a child does not send
    // parentSizeChanged. The explicit call makes the browser take the host's size at once; later
    // changes through host.setSize reach it by themselves.
    explicit Hosted(Browser& b, int height = 504) : browser(b)
    {
        host.setSize(1100, height);
        host.addAndMakeVisible(browser);
        browser.parentSizeChanged();
    }
    // The browser is only borrowed, so it is taken out of the host before the host goes away.
    // Declare a Hosted after the browser it shows, so that it is destroyed first.
    ~Hosted() { host.removeChildComponent(&browser); }

    Browser& browser;
    juce::Component host;
};

// Presets per factory bank. They add up to 110, the number of factory rows the list tests count
// on, so a preset added to a bank also moves the row numbers used further down (USER heading at
// 111, user entries from 112).
const std::map<juce::String, int> bankCounts{
    {"Essentials", 13},      {"Beat Focus", 14},   {"Triplet Motion", 10},   {"Groove Lab", 12},
    {"Pocket Players", 8},   {"Broken Rhythm", 8}, {"Human Touch", 8},       {"Organic Motion", 5},
    {"Leads & Buses", 5},    {"Tape & Space", 8},  {"Trap & Electronic", 5}, {"Experimental", 5},
    {"Transitions & FX", 5}, {"Mechanical", 4}};
} // namespace

// Construction ----------------------------------------------------------------------------------

TEST(PresetBrowser, BuildsItsControlsWithTheirNamesTooltipsAndItems)
{
    // The default fixture holds the 110 factory entries and three user entries and opens on Init,
    // which is also the current preset.
    BrowserFixture fixture;
    auto& b = *fixture;

    EXPECT_EQ(b.getName(), "Preset browser");
    EXPECT_TRUE(b.isOpaque());
    EXPECT_TRUE(b.getWantsKeyboardFocus());
    EXPECT_TRUE(b.isKeyboardFocusContainer());
    EXPECT_EQ(b.getBounds(), juce::Rectangle<int>(0, 0, 1100, 504));

    // Children in the order of the keyboard's travel; the tooltip window stands apart.
    std::vector<juce::Component*> expected{&b.getSearchField(),
                                           &glyphButton(b, "Clear preset search"),
                                           &collection(b, "All presets"),
                                           &collection(b, "Favorites"),
                                           &collection(b, "My presets"),
                                           &bankList(b),
                                           &box(b, "Filter intensity"),
                                           &box(b, "Filter latency"),
                                           &box(b, "Sort presets"),
                                           &button(b, "Reset preset filters"),
                                           &glyphButton(b, "Favorite selected preset"),
                                           &button(b, "BACK TO PLUGIN"),
                                           &button(b, "LOAD PRESET"),
                                           &button(b, "Load previous preset"),
                                           &button(b, "Load next preset"),
                                           &resultList(b),
                                           &detailsLine(b)};
    // Gathers the children in child order without the tooltip window, which has no place in the
    // keyboard's travel. Pointers are compared, so a control that is missing, extra or swapped
    // fails; the tooltip window gets its own parent check below.
    std::vector<juce::Component*> children;
    for (auto* child : b.getChildren())
        if (child != &partOf<juce::TooltipWindow>(b))
            children.push_back(child);
    EXPECT_EQ(children, expected);
    EXPECT_EQ(partOf<juce::TooltipWindow>(b).getParentComponent(), &b);

    const char* latencyTip =
        "Preset latency, including Rush room and stretch processing. None: under 1 ms; Low: "
        "1-150 ms; Mid: over 150-300 ms; High: over 300-750 ms; Very High: over 750 ms. Values "
        "use a 48 kHz reference; sample rounding can vary slightly in your host.";
    // One row of the table below. The text is compared for buttons alone, so the empty text given
    // for the search field, lists and boxes is a filler and checks nothing.
    struct Control
    {
        juce::Component* component;
        juce::String name, text, tooltip;
    };
    // Names and button texts are separate things here: the load button keeps the name "LOAD
    // PRESET" by which the tests find it, while its text reads "RELOAD PRESET" because the browser
    // opens on the current preset.
    for (const auto& c : std::initializer_list<Control>{
             {&b.getSearchField(), "Search presets", "", ""},
             {&glyphButton(b, "Clear preset search"), "Clear preset search", "x", "Clear search"},
             {&collection(b, "All presets"), "All presets", "All presets", ""},
             {&collection(b, "Favorites"), "Favorites", "Favorites",
              "Show favorite presets; combine with a pack or search"},
             {&collection(b, "My presets"), "My presets", "My presets", ""},
             {&bankList(b), "Factory banks", "", ""},
             {&box(b, "Filter intensity"), "Filter intensity", "",
              "Filter by amount of tempo movement"},
             {&box(b, "Filter latency"), "Filter latency", "", latencyTip},
             {&box(b, "Sort presets"), "Sort presets", "",
              "Latency orders None, Low, Mid, High, Very High, then unknown, with shorter delays "
              "first within each category."},
             {&button(b, "Reset preset filters"), "Reset preset filters", "RESET",
              "Clear search and filters, and show every preset. Keeps your chosen sort order."},
             {&glyphButton(b, "Favorite selected preset"), "Favorite selected preset", "FAVORITE",
              "Keep this preset in favorites (Ctrl+D)"},
             {&button(b, "BACK TO PLUGIN"), "BACK TO PLUGIN", "BACK TO PLUGIN",
              "Return to the plugin (Esc)"},
             {&button(b, "LOAD PRESET"), "LOAD PRESET", "RELOAD PRESET",
              "Load the selected preset (Enter). The browser stays open for auditioning."},
             {&button(b, "Load previous preset"), "Load previous preset", "<",
              "Load the previous result (Alt+Left). Up / Down select without loading."},
             {&button(b, "Load next preset"), "Load next preset", ">",
              "Load the next result (Alt+Right). Up / Down select without loading."},
             {&resultList(b), "Presets", "",
              "Representative rate motion: faster above centre, slower below. Each curve is "
              "scaled to reveal its shape. Intensity describes tempo movement, not loudness."}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.component->getName(), c.name);
        EXPECT_EQ(tooltipOf(*c.component), c.tooltip);
        // The table mixes component types. The cast picks out the buttons, and the other controls
        // skip the text check.
        if (auto* button = dynamic_cast<juce::Button*>(c.component))
        {
            EXPECT_EQ(button->getButtonText(), c.text);
        }
    }
    EXPECT_FALSE(anyHelpText(b));

    EXPECT_EQ(itemsOf(box(b, "Filter intensity")),
              juce::StringArray({"1 All intensities", "2 gentle", "3 moderate", "4 active",
                                 "5 strong", "6 extreme"}));
    EXPECT_EQ(itemsOf(box(b, "Filter latency")),
              juce::StringArray(
                  {"1 All latencies", "2 None", "3 Low", "4 Mid", "5 High", "6 Very High"}));
    EXPECT_EQ(itemsOf(box(b, "Sort presets")),
              juce::StringArray({"1 Pack order", "2 Name A-Z", "3 Intensity", "4 Latency"}));
    // Id 1 is the neutral choice in the three boxes: no intensity filter, no latency filter and
    // pack order. JUCE keeps id 0 for "nothing selected", so the ids start at 1.
    for (auto* filter :
         {&box(b, "Filter intensity"), &box(b, "Filter latency"), &box(b, "Sort presets")})
        EXPECT_EQ(filter->getSelectedId(), 1);

    auto& field = b.getSearchField();
    EXPECT_EQ(field.getTextToShowWhenEmpty(), "Search instruments, grooves, names...");
    EXPECT_FLOAT_EQ(field.getFont().getHeight(), 12.0f);
    EXPECT_EQ(field.getLeftIndent(), 12);
    EXPECT_EQ(field.getTopIndent(), 9);
    // Alpha 0x99 is 153 of 255, so the focus outline is the hot colour at 60 percent.
    EXPECT_EQ(field.findColour(juce::TextEditor::focusedOutlineColourId),
              quill::palette::hot.withAlpha(static_cast<juce::uint8>(0x99)));

    auto& list = resultList(b);
    // The browser is itself the model of its list, which is why the tests call getNumRows and
    // getNameForRow directly on it.
    EXPECT_EQ(list.getModel(), &b);
    EXPECT_EQ(list.getRowHeight(), 46);
    EXPECT_EQ(list.getOutlineThickness(), 0);
    EXPECT_EQ(list.getViewport()->getScrollBarThickness(), 5);
    EXPECT_EQ(bankList(b).getScrollBarThickness(), 5);
    // The bank buttons belong to the viewport's content component and not to the browser, so they
    // scroll with it and do not show up among the browser's own children.
    EXPECT_EQ(banks(b).front()->getParentComponent(), bankList(b).getViewedComponent());
    EXPECT_FALSE(bankList(b).isHorizontalScrollBarShown());
}

TEST(PresetBrowser, ListsTheFourteenBanksUnderTheirFamiliesInBankOrder)
{
    // Mechanical's presets lost their previews: its button has no strip. A user entry's
    // "Essentials" counts for no bank.
    auto entries = libraryEntries(2);
    // The entries are changed by reference before they move into the fixture, because the browser
    // takes its previews from the entries it is built with.
    for (auto& entry : entries)
        if (entry.pack == "Mechanical")
            entry.preview = {};
    BrowserFixture fixture(std::move(entries));
    auto& b = *fixture;

    const auto headings = presetParts::headings(b);
    juce::StringArray families;
    for (auto* heading : headings)
        families.add(heading->getName());
    EXPECT_EQ(families, juce::StringArray({"FOUNDATIONS", "GROOVE", "EXPRESSION", "SOUND DESIGN"}));

    const auto buttons = banks(b);
    // Buttons and banks are matched by index in the loop, so the sizes must agree before it
    // starts; a mere expectation would let the loop read past the shorter list.
    ASSERT_EQ(buttons.size(), quill::factoryBanks().size());
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const auto& bank = quill::factoryBanks()[i];
        auto& button = *buttons[i];
        SCOPED_TRACE(bank.name);
        EXPECT_EQ(button.getButtonText(), bank.name);
        EXPECT_EQ(button.getName(), juce::String("Pack: ") + bank.name);
        EXPECT_EQ(button.getTooltip(), bank.info.blurb);
        EXPECT_EQ(button.colour, bank.info.colour);
        // The lookup uses at(), so a bank whose name is not in the table throws and fails the test
        // instead of comparing with a silent zero.
        EXPECT_EQ(button.count, bankCounts.at(bank.name));
        EXPECT_EQ(button.getProperties()["family"].toString(), bank.info.family);
        // The browser opens on the view of the whole library, so no bank is lit yet.
        EXPECT_FALSE(button.getToggleState());

        const auto* strip = button.portraits;
        if (juce::String(bank.name) == "Mechanical")
        {
            EXPECT_EQ(strip, nullptr);
            // Mechanical has no strip, so it must leave the loop before the assertion below, which
            // requires one.
            continue;
        }
        ASSERT_NE(strip, nullptr);
        // Every valid preview that makes a strip entry (Init, flat, makes none), at most 14.
        std::vector<quill::MiniPortrait> expected;
        // Reads the untouched factory entries, not the ones whose Mechanical previews were cleared
        // above. That makes no difference, since Mechanical has already left the loop.
        for (const auto& entry : factoryEntries())
            if (entry.pack == bank.name && entry.preview.valid)
                quill::addPortraitToStrip(expected, entry.preview.portrait);
        // Keeps the size comparison below from passing on two empty or nearly empty strips. The
        // banks that get here hold at least five presets, so more than three portraits is within
        // reach even where some make no strip entry.
        EXPECT_GT(strip->size(), 3u);
        EXPECT_EQ(strip->size(), expected.size());
    }

    // Each heading comes right before the first bank of its family.
    const auto& order = bankList(b).getViewedComponent()->getChildren();
    for (auto* heading : headings)
    {
        const int at = order.indexOf(heading);
        // A heading that is not a child of the scrolled content gives -1, and at + 1 would then
        // point at the first child and could pass by accident.
        ASSERT_GE(at, 0);
        auto* next = dynamic_cast<Browser::LibraryButton*>(order[at + 1]);
        // A heading in last place makes JUCE's array return null for the next index, and one
        // followed by something other than a bank button fails the cast. Both end here and not in
        // a null dereference.
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(quill::bankByName(next->getButtonText()).family, heading->getName());
    }

    // "FACTORY BANKS" and the number of banks beside it.
    const auto image = paintComponent(b);
    bool numberPainted = false;
    for (int x = 172; x < 188; ++x)
        for (int y = 232; y < 250; ++y)
            numberPainted = numberPainted || image.getPixelAt(x, y).getBrightness() > 0.2f;
    EXPECT_TRUE(numberPainted);
}

// Three ways to open: on a factory entry, on a user entry, and with a current key that no entry
// has. In the last case the first entry is selected, but it is not the current one, so the button
// offers a load and not a reload.
TEST(PresetBrowser, OpensOnTheCurrentEntryOrTheFirst)
{
    struct Case
    {
        juce::String currentKey;
        juce::String selectedKey;
        juce::String loadText;
    };
    for (const auto& c :
         {Case{"factory:Kick Anchor", "factory:Kick Anchor", "RELOAD PRESET"},
          Case{"user:/tmp/quill-browser-test/user 2.quillstreampreset",
               "user:/tmp/quill-browser-test/user 2.quillstreampreset", "RELOAD PRESET"},
          Case{"factory:No Such Preset", "factory:Init", "LOAD PRESET"}})
    {
        SCOPED_TRACE(c.currentKey);
        // Three user entries are needed so that the key of the second one in the table exists.
        BrowserFixture fixture(libraryEntries(3), c.currentKey);
        auto& b = *fixture;
        ASSERT_NE(b.selectedPreset(), nullptr);
        EXPECT_EQ(b.selectedPreset()->key, c.selectedKey);
        EXPECT_EQ(button(b, "LOAD PRESET").getButtonText(), c.loadText);
        EXPECT_EQ(detailsLine(b).getText(), quill::browserHelpLine);

        // Laid out, the selection shows in the list.
        Hosted hosted(b);
        // With rows 46 high, the selected row must lie wholly between the top and the bottom of
        // the view. The second user entry is in row 113 and covers 5198 to 5244, so a list 262
        // high has to be scrolled to at least 4982 to show it.
        auto& list = resultList(b);
        const int row = list.getSelectedRow();
        const int top = list.getViewport()->getViewPositionY();
        EXPECT_GE(row * 46, top);
        EXPECT_LE((row + 1) * 46, top + list.getViewport()->getViewHeight());
    }
}

TEST(PresetBrowser, ListsFactoryThenUserEntriesUnderTheirHeadings)
{
    BrowserFixture fixture(libraryEntries(2));
    auto& b = *fixture;
    // The FACTORY heading, 110 factory entries, the USER heading and two user entries make 114
    // rows, numbered 0 to 113.
    ASSERT_EQ(b.getNumRows(), 1 + 110 + 1 + 2);
    EXPECT_EQ(b.getNameForRow(0), "FACTORY");
    // A heading row has a name but no preset, so callers of presetAt must be ready for null inside
    // the list too.
    EXPECT_EQ(b.presetAt(0), nullptr);
    ASSERT_NE(b.presetAt(1), nullptr);
    EXPECT_EQ(b.presetAt(1)->key, fixture.entries[0].key);
    EXPECT_EQ(b.getNameForRow(111), "USER");
    EXPECT_EQ(b.presetAt(111), nullptr);
    ASSERT_NE(b.presetAt(113), nullptr);
    // Rows run ahead of entries by the headings above them: one for factory entries, so row 1 is
    // entry 0, and two for user entries, so row 113 is entry 111.
    EXPECT_EQ(b.presetAt(113)->key, fixture.entries[111].key);

    // Without user presets there is no USER heading; with no entries nothing at all.
    BrowserFixture factoryOnly(libraryEntries(0));
    EXPECT_EQ(factoryOnly->getNumRows(), 111);
    BrowserFixture empty(std::vector<quill::BrowserPreset>{});
    EXPECT_EQ(empty->getNumRows(), 0);
    EXPECT_EQ(empty->selectedPreset(), nullptr);
}

// Layout ----------------------------------------------------------------------------------------

TEST(PresetBrowser, LaysOutItsColumnsAndFollowsTheEditorsHeight)
{
    BrowserFixture fixture;
    auto& b = *fixture;
    using R = juce::Rectangle<int>;
    Hosted hosted(b);

    // The bounds that depend on the height. Between the two cases the height grows by 388, and so
    // do the heights of the columns, the result list and the bank list, while the details line and
    // the load button move down by the same 388.
    struct Case
    {
        int height;
        R column, list, details, packs, load;
    };
    for (const auto& c : {Case{504,
                               {0, 76, 206, 394},
                               {214, 202, 603, 262},
                               {18, 474, 1064, 23},
                               {8, 254, 190, 212},
                               {845, 431, 166, 35}},
                          Case{892,
                               {0, 76, 206, 782},
                               {214, 202, 603, 650},
                               {18, 862, 1064, 23},
                               {8, 254, 190, 600},
                               {845, 819, 166, 35}}})
    {
        SCOPED_TRACE(c.height);
        // Resizing the host is the only trigger; the browser has to follow through
        // parentSizeChanged. In the first case the size is already 1100 by 504, so this checks the
        // layout made when the browser was hosted.
        hosted.host.setSize(1100, c.height);
        EXPECT_EQ(b.getBounds(), R(0, 0, 1100, c.height));

        // The columns the frame is drawn on (the children below sit in them).
        const auto layout = quill::layoutPresetBrowser(b.getWidth(), b.getHeight());
        // The three columns share top and height and fill the width without a gap: 206 + 619 + 275
        // = 1100.
        EXPECT_EQ(layout.leftPanel, c.column);
        EXPECT_EQ(layout.centrePanel, c.column.withX(206).withWidth(619));
        EXPECT_EQ(layout.rightPanel, c.column.withX(825).withWidth(275));
        EXPECT_EQ(resultList(b).getBounds(), c.list);
        EXPECT_EQ(detailsLine(b).getBounds(), c.details);
        EXPECT_EQ(bankList(b).getBounds(), c.packs);
        EXPECT_EQ(button(b, "LOAD PRESET").getBounds(), c.load);
        // The arrows stand in one line with the load button and take its top and height. The
        // button ends at 845 + 166 = 1011, the arrows cover 1019 to 1047 and 1052 to 1080.
        EXPECT_EQ(button(b, "Load previous preset").getBounds(), c.load.withX(1019).withWidth(28));
        EXPECT_EQ(button(b, "Load next preset").getBounds(), c.load.withX(1052).withWidth(28));

        // What does not move with the height.
        EXPECT_EQ(button(b, "BACK TO PLUGIN").getBounds(), R(946, 24, 132, 30));
        EXPECT_EQ(b.getSearchField().getBounds(), R(226, 22, 536, 34));
        EXPECT_EQ(glyphButton(b, "Clear preset search").getBounds(), R(766, 27, 24, 24));
        EXPECT_EQ(collection(b, "All presets").getBounds(), R(12, 111, 182, 32));
        EXPECT_EQ(collection(b, "Favorites").getBounds(), R(12, 147, 182, 32));
        EXPECT_EQ(collection(b, "My presets").getBounds(), R(12, 183, 182, 32));
        // The two filters and the reset button stand 10 apart: 226 to 362, 372 to 504, 514 to 572.
        // The sort box ends at 805, where the rule under the column heads also ends.
        EXPECT_EQ(box(b, "Filter intensity").getBounds(), R(226, 140, 136, 26));
        EXPECT_EQ(box(b, "Filter latency").getBounds(), R(372, 140, 132, 26));
        EXPECT_EQ(button(b, "Reset preset filters").getBounds(), R(514, 140, 58, 26));
        EXPECT_EQ(box(b, "Sort presets").getBounds(), R(689, 140, 116, 26));
        EXPECT_EQ(layout.columnHeads, R(214, 176, 603, 22));
        EXPECT_EQ(glyphButton(b, "Favorite selected preset").getBounds(), R(1050, 84, 30, 26));
    }
}

// The first heading takes 0 to 24, so its three banks start at 24, 67 and 110. The next free place
// is 153, plus the gap of 6 gives the second heading at 159 and its first bank at 183.
TEST(PresetBrowser, StacksTheBankListWithItsHeadings)
{
    BrowserFixture fixture;
    auto& b = *fixture;
    using R = juce::Rectangle<int>;

    // Headings 24 high, later ones 6 below the bank above; banks 40 high on a pitch of 43.
    std::vector<R> headings;
    for (auto* heading : presetParts::headings(b))
        headings.push_back(heading->getBounds());
    EXPECT_EQ(
        headings,
        (std::vector<R>{{4, 0, 176, 24}, {4, 159, 176, 24}, {4, 318, 176, 24}, {4, 520, 176, 24}}));
    std::vector<int> tops;
    for (auto* button : banks(b))
    {
        tops.push_back(button->getY());
        // The top is set to zero because it differs from bank to bank and is checked through the
        // list of tops; what remains is the same left edge, width and height for the buttons.
        EXPECT_EQ(button->getBounds().withY(0), R(4, 0, 176, 40));
    }
    EXPECT_EQ(tops, (std::vector<int>{24, 67, 110, 183, 226, 269, 342, 385, 428, 471, 544, 587, 630,
                                      673}));
    // The last bank starts at 673, and one more pitch of 43 gives 716, so the content ends with
    // the gap of 3 after that bank. The width of 184 leaves room for the 5 pixel scroll bar inside
    // the 190 pixel list, so nothing has to scroll sideways.
    EXPECT_EQ(bankList(b).getViewedComponent()->getBounds(), R(0, 0, 184, 716));

    // Families beyond the headings there are get none.
    const auto stack = quill::stackPackList({"A", "A", "B", "C"}, 2, 190);
    EXPECT_EQ(stack.headings.size(), 2u);
    EXPECT_EQ(stack.buttons.back().getY(), 24 + 43 + 43 + 30 + 43);
}

TEST(PresetBrowser, SplitsAResultRowIntoItsColumns)
{
    using R = juce::Rectangle<int>;
    // 598 is the width of a row in the real list: 603 less the 5 pixel scroll bar. The star ends
    // at 586, which leaves a margin of 12 on the right.
    const auto c = quill::rowLayout(598);
    EXPECT_EQ(c.name, R(24, 0, 281, 46));
    EXPECT_EQ(c.motion, R(319, 10, 78, 26));
    EXPECT_EQ(c.cycle, R(406, 0, 66, 46));
    EXPECT_EQ(c.latency, R(472, 0, 88, 46));
    EXPECT_EQ(c.star, R(560, 0, 26, 46));

    // Narrow rows give the columns on the left up first, never going below zero.
    for (const int width : {0, 30, 49, 120, 250})
    {
        SCOPED_TRACE(width);
        const auto n = quill::rowLayout(width);
        for (const auto& r : {n.name, n.motion, n.cycle, n.latency, n.star})
            EXPECT_GE(r.getWidth(), 0);
        // The star must keep the right margin of 12, so at width 30 it may end at 18 at most.
        // Below a width of 24 the margin cannot be kept, and 12 is the limit instead; at width 0
        // the plain subtraction would ask for -12.
        EXPECT_LE(n.star.getRight(), std::max(12, width - 12));
    }
}

// Controls --------------------------------------------------------------------------------------

TEST(PresetBrowser, CollectionsAndBanksSetTheViewAsTheirTableSays)
{
    BrowserFixture fixture;
    auto& b = *fixture;
    auto& all = collection(b, "All presets");
    auto& favorites = collection(b, "Favorites");
    auto& myPresets = collection(b, "My presets");
    auto& groove = *banks(b)[3];
    auto& pocket = *banks(b)[4];
    // The steps below name their banks, while the buttons are picked by position. If the bank
    // order changes, this stops the test before the steps fail in a confusing way.
    ASSERT_EQ(groove.getButtonText(), "Groove Lab");

    // One click and the state expected after it. The flags are in the order all, favorites, my
    // presets, which is not the order of the fields in CollectionView.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::String pack;
        bool all, favorites, myPresets;
        juce::String title;
    };
    // The steps form one sequence on the same browser, and each starts from the state the one
    // before it left. Moving or removing a step changes what the later ones should expect.
    const std::vector<Step> steps{
        {"My presets", [&] { click(myPresets); }, "", false, false, true, "My presets"},
        {"My presets again stays on", [&] { click(myPresets); }, "", false, false, true,
         "My presets"},
        {"a bank turns My presets off", [&] { click(groove); }, "Groove Lab", false, false, false,
         "Groove Lab"},
        {"Favorites combines with the bank", [&] { click(favorites); }, "Groove Lab", false, true,
         false, "Groove Lab"},
        {"another bank keeps Favorites", [&] { click(pocket); }, "Pocket Players", false, true,
         false, "Pocket Players"},
        {"My presets clears the bank", [&] { click(myPresets); }, "", false, true, true,
         "My presets"},
        {"Favorites flips off", [&] { click(favorites); }, "", false, false, true, "My presets"},
        {"Favorites flips on", [&] { click(favorites); }, "", false, true, true, "My presets"},
        {"All presets", [&] { click(all); }, "", true, false, false, "All presets"},
        {"Favorites alone", [&] { click(favorites); }, "", false, true, false, "Favorites"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(chosenBank(b), step.pack);
        EXPECT_EQ(all.getToggleState(), step.all);
        EXPECT_EQ(favorites.getToggleState(), step.favorites);
        EXPECT_EQ(myPresets.getToggleState(), step.myPresets);
        // With no bank chosen the pack is empty and matches no button text, so the same check also
        // demands that no bank stays lit.
        for (auto* bank : banks(b))
            EXPECT_EQ(bank->getToggleState(), bank->getButtonText() == step.pack);
        // CollectionView takes my presets before favorites, the reverse of Step. A chosen bank
        // gives the title first, then My presets, then Favorites, and "All presets" is left when
        // none of them is set.
        EXPECT_EQ(quill::collectionTitle({chosenBank(b), step.myPresets, step.favorites}),
                  step.title);
        // The left column's counts ignore the view.
        EXPECT_EQ(all.count, 113);
        EXPECT_EQ(myPresets.count, 3);
        EXPECT_EQ(groove.count, 12);
        // No search or filter is set in this test, so the view alone decides whether there is
        // something to reset.
        EXPECT_TRUE(button(b, "Reset preset filters").isEnabled() == !step.all);
    }
}

TEST(PresetBrowser, AllPresetsKeepsTheSearchAndFiltersAndResetKeepsTheSort)
{
    BrowserFixture fixture;
    auto& b = *fixture;
    auto& intensity = box(b, "Filter intensity");
    auto& latency = box(b, "Filter latency");
    auto& sort = box(b, "Sort presets");
    auto& reset = button(b, "Reset preset filters");
    auto& clear = glyphButton(b, "Clear preset search");

    // Sets a search, both filters, a sort order, Favorites and a bank, so that the two clicks
    // below can show which of these they clear and which they keep.
    type(b, "pocket");
    choose(intensity, 3);
    choose(latency, 2);
    choose(sort, 2);
    click(collection(b, "Favorites"));
    click(*banks(b)[5]);
    EXPECT_TRUE(clear.isEnabled());

    click(collection(b, "All presets"));
    EXPECT_EQ(b.getSearchField().getText(), "pocket");
    EXPECT_EQ(intensity.getSelectedId(), 3);
    EXPECT_EQ(latency.getSelectedId(), 2);
    // The bank and Favorites are gone, but the search and the two filters still narrow the list,
    // so there is still something to reset.
    EXPECT_TRUE(reset.isEnabled());

    click(reset);
    EXPECT_EQ(b.getSearchField().getText(), "");
    EXPECT_EQ(intensity.getSelectedId(), 1);
    EXPECT_EQ(latency.getSelectedId(), 1);
    EXPECT_EQ(sort.getSelectedId(), 2);
    EXPECT_TRUE(collection(b, "All presets").getToggleState());
    EXPECT_FALSE(reset.isEnabled());
    EXPECT_FALSE(clear.isEnabled());

    // The sort alone does not count as a filter.
    choose(sort, 4);
    EXPECT_FALSE(reset.isEnabled());
    // Each filter goes back to its neutral item before the next one is tried, so the reset
    // button's state is due to a single filter.
    for (auto* filter : {&intensity, &latency})
    {
        choose(*filter, 2);
        EXPECT_TRUE(reset.isEnabled());
        choose(*filter, 1);
    }
}

TEST(PresetBrowser, ClearingTheSearchRebuildsOnceAndNotAgainLater)
{
    // A later rebuild would wipe the details line: a message shown right after clearing must
    // survive the message loop. A typed change, which arrives as a message, does wipe it.
    BrowserFixture fixture;
    auto& b = *fixture;
    // Puts the failure text in the details line as a marker: a rebuild replaces it with the help
    // line, so whether the marker survives tells whether a rebuild came. The selected row must
    // hold a preset, since loading a heading or row -1 leaves the line alone and the assertion
    // fails.
    const auto failLoad = [&]
    {
        b.loadResult(resultList(b).getSelectedRow()); // no onLoadPreset: the failure text
        ASSERT_EQ(detailsLine(b).getText(), quill::loadFailedText);
    };

    // The control case. The change is still waiting in the message queue when the marker is set,
    // so the rebuild it causes must wipe the marker. Without this, the survival checked below
    // could simply mean that messages never arrive.
    b.getSearchField().setText("drift", true);
    failLoad();
    EXPECT_TRUE(pumpUntil([&] { return detailsLine(b).getText() == quill::browserHelpLine; }))
        << detailsLine(b).getText();

    // Both controls clear the search, so both are held to the same rule. The search is typed anew
    // for each, because the first click leaves the field empty and the buttons disabled.
    for (auto* control : std::initializer_list<juce::Button*>{
             &glyphButton(b, "Clear preset search"), &button(b, "Reset preset filters")})
    {
        SCOPED_TRACE(control->getName());
        type(b, "drift");
        ASSERT_TRUE(control->isEnabled());
        click(*control);
        EXPECT_EQ(b.getSearchField().getText(), "");
        EXPECT_FALSE(glyphButton(b, "Clear preset search").isEnabled());
        failLoad();
        // Nothing may come: the rounds of the loop that brought the typed change above.
        pumpMessages(20);
        EXPECT_EQ(detailsLine(b).getText(), quill::loadFailedText);
    }
}

// Clicking the clear button disables it, so the focus it holds has to go somewhere; it must land
// in the search field, ready for the next search.
TEST(PresetBrowserOnScreen, ClearingTheSearchLeavesTheFocusInTheField)
{
    // Keyboard focus needs a real window on a display, so on a machine without one the test is
    // skipped and not failed.
    if (!hasDisplay())
        GTEST_SKIP() << "no display to hold the keyboard focus";
    BrowserFixture fixture;
    auto& b = *fixture;
    FocusWindow window(1100, 504);
    window.add(b);
    auto& field = b.getSearchField();
    ASSERT_TRUE(window.focus(field));

    type(b, "tape");
    auto& clear = glyphButton(b, "Clear preset search");
    // The focus is first moved off the field. Otherwise the field would have had it all along, and
    // the last check would pass even if clearing did nothing about the focus.
    ASSERT_TRUE(window.focus(clear));
    click(clear);
    EXPECT_EQ(field.getText(), "");
    EXPECT_FALSE(clear.isEnabled());
    // The false means that the field itself must hold the focus, not one of its children.
    EXPECT_TRUE(field.hasKeyboardFocus(false));
}

TEST(PresetBrowser, SaysWhatEachCollectionShows)
{
    // A view with the three texts it should give. The view's fields are the bank, my presets and
    // favorites, in that order.
    struct Case
    {
        quill::CollectionView view;
        const char* title;
        juce::String blurb;
        const char* hint;
    };
    const char* searchHint = "Try another search, or RESET to show the full library.";
    const char* favoritesHint = "Star a preset to keep it here. RESET shows the full library.";
    const char* userHint = "Use SAVE in the plugin to keep your settings and drawing.";
    // Title and hint rank the parts of a view differently. With both My presets and Favorites on,
    // the title and blurb speak of My presets but the hint is the one for favorites; a bank with
    // Favorites likewise keeps its own title and blurb and gets the favorites hint.
    for (const auto& c :
         {Case{{}, "All presets", "Find a pocket. Give your instruments room to move.", searchHint},
          Case{{"", false, true},
               "Favorites",
               "Your favorite motions, ready to play.",
               favoritesHint},
          Case{{"", true, false},
               "My presets",
               "Your saved settings and hand-drawn motion.",
               userHint},
          Case{{"", true, true},
               "My presets",
               "Your saved settings and hand-drawn motion.",
               favoritesHint},
          Case{{"Tape & Space", false, false},
               "Tape & Space",
               quill::bankByName("Tape & Space").blurb,
               searchHint},
          Case{{"Tape & Space", false, true},
               "Tape & Space",
               quill::bankByName("Tape & Space").blurb,
               favoritesHint}})
    {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(quill::collectionTitle(c.view), c.title);
        EXPECT_EQ(quill::collectionBlurb(c.view), c.blurb);
        EXPECT_EQ(quill::emptyResultHint(c.view), c.hint);
    }
    EXPECT_EQ(quill::presetCountText(1), "1 presets");
    EXPECT_EQ(quill::presetCountText(0), "0 presets");
}

// Loading ---------------------------------------------------------------------------------------

TEST(PresetBrowser, LoadsThroughItsCallbackAndSaysHowItWent)
{
    BrowserFixture fixture;
    auto& b = *fixture;
    auto& load = button(b, "LOAD PRESET");
    std::vector<juce::String> asked;
    // The callback captures this flag by reference, so changing it later turns the same callback
    // into a failing one.
    bool succeed = true;
    b.onLoadPreset = [&](const quill::BrowserPreset& entry)
    {
        asked.push_back(entry.key);
        return succeed;
    };

    const int tapeDrift = fixture.rowOf("factory:Tape Drift");
    // Loads a row that is not selected. That keeps the two ideas apart: the current mark moves to
    // Tape Drift while the selection stays on Init.
    b.loadResult(tapeDrift);
    EXPECT_EQ(asked, std::vector<juce::String>{"factory:Tape Drift"});
    EXPECT_TRUE(marksCurrent(b, tapeDrift));
    EXPECT_FALSE(marksCurrent(b, fixture.rowOf("factory:Init")));
    EXPECT_EQ(detailsLine(b).getText(), "Loaded Tape Drift");
    EXPECT_EQ(detailsLine(b).getTooltip(), "Loaded Tape Drift");
    // The selection stays where it was (Init); selecting the loaded entry offers a reload.
    EXPECT_EQ(b.selectedPreset()->key, "factory:Init");
    EXPECT_EQ(load.getButtonText(), "LOAD PRESET");
    resultList(b).selectRow(tapeDrift);
    // The button's text compares the selection with the current key, so it changes on selecting,
    // without another load.
    EXPECT_EQ(load.getButtonText(), "RELOAD PRESET");
    EXPECT_EQ(detailsLine(b).getText(), quill::browserHelpLine);

    // A failing or missing callback keeps the current key.
    succeed = false;
    // Row 113 holds the second of the three user entries: the USER heading is in row 111 and the
    // user entries are in rows 112 to 114.
    const int user = 113;
    resultList(b).selectRow(user);
    b.loadResult(user);
    EXPECT_TRUE(marksCurrent(b, tapeDrift));
    EXPECT_EQ(detailsLine(b).getText(), quill::loadFailedText);
    // The failed load did not make the user entry current, so the button must not offer to reload
    // it.
    EXPECT_EQ(load.getButtonText(), "LOAD PRESET");
    // With no callback set, loading counts as failed: the text says so and the current key stays.
    b.onLoadPreset = nullptr;
    b.loadResult(tapeDrift);
    EXPECT_EQ(detailsLine(b).getText(), quill::loadFailedText);
    EXPECT_TRUE(marksCurrent(b, tapeDrift));

    // Another selection brings the help line back.
    resultList(b).selectRow(tapeDrift);
    EXPECT_EQ(detailsLine(b).getText(), quill::browserHelpLine);
    EXPECT_EQ(load.getButtonText(), "RELOAD PRESET");

    // Heading rows and rows outside the list load nothing.
    b.onLoadPreset = [&](const quill::BrowserPreset& entry)
    {
        asked.push_back(entry.key);
        return true;
    };
    asked.clear();
    // Rows 0 and 111 are the headings. With 115 rows, 115 is the first row past the end, and -1 is
    // what the list reports when nothing is selected. The callback would succeed, so a stray call
    // would show up in the list of asked keys.
    for (const int row : {-1, 0, 111, 115, 1000})
        b.loadResult(row);
    EXPECT_TRUE(asked.empty());
}

// The owner may delete the browser from inside its own callbacks. The browser must therefore not
// touch its members after calling onLoadPreset or onClose; whatever it still needs has to be
// guarded or fetched beforehand.
TEST(PresetBrowser, SurvivesACallbackThatDeletesIt)
{
    BrowserFixture fixture;
    fixture.browser->onLoadPreset = [&](const quill::BrowserPreset&)
    {
        fixture.browser->setLookAndFeel(nullptr);
        // This also destroys the browser's onLoadPreset member, which holds this lambda, so
        // nothing captured may be used after it. Returning a constant is still fine.
        fixture.browser.reset();
        return true;
    };
    // Row 1 is the first preset. Row 0 is a heading and would not reach the callback.
    fixture.browser->loadResult(1);
    EXPECT_EQ(fixture.browser, nullptr);

    BrowserFixture closing;
    closing.browser->onClose = [&]
    {
        closing.browser->setLookAndFeel(nullptr);
        closing.browser.reset();
    };
    // Here the button is destroyed during its own click, so the click handling must also survive
    // the loss of the component it started from.
    click(button(*closing, "BACK TO PLUGIN"));
    EXPECT_EQ(closing.browser, nullptr);
}

TEST(PresetBrowser, AuditionsAcrossHeadingsAndWrapsAround)
{
    BrowserFixture fixture(libraryEntries(2), "factory:Binary Rhythm"); // the last factory entry
    auto& b = *fixture;
    std::vector<juce::String> loaded;
    b.onLoadPreset = [&](const quill::BrowserPreset& entry)
    {
        loaded.push_back(entry.name);
        return true;
    };
    // Confirms that the start is row 110, directly above the USER heading, so that the first step
    // really has to jump over it.
    const auto& last = fixture.entryAt(110);
    ASSERT_EQ(last.key, "factory:Binary Rhythm");

    click(button(b, "Load next preset")); // over the USER heading
    click(button(b, "Load next preset"));
    click(button(b, "Load next preset")); // wraps over the FACTORY heading
    click(button(b, "Load previous preset"));
    // With two user entries the rows end at 113. The clicks go from 110 over heading 111 to 112,
    // then to 113, then past the end and over heading 0 to 1, and back again to 113.
    EXPECT_EQ(loaded, (std::vector<juce::String>{"User 1", "User 2", "Init", "User 2"}));
    EXPECT_TRUE(marksCurrent(b, 113));

    // selectRelative skips headings and loads nothing.
    loaded.clear();
    // Starts on row 113, the last one, so one step down wraps to row 1 and one step up returns to
    // 113.
    b.selectRelative(1);
    EXPECT_EQ(resultList(b).getSelectedRow(), 1);
    b.selectRelative(-1);
    EXPECT_EQ(resultList(b).getSelectedRow(), 113);
    EXPECT_TRUE(loaded.empty());

    // Nothing selected: down picks the first entry, up the last.
    for (const auto& [delta, row] : {std::pair{1, 1}, std::pair{-1, 113}})
    {
        // The list is cleared in both rounds, because the first round leaves row 1 selected.
        resultList(b).deselectAllRows();
        EXPECT_EQ(b.selectedPreset(), nullptr);
        EXPECT_FALSE(button(b, "LOAD PRESET").isEnabled());
        b.selectRelative(delta);
        EXPECT_EQ(resultList(b).getSelectedRow(), row);
    }
}

TEST(PresetBrowser, SelectingAHeadingMovesOnToTheEntryBelowIt)
{
    BrowserFixture fixture;
    auto& b = *fixture;
    resultList(b).selectRow(111); // USER
    EXPECT_EQ(resultList(b).getSelectedRow(), 112);
    // Coming from row 112 the selection moves upwards, yet it still goes on to the entry below the
    // heading and does not depend on the direction it came from.
    resultList(b).selectRow(0); // FACTORY
    EXPECT_EQ(resultList(b).getSelectedRow(), 1);
}

// Favorites -------------------------------------------------------------------------------------

TEST(PresetBrowser, StarsAnEntryInTheFileAndInTheList)
{
    BrowserFixture fixture;
    auto& b = *fixture;
    auto& star = glyphButton(b, "Favorite selected preset");
    const auto file = fixture.folder.file("PresetFavorites.xml");
    const int tapeDrift = fixture.rowOf("factory:Tape Drift");
    resultList(b).selectRow(tapeDrift);

    click(star);
    // Compares the whole list of keys, so the file must hold this one key and no other.
    EXPECT_EQ(quill::readFavoriteKeys(file), juce::StringArray("factory:Tape Drift"));
    EXPECT_TRUE(fixture.entryAt(tapeDrift).favorite);
    EXPECT_TRUE(star.getToggleState());
    EXPECT_EQ(star.getTooltip(), "Remove this preset from favorites (Ctrl+D)");
    EXPECT_EQ(collection(b, "Favorites").count, 1);

    b.toggleFavorite(tapeDrift);
    EXPECT_TRUE(quill::readFavoriteKeys(file).isEmpty());
    EXPECT_FALSE(fixture.entryAt(tapeDrift).favorite);
    EXPECT_FALSE(star.getToggleState());
    EXPECT_EQ(collection(b, "Favorites").count, 0);

    // Heading rows and rows outside the list touch nothing.
    for (const int row : {-1, 0, 111, 5000})
        b.toggleFavorite(row);
    EXPECT_TRUE(quill::readFavoriteKeys(file).isEmpty());

    // A new browser reads the file.
    b.toggleFavorite(fixture.rowOf("factory:Init"));
    // Built from fresh entries on the same file after the star was written, so the favorite flag
    // and the count must come from what the first browser saved.
    Browser reading(libraryEntries(3), file, "factory:Init");
    EXPECT_TRUE(reading.selectedPreset()->favorite);
    EXPECT_EQ(collection(reading, "Favorites").count, 1);
}

TEST(PresetBrowser, KeepsTheStarAndSaysSoWhenTheFileCannotBeWritten)
{
    // A file stands where the favorites' folder should be, so the folder cannot be made.
    TemporaryFolder folder;
    const auto blocker = folder.file("product");
    ASSERT_TRUE(blocker.replaceWithText("not a folder"));
    // Here the browser is made directly and not by the fixture, because the favorites file must
    // have a path whose parent is a plain file.
    Browser b(libraryEntries(1), blocker.getChildFile("PresetFavorites.xml"), "factory:Init");

    b.toggleFavorite(resultList(b).getSelectedRow());
    EXPECT_EQ(detailsLine(b).getText(), quill::favoritesSaveFailedText);
    // The write fails, so the entry, the star button and the count stay as they were; the list
    // must not show a favorite that would be gone the next time the browser opens.
    EXPECT_FALSE(b.selectedPreset()->favorite);
    EXPECT_FALSE(glyphButton(b, "Favorite selected preset").getToggleState());
    EXPECT_EQ(collection(b, "Favorites").count, 0);
    // The file in the way must also be left as it was and not be replaced by a folder.
    EXPECT_EQ(blocker.loadFileAsString(), "not a folder");

    // The failure text gives way to the help line as soon as another entry is selected, like the
    // texts about loading.
    b.selectRelative(1);
    EXPECT_EQ(detailsLine(b).getText(), quill::browserHelpLine);
}

// Painting --------------------------------------------------------------------------------------

TEST(PresetBrowser, PaintsItsFrameAtBothHeights)
{
    BrowserFixture fixture;
    auto& b = *fixture;
    Hosted hosted(b);
    using quill::palette::outline;
    // The side columns are the panel colour with the background laid over it at alpha 0x99, which
    // is 60 percent.
    const auto columnFill = quill::palette::panel.overlaidWith(
        quill::palette::background.withAlpha(static_cast<juce::uint8>(0x99)));

    // Painting is checked at the same two heights as the layout. Sample points given relative to h
    // belong to parts that move with the bottom edge.
    for (const int h : {504, 892})
    {
        SCOPED_TRACE(h);
        hosted.host.setSize(1100, h);
        const auto image = paintComponent(b);

        // The rules under the header and over the details line, and between the columns.
        for (const int x : {3, 600, 1096})
        {
            EXPECT_TRUE(pixelIs(image, x, 75, outline));
            // At height 504 this is y 470, where the columns end (76 + 394); the details line
            // starts 4 lower, at 474.
            EXPECT_TRUE(pixelIs(image, x, h - 34, outline));
        }
        for (const int y : {80, h - 40})
        {
            // x 206 and 825 are the left edges of the centre and right columns. The two heights
            // sampled lie near the top and the bottom, so the rules must run down the whole
            // column.
            EXPECT_TRUE(pixelIs(image, 206, y, outline));
            EXPECT_TRUE(pixelIs(image, 825, y, outline));
        }
        // The side columns are darker than the centre one; the header fades from the surface.
        EXPECT_TRUE(pixelIs(image, 100, 225, columnFill));
        EXPECT_TRUE(pixelIs(image, 835, h - 100, columnFill));
        EXPECT_TRUE(pixelIs(image, 210, h - 100, quill::palette::panel));
        // The header is a gradient, and these rows lie close to its ends but not on them, so a
        // difference of 3 is allowed.
        EXPECT_TRUE(pixelIs(image, 600, 1, quill::palette::surface, 3));
        EXPECT_TRUE(pixelIs(image, 600, 73, quill::palette::panel, 3));
        // The rule under the column heads.
        EXPECT_TRUE(pixelIs(image, 226, 199, outline));
        EXPECT_TRUE(pixelIs(image, 804, 199, outline));
        // The rule ends at 805, level with the right edge of the sort box, and does not run on to
        // the column's edge.
        EXPECT_FALSE(pixelIs(image, 806, 199, outline));
    }
}

TEST(PresetBrowser, PaintsTheEmptyStateInTheList)
{
    BrowserFixture fixture(std::vector<quill::BrowserPreset>{});
    auto& b = *fixture;
    Hosted hosted(b);
    // With no entries there is nothing to load, star or step through, so these controls are off
    // from the start.
    EXPECT_FALSE(button(b, "LOAD PRESET").isEnabled());
    EXPECT_FALSE(glyphButton(b, "Favorite selected preset").isEnabled());
    EXPECT_FALSE(button(b, "Load previous preset").isEnabled());
    EXPECT_EQ(collection(b, "All presets").count, 0);

    // The title line and the hint, inside the list less 20 on every side.
    const auto image = paintComponent(b);
    // The list is at 214, 202 and measures 603 by 262, so 20 less on every side leaves x 234 to
    // 797 and y 222 to 444.
    const auto list = resultList(b).getBounds().reduced(20);
    // Counts the pixel rows that hold at least one bright pixel. The break makes a row count once,
    // however much text crosses it, so the result is roughly the height of the text.
    const auto brightRows = [&](int top, int bottom)
    {
        int rows = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = list.getX(); x < list.getRight(); ++x)
                if (image.getPixelAt(x, y).getBrightness() > 0.45f)
                {
                    ++rows;
                    break;
                }
        return rows;
    };
    // The title has the first 32 pixels (y 222 to 254) and the hint the next 48 (to 302). More
    // than six bright rows in each means a line of text and not a stray mark; from 302 to 444 the
    // list must stay dark.
    EXPECT_GT(brightRows(list.getY(), list.getY() + 32), 6);
    EXPECT_GT(brightRows(list.getY() + 32, list.getY() + 80), 6);
    EXPECT_EQ(brightRows(list.getY() + 80, list.getBottom()), 0);
    writeTestImage(image, "preset-browser-empty.png");
}
