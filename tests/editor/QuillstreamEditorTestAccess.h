#pragma once

#include "editor/QuillstreamEditor.h"
#include "tests/editor/EditorParts.h"

// The editor's timer tick, which tests and benchmarks run themselves instead of waiting for it.
struct QuillstreamEditorTestAccess
{
    static void tick(QuillstreamEditor& e) { e.timerCallback(); }

    // Found through the public tree (EditorParts.h); kept here for the tests that still name it.
    static quill::ControlDeck& deck(QuillstreamEditor& e) { return editorParts::deck(e); }
};
