/*
 * Checks a selectable four-cell grid row and its header: number, count, rate and a distribution
 * value. Values enter through properties or set_cdf_value, and the results are read back from
 * child labels found by object name. The distribution value also drives the background of the
 * whole row, so the colour tests cover its threshold, an undefined value, a selection round trip
 * and repeated changes on one row. The width test lays out header and row together and compares
 * their columns at two window sizes.
 */
#include <QHBoxLayout>
#include <QTest>

#include <cmath>
#include <limits>

#include "app/screens/by_ball_set/datagrid_frequency_count_row.h"
#include "datagrid/data_label.h"
#include "datagrid/header_label.h"

namespace {

// The background rule has two pairs: blue key cell with white others for a plain row, violet key
// cell with light red others for a highlighted one. QCOMPARE needs equal colour components, so
// these must match the row's own colours.
const QColor kKeyBlue = QColor::fromRgbF(0.92, 0.92, 1.0, 1.0);
const QColor kViolet = QColor::fromRgbF(0.92, 0.85, 1.0, 1.0);
const QColor kLightRed = QColor::fromRgbF(1.0, 0.85, 0.85, 1.0);
const QColor kWhite = QColor::fromRgbF(1.0, 1.0, 1.0, 1.0);
// Listed in column order; the text lists, the width shares and the header keys below are matched
// to it by position.
const char* const kCells[] = {"label_number", "label_count", "label_rate", "label_cdf_value"};

DataLabel* cell(const RowItem& row, const char* id)
{
    return row.findChild<DataLabel*>(QString::fromLatin1(id));
}

}  // namespace

class TestDataGridFrequencyCountRow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs the test of the same name once
    // for each row of that table.
    void cells_show_the_values_data();
    void cells_show_the_values();
    void color_rule_data();
    void color_rule();
    void color_rule_follows_every_new_value();
    void is_selectable_and_registered();
    void cells_and_header_share_the_width_data();
    void cells_and_header_share_the_width();
    void row_maps_with_other_keys_are_taken();
};

void TestDataGridFrequencyCountRow::cells_show_the_values_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("cdf_value");
    QTest::addColumn<QStringList>("texts");

    // The number is padded to two digits, the rate becomes a percentage with one decimal and the
    // distribution value keeps five decimals: 0.9974771 shows as 0.99748.
    QTest::newRow("worked example's 01")
        << 1 << qint64(3) << 1.0 << 0.9974771 << QStringList{"01", "3", "100.0%", "0.99748"};
    QTest::newRow("two of three draws")
        << 3 << qint64(2) << 2.0 / 3.0 << 0.8787128 << QStringList{"03", "2", "66.7%", "0.87871"};
    QTest::newRow("0.6667 shows as 66.7%")
        << 24 << qint64(1) << 0.6667 << 0.3201 << QStringList{"24", "1", "66.7%", "0.32010"};
    // NaN is a legal input here and must appear as the text "nan".
    QTest::newRow("undefined CDF value")
        << 43 << qint64(1) << 1.0 << std::numeric_limits<double>::quiet_NaN()
        << QStringList{"43", "1", "100.0%", "nan"};
    // Rounding may reach the next whole value: 0.999999 to five decimals is 1.00000. The rate
    // 0.14125 is 14.125 percent and shows as 14.1%.
    QTest::newRow("a share to one decimal") << 7 << qint64(14150) << 0.14125 << 0.999999
                                            << QStringList{"07", "14150", "14.1%", "1.00000"};
    QTest::newRow("nothing yet") << 0 << qint64(0) << 0.0 << 0.0
                                 << QStringList{"00", "0", "0.0%", "0.00000"};
}

void TestDataGridFrequencyCountRow::cells_show_the_values()
{
    QFETCH(int, number);
    QFETCH(qint64, count);
    QFETCH(double, rate);
    QFETCH(double, cdf_value);
    QFETCH(QStringList, texts);

    DataGridFrequencyCountRow row;
    // As the grid binds a row map: each key through the property system.
    QVERIFY(row.setProperty("numbers", number));
    QVERIFY(row.setProperty("count", count));
    QVERIFY(row.setProperty("rate", rate));
    QVERIFY(row.setProperty("cdf_value", cdf_value));
    QStringList shown;
    for (const char* id : kCells)
        shown << cell(row, id)->text();
    QCOMPARE(shown, texts);
}

void TestDataGridFrequencyCountRow::color_rule_data()
{
    QTest::addColumn<double>("cdf_value");
    QTest::addColumn<bool>("outstanding");

    QTest::newRow("exactly 0.975 is not highlighted") << 0.975 << false;
    // nextafter gives the smallest double above 0.975, so this row and the one before pin the rule
    // to a strict "greater than" with no tolerance.
    QTest::newRow("just above 0.975") << std::nextafter(0.975, 1.0) << true;
    QTest::newRow("worked example's 01") << 0.9974771 << true;
    QTest::newRow("worked example's 02") << 0.8787128 << false;
    // An ordered comparison with NaN is false, so an undefined value gets the plain colours.
    QTest::newRow("undefined") << std::numeric_limits<double>::quiet_NaN() << false;
    QTest::newRow("zero") << 0.0 << false;
}

void TestDataGridFrequencyCountRow::color_rule()
{
    QFETCH(double, cdf_value);
    QFETCH(bool, outstanding);

    DataGridFrequencyCountRow row;
    row.set_cdf_value(cdf_value);
    for (const char* id : kCells) {
        // Wrapping the id in QByteArray compares the characters; two plain char pointers would
        // compare addresses.
        const bool key = QByteArray(id) == "label_number";
        const QColor expected =
            outstanding ? (key ? kViolet : kLightRed) : (key ? kKeyBlue : kWhite);
        // Both colours are checked because they can differ: the default is what the cell returns
        // to, the current one is what it shows now, for example while selected.
        QCOMPARE(cell(row, id)->default_bg_color(), expected);
        QCOMPARE(cell(row, id)->current_bg_color(), expected);
    }

    // Selected and deselected again, the cells return to the rule's colours.
    row._update_selection_state(true);
    QCOMPARE(cell(row, "label_count")->current_bg_color(),
             cell(row, "label_count")->selected_bg_color());
    row._update_selection_state(false);
    QCOMPARE(cell(row, "label_number")->current_bg_color(), outstanding ? kViolet : kKeyBlue);
    QCOMPARE(cell(row, "label_cdf_value")->current_bg_color(), outstanding ? kLightRed : kWhite);
}

void TestDataGridFrequencyCountRow::color_rule_follows_every_new_value()
{
    // A reused row widget shows another number: the colours follow its value, both ways.
    DataGridFrequencyCountRow row;
    // One row goes from highlighted to plain to undefined, so a highlight left over from an
    // earlier value would show up here.
    row.set_cdf_value(0.99);
    QCOMPARE(cell(row, "label_rate")->current_bg_color(), kLightRed);
    row.set_cdf_value(0.5);
    QCOMPARE(cell(row, "label_rate")->current_bg_color(), kWhite);
    QCOMPARE(cell(row, "label_number")->default_bg_color(), kKeyBlue);
    row.set_cdf_value(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(cell(row, "label_rate")->default_bg_color(), kWhite);
}

void TestDataGridFrequencyCountRow::is_selectable_and_registered()
{
    // Registration comes before create, which looks the class up by its name as a string.
    RowItem::register_row_class<DataGridFrequencyCountRow>();
    std::unique_ptr<RowItem> row(RowItem::create(QStringLiteral("DataGridFrequencyCountRow")));
    QVERIFY(qobject_cast<DataGridFrequencyCountRow*>(row.get()));
    QVERIFY(row->selectable());
    QVERIFY(!row->is_dummy());
}

void TestDataGridFrequencyCountRow::cells_and_header_share_the_width_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1000 wide") << 1000;
    // A width that does not divide evenly: the shares come to 71.46, 87.34, 79.4 and 158.8 pixels,
    // and rounding each alone would give 396 instead of 397.
    QTest::newRow("397 wide") << 397;
}

void TestDataGridFrequencyCountRow::cells_and_header_share_the_width()
{
    QFETCH(int, width);

    QWidget holder;
    auto* box = new QVBoxLayout(&holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* header = new DataGridFrequencyCountHeader;
    auto* row = new DataGridFrequencyCountRow;
    box->addWidget(header);
    box->addWidget(row);
    holder.resize(width, 60);
    holder.show();
    // The layout has to be applied before any width or position is read, so the test waits for the
    // window to be exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&holder));

    const double shares[] = {0.18, 0.22, 0.2, 0.4};
    const QStringList titles = {"数字", "出現回数", "出現率", "累積分布関数の値"};
    const QStringList keys = {"numbers", "count", "rate", "cdf_value"};
    // Running sum of the actual widths, where the next cell must begin; a gap or overlap between
    // neighbours fails the x check even when each width is within its one-pixel tolerance.
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        DataLabel* data = cell(*row, kCells[i]);
        auto* title = header->findChild<HeaderLabel*>(keys[i]);
        QVERIFY(title);
        QCOMPARE(title->text(), titles[i]);
        QVERIFY2(std::abs(data->width() - shares[i] * width) <= 1.0,
                 qPrintable(QStringLiteral("%1: %2").arg(kCells[i]).arg(data->width())));
        QCOMPARE(data->x(), left);
        QCOMPARE(title->geometry().left(), data->geometry().left());
        // Header and row are compared exactly, without tolerance, so both must round their columns
        // the same way.
        QCOMPARE(title->width(), data->width());
        left += data->width();
    }
    QCOMPARE(cell(*row, "label_number")->halign() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    for (const char* id : {"label_count", "label_rate", "label_cdf_value"})
        QCOMPARE(cell(*row, id)->halign() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

void TestDataGridFrequencyCountRow::row_maps_with_other_keys_are_taken()
{
    // With the bonus counted, the row maps also carry `numbers_with_bonus`, which the row ignores.
    DataGridFrequencyCountRow row;
    // indexOfProperty returns -1 for a name the class does not declare.
    QVERIFY(row.metaObject()->indexOfProperty("numbers_with_bonus") < 0);
    QVERIFY(row.metaObject()->indexOfProperty("numbers") >= 0);
    row.setProperty("numbers", 25);
    QCOMPARE(cell(row, "label_number")->text(), "25");
}

// Expands to a main function that creates the application object widgets need, so this test has to
// be built as its own executable.
QTEST_MAIN(TestDataGridFrequencyCountRow)
#include "tst_datagrid_frequency_count_row.moc"
