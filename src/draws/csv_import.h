#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <expected>
#include <vector>

#include "draws/draw_record.h"
#include "draws/draw_table.h"
#include "draws/error.h"

// Reading a draw history from a CSV file: this program's own export, or the layout Japanese results
// sites and spreadsheets pass around (開催回, 第1数字 … 第6数字, ボーナス数字, セット球).
//
// The header line names the columns; their order does not matter and other columns are ignored.
// The bytes are UTF-8 (a byte-order mark is dropped) or, when they are not valid UTF-8, Shift_JIS
// as Windows writes it (CP932). Fields may be quoted, with doubled quotes and line breaks inside;
// lines end with LF or CR LF. Each row must give a draw number (whole-number text, or the same
// between "第" and "回"), six numbers and a bonus number from 1 to 43 as whole-number text, and a
// ball set of one letter A to J in either case and in half or full width (stored as the ASCII
// capital); white space around a cell is ignored. A row that breaks a rule is skipped and counted;
// lines holding only blank cells are passed over without being counted.
//
// The functions are safe on any input, run on any thread and print nothing.
namespace csv_import {

// Files beyond this size are refused before they are read.
inline constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;
// How many skipped rows are kept with their line and reason; the others are only counted.
inline constexpr int kReportedSkips = 5;

struct SkippedRow {
    qsizetype line;  // 1-based, the line where the row starts
    QString reason;  // one phrase of English, for people
};

struct Imported {
    // The valid rows in file order. Several rows may share a draw number: merging them into the
    // table keeps the last one.
    std::vector<DrawRecord> records;
    qsizetype skipped_count = 0;
    std::vector<SkippedRow> first_skipped;  // the first kReportedSkips of them
};

// Reads the rows out of a file's bytes. Fails with NoTable when there is no header line, and with
// MissingColumn when the header lacks the draw-number, a number, the bonus or the ball-set column
// (the detail names every missing one). A header with no valid rows after it is a success with no
// records.
std::expected<Imported, Error> parse(QByteArrayView bytes);

// Reads the file at `path` and parses it. Fails with MissingFile when there is no file there,
// TooLarge when it is bigger than kMaxFileBytes (nothing is read then), UnreadableFile when it
// cannot be read, and as parse() does; every detail names the path.
std::expected<Imported, Error> read(const QString& path);

// The lines that tell people which rows of the file at `path` were skipped and why: one per
// reported row, and one counting the rest.
QStringList skipped_report(const QString& path, const Imported& imported);

// What a merge did: the draws it added, and the stored draws whose values it changed.
struct MergeCounts {
    qsizetype added = 0;
    qsizetype updated = 0;
};
// Compares the table before a merge with the merged table, which holds one row per draw number in
// ascending order (the table before may hold anything a data file held).
MergeCounts merge_counts(const DrawTable& before, const DrawTable& after);

}  // namespace csv_import
