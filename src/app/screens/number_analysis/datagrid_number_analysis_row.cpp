#include "app/screens/number_analysis/datagrid_number_analysis_row.h"

#include <cmath>

#include "app/screens/cell_format.h"
#include "datagrid/data_label.h"
#include "datagrid/header_label.h"

namespace {

// Shares that give each column room for its widest text on one line in the narrowest window (a
// grid about 290 dp wide): a four-digit count, an expectation such as "1627.74", a signed
// two-digit score, "未出現" and the four-character header "最長不在".
constexpr double kNumberShare = 0.10;
constexpr double kCountShare = 0.14;
constexpr double kExpectedShare = 0.20;
constexpr double kZShare = 0.18;
constexpr double kSinceShare = 0.18;
constexpr double kLongestShare = 0.20;

// The colour of a count outside the fair band.
const QColor kOutsideColor = QColor::fromRgbF(1.0, 0.8, 0.8, 1.0);

}  // namespace

DataGridNumberAnalysisRow::DataGridNumberAnalysisRow(QWidget* parent) : RowItem(false, parent)
{
    set_selectable(false);
    _number_cell = add_cell(kNumberShare, Qt::AlignHCenter);
    _count_cell = add_cell(kCountShare, Qt::AlignRight);
    _expected_cell = add_cell(kExpectedShare, Qt::AlignRight);
    _z_cell = add_cell(kZShare, Qt::AlignRight);
    _draws_since_cell = add_cell(kSinceShare, Qt::AlignRight);
    _longest_absence_cell = add_cell(kLongestShare, Qt::AlignRight);
    _number_cell->set_background(key_column_color());
    set_number(0);
    set_count(0);
    set_expected(0);
    set_z(0);
    set_draws_since(-1);
    set_longest_absence(0);
}

QString DataGridNumberAnalysisRow::expected_text(double value)
{
    return QString::number(value, 'f', 2);
}

QString DataGridNumberAnalysisRow::z_text(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    // A sign on every score, so that above and below the expectation read apart at a glance.
    return (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value, 'f', 2);
}

QString DataGridNumberAnalysisRow::draws_since_text(int value)
{
    return value < 0 ? QStringLiteral("未出現") : QString::number(value);
}

void DataGridNumberAnalysisRow::set_number(int value)
{
    _number = value;
    _number_cell->set_text(number_text(value));
}

void DataGridNumberAnalysisRow::set_count(int value)
{
    _count = value;
    _count_cell->set_text(QString::number(value));
}

void DataGridNumberAnalysisRow::set_expected(double value)
{
    _expected = value;
    _expected_cell->set_text(expected_text(value));
}

void DataGridNumberAnalysisRow::set_z(double value)
{
    _z = value;
    _z_cell->set_text(z_text(value));
}

void DataGridNumberAnalysisRow::set_draws_since(int value)
{
    _draws_since = value;
    _draws_since_cell->set_text(draws_since_text(value));
}

void DataGridNumberAnalysisRow::set_longest_absence(int value)
{
    _longest_absence = value;
    _longest_absence_cell->set_text(QString::number(value));
}

void DataGridNumberAnalysisRow::set_outside_band(bool value)
{
    _outside_band = value;
    _count_cell->set_background(value ? kOutsideColor : plain_cell_color());
}

DataGridNumberAnalysisHeader::DataGridNumberAnalysisHeader(QWidget* parent) : HeaderItem(parent)
{
    // Titles short enough for one line in the narrowest window; the full wording is the cell's
    // tooltip and what a screen reader adds to the title.
    const struct {
        const char* title;
        const char* wording;
        double share;
    } columns[] = {
        {"数字", "数字", kNumberShare},
        {"回数", "出現回数", kCountShare},
        {"期待値", "公平な抽選での出現回数の期待値", kExpectedShare},
        {"z 値", "標準得点（期待値からの隔たりを標準偏差で割った値）", kZShare},
        {"経過", "最後の出現から経過した抽選回数", kSinceShare},
        {"最長不在", "続けて出現しなかった最長の抽選回数", kLongestShare},
    };
    for (const auto& column : columns) {
        HeaderLabel* cell = add_cell(QString::fromUtf8(column.title), column.share);
        const QString wording = QString::fromUtf8(column.wording);
        cell->setToolTip(wording);
        cell->setAccessibleDescription(wording);
    }
}
