#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Tapscribe::_Detail {

// Order of the converter's numbered lists: plain < for names (std::string compares bytes as
// unsigned) and for tempos, except that NaN (say 0 / 0 from a broken timing point) sorts
// before every number and all NaNs count as one value. Plain < on NaN is no strict weak
// order, and sorting with it is undefined.
struct ListOrder {
    bool operator()(double a, double b) const { return std::isnan(a) ? !std::isnan(b) : a < b; }

    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return a < b;
    }
};

// Sorts ascending and keeps one value of each run of equal ones: the first as they came, so
// 0.0 and -0.0 keep whichever was met first. Collecting, then sorting once, stays
// O(n log n) where inserting into a sorted vector one by one would be quadratic.
template <class T>
void SortDistinct(std::vector<T>& values)
{
    const ListOrder less;
    std::stable_sort(values.begin(), values.end(), less);
    const auto same = [&less](const T& a, const T& b) { return !less(a, b) && !less(b, a); };
    values.erase(std::unique(values.begin(), values.end(), same), values.end());
}

// Place, counted from 0, of the first entry of a SortDistinct list that is not less than value.
template <class T, class U>
std::size_t PlaceOf(const std::vector<T>& sorted, const U& value)
{
    return static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), value, ListOrder{}) -
                                    sorted.begin());
}

} // namespace Tapscribe::_Detail
