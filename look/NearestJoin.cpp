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

// The rectangles being joined, in their places, those joined or dropped marked gone. Each keeps
// the nearest of those after it (the first of equals), so that a join asks again only of the
// pairs it changed, and the pair taken is the first of the least in the order the rectangles
// come: as comparing every pair would find it.
class NearestPairs
{
public:
    NearestPairs(juce::Rectangle<int>* rectangles, std::size_t count)
        : r(rectangles), n(count), gone(n, 0), nearest(n, n), least(n, none), left(n)
    {
        for (std::size_t a = 0; a < n; ++a)
            findNearest(a);
    }

    std::size_t rectanglesLeft() const noexcept { return left; }

    // Joins the nearest pair into its bounds, in the place of the first of the two, and drops
    // whatever else the bounds hold.
    void joinNearestPair()
    {
        const auto first = firstOfLeast();
        const auto second = nearest[first];
        const auto joined = r[first].getUnion(r[second]);
        r[first] = joined;
        drop(second);
        for (std::size_t i = 0; i < n; ++i)
            if (!gone[i] && i != first && joined.contains(r[i]))
                drop(i);
        weighAfterJoin(first);
    }

    // Moves the rectangles left to the front, in their order; answers how many.
    std::size_t gather() noexcept
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (!gone[i])
                r[kept++] = r[i];
        return kept;
    }

private:
    static constexpr std::int64_t none = std::numeric_limits<std::int64_t>::max();

    void drop(std::size_t i) noexcept
    {
        gone[i] = 1;
        --left;
    }

    void findNearest(std::size_t a)
    {
        nearest[a] = n;
        least[a] = none;
        for (std::size_t b = a + 1; b < n; ++b)
            if (!gone[b])
                if (const auto added = addedArea(r[a], r[b]); added < least[a])
                {
                    least[a] = added;
                    nearest[a] = b;
                }
    }

    // The first rectangle whose nearest adds the least.
    std::size_t firstOfLeast() const noexcept
    {
        std::size_t first = n;
        for (std::size_t a = 0; a < n; ++a)
            if (!gone[a] && nearest[a] < n && (first == n || least[a] < least[first]))
                first = a;
        return first;
    }

    bool nearestChanged(std::size_t a, std::size_t joined) const noexcept
    {
        return nearest[a] < n && (gone[nearest[a]] || nearest[a] == joined);
    }

    // Those before the joined one weigh it anew, and any of them whose nearest is gone or was
    // the joined one looks again; the joined one looks again, and so does any after it whose
    // nearest is gone.
    void weighAfterJoin(std::size_t joined)
    {
        for (std::size_t a = 0; a < joined; ++a)
        {
            if (gone[a])
                continue;
            if (nearestChanged(a, joined))
            {
                findNearest(a);
                continue;
            }
            const auto added = addedArea(r[a], r[joined]);
            if (added < least[a] || (added == least[a] && joined < nearest[a]))
            {
                least[a] = added;
                nearest[a] = joined;
            }
        }
        findNearest(joined);
        for (std::size_t a = joined + 1; a < n; ++a)
            if (!gone[a] && nearest[a] < n && gone[nearest[a]])
                findNearest(a);
    }

    juce::Rectangle<int>* const r;
    const std::size_t n;
    std::vector<char> gone;
    std::vector<std::size_t> nearest; // n: none left after it
    std::vector<std::int64_t> least;  // the area the nearest adds
    std::size_t left;
};
} // namespace

void joinNearest(std::vector<juce::Rectangle<int>>& rects, std::size_t start, int mostRectangles)
{
    const auto most = static_cast<std::size_t>(std::max(1, mostRectangles));
    if (rects.size() - start <= most)
        return;
    NearestPairs pairs(rects.data() + start, rects.size() - start);
    while (pairs.rectanglesLeft() > most)
        pairs.joinNearestPair();
    rects.resize(start + pairs.gather());
}
} // namespace quill
