#include "processor/OpenEdits.h"

#include <algorithm>

void OpenEdits::add(Holder& holder)
{
    if (std::find(holders.begin(), holders.end(), &holder) == holders.end())
        holders.push_back(&holder);
}

void OpenEdits::remove(Holder& holder)
{
    holders.erase(std::remove(holders.begin(), holders.end(), &holder), holders.end());
}

void OpenEdits::finishAll()
{
    // From a copy, asking only those still registered: a holder may go, or another come, while
    // one finishes.
    const auto registered = holders;
    for (auto* holder : registered)
        if (std::find(holders.begin(), holders.end(), holder) != holders.end())
            holder->finishOpenEdits();
}
