#pragma once

#include <vector>

// Edits that the editor keeps open past the pointer's own gesture, such as a wheel burst that
// becomes an undo step only when the wheel has rested. Whatever holds one registers here, and
// undo and redo finish them all first, each as a step of its own, so that a quick Ctrl+Z takes
// back just that edit and a quick Ctrl+Y never throws it away. The processor asks; it never knows
// what the holders are.
//
// Message thread only: holders come and go with the editor's components.
class OpenEdits
{
public:
    // What holds an open edit.
    class Holder
    {
    public:
        virtual ~Holder() = default;
        // Ends every edit it holds open, each as one undo step; nothing when none is open.
        virtual void finishOpenEdits() = 0;
    };

    OpenEdits() = default;
    OpenEdits(const OpenEdits&) = delete;
    OpenEdits& operator=(const OpenEdits&) = delete;

    // A holder registers for as long as it lives; adding it twice keeps one entry.
    void add(Holder& holder);
    void remove(Holder& holder);

    // Has every holder finish what it holds open. A holder may go (or another come) meanwhile.
    void finishAll();

private:
    std::vector<Holder*> holders;
};
