/*
 * Guards the table of factory presets. Some tests sweep every row for rules that hold throughout,
 * such as parameter ranges, unique names and tidy text, while others compare chosen ids with
 * literal values. An id is the row's position, so reordering rows can break the bank, text and
 * value tests together. The table also leans on the shape library: motionSource holds a negative
 * special value or a shape index, and the last test ties that index back to the shape's name.
 */
#include "processor/FactoryPresetTable.h"

#include "processor/BuiltInShapes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace
{
std::string lowerCase(std::string s)
{
    // Passing a negative char to std::tolower is undefined, so each byte goes through unsigned
    // char first.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The banks by runs of preset ids; "Groove Lab" comes back for a second run.
struct BankRun
{
    int first;
    int last;
    const char* bank;
};

// Both ends of a run are inclusive, and each run starts one past the end of the run before it, so
// every id from 0 to 109 is visited once.
constexpr BankRun bankRuns[] = {
    {0, 12, "Essentials"},     {13, 26, "Beat Focus"},         {27, 36, "Triplet Motion"},
    {37, 44, "Groove Lab"},    {45, 52, "Tape & Space"},       {53, 60, "Pocket Players"},
    {61, 68, "Human Touch"},   {69, 76, "Broken Rhythm"},      {77, 81, "Organic Motion"},
    {82, 86, "Leads & Buses"}, {87, 91, "Trap & Electronic"},  {92, 95, "Groove Lab"},
    {96, 100, "Experimental"}, {101, 105, "Transitions & FX"}, {106, 109, "Mechanical"},
};
} // namespace

TEST(FactoryPresetTable, HoldsOneHundredTenPresetsStartingWithInit)
{
    EXPECT_EQ(getNumFactoryPresets(), 110);
    EXPECT_EQ(factoryPresets.size(), 110u);
    EXPECT_STREQ(factoryPresets[0].name, "Init");
    EXPECT_STREQ(factoryPresets[109].name, "Binary Rhythm");
}

TEST(FactoryPresetTable, EveryValueLiesInTheRangeOfItsParameter)
{
    for (std::size_t i = 0; i < factoryPresets.size(); ++i)
    {
        const FactoryPresetRow& r = factoryPresets[i];
        SCOPED_TRACE(testing::Message() << i << " " << r.name);
        EXPECT_GE(r.amount, 0.0f);
        EXPECT_LE(r.amount, 1.0f);
        EXPECT_GE(r.depth, 0.0f);
        EXPECT_LE(r.depth, 1.0f);
        EXPECT_GE(r.slewMs, 0.0f);
        EXPECT_LE(r.slewMs, 250.0f);
        EXPECT_GE(r.cycle, 0);
        EXPECT_LE(r.cycle, 8);
        EXPECT_GE(r.grid, 0);
        EXPECT_LE(r.grid, 12);
        // Together with the tempo checks below this gives 1 <= slowBpm < factoryPresetTempoBpm <
        // fastBpm <= 1000 in each row; a bound equal to the tempo is not allowed.
        EXPECT_GE(r.slowBpm, 1.0f);
        EXPECT_LE(r.fastBpm, 1000.0f);
        // Stated at 120 BPM, every row leaves room on both sides of the tempo.
        EXPECT_LT(r.slowBpm, factoryPresetTempoBpm);
        EXPECT_GT(r.fastBpm, factoryPresetTempoBpm);
        EXPECT_GE(r.rushRoomMs, 0.0f);
        EXPECT_LE(r.rushRoomMs, 3000.0f);
        EXPECT_GE(r.maxCatchUp, 1.25f);
        EXPECT_LE(r.maxCatchUp, 16.0f);
        EXPECT_GE(r.bias, -1.0f);
        EXPECT_LE(r.bias, 1.0f);
        // Values from 0 up are shape indices; the spot rows further down show two negative ones,
        // -2 for Init and -1 for rows with a depth of their own.
        EXPECT_GE(r.motionSource, motionSourceNone);
        EXPECT_LT(r.motionSource, factoryShapeCount);
        // Depth and bias only shape a procedural motion; elsewhere they are left at 0.
        if (r.motionSource != motionSourceProcedural)
        {
            EXPECT_EQ(r.depth, 0.0f);
            EXPECT_EQ(r.bias, 0.0f);
        }
    }
}

TEST(FactoryPresetTable, BanksRunInTheirOrder)
{
    std::map<std::string, int> presetsPerBank;
    for (const BankRun& run : bankRuns)
        for (int i = run.first; i <= run.last; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_STREQ(factoryPresets[static_cast<std::size_t>(i)].bank, run.bank);
            ++presetsPerBank[factoryPresets[static_cast<std::size_t>(i)].bank];
        }
    // The size must be checked before the lookups below: operator[] on a map inserts a missing
    // key, so a misspelt bank name there would add an entry.
    EXPECT_EQ(presetsPerBank.size(), 14u);
    EXPECT_EQ(presetsPerBank["Groove Lab"], 12);
    EXPECT_EQ(presetsPerBank["Beat Focus"], 14);
    EXPECT_EQ(presetsPerBank["Mechanical"], 4);

    // An id left out of bankRuns would make this sum fall short of the table's size.
    int covered = 0;
    for (const auto& bank : presetsPerBank)
        covered += bank.second;
    EXPECT_EQ(covered, getNumFactoryPresets());
}

TEST(FactoryPresetTable, NamesAndDescriptionsAreUnique)
{
    // The preset key is "factory:" followed by the name, so a name must identify one preset.
    std::set<std::string> names;
    std::set<std::string> descriptions;
    for (const FactoryPresetRow& r : factoryPresets)
    {
        SCOPED_TRACE(r.name);
        EXPECT_GT(std::strlen(r.name), 0u);
        // insert() returns false in second for a name already in the set. The comparison is
        // case-sensitive, so names that differ only in case pass as two.
        EXPECT_TRUE(names.insert(r.name).second);
        EXPECT_TRUE(descriptions.insert(r.description).second);
    }
}

TEST(FactoryPresetTable, DescriptionsAreSingleTidyLines)
{
    for (const FactoryPresetRow& r : factoryPresets)
    {
        SCOPED_TRACE(r.name);
        const std::string d = r.description;
        // This check is fatal because front() and back() are undefined on an empty string.
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d.find('\n'), std::string::npos);
        EXPECT_NE(d.front(), ' ');
        EXPECT_NE(d.back(), ' ');
        EXPECT_NE(d.back(), '.');
        // The browser's detail panel shows at most four lines of about thirty words in all.
        EXPECT_LE(d.size(), 110u);
    }
}

TEST(FactoryPresetTable, TagsAreLowerCaseWordsSeparatedBySingleSpaces)
{
    for (std::size_t i = 0; i < factoryPresets.size(); ++i)
    {
        const FactoryPresetRow& r = factoryPresets[i];
        SCOPED_TRACE(testing::Message() << i << " " << r.name);
        const std::string tags = r.tags;
        // The first bank carries no tags; every other row does.
        if (i <= 12)
        {
            // Ids 0 to 12 are the Essentials run, so the bound has to move with that run in
            // bankRuns. The continue keeps these rows from the fatal check below, which would end
            // the test at row 0.
            EXPECT_TRUE(tags.empty());
            continue;
        }
        ASSERT_FALSE(tags.empty());
        EXPECT_EQ(lowerCase(tags), tags);
        EXPECT_NE(tags.front(), ' ');
        EXPECT_NE(tags.back(), ' ');
        // With no space at either end and no double one, splitting at spaces yields no empty tag.
        EXPECT_EQ(tags.find("  "), std::string::npos);
        for (const char c : tags)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-')
                << "'" << c << "'";
    }
}

TEST(FactoryPresetTable, KeepsTheGivenDescriptionsAndTags)
{
    struct Case
    {
        std::size_t id;
        const char* description;
        const char* tags;
    };
    // Adjacent literals are joined by the compiler without a space, so in the last case the space
    // after "fast" has to stay for the text to match.
    for (const Case c :
         {Case{0, "nothing drawn yet -- the defaults, ready to draw", ""},
          Case{1, "a loop stops feeling rigid; leave it on a whole track", ""},
          Case{5, "falls behind through the bar, snaps back on the downbeat", ""},
          Case{6, "runs ahead early, then waits for the bar to catch up", ""},
          Case{9, "drags three quarters of the bar, pays it back in the last", ""},
          Case{13, "a slow sixteenth on every quarter-note beat, then a clean return",
               "quarter on-beat drums kick"},
          Case{27, "slow the first eighth-note triplet; the next two hurry back",
               "triplet eighth on-beat"},
          Case{77, "snares sit back while kicks stay put, two bars that are never quite alike",
               "laid-back behind beat drums humanize snare organic two-bar"},
          Case{101,
               "a tape stop on the last beat of four bars that lands on the downbeat; a fast "
               "first beat pays for it",
               "tape stop transition brake drop fx four-bar"}})
    {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(factoryPresets[c.id].description, c.description);
        EXPECT_STREQ(factoryPresets[c.id].tags, c.tags);
    }
}

TEST(FactoryPresetTable, SpotRowsCarryTheirExactValues)
{
    struct Expected
    {
        std::size_t id;
        const char* name;
        // The rows below fill these members by position, so the order here has to match theirs;
        // two swapped floats would still compile.
        float amount, depth, slewMs;
        int cycle, grid;
        float slowBpm, fastBpm, rushRoomMs, maxCatchUp, bias;
        bool stretch;
        int motionSource;
    };
    // Ids 5 and 6 differ, apart from the name, only in rushRoomMs, 0 against 750, and in the sign
    // of bias. Init takes the outer tempo limits, 1 and 1000.
    for (const Expected e : {
             Expected{0, "Init", 1, 0, 0, 5, 4, 1, 1000, 120, 4, 0, false, -2},
             Expected{1, "Tape Drift", 0.35f, 0.6f, 0, 5, 4, 90, 150, 120, 4, 0, false, -1},
             Expected{5, "Drag And Snap", 0.8f, 0.5f, 0, 5, 3, 75, 180, 0, 6, 1, false, -1},
             Expected{6, "Rush And Wait", 0.8f, 0.5f, 0, 5, 3, 75, 180, 750, 6, -1, false, -1},
             Expected{9, "Drawn: Drag Then Run", 1, 0, 0, 5, 5, 60, 240, 750, 8, 0, true, 0},
             Expected{25, "Kick And Ghosts", 0.8f, 0, 3, 5, 5, 76, 170, 250, 8, 0, true, 10},
             Expected{36, "Wide Triplet Drift", 0.7f, 0, 25, 5, 8, 84, 170, 500, 8, 0, false, 13},
             Expected{77, "Behind The Beat", 0.6f, 0, 0, 6, 5, 107.43f, 135.08f, 0, 8, 0, true, 47},
             Expected{90, "Grain Stutter", 0.85f, 0, 2, 5, 5, 7.06f, 232.94f, 0, 8, 0, true, 60},
             Expected{101, "Tape Stop Into Downbeat", 1, 0, 0, 7, 3, 14.4f, 163.12f, 600, 8, 0,
                      false, 70},
             Expected{109, "Binary Rhythm", 0.8f, 0, 2, 5, 5, 96, 144, 0, 8, 0, false, 78},
         })
    {
        const FactoryPresetRow& r = factoryPresets[e.id];
        SCOPED_TRACE(testing::Message() << e.id << " " << e.name);
        EXPECT_STREQ(r.name, e.name);
        // The floats are compared exactly: even a small retouch of a value in the table, say
        // 107.43 to 107.44, fails here.
        EXPECT_EQ(r.amount, e.amount);
        EXPECT_EQ(r.depth, e.depth);
        EXPECT_EQ(r.slewMs, e.slewMs);
        EXPECT_EQ(r.cycle, e.cycle);
        EXPECT_EQ(r.grid, e.grid);
        EXPECT_EQ(r.slowBpm, e.slowBpm);
        EXPECT_EQ(r.fastBpm, e.fastBpm);
        EXPECT_EQ(r.rushRoomMs, e.rushRoomMs);
        EXPECT_EQ(r.maxCatchUp, e.maxCatchUp);
        EXPECT_EQ(r.bias, e.bias);
        EXPECT_EQ(r.stretch, e.stretch);
        EXPECT_EQ(r.motionSource, e.motionSource);
    }
}

TEST(FactoryPresetTable, DrawnPresetsNameTheShapeTheyLoad)
{
    const std::string prefix = "Drawn: ";
    int drawn = 0;
    for (const FactoryPresetRow& r : factoryPresets)
    {
        const std::string name = r.name;
        // rfind with start 0 can match only at the front, so it returns 0 for a name that begins
        // with the prefix and npos otherwise.
        if (name.rfind(prefix, 0) != 0)
            continue;
        SCOPED_TRACE(name);
        ++drawn;
        // "Drawn: Drag Then Run" leaves "Drag Then Run" after the seven prefix characters, and
        // lower case makes it equal to shape 0, "Drag then run". A row with a negative
        // motionSource would compare with an empty name and fail.
        EXPECT_EQ(lowerCase(name.substr(prefix.size())),
                  lowerCase(factoryShapeName(r.motionSource)));
    }
    // Without this count the test would also pass if no name had the prefix.
    EXPECT_EQ(drawn, 4);
}
