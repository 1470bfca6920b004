#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "wheels/wheel.h"

// Small pieces both wheel searches use.
namespace wheels {

// A subset of 0 .. n - 1 that can be added to, taken from and sampled in constant time.
class IndexSet {
public:
    explicit IndexSet(std::size_t n) : _position(n, -1) { }
    void insert(std::uint32_t x)
    {
        if (_position[x] >= 0)
            return;
        _position[x] = std::int32_t(_items.size());
        _items.push_back(x);
    }
    void erase(std::uint32_t x)
    {
        const std::int32_t p = _position[x];
        if (p < 0)
            return;
        const std::uint32_t last = _items.back();
        _items[std::size_t(p)] = last;
        _position[last] = p;
        _items.pop_back();
        _position[x] = -1;
    }
    std::size_t size() const { return _items.size(); }
    std::uint32_t at(std::size_t i) const { return _items[i]; }

private:
    std::vector<std::int32_t> _position;
    std::vector<std::uint32_t> _items;
};

// The standard's Mersenne Twister gives the same numbers everywhere; the bounded draws are made
// here rather than with the library's distributions, whose results differ between libraries.
class Random {
public:
    explicit Random(std::uint64_t seed) : _engine(seed) { }
    std::uint32_t below(std::uint64_t n) { return std::uint32_t(_engine() % n); }
    double unit() { return double(_engine() >> 11) * 0x1.0p-53; }
    // One of the set bits of `set`, each as likely.
    std::uint32_t bit_of(std::uint32_t set)
    {
        for (std::uint32_t k = below(std::uint64_t(count_of(set))); k > 0; --k)
            set &= set - 1;
        return set & (~set + 1);
    }

private:
    std::mt19937_64 _engine;
};

}  // namespace wheels
