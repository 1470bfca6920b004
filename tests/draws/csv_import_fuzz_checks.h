#pragma once

// Properties of the CSV reader that must hold for any bytes, shared by the fuzz target (which
// aborts on the first failure) and the test that replays the fuzz corpus.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <expected>

#include "draws/csv_file.h"
#include "draws/csv_import.h"
#include "draws/draw_table.h"

namespace csv_import_fuzz {

// The broken properties of reading `bytes`, one line each; empty when all hold.
inline QStringList faults(QByteArrayView bytes)
{
    QStringList faults;
    const std::expected<csv_import::Imported, Error> first = csv_import::parse(bytes);
    if (!first) {
        const ErrorKind kind = first.error().kind;
        if (kind != ErrorKind::NoTable && kind != ErrorKind::MissingColumn)
            faults.append(QStringLiteral("refused with an unexpected kind %1").arg(int(kind)));
        if (first.error().detail.isEmpty())
            faults.append(QStringLiteral("refused without a detail"));
        return faults;
    }
    const csv_import::Imported& imported = *first;

    // Every record holds values the table's readers may rely on.
    for (const DrawRecord& record : imported.records) {
        if (std::any_of(record.numbers.begin(), record.numbers.end(),
                        [](quint8 n) { return n < 1 || n > 43; }))
            faults.append(QStringLiteral("draw %1 has a number outside 1..43").arg(record.times));
        if (record.ball_set.size() != 1 || record.ball_set < u"A" || record.ball_set > u"J")
            faults.append(QStringLiteral("draw %1 has the ball set '%2'")
                              .arg(record.times)
                              .arg(record.ball_set));
    }
    // The skipped rows: no more reported than counted, in ascending lines, each with a reason.
    if (imported.skipped_count < qsizetype(imported.first_skipped.size())
        || imported.first_skipped.size() > size_t(csv_import::kReportedSkips))
        faults.append(QStringLiteral("%1 skipped rows counted, %2 reported")
                          .arg(imported.skipped_count)
                          .arg(imported.first_skipped.size()));
    for (size_t i = 0; i < imported.first_skipped.size(); ++i) {
        const csv_import::SkippedRow& skipped = imported.first_skipped[i];
        if (skipped.line < 2 || skipped.reason.isEmpty()
            || (i > 0 && skipped.line <= imported.first_skipped[i - 1].line))
            faults.append(QStringLiteral("skipped row %1 reported at line %2 as '%3'")
                              .arg(i)
                              .arg(skipped.line)
                              .arg(skipped.reason));
    }
    // Rows counted never outnumber the lines they came from.
    const qsizetype lines = bytes.count('\n') + 1;
    if (qsizetype(imported.records.size()) + imported.skipped_count > lines - 1)
        faults.append(QStringLiteral("%1 rows from %2 lines")
                          .arg(qsizetype(imported.records.size()) + imported.skipped_count)
                          .arg(lines));

    // What was read, exported and read again, is the same table.
    const DrawTablePtr table = DrawTable::with_columns_no_rows()->merged(imported.records);
    const std::expected<QByteArray, Error> exported = csv_file::text(*table);
    if (!exported) {
        faults.append(QStringLiteral("the records cannot be exported"));
        return faults;
    }
    const std::expected<csv_import::Imported, Error> again = csv_import::parse(*exported);
    if (!again || again->skipped_count != 0
        || DrawTable::with_columns_no_rows()->merged(again->records)->columns() != table->columns())
        faults.append(QStringLiteral("the export of what was read reads back differently"));
    return faults;
}

}  // namespace csv_import_fuzz
