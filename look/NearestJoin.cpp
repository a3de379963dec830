#include "look/NearestJoin.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quill
{
void joinNearest(std::vector<juce::Rectangle<int>>& rects, std::size_t start, int mostRectangles)
{
    const auto area = [](const juce::Rectangle<int>& r)
    { return static_cast<std::int64_t>(r.getWidth()) * r.getHeight(); };
    while (static_cast<int>(rects.size() - start) > std::max(1, mostRectangles))
    {
        // The pair whose bounds add the least area to theirs.
        std::size_t first = start, second = start + 1;
        auto least = std::numeric_limits<std::int64_t>::max();
        for (std::size_t a = start; a < rects.size(); ++a)
            for (std::size_t b = a + 1; b < rects.size(); ++b)
            {
                const auto added =
                    area(rects[a].getUnion(rects[b])) - area(rects[a]) - area(rects[b]);
                if (added < least)
                {
                    least = added;
                    first = a;
                    second = b;
                }
            }
        const auto joined = rects[first].getUnion(rects[second]);
        rects[first] = joined;
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(second));
        // Whatever else the joined bounds hold goes with them.
        for (std::size_t i = rects.size(); i-- > start;)
            if (i != first && joined.contains(rects[i]))
            {
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                if (i < first)
                    --first;
            }
    }
}
} // namespace quill
