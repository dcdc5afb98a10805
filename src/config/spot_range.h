#pragma once

namespace zantor {

// A run of consecutive hot spots of one skin layout: entries first … first + count - 1, the
// i-th of them being entry first + i.
struct SpotRange {
    int first = 0;
    int count = 0;

    constexpr int last() const { return first + count - 1; }
    constexpr int end() const { return first + count; }
    constexpr int at(int i) const { return first + i; }
    constexpr bool contains(int entry) const { return entry >= first && entry < end(); }
};

} // namespace zantor
