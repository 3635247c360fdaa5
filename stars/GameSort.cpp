#include "stars/GameSort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Stars {

namespace {

constexpr int InitialDepth = 32;

// The difference of the rounded starts as a 32-bit integer; out of that range the runtime's
// conversion gives the lowest value.
int Compare(const ManiaNote& a, const ManiaNote& b)
{
    const std::int64_t difference = std::int64_t{a.Key} - b.Key;
    if (difference < std::numeric_limits<std::int32_t>::min() || difference > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<int>(difference);
}

class _Sorter {
public:
    explicit _Sorter(std::span<ManiaNote> notes) : _Notes(notes) {}

    void QuickSort(std::ptrdiff_t lo, std::ptrdiff_t hi, int depth)
    {
        do {
            if (depth == 0) {
                HeapSort(lo, hi);
                return;
            }
            std::ptrdiff_t i = lo;
            std::ptrdiff_t j = hi;
            const std::ptrdiff_t m = i + (j - i) / 2;
            SwapIfGreater(i, m);
            SwapIfGreater(i, j);
            SwapIfGreater(m, j);
            const ManiaNote pivot = _Notes[m];
            do {
                while (Compare(_Notes[i], pivot) < 0)
                    ++i;
                while (Compare(pivot, _Notes[j]) < 0)
                    --j;
                if (i > j)
                    break;
                if (i < j)
                    std::swap(_Notes[i], _Notes[j]);
                ++i;
                --j;
            } while (i <= j);
            --depth;
            if (j - lo <= hi - i) {
                if (lo < j)
                    QuickSort(lo, j, depth);
                lo = i;
            } else {
                if (i < hi)
                    QuickSort(i, hi, depth);
                hi = j;
            }
        } while (lo < hi);
    }

    // The same steps on notes already in order of start with every difference of starts in
    // 32 bits, as maps are written. There each partition only reverses the run of notes equal
    // to the pivot and leaves the rest in place, so it costs that run instead of the range.
    // ties[k] counts the neighbours of equal start before position k; a range without any
    // comes out as it went in, whatever the steps, and is skipped.
    void QuickSortOrdered(std::ptrdiff_t lo, std::ptrdiff_t hi, int depth, const std::vector<std::uint32_t>& ties)
    {
        do {
            if (ties[static_cast<std::size_t>(hi)] == ties[static_cast<std::size_t>(lo)])
                return;
            if (depth == 0) {
                HeapSort(lo, hi);
                return;
            }
            const std::ptrdiff_t m = lo + (hi - lo) / 2;
            std::ptrdiff_t first = m;
            while (first > lo && _Notes[first - 1].Key == _Notes[m].Key)
                --first;
            std::ptrdiff_t last = m;
            while (last < hi && _Notes[last + 1].Key == _Notes[m].Key)
                ++last;
            std::reverse(_Notes.begin() + first, _Notes.begin() + last + 1);
            const std::ptrdiff_t run = last - first + 1;
            const std::ptrdiff_t i = first + (run + 1) / 2;
            const std::ptrdiff_t j = first + run / 2 - 1;
            --depth;
            if (j - lo <= hi - i) {
                if (lo < j)
                    QuickSortOrdered(lo, j, depth, ties);
                lo = i;
            } else {
                if (i < hi)
                    QuickSortOrdered(i, hi, depth, ties);
                hi = j;
            }
        } while (lo < hi);
    }

private:
    void SwapIfGreater(std::ptrdiff_t a, std::ptrdiff_t b)
    {
        if (a != b && Compare(_Notes[a], _Notes[b]) > 0)
            std::swap(_Notes[a], _Notes[b]);
    }

    // A 1-based heap over notes[lo ... lo + n - 1].
    void HeapSort(std::ptrdiff_t lo, std::ptrdiff_t hi)
    {
        const std::ptrdiff_t n = hi - lo + 1;
        for (std::ptrdiff_t k = n / 2; k >= 1; --k)
            Sift(lo, k, n);
        for (std::ptrdiff_t k = n; k > 1; --k) {
            std::swap(_Notes[lo], _Notes[lo + k - 1]);
            Sift(lo, 1, k - 1);
        }
    }

    void Sift(std::ptrdiff_t lo, std::ptrdiff_t k, std::ptrdiff_t n)
    {
        const ManiaNote d = _Notes[lo + k - 1];
        while (k <= n / 2) {
            std::ptrdiff_t child = 2 * k;
            if (child < n && Compare(_Notes[lo + child - 1], _Notes[lo + child]) < 0)
                ++child;
            if (!(Compare(d, _Notes[lo + child - 1]) < 0))
                break;
            _Notes[lo + k - 1] = _Notes[lo + child - 1];
            k = child;
        }
        _Notes[lo + k - 1] = d;
    }

    std::span<ManiaNote> _Notes;
};

} // namespace

void GameSortEveryStep(std::span<ManiaNote> notes)
{
    if (notes.size() < 2)
        return;
    _Sorter(notes).QuickSort(0, static_cast<std::ptrdiff_t>(notes.size()) - 1, InitialDepth);
}

void GameSort(std::span<ManiaNote> notes)
{
    if (notes.size() < 2)
        return;
    if (std::int64_t{notes.back().Key} - notes.front().Key > std::numeric_limits<std::int32_t>::max())
        return GameSortEveryStep(notes);
    std::vector<std::uint32_t> ties(notes.size());
    for (std::size_t k = 1; k < ties.size(); ++k) {
        if (notes[k].Key < notes[k - 1].Key)
            return GameSortEveryStep(notes);
        ties[k] = ties[k - 1] + (notes[k - 1].Key == notes[k].Key ? 1u : 0u);
    }
    _Sorter(notes).QuickSortOrdered(0, static_cast<std::ptrdiff_t>(notes.size()) - 1, InitialDepth, ties);
}

} // namespace Stars
