#include "draws/ball_set_statistics.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "draws/draw_table.h"

namespace ball_set_statistics {
namespace {

// The ball-set column read without copies or checks: the table has checked its offsets.
class BallSetColumn {
public:
    explicit BallSetColumn(const DrawTable& table)
        : _chars(table.columns().ball_set_chars.data())
        , _offsets(table.columns().ball_set_offsets.data())
    { }

    std::string_view operator()(qsizetype row) const
    {
        const quint64 begin = _offsets[row];
        return {_chars + begin, size_t(_offsets[row + 1] - begin)};
    }

private:
    const char* _chars;
    const uint64_t* _offsets;
};

// A value per distinct ball-set text. The application stores one-letter ball sets, so one-byte
// texts live in a table indexed by the byte; any other text goes through a hash map.
template <class Value>
class PerBallSet {
public:
    // The value of `text`, default-constructed the first time. `text` must outlive this object.
    Value& operator[](std::string_view text)
    {
        if (text.size() == 1) {
            const auto byte = static_cast<unsigned char>(text[0]);
            _present[byte] = true;
            return _bytes[byte];
        }
        return _others[text];
    }

    // Calls `f(text, value)` for every text met, in no particular order.
    template <class F>
    void for_each(F&& f) const
    {
        for (size_t byte = 0; byte < _bytes.size(); ++byte) {
            if (_present[byte])
                f(std::string_view(&byte_chars()[byte], 1), _bytes[byte]);
        }
        for (const auto& [text, value] : _others)
            f(text, value);
    }

private:
    // Stable storage for the one-byte texts handed to for_each.
    static const std::array<char, 256>& byte_chars()
    {
        static const std::array<char, 256> chars = [] {
            std::array<char, 256> c{};
            for (size_t i = 0; i < c.size(); ++i)
                c[i] = static_cast<char>(i);
            return c;
        }();
        return chars;
    }

    std::array<Value, 256> _bytes{};
    std::array<bool, 256> _present{};
    std::unordered_map<std::string_view, Value> _others;
};

// A draw's place in time: by `times`, and among equal `times` by table row.
struct DrawPlace {
    quint32 times = 0;
    qsizetype row = -1;  // -1: no draw yet

    bool operator<(const DrawPlace& other) const
    {
        return times != other.times ? times < other.times : row < other.row;
    }
};

}  // namespace

std::vector<BallSetCount> ball_set_counts(const DrawTable& table)
{
    const qsizetype rows = table.row_count();
    const BallSetColumn ball_set(table);
    PerBallSet<qsizetype> counts;
    for (qsizetype row = 0; row < rows; ++row)
        ++counts[ball_set(row)];

    std::vector<std::pair<std::string_view, qsizetype>> groups;
    counts.for_each(
        [&](std::string_view text, qsizetype count) { groups.emplace_back(text, count); });
    // string_view compares as unsigned bytes, and the byte order of UTF-8 is code point order.
    std::sort(groups.begin(), groups.end());

    std::vector<BallSetCount> out;
    out.reserve(groups.size());
    for (const auto& [text, count] : groups) {
        out.push_back({QString::fromUtf8(text.data(), qsizetype(text.size())), count,
                       double(count) / double(rows)});
    }
    return out;
}

std::vector<qsizetype> RecentRun::rows() const
{
    std::vector<qsizetype> out(static_cast<size_t>(size()));
    for (qsizetype i = 0; i < size(); ++i)
        out[size_t(i)] = row(i);
    return out;
}

RecentRun recent_run(const DrawTable& table)
{
    const qsizetype rows = table.row_count();
    if (rows == 0)
        return {};
    const BallSetColumn ball_set(table);
    const std::vector<quint32>& times = table.columns().times;

    // The newest and the second newest use of every ball set.
    struct Uses {
        DrawPlace newest;
        DrawPlace second;
    };
    PerBallSet<Uses> uses;
    for (qsizetype row = 0; row < rows; ++row) {
        Uses& u = uses[ball_set(row)];
        const DrawPlace place{times[size_t(row)], row};
        if (u.newest.row < 0 || u.newest < place) {
            u.second = u.newest;
            u.newest = place;
        } else if (u.second.row < 0 || u.second < place) {
            u.second = place;
        }
    }
    // The run reaches back to the ball set whose newest use is the oldest, and holds every draw
    // from there on; a ball set repeats in it when its second newest use lies in it too.
    DrawPlace first{~quint32(0), rows};
    uses.for_each([&](std::string_view, const Uses& u) { first = std::min(first, u.newest); });
    RecentRun run;
    uses.for_each([&](std::string_view text, const Uses& u) {
        if (u.second.row < 0 || u.second < first)
            return;
        if (text.size() == 1)
            run._repeated_bytes.set(static_cast<unsigned char>(text[0]));
        else
            run._repeated_texts.emplace_back(text);
    });
    std::sort(run._repeated_texts.begin(), run._repeated_texts.end());

    if (std::is_sorted(times.begin(), times.end())) {
        run._first = first.row;
        run._end = rows;
        return run;
    }
    // A data file written elsewhere may hold its rows in another order.
    run._listed = true;
    for (qsizetype row = 0; row < rows; ++row) {
        if (!(DrawPlace{times[size_t(row)], row} < first))
            run._rows.push_back(row);
    }
    std::sort(run._rows.begin(), run._rows.end(), [&](qsizetype a, qsizetype b) {
        return DrawPlace{times[size_t(a)], a} < DrawPlace{times[size_t(b)], b};
    });
    return run;
}

bool is_duplicated(const DrawTable& table, const RecentRun& run, qsizetype index)
{
    const std::string_view text = BallSetColumn(table)(run.row(index));
    if (text.size() == 1)
        return run._repeated_bytes.test(static_cast<unsigned char>(text[0]));
    return std::binary_search(run._repeated_texts.begin(), run._repeated_texts.end(), text);
}

}  // namespace ball_set_statistics
