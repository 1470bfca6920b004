/*
 * Builds the fixtures that stand in for downloaded results pages, and converts draws to and from
 * plain text for comparison. Pages are nested from the inside out: cells form rows, rows go into a
 * table, and the table goes into the document around it. The generated draws depend only on the
 * arguments, so a test can build the same draws again as its expected result. The text form joins
 * the fields with single spaces, and reading it back relies on that.
 */
#include "support/results_page.h"

#include <algorithm>

QList<DrawRecord> sample_draws(int count, quint32 first_times)
{
    QList<DrawRecord> draws;
    // Seeding with the first draw number gives each starting number its own sequence; the unsigned
    // arithmetic wraps around by definition.
    quint32 state = 20240101u + first_times;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the upper half is used,
        // reduced to 1 to 43.
        return (state >> 16) % 43 + 1;
    };
    for (int i = 0; i < count; ++i) {
        QList<quint8> numbers;
        // Repeats are thrown away until there are seven different numbers; the seventh is the
        // bonus. They stay in the order generated, unsorted.
        while (numbers.size() < 7) {
            const auto n = quint8(next());
            if (!numbers.contains(n))
                numbers.append(n);
        }
        DrawRecord draw;
        draw.times = first_times + quint32(i);
        std::copy(numbers.begin(), numbers.end(), draw.numbers.begin());
        // Index 0 gives A, 9 gives J and 10 gives A again.
        draw.ball_set = QString(QChar(u'A' + i % 10));
        draws.append(draw);
    }
    return draws;
}

QString draw_row(const DrawRecord& draw)
{
    const auto cell = [](int n) {
        return QStringLiteral("<td>%1</td>\n").arg(n, 2, 10, QChar(u'0'));
    };
    QString row = QStringLiteral("<tr>\n<td class=\"times\">第%1回</td>\n").arg(draw.times);
    for (const quint8 n : draw.numbers)
        row += cell(n);
    return row + QStringLiteral("<td class=\"set\">%1</td>\n</tr>\n").arg(draw.ball_set);
}

QString draw_rows(const QList<DrawRecord>& draws)
{
    QString rows;
    for (const DrawRecord& draw : draws)
        rows += draw_row(draw);
    return rows;
}

QString draws_table(const QString& rows)
{
    return QStringLiteral(
               "<table class=\"result\">\n<tbody>\n"
               "<tr><th>回別</th><th>第1数字</th><th>第2数字</th><th>第3数字</th><th>第4数字</th>"
               "<th>第5数字</th><th>第6数字</th><th>ボーナス数字</th><th>セット球</th></tr>\n")
           + rows + QStringLiteral("</tbody>\n</table>\n");
}

QString results_page(const QString& after_heading_div, const QString& heading)
{
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\">\n"
               "<title>当せん番号一覧</title>\n</head>\n<body>\n<div id=\"wrapper\">\n"
               "<div id=\"header\"><p>ロト6 過去の当せん番号</p></div>\n<div id=\"contents\">\n"
               "<div class=\"title\">\n<h3>")
           + heading + QStringLiteral("</h3>\n</div>") + after_heading_div
           + QStringLiteral(
               "<p class=\"note\">※ 抽せん結果は公式発表でご確認ください。</p>\n</div>\n"
               "<div id=\"footer\">footer</div>\n</div>\n</body>\n</html>\n");
}

QString standard_page(const QList<DrawRecord>& draws)
{
    return results_page(u'\n' + draws_table(draw_rows(draws)));
}

// `size` must be at least the length of the unpadded page.
QByteArray padded_page(const QList<DrawRecord>& draws, qsizetype size)
{
    // Converted first because the size counts bytes, and each Japanese character takes three in
    // UTF-8.
    QByteArray page = standard_page(draws).toUtf8();
    const QByteArray line = "<p>padding padding padding padding padding padding padding</p>\n";
    QByteArray padding;
    padding.reserve(size);
    while (page.size() + padding.size() + line.size() <= size)
        padding += line;
    // Spaces fill what is too short for another 63-byte line: a gap of 200 takes three lines (189
    // bytes) and 11 spaces.
    padding += QByteArray(size - page.size() - padding.size(), ' ');
    page.insert(page.indexOf("</body>"), padding);
    return page;
}

QString record_text(const DrawRecord& draw)
{
    QStringList parts{QString::number(draw.times)};
    for (const quint8 n : draw.numbers)
        parts.append(QString::number(n));
    parts.append(draw.ball_set);
    return parts.join(u' ');
}

// Needs at least the draw number and kNumberCount numbers, as the parts are indexed without a
// check. Joining the remaining parts again keeps any spaces inside the ball set.
DrawRecord record_from_text(const QString& text)
{
    const QStringList parts = text.split(u' ');
    DrawRecord record{parts[0].toUInt(), {}, parts.mid(DrawRecord::kNumberCount + 1).join(u' ')};
    for (int i = 0; i < DrawRecord::kNumberCount; ++i)
        record.numbers[size_t(i)] = quint8(parts[i + 1].toUInt());
    return record;
}

std::vector<DrawRecord> records_from_text(const QStringList& texts)
{
    std::vector<DrawRecord> records;
    for (const QString& text : texts)
        records.push_back(record_from_text(text));
    return records;
}

QStringList table_text(const DrawTable& table)
{
    QStringList texts;
    for (qsizetype r = 0; r < table.row_count(); ++r)
        texts.append(record_text(table.record(r)));
    return texts;
}
