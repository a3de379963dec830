#pragma once

#include "panels/ChoiceRow.h"
#include "panels/ParamRow.h"

namespace quill
{
// The rows' private parts, for their tests.
struct DeckRowTestAccess
{
    static bool hasAttachment(const ChoiceRow& row) { return row.attachment != nullptr; }
    static bool hasGridLink(const ChoiceRow& row) { return row.gridLink != nullptr; }
    static bool hasAttachment(const ParamRow& row) { return row.attachment != nullptr; }
};
} // namespace quill
