// The state tree as the host stores it: JUCE's binary XML framing ("VC2!", the text length, the
// tree as single-line XML, a zero byte), the way a stored tree becomes the live state, the
// migration of trees written by older versions, and the editor's own keys in the tree.

#include "processor/StateChunk.h"

#include "processor/PresetTree.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/XmlReading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
const juce::Identifier legacyShapeKey{"shape"};

constexpr juce::uint32 chunkMagic = 0x21324356; // "VC2!" read as a little-endian word
constexpr int chunkHeaderBytes = 8;             // magic and length
constexpr int legacySlotCount = 8;              // "paint", "paint1".."paint7"

// The XML element of a host chunk, or nullptr when the framing or the text is not sound.
std::unique_ptr<juce::XmlElement> readChunkXml(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= chunkHeaderBytes)
        return {};

    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != chunkMagic)
        return {};

    // The length is read as a signed word: a set top bit is not a length.
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length <= 0)
        return {};

    // A length beyond the data is not an error: the text is cut at the end of the data, and
    // only a cut that leaves no whole document is refused below.
    const char* text = bytes + chunkHeaderBytes;
    int textBytes = std::min(sizeInBytes - chunkHeaderBytes, length);

    // The text ends at its first zero byte, where the chunk puts one. Stopping there also keeps
    // a size that overstates the data from being read on: JUCE's VST3 client passes such a size
    // when the trailer it appends to the chunk comes back damaged. A text longer than any state
    // (they are about 13 kB) is refused before it is copied, so the search stops past the limit.
    const auto searched = std::min(textBytes, largestXmlTextBytes + 1);
    if (const auto* zero =
            static_cast<const char*>(std::memchr(text, 0, static_cast<size_t>(searched))))
        textBytes = static_cast<int>(zero - text);
    if (textBytes > largestXmlTextBytes || !juce::CharPointer_UTF8::isValidString(text, textBytes))
        return {};

    return parseWholeXmlDocument(juce::String::fromUTF8(text, textBytes));
}

// The same tree under the state type: a root written as "quillstream" is accepted, but the live
// state keeps its own type, which the parameter tree and the next save expect.
juce::ValueTree withType(const juce::ValueTree& tree, const juce::Identifier& type)
{
    if (tree.hasType(type))
        return tree;

    juce::ValueTree renamed(type);
    renamed.copyPropertiesAndChildrenFrom(tree, nullptr);
    return renamed;
}

// The attributes of `from` among `keys`, in their order, as juce::ValueTree::fromXml takes them
// (texts); of a key given twice the first. Read in one pass, however many attributes there are.
void copyAttributes(const juce::XmlElement& from, juce::ValueTree& to,
                    const std::vector<juce::Identifier>& keys)
{
    juce::NamedValueSet attributes;
    attributes.setFromXmlAttributes(from);
    for (const auto& attribute : attributes)
    {
        // JUCE's reader decodes a "base64:" name into binary data, which none of ours holds.
        if (std::find(keys.begin(), keys.end(), attribute.name) != keys.end() &&
            !attribute.value.isBinaryData() && !to.hasProperty(attribute.name))
            to.setProperty(attribute.name, attribute.value, nullptr);
    }
}

bool isLegacySlotType(const juce::String& type)
{
    for (int n = 1; n < legacySlotCount; ++n)
        if (type == QuillstreamProcessor::paintSlotIdentifier(n).toString())
            return true;
    return false;
}

// Keeps a drawing child ("paint" and, in an older tree, the legacy slots) in `to` when it is the
// first of its type, with its points and its mark; any other child is left out.
void keepDrawingChild(const juce::XmlElement& child, juce::ValueTree& to, bool isLegacy)
{
    const auto& type = child.getTagName();
    if (!(type == paintKey.toString() || (isLegacy && isLegacySlotType(type))) ||
        to.getChildWithName(type).isValid())
        return;

    juce::ValueTree drawing(type);
    copyAttributes(child, drawing, {pointsKey, asDrawnKey});
    to.appendChild(drawing, nullptr);
}

// The "points" of one slot's drawing survive as "paint"; the other slots go.
void collapseDrawingSlots(juce::ValueTree& tree, int slot)
{
    const auto points = tree.getChildWithName(QuillstreamProcessor::paintSlotIdentifier(slot))
                            .getProperty(pointsKey)
                            .toString();

    for (int n = 1; n < legacySlotCount; ++n)
    {
        const auto slotType = QuillstreamProcessor::paintSlotIdentifier(n);
        for (auto child = tree.getChildWithName(slotType); child.isValid();
             child = tree.getChildWithName(slotType))
            tree.removeChild(child, nullptr);
    }

    if (points.isNotEmpty())
        tree.getOrCreateChildWithName(paintKey, nullptr).setProperty(pointsKey, points, nullptr);
    else
        tree.removeChild(tree.getChildWithName(paintKey), nullptr);
}
// The longest text JUCE writes for a number held as a double (at most 23 bytes: sign, digits,
// point and exponent), with room to spare.
constexpr int longestNumberText = 32;

// What the numbers of a tree may add to its text when a save writes them anew.
size_t roomForNumbers(const juce::ValueTree& tree)
{
    size_t room = 0;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto bytes = tree[tree.getPropertyName(i)].toString().getNumBytesAsUTF8();
        room += bytes < longestNumberText ? longestNumberText - bytes : 0;
    }
    for (const auto& child : tree)
        room += roomForNumbers(child);
    return room;
}
} // namespace

bool fitsHostChunk(const juce::ValueTree& state)
{
    const auto xml = state.createXml();
    if (xml == nullptr)
        return false;
    // As getStateInformation writes it; JUCE writes every character outside ASCII as a
    // character reference, so a text read within the limit may come back longer.
    juce::MemoryOutputStream text;
    xml->writeTo(text, juce::XmlElement::TextFormat().singleLine());
    return text.getDataSize() + roomForNumbers(state) <= static_cast<size_t>(largestXmlTextBytes);
}

juce::ValueTree QuillstreamProcessor::captureState()
{
    const juce::ScopedLock lock(stateLock);

    // The parameter tree's copy takes the tree's own lock. A commit on the message thread is often
    // made inside a parameter's callback, which holds that parameter's listener lock, while a
    // state that replaces the tree takes the tree's lock first and the listener locks inside it:
    // the two orders could deadlock, were it not for the state lock that both hold. On the message
    // thread the copy does without the tree's lock: the tree's only writers are this thread (the
    // parameter tree's timer) and the holders of the state lock.
    auto state = undoHistory.messageThread().isCurrentThread() ? apvts.state.createCopy()
                                                               : apvts.copyState();

    // The parameter tree calls parameterChanged before it marks the new value for its flush, so
    // a commit made there would copy the value before the change; and the copy above may come
    // before the tree's flush: every value is taken from the parameter itself, by the rule of
    // the tree's own flush.
    for (auto child : state)
    {
        if (!child.hasType(paramChildType))
            continue;
        const auto* raw = apvts.getRawParameterValue(child.getProperty(paramIdKey).toString());
        if (raw == nullptr)
            continue;
        const float value = raw->load(std::memory_order_relaxed);
        const auto* stored = child.getPropertyPointer(paramValueKey);
        if (stored == nullptr || static_cast<float>(*stored) != value)
            child.setProperty(paramValueKey, value, nullptr);
    }
    return state;
}

void QuillstreamProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const auto state = captureState();

    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void QuillstreamProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Parsing needs no lock: the text is the host's, the tree a new one. The live tree is not
    // read before the lock is held: the message thread's undo may be replacing it.
    const auto xml = readChunkXml(data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(stateType.toString()))
        return;

    auto tree = keptStateFromXml(*xml);
    tree.removeProperty(presetTempoKey, nullptr); // a preset file's key, never the live state's
    // A state the next save would write larger than a restore reads is refused now, as any
    // other unsound chunk: taken, it would be lost with every setting when the project reopens.
    if (!fitsHostChunk(tree))
        return;

    {
        const auto held = holdLatencyReports();
        const juce::ScopedLock lock(stateLock);
        migrateLegacyShape(tree);
        applyState(tree);
        readDrawingFromState();

        // A new project state starts a new history; a commit asked for before it is void.
        undoHistory.startAfresh();
        presetCheckPending.store(true, std::memory_order_relaxed);
    }

    // The host restores on its own thread and hears the state's latency before its next block.
    reportLatency();
}

juce::ValueTree QuillstreamProcessor::keptStateFromXml(const juce::XmlElement& stored) const
{
    juce::StringArray parameterIds;
    std::vector<juce::Identifier> referenceKeys{limitsTempoKey};
    for (const auto* parameter : getParameters())
    {
        if (const auto* withId =
                dynamic_cast<const juce::AudioProcessorParameterWithID*>(parameter))
        {
            parameterIds.add(withId->getParameterID());
            referenceKeys.emplace_back(withId->getParameterID());
        }
    }

    // The drawing slots of an older version and their selector are kept only beside the selector
    // child, which migrateLegacyShape reads and then removes with them.
    bool isLegacy = false;
    for (const auto* child : stored.getChildWithTagNameIterator(paramChildType.toString()))
        isLegacy = isLegacy || child->getStringAttribute(paramIdKey) == legacyShapeKey.toString();

    juce::ValueTree tree(stateType);
    copyAttributes(stored, tree,
                   {presetNameKey, presetBrowserKeyKey, limitsTempoKey, presetTempoKey,
                    editorExpandedKey, editorDrawKey, editorSnapKey, editorPenKey,
                    canvasWindowBoundsKey});

    juce::StringArray keptIds;
    for (const auto* child : stored.getChildIterator())
    {
        const auto& type = child->getTagName();
        if (type == paramChildType.toString())
        {
            // The parameter tree reads the first child of each id; the others would only ride
            // along in every save and undo step.
            const auto id = child->getStringAttribute(paramIdKey);
            const bool isKnown =
                parameterIds.contains(id) || (isLegacy && id == legacyShapeKey.toString());
            if (!isKnown || keptIds.contains(id))
                continue;
            keptIds.add(id);

            juce::ValueTree parameter(paramChildType);
            copyAttributes(*child, parameter, {paramIdKey, paramValueKey});
            tree.appendChild(parameter, nullptr);
        }
        else if (type == presetReferenceKey.toString())
        {
            if (tree.getChildWithName(presetReferenceKey).isValid())
                continue;

            // One normalised value per parameter id, the limits tempo and the drawing.
            juce::ValueTree reference(presetReferenceKey);
            if (isLegacy)
                referenceKeys.push_back(legacyShapeKey);
            copyAttributes(*child, reference, referenceKeys);
            for (const auto* drawing : child->getChildIterator())
                keepDrawingChild(*drawing, reference, isLegacy);
            tree.appendChild(reference, nullptr);
        }
        else
        {
            keepDrawingChild(*child, tree, isLegacy);
        }
    }
    return tree;
}

void QuillstreamProcessor::applyState(const juce::ValueTree& newState)
{
    const juce::ScopedLock lock(stateLock);
    // The replacement notifies every parameter; none of that is a step of its own.
    const auto noCommits = undoHistory.switchOffCommits();

    auto tree = withType(newState, stateType);

    // "nan" and "inf" read as numbers; the parameters must never take them, nor a value beyond
    // what a float holds.
    for (auto child : tree)
    {
        if (!child.hasType(paramChildType))
            continue;
        auto* parameter = apvts.getParameter(child.getProperty(paramIdKey).toString());
        const auto* value = child.getPropertyPointer(paramValueKey);
        if (parameter == nullptr || value == nullptr)
            continue;

        const auto number = static_cast<double>(*value);
        if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max())
            child.setProperty(paramValueKey,
                              parameter->convertFrom0to1(parameter->getDefaultValue()), nullptr);
    }

    double tempo = tree.getProperty(limitsTempoKey, 0.0);
    if (!std::isfinite(tempo) || tempo < 0.0)
    {
        tempo = 0.0;
        if (tree.hasProperty(limitsTempoKey))
            tree.setProperty(limitsTempoKey, tempo, nullptr); // the next save carries it mended
    }

    // The limits and their tempo change as one group, so the audio thread keeps its previous
    // limits rather than pair new values with the old tempo. The trackers are the message
    // thread's: they are handed the restored limits, whatever thread this is.
    limitFollower.beginGroupWrite();
    {
        // The replacement sets the parameters one by one: the latency of the whole state is
        // reported after it, by the caller or the timer, never one of a state half applied.
        const auto held = holdLatencyReports();
        apvts.replaceState(tree);
    }
    limitFollower.endGroupWrite(tempo);
    limitFollower.handOver(tempo);
    keepEditorSettings();
}

void QuillstreamProcessor::migrateLegacyShape(juce::ValueTree& tree)
{
    const auto shape = tree.getChildWithProperty(paramIdKey, legacyShapeKey.toString());
    if (!shape.isValid())
        return; // a current tree

    // The selected slot: nearest, an exact half to the even neighbour. Clamped before rounding,
    // which gives the same slot and keeps huge values out of the conversion.
    const double stored = shape.getProperty(paramValueKey, 0.0);
    const float value =
        std::isfinite(stored) ? static_cast<float>(std::clamp(stored, -1.0, 8.0)) : 0.0f;
    const int slot = juce::jlimit(0, legacySlotCount - 1, juce::roundToInt(value));

    collapseDrawingSlots(tree, slot);
    if (auto reference = tree.getChildWithName(presetReferenceKey); reference.isValid())
    {
        collapseDrawingSlots(reference, slot);
        reference.removeProperty(legacyShapeKey, nullptr);
    }
    tree.removeChild(shape, nullptr);
}

void QuillstreamProcessor::setParameterValue(const juce::String& parameterId, float plainValue)
{
    auto* parameter = apvts.getParameter(parameterId);
    if (parameter == nullptr || !std::isfinite(plainValue))
        return;

    // The parameter's own conversion snaps to its steps before it normalises.
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
}

juce::Identifier QuillstreamProcessor::paintSlotIdentifier(int slot)
{
    return slot == 0 ? paintKey : juce::Identifier("paint" + juce::String(slot));
}

//==================================================================================================
// The editor's own keys in the state tree. The editor writes them on the message thread while a
// host may save (or restore) the state on its own thread; both go through stateLock. The editor
// reads them from the copy kept beside the tree, never from the tree itself.

namespace
{
// Addresses, not copies: the keys are defined in another file, and the order in which the files'
// constants are made is not known.
const juce::Identifier* const editorKeys[] = {&editorExpandedKey, &editorDrawKey, &editorSnapKey,
                                              &editorPenKey, &canvasWindowBoundsKey};
} // namespace

void QuillstreamProcessor::setEditorSetting(const juce::Identifier& key, const juce::var& value)
{
    const juce::ScopedLock lock(stateLock);
    if (value.isVoid())
        apvts.state.removeProperty(key, nullptr);
    else
        apvts.state.setProperty(key, value, nullptr);
    keepEditorSettings();
}

juce::var QuillstreamProcessor::getEditorSetting(const juce::Identifier& key,
                                                 const juce::var& fallback) const
{
    const juce::ScopedLock lock(editorSettingsLock);
    if (const auto* value = editorSettings.getVarPointer(key))
        return *value;
    return fallback;
}

void QuillstreamProcessor::keepEditorSettings()
{
    juce::NamedValueSet kept;
    for (const auto* key : editorKeys)
        if (const auto* value = apvts.state.getPropertyPointer(*key))
            kept.set(*key, *value);

    {
        const juce::ScopedLock lock(editorSettingsLock);
        std::swap(editorSettings, kept);
    }
    // The keys kept before are let go here, outside the lock.
}

bool QuillstreamProcessor::canUndo() const
{
    const juce::ScopedLock lock(stateLock);
    return !undoHistory.undoStack.empty();
}

bool QuillstreamProcessor::canRedo() const
{
    const juce::ScopedLock lock(stateLock);
    return !undoHistory.redoStack.empty();
}
