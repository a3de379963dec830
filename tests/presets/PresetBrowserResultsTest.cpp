// The preset browser's result list: which entries the search, the collections and the filters
// let through, in which order and under which headings, and which entry stays selected.

#include "presets/BankTable.h"
#include "presets/BrowserTexts.h"
#include "tests/presets/PresetBrowserTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quill::testing;
using Browser = quill::PresetBrowser;
using presetParts::banks;
using presetParts::box;
using presetParts::collection;
using presetParts::resultList;

namespace
{
// The real factory entries, three user entries with previews and one whose file gave none.
std::vector<quill::BrowserPreset> libraryWithABrokenUserEntry()
{
    // The broken entry goes in last, so the tests reach it as entries.back().
    auto entries = libraryEntries(3);
    entries.push_back(syntheticUserEntry("Broken"));
    return entries;
}

// What the list shows: headings as "# FACTORY", entries by name.
juce::StringArray listed(Browser& b)
{
    // presetAt gives null for a heading row, and the "# " in front keeps a heading apart from an
    // entry that happens to have the same name.
    juce::StringArray rows;
    for (int row = 0; row < b.getNumRows(); ++row)
        rows.add(b.presetAt(row) == nullptr ? "# " + b.getNameForRow(row) : b.presetAt(row)->name);
    return rows;
}

juce::StringArray headings(Browser& b)
{
    juce::StringArray found;
    for (int row = 0; row < b.getNumRows(); ++row)
        if (b.presetAt(row) == nullptr)
            found.add(b.getNameForRow(row));
    return found;
}

// Looks for the key, not the name, since two entries may share a name. It sees only what the
// current search, collection and filters let through.
bool contains(Browser& b, const juce::String& key)
{
    const auto entries = listedEntries(b);
    return std::any_of(entries.begin(), entries.end(),
                       [&key](const quill::BrowserPreset* e) { return e->key == key; });
}
} // namespace

TEST(PresetBrowserResults, ListsTheBanksInPackOrderAndTheUserPresetsAsBuilt)
{
    BrowserFixture fixture(libraryEntries(3));
    auto& b = *fixture;
    const auto rows = listed(b);
    // Row 0 is the first heading, rows 1 to 110 the factory entries, row 111 the second heading
    // and rows 112 to 114 the user entries. This has to stop the test on a mismatch, because the
    // StringArray below reads three rows from a raw pointer at 112.
    ASSERT_EQ(rows.size(), 1 + 110 + 1 + 3);
    EXPECT_EQ(rows[0], "# FACTORY");
    EXPECT_EQ(rows[111], "# USER");
    EXPECT_EQ(juce::StringArray(rows.begin() + 112, 3),
              juce::StringArray("User 1", "User 2", "User 3"));

    // Banks ascend; within a bank the factory table's order holds.
    const auto entries = listedEntries(b);
    // listedEntries leaves the headings out, so the factory entries are 0 to 109 here. Stopping
    // before 110 avoids comparing the last of them with the first user entry.
    for (size_t i = 1; i < 110; ++i)
    {
        const auto& before = *entries[i - 1];
        const auto& after = *entries[i];
        const int idBefore = quill::bankByName(before.pack).id;
        const int idAfter = quill::bankByName(after.pack).id;
        EXPECT_LE(idBefore, idAfter) << before.name << " / " << after.name;
        // Strictly ascending indices within a bank also rule out an entry that is listed twice.
        if (idBefore == idAfter)
        {
            EXPECT_LT(before.factoryIndex, after.factoryIndex) << after.name;
        }
    }
    // Groove Lab's two runs in the table close up.
    const int stairs = rows.indexOf("Stair Step Groove");
    // indexOf gives -1 for a missing name and row 0 is a heading, so anything above 0 is a real
    // entry row.
    ASSERT_GT(stairs, 0);
    EXPECT_EQ(rows[stairs + 1], "Swing Sixteenths");

    // No USER heading without user entries.
    BrowserFixture factoryOnly(libraryEntries(0));
    EXPECT_EQ(headings(*factoryOnly), juce::StringArray("FACTORY"));
}

TEST(PresetBrowserResults, FindsEntriesThatHoldEveryWordOfTheSearch)
{
    BrowserFixture fixture(libraryWithABrokenUserEntry());
    auto& b = *fixture;
    const auto& all = fixture.entries;
    // The cast gives the count the type of listedEntries().size(), so the two compare without
    // mixing signs.
    const auto count = [&all](auto&& predicate)
    { return static_cast<size_t>(std::count_if(all.begin(), all.end(), predicate)); };

    // Extra white space around and between the words changes nothing.
    type(b, "  low \t  FACTORY  ");
    auto found = listedEntries(b);
    // An entry needs both words. No user entry has them, so that group empties and its heading
    // goes too.
    EXPECT_EQ(headings(b), juce::StringArray("FACTORY"));
    // Checked in two directions: this loop shows that no factory entry of latency class 1 is
    // missing, the next that whatever is listed holds both words. The counts need not agree, as
    // "low" may also match inside a word such as "slow".
    for (const auto& e : all)
        if (e.factoryIndex >= 0 && quill::latencyClass(e.preview) == 1)
        {
            EXPECT_TRUE(contains(b, e.key)) << e.name;
        }
    for (const auto* e : found)
    {
        const auto text = quill::searchedText(*e);
        EXPECT_TRUE(text.containsIgnoreCase("low") && text.containsIgnoreCase("factory"))
            << e->name;
    }

    // "latency" is in every entry's text, "user" in every user entry's.
    type(b, "latency");
    EXPECT_EQ(listedEntries(b).size(), all.size());
    // Only the presence of the user entries is checked here; a factory entry whose text holds
    // these letters may be listed beside them.
    type(b, "user");
    for (const auto& e : all)
        if (e.factoryIndex < 0)
        {
            EXPECT_TRUE(contains(b, e.key)) << e.name;
        }

    // "Unknown" finds every entry without a latency class, the broken user entry among them.
    type(b, "Unknown");
    EXPECT_TRUE(contains(b, all.back().key));
    for (const auto& e : all)
        if (quill::latencyClass(e.preview) < 0)
        {
            EXPECT_TRUE(contains(b, e.key)) << e.name;
        }

    // Letters, not words: "very" also finds "every".
    type(b, "very");
    // "every" holds "very" from its second letter on. Class 4 is left out of the proof because its
    // latency name could supply the word by itself, so the match has to come from the description.
    found = listedEntries(b);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [](const quill::BrowserPreset* e) {
                                return quill::latencyClass(e->preview) != 4 &&
                                       e->description.contains("every");
                            }));

    // An intensity name finds its class.
    type(b, "gentle");
    // At least as many, not exactly as many: the word may also stand in the text of an entry of
    // another intensity.
    EXPECT_GE(listedEntries(b).size(),
              count([](const quill::BrowserPreset& e)
                    { return e.preview.valid && e.preview.intensity == 0; }));
    for (const auto& e : all)
        if (e.preview.valid && e.preview.intensity == 0)
        {
            EXPECT_TRUE(contains(b, e.key)) << e.name;
        }

    // Nothing found: no heading, no selection.
    type(b, "zzqx");
    EXPECT_EQ(b.getNumRows(), 0);
    EXPECT_EQ(b.selectedPreset(), nullptr);
}

TEST(PresetBrowserResults, FiltersNarrowTheCollectionWithoutChangingItsCounts)
{
    BrowserFixture fixture(libraryWithABrokenUserEntry());
    auto& b = *fixture;
    auto& all = collection(b, "All presets");
    auto& favorites = collection(b, "Favorites");
    auto& myPresets = collection(b, "My presets");
    auto& intensity = box(b, "Filter intensity");
    auto& latency = box(b, "Filter latency");
    // The fourth bank button. The assertion below ties the index to the bank that the steps and
    // the count of 12 rely on.
    auto& groove = *banks(b)[3];
    ASSERT_EQ(groove.getButtonText(), "Groove Lab");
    // Two favorites in Groove Lab, one factory entry outside it and one user entry, so each
    // collection below catches a different share of the four.
    for (const auto* key : {"factory:Stair Step Groove", "factory:Swing Sixteenths", "factory:Init",
                            "user:/tmp/quill-browser-test/user 1.quillstreampreset"})
    {
        // toggleFavorite takes a row, so each key is looked up in the list as it stands; a missing
        // key must not reach it as a negative row.
        const int row = fixture.rowOf(key);
        ASSERT_GE(row, 0) << key;
        b.toggleFavorite(row);
    }

    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::StringArray headings; // empty: not checked
        // Must hold for each listed entry. It can't tell that an entry is missing; the count does
        // that where one is given.
        std::function<bool(const quill::BrowserPreset&)> listedOnly;
        int listedCount; // -1: not checked
    };
    const auto valid = [](const quill::BrowserPreset& e) { return e.preview.valid; };
    // The steps run in this order on one browser and build on each other. Favorites clicked after
    // the bank narrows it to two entries, while clicking All presets first drops the bank and
    // gives all four. In both filter boxes id 1 lets everything through and the choices start at
    // 2, so id 3 lists intensity 1. The latency step puts the intensity box back to 1 so that only
    // one filter acts.
    const std::vector<Step> steps{
        {"a bank",
         [&] { click(groove); },
         {"FACTORY"},
         [](const auto& e) { return e.pack == "Groove Lab" && e.factoryIndex >= 0; },
         12},
        {"its favorites",
         [&] { click(favorites); },
         {"FACTORY"},
         [](const auto& e) { return e.favorite && e.pack == "Groove Lab"; },
         2},
        {"every favorite",
         [&] { click(all), click(favorites); },
         {"FACTORY", "USER"},
         [](const auto& e) { return e.favorite; },
         4},
        {"my presets",
         [&] { click(all), click(myPresets); },
         {"USER"},
         [](const auto& e) { return e.factoryIndex < 0; },
         4},
        {"moderate",
         [&] { click(all), choose(intensity, 3); },
         {},
         [&](const auto& e) { return valid(e) && e.preview.intensity == 1; },
         -1},
        {"very high latency",
         [&] { choose(intensity, 1), choose(latency, 6); },
         {"FACTORY"},
         [](const auto& e) { return e.preview.latencyMs > 750.0; },
         7},
        {"no latency",
         [&] { choose(latency, 2); },
         {},
         [](const auto& e) { return e.preview.latencyMs >= 0.0 && e.preview.latencyMs < 1.0; },
         -1},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        const auto entries = listedEntries(b);
        if (step.listedCount >= 0)
        {
            EXPECT_EQ(static_cast<int>(entries.size()), step.listedCount);
        }
        // With an empty list the check of each entry further down would pass without testing
        // anything.
        EXPECT_FALSE(entries.empty());
        if (!step.headings.isEmpty())
        {
            EXPECT_EQ(headings(b), step.headings);
        }
        // A heading never stands without an entry under it.
        for (int row = 0; row < b.getNumRows(); ++row)
        {
            // presetAt is null for a heading, so two headings in a row fail here, as they would if
            // a group lost its entries but kept its heading.
            if (b.presetAt(row) == nullptr)
            {
                EXPECT_NE(b.presetAt(row + 1), nullptr) << row;
            }
        }
        for (const auto* e : entries)
            EXPECT_TRUE(step.listedOnly(*e)) << e->name;
        // The broken entry passes no intensity or latency filter.
        if (intensity.getSelectedId() > 1 || latency.getSelectedId() > 1)
        {
            EXPECT_FALSE(contains(b, fixture.entries.back().key));
        }

        // Counts ignore the view.
        EXPECT_EQ(all.count, 114);
        // Four entries were starred before the first step. The three user entries and the broken
        // one make the four of My presets, and with the 110 factory entries they give the 114
        // above.
        EXPECT_EQ(favorites.count, 4);
        EXPECT_EQ(myPresets.count, 4);
        EXPECT_EQ(groove.count, 12);
    }

    // The same moderate entries as a count of the whole library.
    choose(latency, 1);
    // All presets is still chosen from the moderate step and the latency box is back at 1, so
    // intensity alone decides and the counts must be equal.
    choose(intensity, 3);
    const auto& entries = fixture.entries;
    EXPECT_EQ(listedEntries(b).size(),
              static_cast<size_t>(std::count_if(
                  entries.begin(), entries.end(),
                  [](const auto& e) { return e.preview.valid && e.preview.intensity == 1; })));
}

TEST(PresetBrowserResults, SortsEachGroupAndKeepsTiesInLibraryOrder)
{
    auto entries = libraryEntries(0);
    // Returns a copy of the preview, so the result stays good when entries grows or is moved into
    // the fixture. It has to be called before that move.
    const auto previewOf = [&entries](const char* name)
    {
        for (const auto& e : entries)
            if (e.name == name)
                return e.preview;
        // An ASSERT can't be used in a lambda that returns a value, so a missing name is recorded
        // as a failure and an empty preview keeps the test going.
        ADD_FAILURE() << name;
        return quill::PresetPreview{};
    };
    // Two entries named alike, told apart by their files.
    auto first = syntheticUserEntry("alpha", previewOf("Init"));
    auto second = syntheticUserEntry("alpha", previewOf("Kick Anchor"));
    // The suffix gives the second entry a key of its own, and userOrder uses it to tell the two
    // apart.
    second.key += "#2";
    // Pushed out of alphabetical order, with "none" between the two alphas, so that a sort has to
    // move entries and bring the tie together.
    for (auto& e : {syntheticUserEntry("gamma", previewOf("Tape Drift")),
                    syntheticUserEntry("Beta", previewOf("Stair Step Groove")), first,
                    syntheticUserEntry("none"), second})
        entries.push_back(e);
    BrowserFixture fixture(std::move(entries));
    auto& b = *fixture;

    const auto userOrder = [&b]
    {
        juce::StringArray keys;
        for (const auto* e : listedEntries(b))
            if (e->factoryIndex < 0)
                keys.add(e->name + (e->key.endsWith("#2") ? "#2" : ""));
        return keys;
    };
    // Before a sort is chosen the user entries stand as they were pushed.
    EXPECT_EQ(userOrder(), juce::StringArray("gamma", "Beta", "alpha", "none", "alpha#2"));

    choose(box(b, "Sort presets"), 2);
    // Case is ignored: by plain character codes "Beta" would come before "alpha". The two alphas
    // compare equal and stay in the order they were pushed.
    EXPECT_EQ(userOrder(), juce::StringArray("alpha", "alpha#2", "Beta", "gamma", "none"));

    // Each rule within each group: a sorted group never has a pair out of order.
    struct Rule
    {
        int id;
        // Negative when the first entry belongs before the second, 0 for a tie, positive when the
        // pair is out of order.
        std::function<int(const quill::BrowserPreset&, const quill::BrowserPreset&)> order;
    };
    const auto byName = [](const auto& x, const auto& y)
    { return x.name.compareIgnoreCase(y.name); };
    const std::vector<Rule> rules{
        {2, byName},
        {3,
         [&](const auto& x, const auto& y)
         {
             if (x.preview.valid != y.preview.valid)
                 return x.preview.valid ? -1 : 1;
             // Ascending, so intensity 0 comes first. Two entries without a valid preview that
             // agree here too fall through to their names.
             if (x.preview.intensity != y.preview.intensity)
                 return x.preview.intensity < y.preview.intensity ? -1 : 1;
             return byName(x, y);
         }},
        {4,
         [&](const auto& x, const auto& y)
         {
             const bool kx = quill::latencyClass(x.preview) >= 0;
             const bool ky = quill::latencyClass(y.preview) >= 0;
             if (kx != ky)
                 return kx ? -1 : 1;
             // Compares the milliseconds, not the classes, so entries of one class are still
             // ordered by latency. Two entries of unknown latency skip this and go by name.
             if (kx && x.preview.latencyMs != y.preview.latencyMs)
                 return x.preview.latencyMs < y.preview.latencyMs ? -1 : 1;
             return byName(x, y);
         }},
    };
    for (const auto& rule : rules)
    {
        SCOPED_TRACE(rule.id);
        choose(box(b, "Sort presets"), rule.id);
        const auto listedNow = listedEntries(b);
        // The 110 factory entries and the five added above: sorting must not drop or repeat any.
        ASSERT_EQ(listedNow.size(), 115u);
        for (size_t i = 1; i < listedNow.size(); ++i)
        {
            const auto& x = *listedNow[i - 1];
            const auto& y = *listedNow[i];
            // The sort works within a group, so the one pair that spans the factory and user
            // entries has no order to check. Comparing neighbours is enough for the rest.
            if ((x.factoryIndex >= 0) != (y.factoryIndex >= 0))
                continue;
            const int order = rule.order(x, y);
            EXPECT_LE(order, 0) << x.name << " / " << y.name;
            // Ties keep the library's order.
            if (order == 0 && x.factoryIndex >= 0)
            {
                // User entries have a negative factoryIndex that says nothing about their
                // position; their tie is covered by the two alphas above.
                EXPECT_LT(x.factoryIndex, y.factoryIndex);
            }
        }
    }
    // The entry without a preview ends both the intensity and the latency order.
    for (const int id : {3, 4})
    {
        choose(box(b, "Sort presets"), id);
        // The user group comes last and "none" is the one entry in it with no valid preview, so it
        // must be the very last row.
        EXPECT_EQ(listed(b)[listed(b).size() - 1], "none");
    }
}

TEST(PresetBrowserResults, KeepsTheSelectedEntryWhileItStaysListed)
{
    BrowserFixture fixture(libraryEntries(3), "factory:Kick Anchor");
    auto& b = *fixture;
    ASSERT_EQ(b.selectedPreset()->key, "factory:Kick Anchor");

    // Moves the selection away from the current preset, so that keeping the selection and
    // returning to the current preset give different results.
    resultList(b).selectRow(fixture.rowOf("factory:Tape Drift"));
    type(b, "tape");
    ASSERT_NE(b.selectedPreset(), nullptr);
    EXPECT_EQ(b.selectedPreset()->key, "factory:Tape Drift");

    // Filtered out, the first entry row takes over, not the current preset.
    type(b, "drums");
    ASSERT_FALSE(contains(b, "factory:Tape Drift"));
    // The current preset is still listed, but not in the first entry row. Otherwise selecting row
    // 1 could not be told from falling back to the current preset.
    ASSERT_GT(fixture.rowOf("factory:Kick Anchor"), 1);
    EXPECT_EQ(resultList(b).getSelectedRow(), 1);

    // From no selection, the current preset's entry is found again.
    type(b, "zzqx");
    EXPECT_EQ(resultList(b).getSelectedRow(), -1);
    // The empty list has cleared the selection, so neither Tape Drift nor the first entry row is
    // taken up again.
    type(b, "");
    ASSERT_NE(b.selectedPreset(), nullptr);
    EXPECT_EQ(b.selectedPreset()->key, "factory:Kick Anchor");
}
