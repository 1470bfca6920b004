#include "parquet/column_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "parquet/codecs.h"
#include "parquet/delta_encoding.h"
#include "parquet/huge_pages.h"
#include "parquet/integers.h"
#include "parquet/reader.h"
#include "parquet/rle_hybrid.h"
#include "parquet/utf8.h"

namespace parquet {

namespace {

const char* encoding_name(int32_t e)
{
    switch (e) {
    case meta::kPlain:
        return "PLAIN";
    case meta::kPlainDictionary:
        return "PLAIN_DICTIONARY";
    case meta::kRle:
        return "RLE";
    case meta::kBitPacked:
        return "BIT_PACKED";
    case meta::kDeltaBinaryPacked:
        return "DELTA_BINARY_PACKED";
    case meta::kDeltaLengthByteArray:
        return "DELTA_LENGTH_BYTE_ARRAY";
    case meta::kDeltaByteArray:
        return "DELTA_BYTE_ARRAY";
    case meta::kRleDictionary:
        return "RLE_DICTIONARY";
    case meta::kByteStreamSplit:
        return "BYTE_STREAM_SPLIT";
    default:
        return nullptr;
    }
}

// Calls `f` with a value of the type an integer column's stored bits stand for before they take
// the column's own type: INT32 holds an unsigned 32-bit value's bits as an int32, INT64 an unsigned
// 64-bit one's as an int64, and narrower types are held in the stored width.
template <typename F>
void with_stored_type(const ColumnType& type, F&& f)
{
    if (type.physical == PhysicalType::Int32) {
        if (type.is_signed)
            f(int32_t{});
        else
            f(uint32_t{});
    } else if (!type.is_signed && type.bit_width == 64) {
        f(uint64_t{});
    } else {
        f(int64_t{});
    }
}

// Converts `count` values of type S, load(i) each, to T into `out`. Returns the index of the first
// that T cannot hold, or `count`; values that all fit take one pass without branches.
template <typename S, typename T, typename Load>
size_t convert_integers(size_t count, T* out, Load load)
{
    if constexpr (std::in_range<T>(std::numeric_limits<S>::min())
                  && std::in_range<T>(std::numeric_limits<S>::max())) {
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<T>(load(i));
        return count;
    } else {
        bool bad = false;
        for (size_t i = 0; i < count; ++i) {
            const S v = load(i);
            bad |= !std::in_range<T>(v);
            out[i] = static_cast<T>(v);
        }
        if (!bad)
            return count;
        size_t i = 0;
        while (std::in_range<T>(load(i)))
            ++i;
        return i;
    }
}

// How many of `n` bytes equal `value`, eight at a time: a byte of x is zero exactly where the
// byte matched, and the sum sets the top bit of each byte that is not zero; the multiplication
// adds up the eight flags in the top byte.
size_t count_equal(const uint8_t* bytes, size_t n, uint8_t value)
{
    constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
    const uint64_t pattern = 0x0101010101010101ull * value;
    size_t count = 0, i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        const uint64_t x = word ^ pattern;
        const uint64_t matched = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;  // 1 per matching byte
        count += size_t((matched * 0x0101010101010101ull) >> 56);
    }
    for (; i < n; ++i)
        count += bytes[i] == value;
    return count;
}

// Turns dictionary indices into entries. Its state lives in the decoder's own copy, where stores
// through a byte-sized output cannot reach it.
template <typename T>
struct DictionaryLookup {
    const T* dict;
    uint32_t size;
    bool bad = false;

    T operator()(uint32_t index)
    {
        bad |= index >= size;
        return dict[index < size ? index : 0];
    }
};

// Dictionary indices of at most 8 bits as entries, from a table of all 256 indices (those past the
// dictionary's end hold zero): no index needs a bounds check of its own; the largest one seen says
// afterwards whether any was out of range.
template <typename T>
struct PaddedDictionaryLookup {
    const T* table;
    uint32_t largest = 0;

    T operator()(uint32_t index)
    {
        largest = std::max(largest, index);
        return table[index];
    }
};

// PaddedDictionaryLookup that also takes indices two at a time, for byte-sized entries and indices
// of `bits` bits: each pair of indices has an entry of its own with both values (the first in the
// low byte) and, in bit 16, whether either index is past the dictionary's end.
template <typename T>
struct PairedDictionaryLookup {
    const T* table;
    const uint32_t* pairs;
    int bits;
    uint32_t largest = 0;
    uint32_t flags = 0;

    T operator()(uint32_t index)
    {
        largest = std::max(largest, index);
        return table[index];
    }
    const uint32_t* pair_table(int b) const { return b == bits ? pairs : nullptr; }
    void take_pair_flags(uint32_t f) { flags |= f; }
    bool out_of_range(uint32_t size) const { return largest >= size || (flags >> 16) != 0; }
};

std::string describe_encoding(int32_t e)
{
    const char* name = encoding_name(e);
    return name ? std::string(name) : "number " + std::to_string(e);
}

}  // namespace

ColumnReader::ColumnReader(const LeafColumn& leaf, std::span<const uint8_t> file, size_t data_end,
                           MemoryBudget& budget)
    : _leaf(leaf)
    , _file(file)
    , _data_end(data_end)
    , _budget(budget)
    , _scratch(budget)
    , _dictionary_charge(budget)
{
    _column.name = leaf.name;
    _column.type = leaf.type;
    if (leaf.type.kind != ColumnKind::String) {
        _column.ints = IntegerArray::of_type(leaf.type.bit_width, leaf.type.is_signed);
        _dict_ints = _column.ints;
    }
}

void ColumnReader::charge_up_to(uint64_t& charged, uint64_t bytes)
{
    if (bytes <= charged)
        return;
    _budget.charge(bytes - charged);
    charged = bytes;
}

void ColumnReader::reserve(uint64_t values, uint64_t rows)
{
    // The counts are the file's claims: charging them first turns an absurd claim into an error
    // instead of an allocation.
    if (_leaf.type.kind != ColumnKind::String) {
        _column.ints.visit([&](auto& ints) {
            constexpr size_t kSize = sizeof(ints[0]);
            charge_up_to(_charged_ints, values * kSize);
            ints.reserve(static_cast<size_t>(values));
            advise_huge_pages(ints.data(), ints.capacity() * kSize);
        });
    }
    if (_leaf.type.kind != ColumnKind::Integer) {
        charge_up_to(_charged_offsets, (rows + 1) * 8);
        _column.offsets.reserve(static_cast<size_t>(rows + 1));
        advise_huge_pages(_column.offsets.data(), _column.offsets.capacity() * 8);
    }
}

void ColumnReader::fail(const std::string& problem) const
{
    throw Error("column '" + _leaf.name + "': " + problem);
}

void ColumnReader::read_chunk(const meta::ColumnChunk& chunk, int64_t num_rows)
{
    if (chunk.has_file_path)
        fail("data kept in another file is not supported");
    if (!chunk.meta_data)
        fail("column chunk without metadata");
    const meta::ColumnMetaData& m = *chunk.meta_data;
    if (m.type != static_cast<int32_t>(_leaf.type.physical))
        fail("chunk's physical type differs from the schema");
    if (m.path_in_schema != _leaf.path)
        fail("chunk's path does not match the schema");
    if (m.num_values < 0 || m.total_compressed_size < 0 || m.data_page_offset < 0)
        fail("negative size or offset in column metadata");
    int64_t start = m.data_page_offset;
    if (m.dictionary_page_offset && *m.dictionary_page_offset > 0
        && *m.dictionary_page_offset < start)
        start = *m.dictionary_page_offset;
    if (start < 4 || static_cast<uint64_t>(start) > _data_end
        || static_cast<uint64_t>(m.total_compressed_size)
               > _data_end - static_cast<uint64_t>(start))
        fail("column chunk lies outside the file's data");
    size_t pos = static_cast<size_t>(start);
    const size_t end = pos + static_cast<size_t>(m.total_compressed_size);

    _has_dictionary = false;
    _chunk_rows = 0;
    _row_open = false;
    bool data_seen = false;
    int64_t seen = 0;
    while (seen < m.num_values) {
        if (pos >= end)
            fail("column chunk ends after " + std::to_string(seen) + " of its "
                 + std::to_string(m.num_values) + " values");
        size_t header_size = 0;
        const meta::PageHeader h =
            meta::decode_page_header(_file.subspan(pos, end - pos), header_size);
        pos += header_size;
        if (h.compressed_page_size < 0 || h.uncompressed_page_size < 0)
            fail("negative page size");
        if (static_cast<size_t>(h.compressed_page_size) > end - pos)
            fail("page runs past the end of its column chunk");
        const std::span<const uint8_t> page =
            _file.subspan(pos, static_cast<size_t>(h.compressed_page_size));
        pos += static_cast<size_t>(h.compressed_page_size);
        switch (h.type) {
        case meta::kDictionaryPage:
            if (data_seen || _has_dictionary)
                fail("dictionary page after the first page");
            read_dictionary(h, page, m.codec);
            break;
        case meta::kDataPage:
        case meta::kDataPageV2: {
            data_seen = true;
            const int32_t n = h.type == meta::kDataPage
                                  ? (h.data_page ? h.data_page->num_values : 0)
                                  : (h.data_page_v2 ? h.data_page_v2->num_values : 0);
            read_data_page(h, page, m.codec);
            seen += n;
            break;
        }
        default:
            break;  // index pages carry nothing this reader needs
        }
    }
    if (seen != m.num_values)
        fail("pages hold " + std::to_string(seen) + " values, the chunk says "
             + std::to_string(m.num_values));
    if (_chunk_rows != static_cast<uint64_t>(num_rows))
        fail("column chunk holds " + std::to_string(_chunk_rows) + " rows, its row group says "
             + std::to_string(num_rows));
}

void ColumnReader::read_dictionary(const meta::PageHeader& h, std::span<const uint8_t> page,
                                   int32_t codec)
{
    if (!h.dictionary_page)
        fail("dictionary page without its header");
    const meta::DictionaryPageHeader& d = *h.dictionary_page;
    if (d.num_values < 0)
        fail("negative dictionary size");
    if (d.encoding != meta::kPlain && d.encoding != meta::kPlainDictionary)
        fail("dictionary page encoding " + describe_encoding(d.encoding) + " is not supported");
    const size_t size = static_cast<size_t>(h.uncompressed_page_size);
    const size_t count = static_cast<size_t>(d.num_values);
    if (_leaf.type.physical == PhysicalType::ByteArray) {
        // Every entry has at least its 4-byte length.
        if (count > size / 4)
            fail("dictionary holds fewer bytes than its entries need");
        _dictionary_charge.ensure(2 * size + (count + 1) * 8);
    } else {
        const size_t width = _leaf.type.physical == PhysicalType::Int32 ? 4 : 8;
        if (count > size / width)
            fail("dictionary holds fewer bytes than its entries need");
        _dictionary_charge.ensure(size + count * 8);
    }
    _scratch.ensure(size);
    _page_buffer.resize(size);
    codecs::decompress(codec, page, _page_buffer);
    const uint8_t* p = _page_buffer.data();
    if (_leaf.type.physical == PhysicalType::ByteArray) {
        _dict_offsets.assign(1, 0);
        _dict_chars.clear();
        _dict_one_byte_entries = true;
        size_t at = 0;
        for (size_t i = 0; i < count; ++i) {
            if (size - at < 4)
                fail("dictionary entry runs past the end of its page");
            const uint32_t len = load_u32(p + at);
            at += 4;
            if (len > size - at)
                fail("dictionary entry runs past the end of its page");
            const std::string_view s(reinterpret_cast<const char*>(p + at), len);
            if (!is_valid_utf8(s))
                fail("text is not valid UTF-8");
            _dict_chars.append(s);
            _dict_offsets.push_back(_dict_chars.size());
            _dict_one_byte_entries = _dict_one_byte_entries && len == 1;
            at += len;
        }
    } else {
        _dict_ints.visit([&](auto& dict) {
            dict.resize(count);
            decode_integers(meta::kPlain, _page_buffer, count, dict.data());
        });
    }
    _has_dictionary = true;
    _pair_bits = 0;
}

void ColumnReader::read_data_page(const meta::PageHeader& h, std::span<const uint8_t> page,
                                  int32_t codec)
{
    const size_t size = static_cast<size_t>(h.uncompressed_page_size);
    if (h.type == meta::kDataPage) {
        if (!h.data_page)
            fail("data page without its header");
        const meta::DataPageHeader& d = *h.data_page;
        if (d.num_values < 0)
            fail("negative value count in a page");
        _scratch.ensure(size + static_cast<uint64_t>(d.num_values) * 14);
        _page_buffer.resize(size);
        codecs::decompress(codec, page, _page_buffer);
        // v1 pages carry each level stream with a 4-byte length in front.
        std::span<const uint8_t> rest(_page_buffer);
        auto take_levels = [&](int max_level, int32_t encoding) -> std::span<const uint8_t> {
            if (max_level == 0)
                return {};
            if (encoding != meta::kRle)
                fail("level encoding " + describe_encoding(encoding) + " is not supported");
            if (rest.size() < 4)
                fail("page ends inside its levels");
            const uint32_t len = load_u32(rest.data());
            if (len > rest.size() - 4)
                fail("levels run past the end of their page");
            const auto levels = rest.subspan(4, len);
            rest = rest.subspan(4 + len);
            return levels;
        };
        const auto rep = take_levels(_leaf.max_rep, d.repetition_level_encoding);
        const auto def = take_levels(_leaf.max_def, d.definition_level_encoding);
        decode_page(d.num_values, d.encoding, rep, def, rest);
        return;
    }
    if (!h.data_page_v2)
        fail("data page without its header");
    const meta::DataPageHeaderV2& d = *h.data_page_v2;
    if (d.num_values < 0 || d.repetition_levels_byte_length < 0
        || d.definition_levels_byte_length < 0)
        fail("negative count or length in a page header");
    const size_t levels = static_cast<size_t>(d.repetition_levels_byte_length)
                          + static_cast<size_t>(d.definition_levels_byte_length);
    if (levels > page.size() || levels > size)
        fail("levels run past the end of their page");
    const auto rep = page.subspan(0, static_cast<size_t>(d.repetition_levels_byte_length));
    const auto def = page.subspan(rep.size(), static_cast<size_t>(d.definition_levels_byte_length));
    std::span<const uint8_t> values = page.subspan(levels);
    _scratch.ensure(size + static_cast<uint64_t>(d.num_values) * 14);
    if (d.is_compressed && codec != meta::kUncompressed) {
        _page_buffer.resize(size - levels);
        codecs::decompress(codec, values, _page_buffer);
        values = _page_buffer;
    } else if (values.size() != size - levels) {
        fail("page sizes disagree");
    }
    decode_page(d.num_values, d.encoding, rep, def, values);
}

void ColumnReader::decode_levels(std::span<const uint8_t> bytes, int max_level, uint8_t* out,
                                 size_t count)
{
    rle::HybridDecoder decoder(bytes, rle::bit_width_for(static_cast<uint64_t>(max_level)));
    decoder.decode(out, count);
    if ((max_level & (max_level + 1)) != 0) {  // not 2^k - 1: a decoded level may exceed it
        for (size_t i = 0; i < count; ++i)
            if (out[i] > max_level)
                fail("level " + std::to_string(out[i]) + " above the column's maximum");
    }
}

template <typename T>
void ColumnReader::decode_integer_page(std::vector<T>& ints, int32_t encoding,
                                       std::span<const uint8_t> values, size_t n, size_t present,
                                       size_t slots, const uint8_t* def)
{
    const size_t base = ints.size();
    charge_up_to(_charged_ints, (base + slots) * sizeof(T));
    ints.resize(base + slots);
    decode_integers(encoding, values, present, ints.data() + base);
    if (present == slots)
        return;
    // Walk backwards so that each value moves to its slot without a second buffer; nulls hold
    // zero.
    const int max_def = _leaf.max_def;
    size_t k = present;
    const int threshold = _leaf.type.kind == ColumnKind::Integer ? 0 : _leaf.def_element;
    size_t slot = slots;
    for (size_t i = n; i-- > 0;) {
        const int d = def ? def[i] : max_def;
        if (d < threshold)
            continue;
        --slot;
        ints[base + slot] = d == max_def ? ints[base + --k] : T(0);
    }
}

void ColumnReader::decode_page(int32_t num_values, int32_t encoding,
                               std::span<const uint8_t> rep_bytes,
                               std::span<const uint8_t> def_bytes, std::span<const uint8_t> values)
{
    const size_t n = static_cast<size_t>(num_values);
    const int max_def = _leaf.max_def;
    size_t present = n;
    // Levels that are one run of the highest level (no null anywhere, the usual page) are not
    // decoded: every entry is then taken as present.
    const bool all_defined =
        max_def == 0
        || rle::HybridDecoder(def_bytes, rle::bit_width_for(static_cast<uint64_t>(max_def)))
               .starts_with_run_of(static_cast<uint32_t>(max_def), n);
    // A list of present elements needs of its repetition levels only where rows begin: those are
    // read straight from the encoded levels below.
    const bool rows_from_encoded_levels = _leaf.max_rep == 1 && all_defined;
    if (_leaf.max_rep > 0 && !rows_from_encoded_levels) {
        _rep_levels.resize(n);
        decode_levels(rep_bytes, _leaf.max_rep, _rep_levels.data(), n);
    }
    if (!all_defined) {
        _def_levels.resize(n);
        decode_levels(def_bytes, max_def, _def_levels.data(), n);
        present = count_equal(_def_levels.data(), n, static_cast<uint8_t>(max_def));
    }
    const uint8_t* def = all_defined ? nullptr : _def_levels.data();
    auto def_at = [&](size_t i) { return def ? def[i] : max_def; };
    // Charge what this page can add to the row arrays (each entry adds at most one row or element).
    if (_leaf.type.kind != ColumnKind::Integer)
        charge_up_to(_charged_offsets, (_column.offsets.size() + n + 1) * 8);
    if (max_def > 0)
        charge_up_to(_charged_validity,
                     _rows + n + (_leaf.type.element_nullable ? _column.ints.size() + n : 0));

    if (_leaf.type.kind == ColumnKind::String) {
        const size_t base = _column.offsets.size();
        decode_strings(encoding, values, present);
        if (present != n) {
            // Spread the values out to their rows; a null row is an empty string.
            _column.offsets.resize(base + n);
            size_t k = base + present;
            const uint64_t end = _column.chars.size();
            uint64_t next_start = end;
            for (size_t i = n; i-- > 0;) {
                if (def_at(i) == max_def)
                    next_start = _column.offsets[--k];
                _column.offsets[base + i] = next_start;
            }
        }
        mark_rows(n, present == n, [&](size_t i) { return def_at(i) == max_def; });
        return;
    }

    // Integers: element (or row) slots are the entries at or above def_element.
    size_t slots = n;
    if (_leaf.type.kind == ColumnKind::IntegerList && def && present != n) {
        slots = 0;
        for (size_t i = 0; i < n; ++i)
            slots += def[i] >= _leaf.def_element;
    }
    const size_t base = _column.ints.size();
    _column.ints.visit(
        [&](auto& ints) { decode_integer_page(ints, encoding, values, n, present, slots, def); });

    if (_leaf.type.kind == ColumnKind::Integer) {
        mark_rows(n, present == n, [&](size_t i) { return def_at(i) == max_def; });
        return;
    }

    // Lists: a repetition level of 0 starts a row.
    if (rows_from_encoded_levels) {
        const size_t before = _column.offsets.size();
        const size_t rows =
            rle::HybridDecoder(rep_bytes, 1).append_zero_positions(n, base, _column.offsets);
        if (n > 0 && (rows == 0 || _column.offsets[before] != base) && !_row_open)
            fail("list entries continue a row that never began");
        mark_rows(rows, true, [](size_t) { return true; });
        _row_open = _row_open || n > 0;
        if (!_column.element_valid.empty())
            _column.element_valid.insert(_column.element_valid.end(), n, 1);
        return;
    }
    const uint8_t* rep = _rep_levels.data();
    if (present == n) {
        // Every entry is a present element, the usual page: rows begin where the level is 0.
        if (n > 0 && rep[0] != 0 && !_row_open)
            fail("list entries continue a row that never began");
        // Written without a branch: every entry writes its index, and only a row's first moves on.
        const size_t rows = count_equal(rep, n, 0);
        const size_t before = _column.offsets.size();
        _column.offsets.resize(before + rows + 1);
        uint64_t* out = _column.offsets.data() + before;
        size_t k = 0;
        for (size_t i = 0; i < n; ++i) {
            out[k] = base + i;
            k += rep[i] == 0;
        }
        _column.offsets.resize(before + rows);
        mark_rows(rows, true, [](size_t) { return true; });
        _row_open = _row_open || n > 0;
        if (!_column.element_valid.empty())
            _column.element_valid.insert(_column.element_valid.end(), n, 1);
        return;
    }
    uint64_t element = base;
    for (size_t i = 0; i < n; ++i) {
        const int d = def_at(i);
        if (rep[i] == 0) {
            _column.offsets.push_back(element);
            mark_row(d >= _leaf.def_row_present);
            ++_chunk_rows;
            _row_open = true;
        } else if (!_row_open) {
            fail("list entries continue a row that never began");
        } else if (d < _leaf.def_element) {
            fail("a null or empty list entry inside a list");
        }
        if (d >= _leaf.def_element) {
            if (_leaf.type.element_nullable)
                mark_element(element, d == max_def);
            ++element;
        }
    }
}

template <typename Present>
void ColumnReader::mark_rows(size_t count, bool all_present, Present present)
{
    _chunk_rows += count;
    if (all_present && _column.valid.empty()) {
        _rows += count;
        return;
    }
    for (size_t i = 0; i < count; ++i)
        mark_row(present(i));
}

void ColumnReader::mark_row(bool present)
{
    if (!present && _column.valid.empty())
        _column.valid.assign(_rows, 1);
    if (!_column.valid.empty())
        _column.valid.push_back(present ? 1 : 0);
    ++_rows;
}

void ColumnReader::mark_element(uint64_t index, bool present)
{
    std::vector<uint8_t>& ev = _column.element_valid;
    if (!present && ev.empty())
        ev.assign(static_cast<size_t>(index), 1);  // every element before it was present
    if (!ev.empty())
        ev.push_back(present ? 1 : 0);
}

template <typename T>
void ColumnReader::decode_integers(int32_t encoding, std::span<const uint8_t> data, size_t count,
                                   T* out)
{
    if (count == 0)
        return;
    // Converts values of the stored type S, load(i) each, to T; a value outside T fails the read.
    auto convert = [&]<typename S>(S, auto load) {
        const size_t bad = convert_integers<S>(count, out, load);
        if (bad != count)
            fail("value " + std::to_string(load(bad)) + " is out of range for its "
                 + std::to_string(_leaf.type.bit_width) + "-bit "
                 + (_leaf.type.is_signed ? "signed" : "unsigned") + " type");
    };
    switch (encoding) {
    case meta::kPlain:
        with_stored_type(_leaf.type, [&]<typename S>(S tag) {
            if (count > data.size() / sizeof(S))
                fail("page holds fewer values than its levels say");
            const uint8_t* p = data.data();
            if constexpr (std::is_same_v<S, T>) {
                std::memcpy(out, p, count * sizeof(T));
            } else {
                convert(tag, [p](size_t i) {
                    S v;
                    std::memcpy(&v, p + i * sizeof(S), sizeof(S));
                    return v;
                });
            }
        });
        return;
    case meta::kPlainDictionary:
    case meta::kRleDictionary: {
        rle::HybridDecoder decoder = dictionary_index_decoder(data);
        const std::vector<T>& dictionary = _dict_ints.get<T>();
        const uint32_t dict_size = static_cast<uint32_t>(dictionary.size());
        if (dict_size == 0)
            fail("dictionary index out of range");
        // Indices become entries as they are decoded; one past the end fails the page after.
        if (data[0] <= 8) {
            std::array<T, 256> padded{};
            std::copy_n(dictionary.begin(), std::min<size_t>(dict_size, padded.size()),
                        padded.begin());
            decode_small_dictionary(decoder, data[0], padded, dict_size, out, count);
            return;
        }
        if (decoder.decode_mapped(out, count, DictionaryLookup<T>{dictionary.data(), dict_size})
                .bad)
            fail("dictionary index out of range");
        return;
    }
    case meta::kDeltaBinaryPacked: {
        const bool is32 = _leaf.type.physical == PhysicalType::Int32;
        _values.resize(count);
        delta::decode_binary_packed(data, count, is32 ? 32 : 64, _values.data());
        // The decoder wraps to the stored width; the cast keeps those bits in the stored type.
        with_stored_type(_leaf.type, [&]<typename S>(S tag) {
            convert(tag, [this](size_t i) { return static_cast<S>(_values[i]); });
        });
        return;
    }
    default:
        fail("value encoding " + describe_encoding(encoding) + " is not supported for integers");
    }
}

template <typename T>
void ColumnReader::decode_small_dictionary(rle::HybridDecoder& decoder, int bits,
                                           const std::array<T, 256>& padded, uint32_t dict_size,
                                           T* out, size_t count)
{
    if constexpr (sizeof(T) == 1) {
        // Byte-sized entries of a dictionary of at most 64: two indices at a time, once the page
        // is long enough to pay for the table of pairs (built once per dictionary and width).
        const size_t pairs = size_t{1} << (2 * bits);
        if (bits >= 1 && bits <= rle::kMaxPairBits && count >= pairs) {
            if (_pair_bits != bits) {
                _pairs.resize(pairs);
                for (uint32_t code = 0; code < pairs; ++code) {
                    const uint32_t first = code & ((1u << bits) - 1), second = code >> bits;
                    _pairs[code] = uint32_t{static_cast<uint8_t>(padded[first])}
                                   | uint32_t{static_cast<uint8_t>(padded[second])} << 8
                                   | uint32_t{first >= dict_size || second >= dict_size} << 16;
                }
                _pair_bits = bits;
            }
            if (decoder
                    .decode_mapped(out, count,
                                   PairedDictionaryLookup<T>{padded.data(), _pairs.data(), bits})
                    .out_of_range(dict_size))
                fail("dictionary index out of range");
            return;
        }
    }
    if (decoder.decode_mapped(out, count, PaddedDictionaryLookup<T>{padded.data()}).largest
        >= dict_size)
        fail("dictionary index out of range");
}

rle::HybridDecoder ColumnReader::dictionary_index_decoder(std::span<const uint8_t> data) const
{
    if (!_has_dictionary)
        fail("dictionary-encoded page without a dictionary");
    if (data.empty())
        fail("dictionary-encoded page without its bit width");
    const int width = data[0];
    if (width > 32)
        fail("dictionary index bit width " + std::to_string(width) + " is out of range");
    return rle::HybridDecoder(data.subspan(1), width);
}

void ColumnReader::decode_dictionary_indices(std::span<const uint8_t> data, size_t count)
{
    rle::HybridDecoder decoder = dictionary_index_decoder(data);
    _budget.charge(count * 4);
    _indices.resize(count);
    decoder.decode(_indices.data(), count);
    _budget.release(count * 4);
}

void ColumnReader::decode_strings(int32_t encoding, std::span<const uint8_t> data, size_t count)
{
    std::string& chars = _column.chars;
    std::vector<uint64_t>& offsets = _column.offsets;
    switch (encoding) {
    case meta::kPlain: {
        // Check every length first, so the page's bytes are charged once and appended in one go.
        size_t at = 0, total = 0;
        const uint8_t* p = data.data();
        for (size_t i = 0; i < count; ++i) {
            if (data.size() - at < 4)
                fail("page holds fewer values than its levels say");
            const uint32_t len = load_u32(p + at);
            at += 4;
            if (len > data.size() - at)
                fail("string runs past the end of its page");
            at += len;
            total += len;
        }
        charge_up_to(_charged_chars, chars.size() + total);
        chars.reserve(chars.size() + total);
        at = 0;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t len = load_u32(p + at);
            const std::string_view s(reinterpret_cast<const char*>(p + at + 4), len);
            if (!is_valid_utf8(s))
                fail("text is not valid UTF-8");
            offsets.push_back(chars.size());
            chars.append(s);
            at += 4 + len;
        }
        return;
    }
    case meta::kPlainDictionary:
    case meta::kRleDictionary: {
        if (!_has_dictionary)
            fail("dictionary-encoded page without a dictionary");
        if (count == 0)
            return;
        const size_t dict_size = _dict_offsets.size() - 1;
        const size_t at = chars.size();
        if (_dict_one_byte_entries && dict_size <= 256 && !data.empty() && data[0] <= 8) {
            // Entries of one byte each (codes, letters): the page's text comes straight from the
            // indices, and row i starts at byte i.
            rle::HybridDecoder decoder = dictionary_index_decoder(data);
            charge_up_to(_charged_chars, at + count);
            chars.reserve(at + count);  // no more than is charged
            chars.resize(at + count);
            std::array<char, 256> padded{};
            std::copy_n(_dict_chars.begin(), dict_size, padded.begin());
            decode_small_dictionary(decoder, data[0], padded, static_cast<uint32_t>(dict_size),
                                    chars.data() + at, count);
            for (size_t i = 0; i < count; ++i)
                offsets.push_back(at + i);
            return;
        }
        decode_dictionary_indices(data, count);
        uint64_t total = 0;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t idx = _indices[i];
            if (idx >= dict_size)
                fail("dictionary index out of range");
            total += _dict_offsets[idx + 1] - _dict_offsets[idx];
        }
        charge_up_to(_charged_chars, at + total);
        chars.reserve(at + total);  // no more than is charged
        chars.resize(at + total);
        char* out = chars.data() + at;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t idx = _indices[i];
            const uint64_t begin = _dict_offsets[idx], length = _dict_offsets[idx + 1] - begin;
            offsets.push_back(static_cast<uint64_t>(out - chars.data()));
            std::memcpy(out, _dict_chars.data() + begin, length);
            out += length;
        }
        return;
    }
    case meta::kDeltaLengthByteArray:
    case meta::kDeltaByteArray: {
        // DELTA_BYTE_ARRAY: prefix lengths, then the suffixes as DELTA_LENGTH_BYTE_ARRAY.
        std::vector<int64_t> prefix, lengths;
        _budget.charge(count * 16);
        size_t at = 0;
        if (encoding == meta::kDeltaByteArray) {
            prefix.resize(count);
            at += delta::decode_binary_packed(data, count, 32, prefix.data());
        }
        lengths.resize(count);
        at += delta::decode_binary_packed(data.subspan(at), count, 32, lengths.data());
        const uint8_t* p = data.data() + at;
        size_t left = data.size() - at;
        std::string previous;
        for (size_t i = 0; i < count; ++i) {
            const int64_t len = lengths[i];
            const int64_t pre = prefix.empty() ? 0 : prefix[i];
            if (len < 0 || static_cast<uint64_t>(len) > left)
                fail("string runs past the end of its page");
            if (pre < 0 || static_cast<uint64_t>(pre) > previous.size())
                fail("bad shared prefix length");
            charge_up_to(_charged_chars, chars.size() + static_cast<uint64_t>(pre + len));
            std::string value = previous.substr(0, static_cast<size_t>(pre));
            value.append(reinterpret_cast<const char*>(p), static_cast<size_t>(len));
            p += len;
            left -= static_cast<size_t>(len);
            if (!is_valid_utf8(value))
                fail("text is not valid UTF-8");
            offsets.push_back(chars.size());
            chars.append(value);
            if (!prefix.empty())
                previous = std::move(value);
        }
        _budget.release(count * 16);
        return;
    }
    default:
        fail("value encoding " + describe_encoding(encoding) + " is not supported for strings");
    }
}

Column ColumnReader::finish()
{
    if (_leaf.type.kind != ColumnKind::Integer)
        _column.offsets.push_back(_leaf.type.kind == ColumnKind::String ? _column.chars.size()
                                                                        : _column.ints.size());
    return std::move(_column);
}

}  // namespace parquet
