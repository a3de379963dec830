#pragma once

// What the limit attachment's tests reach inside it: its 100 ms timer and the gesture it keeps.

#include "hero/LimitAttachment.h"

namespace quill
{
struct LimitAttachmentTestAccess
{
    static void tick(LimitAttachment& attachment) { attachment.timerCallback(); }
    static bool isDragging(const LimitAttachment& attachment) { return attachment.dragging; }
};
} // namespace quill
