#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The packs of the preset library: for each bank name that the factory rows carry, its family
// heading, its place in the pack order, its colour and its one-line blurb. A name the table does
// not know gets the fallback bank, which sorts after every known one. Any thread; the tables are
// built on first use and never change.
namespace quill
{
struct BankInfo
{
    juce::String family; // "FOUNDATIONS", "GROOVE", "EXPRESSION" or "SOUND DESIGN"
    int id = 0;          // pack order key; families leave gaps between their ids
    juce::Colour colour; // button accent, portrait strip, titles
    juce::String blurb;  // tooltip and subtitle
};

// One row of the table: the bank name as factory rows spell it, compared byte for byte.
struct FactoryBank
{
    const char* name;
    BankInfo info;
};

// The 14 rows in pack order.
const std::vector<FactoryBank>& factoryBanks();

// The bank of a pack name (exact, case-sensitive, untrimmed); the fallback bank ("MORE", id 99,
// frost) for any other name. The reference stays valid until the program ends. Allocates nothing.
const BankInfo& bankByName(const juce::String& packName);

// The bank colour of a hue in degrees: saturation 0.52, brightness 0.93, opaque.
juce::Colour bankColour(float hueDegrees);

// Pack order: a before b when a's bank id is lower.
bool packOrderLess(const juce::String& a, const juce::String& b);

// A copy of the names, stably sorted by pack order: unknown names come last in their own order.
juce::StringArray sortedByPackOrder(const juce::StringArray& packNames);
} // namespace quill
