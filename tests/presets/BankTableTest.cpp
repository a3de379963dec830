/*
 * Checks the lookup that turns a bank's name into its family, id, blurb and colour, and the order
 * in which packs are listed. The factory preset table supplies real data: its rows must name known
 * banks in fixed numbers, and its packs, once sorted, must follow the bank table. A name without a
 * row of its own comes back as a catch-all bank with id 99, which also puts unknown packs last
 * when sorting. The tests share no state, so they can run in any order.
 */
#include "presets/BankTable.h"

#include "look/Palette.h"
#include "processor/FactoryPresetTable.h"

#include <gtest/gtest.h>

#include <map>

TEST(BankTable, GivesEveryFactoryRowAKnownBankWithTheLibrarysCounts)
{
    std::map<juce::String, int> counts;
    for (const auto& row : factoryPresets)
    {
        SCOPED_TRACE(row.name);
        EXPECT_NE(quill::bankByName(row.bank).id, 99);
        ++counts[row.bank];
    }
    // Maps compare keys as well as values, so a bank absent from the rows, or one not listed here,
    // fails like a wrong count. The counts add up to 110 rows; a new factory preset means raising
    // its bank's number.
    const std::map<juce::String, int> expected{
        {"Essentials", 13},      {"Beat Focus", 14},       {"Triplet Motion", 10},
        {"Groove Lab", 12},      {"Pocket Players", 8},    {"Broken Rhythm", 8},
        {"Human Touch", 8},      {"Organic Motion", 5},    {"Leads & Buses", 5},
        {"Tape & Space", 8},     {"Trap & Electronic", 5}, {"Experimental", 5},
        {"Transitions & FX", 5}, {"Mechanical", 4}};
    EXPECT_EQ(counts, expected);
}

TEST(BankTable, LooksBanksUpByTheirExactName)
{
    struct Case
    {
        const char* name;
        const char* family;
        int id;
    };
    // A different case, a trailing space, an empty name and an unknown pack all end in the
    // catch-all bank.
    for (const Case c :
         {Case{"Essentials", "FOUNDATIONS", 0}, Case{"Triplet Motion", "FOUNDATIONS", 2},
          Case{"Groove Lab", "GROOVE", 10}, Case{"Leads & Buses", "EXPRESSION", 22},
          Case{"Mechanical", "SOUND DESIGN", 33}, Case{"essentials", "MORE", 99},
          Case{"Essentials ", "MORE", 99}, Case{"", "MORE", 99}, Case{"Other Pack", "MORE", 99}})
    {
        SCOPED_TRACE(c.name);
        const auto& bank = quill::bankByName(c.name);
        EXPECT_EQ(bank.family, c.family);
        EXPECT_EQ(bank.id, c.id);
        if (c.id == 99)
        {
            EXPECT_EQ(bank.blurb, "Find a different way through time.");
            EXPECT_EQ(bank.colour, quill::palette::frost);
        }
    }
    // One place for each bank: the reference stays where it is.
    EXPECT_EQ(&quill::bankByName("Beat Focus"), &quill::bankByName(juce::String("Beat Focus")));
}

TEST(BankTable, ColoursBanksByHueExceptTheTwoFixedOnes)
{
    EXPECT_EQ(quill::bankByName("Beat Focus").colour, quill::bankColour(205.0f));
    EXPECT_TRUE(quill::bankByName("Beat Focus").colour.isOpaque());
    EXPECT_EQ(quill::bankByName("Essentials").colour, juce::Colour(0xffe6dfd2));
    EXPECT_EQ(quill::bankByName("Mechanical").colour, juce::Colour(0xffa3b4c4));
}

TEST(PackOrder, SortsByBankIdKeepingTiesInTheirOrder)
{
    struct Case
    {
        juce::StringArray input, expected;
    };
    // "Other Pack" has id 99 and so goes behind Mechanical's 33. "Zeta" and "Alpha" both have 99
    // and keep their input order, which an alphabetical tie-break would swap. Duplicates are kept.
    const Case cases[] = {
        {{"Mechanical", "Other Pack", "Essentials", "Beat Focus"},
         {"Essentials", "Beat Focus", "Mechanical", "Other Pack"}},
        {{"Zeta", "Alpha"}, {"Zeta", "Alpha"}},
        {{"Groove Lab", "Essentials", "Groove Lab"}, {"Essentials", "Groove Lab", "Groove Lab"}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input.joinIntoString(", "));
        EXPECT_EQ(quill::sortedByPackOrder(c.input), c.expected);
    }

    // The factory rows' packs in first-seen order come out in table order.
    juce::StringArray seen;
    for (const auto& row : factoryPresets)
        seen.addIfNotAlreadyThere(row.bank);
    // Equality also needs each bank of the table to have a factory row; an unused one would appear
    // on this side alone.
    juce::StringArray tableOrder;
    for (const auto& bank : quill::factoryBanks())
        tableOrder.add(bank.name);
    EXPECT_EQ(quill::sortedByPackOrder(seen), tableOrder);
    EXPECT_TRUE(quill::packOrderLess("Essentials", "Beat Focus"));
    // A name must not come before itself: sorting needs a strict order.
    EXPECT_FALSE(quill::packOrderLess("Beat Focus", "Beat Focus"));
}
