#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The one way this plug-in reads an XML text that comes from outside: the host's chunk, a user
// preset, a shape file, the favorites file. Any thread; the text is the caller's own copy.
//
// JUCE's XML parser is made for trusted documents. It expands the entities of an internal
// document type recursively without a limit (a state of 122 bytes crashes the host, one of 113
// bytes never returns), recurses once per nesting level, silently ends an element at an unquoted
// attribute value and parses on behind it, loops forever on a processing instruction among an
// element's content, and puts every distinct element and attribute name into JUCE's global
// string pool, whose inserts are linear (a megabyte of distinct names takes half a minute). So a
// text reaches it only after a strict check of its own: one element, properly nested and closed,
// quoted attribute values, no document type or other declaration, the five predefined entities
// and character references only, and the limits below. On a text that passes, JUCE's parser
// sees the same structure the check saw.
//
// JUCE's parser also regrows an attribute value by copying it whole at every reference in it, so
// a megabyte of references takes it seconds (and half a minute in a fresh process). The check
// therefore decodes the character references and entities of attribute values itself, in the
// same pass, and JUCE sees the characters. Only references that must stay references reach it:
// '&' and the value's own quote character (and references to a lone surrogate, which name no
// character that UTF-8 holds); their copies are bounded by mostXmlReferenceCopyBytes. References
// in text between elements stay as they are: JUCE reads those without copying.

// No text of ours comes near these: a state is about 13 kB, nests three deep and uses about 45
// names.
inline constexpr int largestXmlTextBytes = 1024 * 1024; // UTF-8 bytes
inline constexpr int deepestXmlNesting = 32;            // open elements, the root included
inline constexpr int mostXmlNames = 1024;               // distinct element and attribute names
// At each reference left in an attribute value JUCE copies the value read so far: the lengths of
// those copies, summed over the text. Ours leave a few such references in short values.
inline constexpr int mostXmlReferenceCopyBytes = 4 * 1024 * 1024;

// The element of a text that is one whole XML document by the rules above: nullptr when the text
// is longer than largestXmlTextBytes, is not UTF-8 in its strict form (each character in its
// shortest encoding, no surrogates), holds a document type, an entity declaration or another
// declaration, a processing instruction inside the root, an entity other than the five
// predefined ones, a character reference to no character, is cut short (JUCE's parser accepts a
// text cut off inside the root's opening tag or after a child and returns what it read), nests
// deeper than deepestXmlNesting, uses more than mostXmlNames names or leaves references in
// attribute values that would make JUCE copy more than mostXmlReferenceCopyBytes.
// Comments, CDATA sections and processing instructions outside the root (the XML declaration)
// are allowed.
std::unique_ptr<juce::XmlElement> parseWholeXmlDocument(const juce::String& text);
