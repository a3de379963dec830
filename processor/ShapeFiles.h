#pragma once

#include "processor/UserPresets.h"

#include <juce_core/juce_core.h>

class QuillstreamProcessor;

// A shape: a drawing on its own, saved as a small XML file (root "QuillShape", attributes
// "points" and, unless the drawing waits for a grid fit, "asDrawn" = "1") in "Shapes" beside the
// preset folder. Message thread.

inline constexpr const char* shapeExtension = ".QuillShape";

// "Shapes" in the product folder. Not created here; invalid when there is no application-data
// folder.
juce::File shapeFolder();

// The shape file of a listed or cleaned name; invalid as getUserPresetFile's.
juce::File getShapeFile(const juce::String& name);

// The cleaned name is usable, can be saved (see userPresetExists) and its shape file exists as a
// regular file.
bool shapeExists(const juce::String& name);

// The names of the shape files in the shape folder, sorted ignoring case.
juce::StringArray listShapes();

// Writes the current drawing, as it is (a grid-pending drawing is not fitted first), to the shape
// file of the cleaned name. Changes neither the drawing nor the state; makes no undo step.
SaveResult saveShapeFile(QuillstreamProcessor& processor, const juce::String& name);

// Loads the drawing of a shape file as one undo step. False, with the drawing and the state as
// they were, when the file is not a regular file of at most 1 MiB, is not XML, is not a shape or
// holds no points.
bool loadShapeFile(QuillstreamProcessor& processor, const juce::File& file);
