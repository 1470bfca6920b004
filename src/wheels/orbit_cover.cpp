#include "wheels/orbit_cover.h"

#include <algorithm>
#include <array>

#include "wheels/search_tools.h"
#include "wheels/subsets.h"

namespace wheels {

namespace {

using Clock = std::chrono::steady_clock;

class Permutation {
public:
    Permutation(int v, Symmetry s)
    {
        for (int p = 0; p < v; ++p) {
            int image = p;
            if (s.length > 1 && p < s.length * s.cycles)
                image = p / s.length * s.length + (p % s.length + 1) % s.length;
            _image[std::size_t(p)] = std::uint32_t(1) << image;
        }
    }
    std::uint32_t operator()(std::uint32_t set) const
    {
        std::uint32_t out = 0;
        for (; set != 0; set &= set - 1)
            out |= _image[std::size_t(__builtin_ctz(set))];
        return out;
    }
    // Calls f with `set` and each of its images in turn, until back at `set`; gives how many.
    template <typename F>
    std::uint32_t for_each_image(std::uint32_t set, F&& f) const
    {
        std::uint32_t length = 0;
        std::uint32_t x = set;
        do {
            f(x);
            x = (*this)(x);
            ++length;
        } while (x != set);
        return length;
    }

private:
    std::array<std::uint32_t, 32> _image{};
};

// Lists of lists in two flat arrays: the items of list i are items[begin[i] .. begin[i + 1]).
struct Lists {
    std::vector<std::uint32_t> begin{0};
    std::vector<std::uint32_t> items;

    std::size_t size() const { return begin.size() - 1; }
    const std::uint32_t* first(std::size_t i) const { return items.data() + begin[i]; }
    const std::uint32_t* last(std::size_t i) const { return items.data() + begin[i + 1]; }
};

// The set-covering problem the symmetry leaves: elements are orbits of t-subsets, candidates
// are the orbits of blocks of full length (each with the elements its blocks hold).
struct Problem {
    int v = 0;
    Symmetry symmetry;
    std::uint32_t orbit_length = 1;
    std::vector<std::uint32_t> representative;  // a block of each candidate orbit
    std::vector<std::int32_t> candidate_of;     // by block rank: its orbit's candidate, or -1
    std::vector<std::uint32_t> element_size;    // t-subsets in each element's orbit
    Lists elements_of;                          // by candidate
    Lists candidates_of;                        // by element
    Ranker ranker;

    Problem(int points, int t, Symmetry s) : v(points), symmetry(s), ranker(points)
    {
        const Permutation next(v, s);
        const std::uint32_t all = (std::uint32_t(1) << v) - 1;
        orbit_length = s.length > 1 ? std::uint32_t(s.length) : 1;

        std::vector<std::int32_t> element(binomial(v, t), -1);
        std::int32_t elements = 0;
        for_each_subset(all, t, [&](std::uint32_t subset) {
            if (element[ranker.rank(subset)] >= 0)
                return;
            element_size.push_back(next.for_each_image(
                subset, [&](std::uint32_t x) { element[ranker.rank(x)] = elements; }));
            ++elements;
        });

        candidate_of.assign(binomial(v, kTicketSize), -2);  // -2: not yet seen
        std::vector<std::uint32_t> held;
        for_each_subset(all, kTicketSize, [&](std::uint32_t block) {
            if (candidate_of[ranker.rank(block)] != -2)
                return;
            const std::uint32_t length = next.for_each_image(
                block, [&](std::uint32_t x) { candidate_of[ranker.rank(x)] = -1; });
            // Shorter orbits would make candidates of different sizes; they are left out.
            if (length != orbit_length)
                return;
            const auto id = std::int32_t(representative.size());
            next.for_each_image(block, [&](std::uint32_t x) { candidate_of[ranker.rank(x)] = id; });
            representative.push_back(block);
            held.clear();
            for_each_small_subset(block, t, [&](std::uint32_t s) {
                held.push_back(std::uint32_t(element[ranker.rank(s)]));
            });
            std::sort(held.begin(), held.end());
            held.erase(std::unique(held.begin(), held.end()), held.end());
            elements_of.items.insert(elements_of.items.end(), held.begin(), held.end());
            elements_of.begin.push_back(std::uint32_t(elements_of.items.size()));
        });

        std::vector<std::uint32_t> count(std::size_t(elements) + 1, 0);
        for (const std::uint32_t e : elements_of.items)
            ++count[e + 1];
        for (std::size_t e = 1; e < count.size(); ++e)
            count[e] += count[e - 1];
        candidates_of.begin = count;
        candidates_of.items.resize(elements_of.items.size());
        for (std::size_t c = 0; c < elements_of.size(); ++c)
            for (const std::uint32_t* e = elements_of.first(c); e != elements_of.last(c); ++e)
                candidates_of.items[count[*e]++] = std::uint32_t(c);
    }

    bool coverable() const
    {
        for (std::size_t e = 0; e < candidates_of.size(); ++e)
            if (candidates_of.begin[e] == candidates_of.begin[e + 1])
                return false;
        return true;
    }
};

class Search {
public:
    Search(const Problem& problem, const OrbitCoverOptions& options)
        : _p(problem)
        , _options(options)
        , _random(options.seed)
        , _weight(problem.candidates_of.size(), 1)
        , _covers(problem.candidates_of.size(), 0)
        , _open(problem.candidates_of.size())
        , _score(problem.elements_of.size(), 0)
        , _stamp(problem.elements_of.size(), 0)
        , _changed(problem.elements_of.size(), 1)
        , _at(problem.elements_of.size(), -1)
    {
        for (std::size_t e = 0; e < _covers.size(); ++e) {
            _open.insert(std::uint32_t(e));
            _open_subsets += _p.element_size[e];
        }
        for (std::size_t c = 0; c < _score.size(); ++c)
            _score[c] = std::int64_t(_p.elements_of.last(c) - _p.elements_of.first(c));
    }

    std::vector<std::uint32_t> run()
    {
        for (const std::uint32_t block : _options.start) {
            const std::int32_t c = _p.candidate_of[_p.ranker.rank(block)];
            if (c >= 0 && _at[std::size_t(c)] < 0)
                add(std::uint32_t(c));
        }
        // Greedy completion: for a random uncovered element, the candidate covering most.
        while (_open.size() > 0) {
            const std::uint32_t e = _open.at(_random.below(_open.size()));
            add(best_addition(e, false));
        }
        std::uint64_t steps = 0;
        for (;;) {
            while (_open.size() == 0) {
                if (_best.empty() || _chosen.size() < _best.size()) {
                    _best = _chosen;
                    _near.clear();
                    if (_options.on_cover)
                        _options.on_cover(_best.size() * _p.orbit_length);
                }
                if (_best.size() * _p.orbit_length <= _options.stop_at || _chosen.size() <= 1)
                    return finish();
                remove(best_removal(kNone));
            }
            if ((steps & 0xff) == 0 && should_stop(steps))
                return finish();
            ++steps;
            if (_options.near_miss && _chosen.size() + 1 == _best.size()
                && (_near.empty() || _open_subsets < _near_open)) {
                _near = _chosen;
                _near_open = _open_subsets;
            }
            const std::uint32_t out = best_removal(_last_added);
            remove(out);
            _stamp[out] = steps;
            const std::uint32_t e = _open.at(_random.below(_open.size()));
            const std::uint32_t in = best_addition(e, true);
            add(in);
            _stamp[in] = steps;
            _last_added = in;
            for (std::size_t i = 0; i < _open.size(); ++i) {
                const std::uint32_t u = _open.at(i);
                ++_weight[u];
                for (const std::uint32_t* c = _p.candidates_of.first(u);
                     c != _p.candidates_of.last(u); ++c)
                    ++_score[*c];
            }
        }
    }

private:
    static constexpr std::uint32_t kNone = ~std::uint32_t(0);

    bool should_stop(std::uint64_t steps) const
    {
        if (_options.max_steps > 0 && steps >= _options.max_steps)
            return true;
        if (_options.stop_requested && _options.stop_requested())
            return true;
        return _options.max_steps == 0 && Clock::now() >= _options.deadline;
    }

    // The chosen candidate whose removal uncovers the lightest elements, other than `keep`; ties
    // go to the one that changed longest ago.
    std::uint32_t best_removal(std::uint32_t keep) const
    {
        std::uint32_t best = kNone;
        for (const std::uint32_t c : _chosen) {
            if (c == keep && _chosen.size() > 1)
                continue;
            if (best == kNone || _score[c] > _score[best]
                || (_score[c] == _score[best] && _stamp[c] < _stamp[best]))
                best = c;
        }
        return best;
    }

    // Of the candidates covering element e, the one covering the heaviest uncovered elements;
    // when `checked`, only among those with an element whose state changed since the candidate
    // was last taken out (else the search would undo its last step).
    std::uint32_t best_addition(std::uint32_t e, bool checked)
    {
        std::uint32_t best = kNone;
        const std::uint32_t* first = _p.candidates_of.first(e);
        const std::uint32_t* last = _p.candidates_of.last(e);
        for (const std::uint32_t* c = first; c != last; ++c) {
            if (checked && _changed[*c] == 0)
                continue;
            if (best == kNone || _score[*c] > _score[best]
                || (_score[*c] == _score[best] && _stamp[*c] < _stamp[best]))
                best = *c;
        }
        if (best == kNone)
            best = first[_random.below(std::uint64_t(last - first))];
        return best;
    }

    void add(std::uint32_t c)
    {
        _at[c] = std::int32_t(_chosen.size());
        _chosen.push_back(c);
        _score[c] = -_score[c];
        for (const std::uint32_t* e = _p.elements_of.first(c); e != _p.elements_of.last(c); ++e) {
            if (_covers[*e] == 0) {
                _open.erase(*e);
                _open_subsets -= _p.element_size[*e];
                for_each_candidate(*e, c, [&](std::uint32_t o) {
                    _score[o] -= _weight[*e];
                    _changed[o] = 1;
                });
            } else if (_covers[*e] == 1) {
                // Its one other holder no longer loses it alone.
                for_each_candidate(*e, c, [&](std::uint32_t o) {
                    if (_at[o] >= 0)
                        _score[o] += _weight[*e];
                });
            }
            ++_covers[*e];
        }
    }

    void remove(std::uint32_t c)
    {
        const auto at = std::size_t(_at[c]);
        _chosen[at] = _chosen.back();
        _at[_chosen[at]] = std::int32_t(at);
        _chosen.pop_back();
        _at[c] = -1;
        _score[c] = -_score[c];
        _changed[c] = 0;
        for (const std::uint32_t* e = _p.elements_of.first(c); e != _p.elements_of.last(c); ++e) {
            --_covers[*e];
            if (_covers[*e] == 0) {
                _open.insert(*e);
                _open_subsets += _p.element_size[*e];
                for_each_candidate(*e, c, [&](std::uint32_t o) {
                    _score[o] += _weight[*e];
                    _changed[o] = 1;
                });
            } else if (_covers[*e] == 1) {
                for_each_candidate(*e, c, [&](std::uint32_t o) {
                    if (_at[o] >= 0)
                        _score[o] -= _weight[*e];
                });
            }
        }
    }

    template <typename F>
    void for_each_candidate(std::uint32_t e, std::uint32_t except, F&& f) const
    {
        for (const std::uint32_t* o = _p.candidates_of.first(e); o != _p.candidates_of.last(e); ++o)
            if (*o != except)
                f(*o);
    }

    std::vector<std::uint32_t> finish() const
    {
        if (_options.near_miss)
            *_options.near_miss = blocks(_near);
        return blocks(_best);
    }

    std::vector<std::uint32_t> blocks(const std::vector<std::uint32_t>& orbits) const
    {
        const Permutation next(_p.v, _p.symmetry);
        std::vector<std::uint32_t> out;
        for (const std::uint32_t c : orbits)
            next.for_each_image(_p.representative[c], [&](std::uint32_t x) { out.push_back(x); });
        return out;
    }

    const Problem& _p;
    const OrbitCoverOptions& _options;
    Random _random;
    std::vector<std::int64_t> _weight;  // by element
    std::vector<std::uint32_t> _covers;
    IndexSet _open;
    // By candidate: for one not chosen, the weight of the uncovered elements it would cover; for
    // a chosen one, minus the weight of the elements only it covers.
    std::vector<std::int64_t> _score;
    std::vector<std::uint64_t> _stamp;
    std::vector<std::uint8_t> _changed;
    std::vector<std::int32_t> _at;  // position in _chosen, -1 when not chosen
    std::vector<std::uint32_t> _chosen;
    std::vector<std::uint32_t> _best;
    std::vector<std::uint32_t> _near;  // one orbit fewer than _best, fewest t-subsets open
    std::uint64_t _open_subsets = 0;
    std::uint64_t _near_open = 0;
    std::uint32_t _last_added = kNone;
};

}  // namespace

std::uint64_t orbits_of_blocks(int v, Symmetry symmetry)
{
    return binomial(v, kTicketSize) / std::uint64_t(std::max(symmetry.length, 1));
}

std::vector<Symmetry> symmetries_to_try(int v)
{
    std::vector<Symmetry> out{{1, 0}};
    for (int length = v; length >= 2; --length)
        for (int cycles = 1; cycles * length <= v; ++cycles) {
            const int fixed = v - cycles * length;
            const Symmetry s{length, cycles};
            if (fixed <= 6 && fixed < cycles * length && orbits_of_blocks(v, s) <= kMaxOrbits)
                out.push_back(s);
        }
    if (orbits_of_blocks(v, out.front()) > kMaxOrbits)
        out.erase(out.begin());
    return out;
}

std::vector<std::uint32_t> orbit_cover(const OrbitCoverOptions& options)
{
    if (options.v < kTicketSize || options.v > 30 || options.t < 1 || options.t >= kTicketSize
        || orbits_of_blocks(options.v, options.symmetry) > kMaxOrbits)
        return {};
    const Problem problem(options.v, options.t, options.symmetry);
    if (!problem.coverable())
        return {};
    return Search(problem, options).run();
}

}  // namespace wheels
