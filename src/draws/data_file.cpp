#include "draws/data_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <span>
#include <type_traits>

#include "draws/atomic_file.h"
#include "draws/file_aside.h"
#include "parquet/integers.h"
#include "parquet/reader.h"
#include "parquet/writer.h"

namespace data_file {
namespace {

// What this run knows of each data file, by absolute path. Saves run on a worker thread, loads on
// the GUI thread: the mutex guards both maps.
std::mutex g_known_mutex;
// Paths whose existing file must not be overwritten before being moved aside (it could not be read
// whole in this run, or the user chose another table over it), with the tag its new name takes.
std::map<QString, const char*> g_keep_aside;
// The identity of the file at each path as this run last read or wrote it ("no file" when there
// was none), to tell a file that another program put there since.
std::map<QString, atomic_file::FileIdentity> g_identities;

// Gives the relative and the absolute spelling of a path the same key, even when no file is there.
// Symbolic links are not resolved, so a link and its target have separate keys.
QString canonical_key(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The first column of that name, or null. The pointer is mutable so that callers can move the data
// out of the table.
parquet::Column* find_column(parquet::Table& table, const std::string& name)
{
    for (parquet::Column& c : table.columns) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// An empty `valid` counts as having no nulls.
bool has_nulls(const std::vector<uint8_t>& valid)
{
    return std::find(valid.begin(), valid.end(), uint8_t(0)) != valid.end();
}

// The values of an integer column as T: taken over when the file holds them as T, else converted
// with every value checked.
template <typename T>
std::vector<T> take_integers(parquet::IntegerArray& ints, const std::string& name)
{
    // Moving avoids a copy but empties `ints`, so a column can be taken just once.
    if (ints.holds<T>())
        return std::move(ints.get<T>());
    // For quint8 this is 8 bits unsigned, 0 to 255.
    const parquet::IntegerRange range =
        parquet::integer_range(int(sizeof(T) * 8), std::is_signed_v<T>);
    const size_t bad = ints.visit([&]<typename S>(const std::vector<S>& values) {
        return parquet::first_outside(std::span<const S>(values), range);
    });
    // An index equal to the size means that no value was out of range. The check must come before
    // the conversion below, which would silently wrap: 300 would become 44 as a quint8.
    if (bad != ints.size()) {
        throw parquet::Error("column '" + name + "' holds " + ints.text(bad)
                             + ", which does not fit its type");
    }
    return ints.visit(
        [](const auto& values) { return std::vector<T>(values.begin(), values.end()); });
}

// Finds a column that the table cannot do without, or throws. Nulls are refused because the
// vectors of DrawTable::Columns filled from here carry plain values with no validity flags.
parquet::Column& required_column(parquet::Table& table, const std::string& name,
                                 parquet::ColumnKind kind)
{
    parquet::Column* c = find_column(table, name);
    if (!c)
        throw parquet::Error("column '" + name + "' is missing");
    if (c->type.kind != kind)
        throw parquet::Error("column '" + name + "' has the wrong kind of values");
    if (has_nulls(c->valid))
        throw parquet::Error("column '" + name + "' has missing values");
    return *c;
}

// A list column as stored, or nothing when the file has no column of that name.
bool take_list(parquet::Table& table, const std::string& name, std::vector<quint8>& values,
               std::vector<uint64_t>& offsets)
{
    // Only an absent column yields false, which lets from_parquet derive the lists. One that is
    // present but of the wrong kind, or with nulls, throws instead of being replaced by derived
    // values.
    if (!find_column(table, name))
        return false;
    parquet::Column& c = required_column(table, name, parquet::ColumnKind::IntegerList);
    if (has_nulls(c.element_valid))
        throw parquet::Error("column '" + name + "' has missing list elements");
    values = take_integers<quint8>(c.ints, name);
    offsets = std::move(c.offsets);
    return true;
}

parquet::ColumnView integer_column(const char* name, parquet::IntegerView values)
{
    parquet::ColumnView c;
    c.name = name;
    c.type.kind = parquet::ColumnKind::Integer;
    // Parquet has no physical type narrower than 32 bits for integers, so the 8-bit numbers are
    // stored as Int32 too; the bit width and the sign flag record the real type.
    c.type.physical = parquet::PhysicalType::Int32;
    c.type.bit_width = values.bit_width();
    c.type.is_signed = false;
    c.ints = values;
    return c;
}

parquet::ColumnView list_column(const char* name, const std::vector<quint8>& values,
                                const std::vector<uint64_t>& offsets)
{
    parquet::ColumnView c = integer_column(name, values);
    c.type.kind = parquet::ColumnKind::IntegerList;
    c.offsets = offsets;
    return c;
}

// The table as the file's bytes; a table that does not fit the file's types fails with WriteFailed.
std::expected<std::vector<uint8_t>, Error> file_bytes(const QString& path, const DrawTable& table)
{
    if (!table.has_columns())
        return std::unexpected(
            Error{ErrorKind::NoColumns, QStringLiteral("the table has no columns to save")});
    try {
        return parquet::write_buffer(to_parquet(table));
    } catch (const std::exception& e) {
        return std::unexpected(write_failed(path, QString::fromUtf8(e.what())));
    }
}

// Moves the file at `path` to a new name beside it, `path` + "." + `tag` + a time stamp, never over
// another file; returns that name.
std::expected<QString, Error> move_aside(const QString& path, const char* tag)
{
    const std::expected<QString, QString> moved = file_aside::move_aside(path, tag);
    if (!moved) {
        return std::unexpected(
            Error{ErrorKind::WriteFailed,
                  QStringLiteral("Could not move the file '%1' aside to '%2'; it was left as it is "
                                 "and the table was not saved.")
                      .arg(path, moved.error())});
    }
    return *moved;
}

// Fills `report` with the rows of `table` that break its rules, before repeated draw numbers are
// dropped.
void find_broken_rows(const DrawTable& table, LoadReport& report)
{
    for (qsizetype row = 0; row < table.row_count(); ++row) {
        if (row > 0 && table.times(row) == table.times(row - 1)) {
            if (report.repeated_rows++ < kReportedTimes)
                report.repeated_times.push_back(table.times(row));
        }
        if (!table.numbers_in_range(row)) {
            if (report.out_of_range_rows++ < kReportedTimes)
                report.out_of_range_times.push_back(table.times(row));
        }
    }
}

}  // namespace

DrawTablePtr from_parquet(parquet::Table table)
{
    DrawTable::Columns cols;
    const auto& names = DrawTable::base_column_names();
    cols.times = take_integers<quint32>(
        required_column(table, "times", parquet::ColumnKind::Integer).ints, "times");
    // Names are shifted by one because entry 0 is "times".
    for (int i = 0; i < DrawTable::kNumberColumns; ++i) {
        const std::string name = names[i + 1].toStdString();
        cols.numbers[size_t(i)] = take_integers<quint8>(
            required_column(table, name, parquet::ColumnKind::Integer).ints, name);
    }
    parquet::Column& ball_set = required_column(table, "ball_set", parquet::ColumnKind::String);
    cols.ball_set_chars = std::move(ball_set.chars);
    cols.ball_set_offsets = std::move(ball_set.offsets);

    const size_t rows = cols.times.size();
    const bool has_numbers = take_list(table, "numbers", cols.numbers_values, cols.numbers_offsets);
    const bool has_with_bonus =
        take_list(table, "numbers_with_bonus", cols.with_bonus_values, cols.with_bonus_offsets);
    // An older file without the list columns: derive them from the row's own numbers.
    if (!has_numbers || !has_with_bonus) {
        // Each list is derived on its own, so one that the file does hold is kept as stored.
        // Offsets start with a 0 and gain one entry per row: two rows give 0, 6, 12 for "numbers"
        // and 0, 7, 14 for "numbers_with_bonus".
        if (!has_numbers) {
            cols.numbers_values.clear();
            cols.numbers_offsets.assign(1, 0);
        }
        if (!has_with_bonus) {
            cols.with_bonus_values.clear();
            cols.with_bonus_offsets.assign(1, 0);
        }
        for (size_t r = 0; r < rows; ++r) {
            for (int i = 0; i < DrawTable::kNumberColumns; ++i) {
                const quint8 v = cols.numbers[size_t(i)][r];
                // The seventh number is the bonus, which belongs only in the second list.
                if (!has_numbers && i < 6)
                    cols.numbers_values.push_back(v);
                if (!has_with_bonus)
                    cols.with_bonus_values.push_back(v);
            }
            if (!has_numbers)
                cols.numbers_offsets.push_back(cols.numbers_values.size());
            if (!has_with_bonus)
                cols.with_bonus_offsets.push_back(cols.with_bonus_values.size());
        }
    }
    // Every other column is carried through as the file holds it, in the file's order.
    const QStringList& known = DrawTable::column_names();
    // Columns already emptied above have known names, so none of them is carried along here.
    for (parquet::Column& column : table.columns) {
        if (!known.contains(QString::fromStdString(column.name)))
            cols.extra.push_back(std::move(column));
    }
    try {
        // Every reader relies on ascending draw order, whatever order another tool wrote.
        return DrawTable::sorted_by_times(DrawTable::from_columns(std::move(cols)));
    } catch (const std::invalid_argument& e) {
        // Rethrown as a Parquet error so that callers see one kind of failure for a file that does
        // not fit.
        throw parquet::Error(std::string("the columns do not form one table: ") + e.what());
    }
}

// Known columns come first in a fixed order and the extra ones last, wherever the file they came
// from had them.
parquet::TableView to_parquet(const DrawTable& table)
{
    const auto& cols = table.columns();
    parquet::TableView out;
    out.num_rows = uint64_t(table.row_count());
    out.columns.push_back(integer_column("times", cols.times));
    const auto& names = DrawTable::base_column_names();
    for (int i = 0; i < DrawTable::kNumberColumns; ++i)
        out.columns.push_back(
            integer_column(names[i + 1].toLatin1().constData(), cols.numbers[size_t(i)]));
    parquet::ColumnView ball_set;
    ball_set.name = "ball_set";
    ball_set.type.kind = parquet::ColumnKind::String;
    ball_set.type.physical = parquet::PhysicalType::ByteArray;
    ball_set.chars = cols.ball_set_chars;
    ball_set.offsets = cols.ball_set_offsets;
    out.columns.push_back(std::move(ball_set));
    out.columns.push_back(list_column("numbers", cols.numbers_values, cols.numbers_offsets));
    out.columns.push_back(
        list_column("numbers_with_bonus", cols.with_bonus_values, cols.with_bonus_offsets));
    for (const parquet::Column& c : cols.extra)
        out.columns.push_back(parquet::view_of(c));
    return out;
}

std::expected<DrawTablePtr, Error> load(const QString& path, LoadReport* report)
{
    const QString key = canonical_key(path);
    const atomic_file::FileIdentity identity = atomic_file::identity_of(path);
    {
        std::lock_guard lock(g_known_mutex);
        g_identities[key] = identity;
    }
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::unexpected(
            Error{ErrorKind::MissingFile, QStringLiteral("'%1' does not exist").arg(path)});
    QString reason;
    try {
        std::vector<std::string> skipped;
        DrawTablePtr table = from_parquet(parquet::read_file(path.toStdString(), {}, &skipped));
        LoadReport found;
        find_broken_rows(*table, found);
        // One row per draw number, as every operation on the table expects: the last of each.
        if (found.repeated_rows > 0)
            table = table->merged({});
        for (const std::string& name : skipped)
            found.dropped_columns.append(QString::fromStdString(name));
        if (!skipped.empty() || found.repeated_rows > 0) {
            // The next save would lose those columns or rows: the file is kept aside first, like
            // an unreadable one.
            std::lock_guard lock(g_known_mutex);
            g_keep_aside.emplace(key, "unreadable");
        }
        if (report)
            *report = std::move(found);
        return table;
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("unknown error");
    }
    {
        std::lock_guard lock(g_known_mutex);
        g_keep_aside.emplace(key, "unreadable");
    }
    return std::unexpected(Error{ErrorKind::UnreadableFile, reason});
}

void keep_aside_before_next_save(const QString& path, const char* tag)
{
    std::lock_guard lock(g_known_mutex);
    g_keep_aside[canonical_key(path)] = tag;
}

std::expected<SaveReport, Error> save(const QString& path, const DrawTable& table)
{
    // Nothing was loaded and nothing was added (no columns): whatever is on disk stays.
    const std::expected<std::vector<uint8_t>, Error> bytes = file_bytes(path, table);
    if (!bytes)
        return std::unexpected(bytes.error());

    SaveReport report;
    const QString key = canonical_key(path);
    std::lock_guard lock(g_known_mutex);
    const QFileInfo info(path);
    const bool exists = info.exists() || info.isSymLink();
    if (const auto aside = g_keep_aside.find(key); aside != g_keep_aside.end()) {
        if (exists) {
            std::expected<QString, Error> moved = move_aside(path, aside->second);
            if (!moved)
                return std::unexpected(moved.error());
            report.moved_aside_to = *moved;
        }
        g_keep_aside.erase(aside);
    } else if (const auto known = g_identities.find(key);
               known != g_identities.end() && exists
               && atomic_file::identity_of(path) != known->second) {
        // Another program (a sync client, a restore from a backup) put this file here since this
        // run read or wrote it: it is kept, not written over.
        std::expected<QString, Error> moved = move_aside(path, "changed-outside");
        if (!moved)
            return std::unexpected(moved.error());
        report.changed_outside_kept_as = *moved;
    }

    atomic_file::FileIdentity written_identity;
    const std::expected<void, QString> written = atomic_file::replace(
        path,
        QByteArrayView(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size())),
        &written_identity);
    // Whatever the folder's flush said, the file now at the path is this run's own once renamed.
    if (written_identity.exists())
        g_identities[key] = written_identity;
    if (!written)
        return std::unexpected(write_failed(path, written.error()));
    return report;
}

std::expected<QString, Error> save_as_new(const QString& path, const DrawTable& table,
                                          const QString& mode_of)
{
    const std::expected<std::vector<uint8_t>, Error> bytes = file_bytes(path, table);
    if (!bytes)
        return std::unexpected(bytes.error());
    const std::expected<QString, QString> written = atomic_file::create_new(
        path,
        QByteArrayView(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size())),
        mode_of);
    if (!written)
        return std::unexpected(write_failed(path, written.error()));
    return *written;
}

std::expected<QString, Error> save_unsaved_copy(const QString& folder, const QString& file_name,
                                                const DrawTable& table, const QString& mode_of)
{
    return save_as_new(file_aside::stamped(QDir(folder).filePath(file_name), "unsaved"), table,
                       mode_of);
}

}  // namespace data_file
