#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "draws/draw_record.h"
#include "draws/draw_table.h"

// Results pages for the fetcher's tests and benchmark, laid out like the real site: a full document
// with head, wrapper divs, the heading in its own div, a line break, then the table.

inline const QString kResultsHeading = QStringLiteral("当選数字一覧（最新50回）");

// `count` distinct, plausible draws numbered from `first_times` upwards (six distinct numbers from
// 1 to 43, a different bonus, ball sets cycling through A to J); the same every time.
QList<DrawRecord> sample_draws(int count, quint32 first_times);

// One table row as the site writes it: 第N回, zero-padded numbers, the ball set.
QString draw_row(const DrawRecord& draw);
QString draw_rows(const QList<DrawRecord>& draws);

// A table of the given rows behind a heading row of th cells, all inside tbody.
QString draws_table(const QString& rows);

// A whole page: `after_heading_div` follows the end tag of the div that holds the heading
// `heading`.
QString results_page(const QString& after_heading_div, const QString& heading = kResultsHeading);

// The usual page: a line break, then the table of `draws`.
QString standard_page(const QList<DrawRecord>& draws);

// The usual page of `draws`, padded with paragraphs after the table to exactly `size` UTF-8 bytes.
QByteArray padded_page(const QList<DrawRecord>& draws, qsizetype size);

// "2001 5 12 23 31 38 43 7 A": a record in a form that compares and prints well.
QString record_text(const DrawRecord& draw);
template <typename Records>
QStringList records_text(const Records& records)
{
    QStringList texts;
    for (const DrawRecord& record : records)
        texts.append(record_text(record));
    return texts;
}

// The record that record_text gives as `text`; the ball set is everything after the bonus number.
DrawRecord record_from_text(const QString& text);
std::vector<DrawRecord> records_from_text(const QStringList& texts);

// The rows of a draw table, each as record_text gives it.
QStringList table_text(const DrawTable& table);
