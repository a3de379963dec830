#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Whether a state tree, once held, is one the plug-in can save as a host chunk and read back:
// its single-line text, as the chunk holds it, stays within the largest text a restore reads
// (largestXmlTextBytes). Every value is counted at no less than the longest text of a number,
// since a save writes a parameter's value, a tempo or a reference value anew as a number: a
// state that fits then fits again once saved, however its numbers were spelled. Any thread.
bool fitsHostChunk(const juce::ValueTree& state);
