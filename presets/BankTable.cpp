/*
 * Finds a pack's details by scanning a fixed table for its name, and sorts packs by the id found
 * there. The table and the fallback row are function-local statics, which is why lookups can hand
 * out references instead of copies. Sorting rests on the ids alone, not on where a row stands in
 * the table.
 */
#include "presets/BankTable.h"

#include "look/Palette.h"

#include <algorithm>
#include <cstring>

namespace quill
{
juce::Colour bankColour(float hueDegrees)
{
    // fromHSV takes the hue as a fraction of a full turn, so 180 degrees goes in as 0.5.
    return juce::Colour::fromHSV(hueDegrees / 360.0f, 0.52f, 0.93f, 1.0f);
}

const std::vector<FactoryBank>& factoryBanks()
{
    // Built once, on the first call. Ids run 0-2, 10-12, 20-23 and 30-33, so a pack can join the
    // end of its family without renumbering the others; any new id has to stay below the
    // fallback's 99 for unknown names to keep sorting last.
    static const std::vector<FactoryBank> banks{
        {"Essentials",
         {"FOUNDATIONS", 0, juce::Colour{0xffe6dfd2}, "The original time-bending collection."}},
        {"Beat Focus",
         {"FOUNDATIONS", 1, bankColour(205.0f), "Give the important hits more time."}},
        {"Triplet Motion",
         {"FOUNDATIONS", 2, bankColour(250.0f), "Three-part motion. A new pocket."}},
        {"Groove Lab",
         {"GROOVE", 10, bankColour(186.0f), "Swing, push, pull and play between the lines."}},
        {"Pocket Players",
         {"GROOVE", 11, bankColour(162.0f), "Drums, bass and notes with a deeper pocket."}},
        {"Broken Rhythm",
         {"GROOVE", 12, bankColour(138.0f), "Mixed grids, unexpected fills and syncopation."}},
        {"Human Touch",
         {"EXPRESSION", 20, bankColour(335.0f), "Let melodies breathe and phrases unfold."}},
        {"Organic Motion",
         {"EXPRESSION", 21, bankColour(82.0f), "Smooth, human timing that never repeats exactly."}},
        {"Leads & Buses",
         {"EXPRESSION", 22, bankColour(275.0f),
          "Vibrato, drift and scoops for leads, pads and buses."}},
        {"Tape & Space",
         {"EXPRESSION", 23, bankColour(48.0f), "Pitch, drift and stretched-out textures."}},
        {"Trap & Electronic",
         {"SOUND DESIGN", 30, bankColour(2.0f),
          "Dives, stutters and pumps for modern production."}},
        {"Experimental",
         {"SOUND DESIGN", 31, bankColour(305.0f),
          "Near-stops, freezes and speeds that should not work."}},
        {"Transitions & FX",
         {"SOUND DESIGN", 32, bankColour(26.0f),
          "Tape stops, spin-ups and risers that land on the bar."}},
        {"Mechanical",
         {"SOUND DESIGN", 33, juce::Colour{0xffa3b4c4},
          "Exact gears: octaves, fifths and machine patterns."}},
    };
    return banks;
}

const BankInfo& bankByName(const juce::String& packName)
{
    static const BankInfo fallback{"MORE", 99, palette::frost,
                                   "Find a different way through time."};

    // JUCE keeps its strings as UTF-8 here, so the raw bytes cost no conversion.
    const char* utf8 = packName.toRawUTF8();
    for (const auto& bank : factoryBanks())
        if (std::strcmp(bank.name, utf8) == 0)
            return bank.info;
    return fallback;
}

bool packOrderLess(const juce::String& a, const juce::String& b)
{
    // Two unknown names both get 99, so neither comes before the other and the sort treats them as
    // equal.
    return bankByName(a).id < bankByName(b).id;
}

juce::StringArray sortedByPackOrder(const juce::StringArray& packNames)
{
    juce::StringArray sorted(packNames);
    // Stability is what keeps names of equal id in their given order: "X", "Groove Lab", "A",
    // "Essentials" becomes "Essentials", "Groove Lab", "X", "A".
    std::stable_sort(sorted.begin(), sorted.end(), packOrderLess);
    return sorted;
}
} // namespace quill
