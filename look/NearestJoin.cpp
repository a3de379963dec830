#include "look/NearestJoin.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quill
{
namespace
{
std::int64_t area(const juce::Rectangle<int>& r) noexcept
{
    return static_cast<std::int64_t>(r.getWidth()) * r.getHeight();
}

// The area the bounds of two rectangles add to theirs.
std::int64_t addedArea(const juce::Rectangle<int>& a, const juce::Rectangle<int>& b) noexcept
{
    return area(a.getUnion(b)) - area(a) - area(b);
}
} // namespace

void joinNearest(std::vector<juce::Rectangle<int>>& rects, std::size_t start, int mostRectangles)
{
    const auto most = static_cast<std::size_t>(std::max(1, mostRectangles));
    if (rects.size() - start <= most)
        return;

    // The rectangles stay in their places, those joined or dropped marked gone. Each keeps the
    // nearest of those after it (the first of equals), so that a join asks again only of the
    // pairs it changed, and the pair taken is the first of the least in the order the
    // rectangles come: as comparing every pair would find it.
    const auto n = rects.size() - start;
    auto* r = rects.data() + start;
    std::vector<char> gone(n, 0);
    std::vector<std::size_t> nearest(n, n);
    std::vector<std::int64_t> least(n, std::numeric_limits<std::int64_t>::max());
    const auto findNearest = [&](std::size_t a)
    {
        nearest[a] = n;
        least[a] = std::numeric_limits<std::int64_t>::max();
        for (std::size_t b = a + 1; b < n; ++b)
            if (!gone[b])
                if (const auto added = addedArea(r[a], r[b]); added < least[a])
                {
                    least[a] = added;
                    nearest[a] = b;
                }
    };
    for (std::size_t a = 0; a < n; ++a)
        findNearest(a);

    auto left = n;
    while (left > most)
    {
        std::size_t first = n;
        for (std::size_t a = 0; a < n; ++a)
            if (!gone[a] && nearest[a] < n && (first == n || least[a] < least[first]))
                first = a;
        const auto second = nearest[first];
        const auto joined = r[first].getUnion(r[second]);
        r[first] = joined;
        gone[second] = 1;
        --left;
        // Whatever else the joined bounds hold goes with them.
        for (std::size_t i = 0; i < n; ++i)
            if (!gone[i] && i != first && joined.contains(r[i]))
            {
                gone[i] = 1;
                --left;
            }

        // Those before the joined one weigh it anew; any whose nearest is gone or was the
        // joined one looks again.
        for (std::size_t a = 0; a < first; ++a)
        {
            if (gone[a])
                continue;
            if (nearest[a] < n && (gone[nearest[a]] || nearest[a] == first))
            {
                findNearest(a);
                continue;
            }
            const auto added = addedArea(r[a], joined);
            if (added < least[a] || (added == least[a] && first < nearest[a]))
            {
                least[a] = added;
                nearest[a] = first;
            }
        }
        findNearest(first);
        for (std::size_t a = first + 1; a < n; ++a)
            if (!gone[a] && nearest[a] < n && gone[nearest[a]])
                findNearest(a);
    }

    std::size_t kept = start;
    for (std::size_t i = 0; i < n; ++i)
        if (!gone[i])
            rects[kept++] = r[i];
    rects.resize(kept);
}
} // namespace quill
