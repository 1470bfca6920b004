/*
 * Checks a grid row of three cells and its matching header, both from the outside. Values go in as
 * Qt properties and come out as the text, colour, width and alignment of child labels, which are
 * looked up by object name. Each test builds its own row, so no widget state passes between tests.
 * The width test shows header and row stacked in one window, since their geometry depends on a
 * finished layout.
 */
#include <QTest>
#include <QVBoxLayout>

#include "app/screens/by_ball_set/datagrid_co_occurrence_row.h"
#include "datagrid/data_label.h"
#include "datagrid/header_label.h"

namespace {

const char* const kCells[] = {"label_number", "label_co_occurrence", "label_count"};

// The id must name a DataLabel below the row: findChild returns null otherwise, and callers
// dereference the result at once.
DataLabel* cell(const RowItem& row, const char* id)
{
    return row.findChild<DataLabel*>(QString::fromLatin1(id));
}

}  // namespace

class TestDataGridCoOccurrenceRow : public QObject {
    Q_OBJECT

private slots:
    void cells_show_the_values_data();
    void cells_show_the_values();
    void key_column_is_light_blue();
    void is_not_selectable_and_registered();
    void cells_and_header_share_the_width();
};

void TestDataGridCoOccurrenceRow::cells_show_the_values_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("worked example's 02")
        << QVariantMap{{"numbers", 2}, {"co_occurrence", 2}, {"count", 2}}
        << QStringList{"02", "2", "2"};
    QTest::newRow("the frequency table's figures are ignored")
        << QVariantMap{{"numbers", 40},          {"co_occurrence", qint64(1234)},
                       {"count", qint64(14150)}, {"rate", 0.14},
                       {"cdf_value", 0.99},      {"numbers_with_bonus", 40}}
        << QStringList{"40", "1234", "14150"};
    // An empty map sets no property, so the texts are those the row has from construction.
    QTest::newRow("defaults") << QVariantMap{} << QStringList{"00", "0", "0"};
}

void TestDataGridCoOccurrenceRow::cells_show_the_values()
{
    QFETCH(QVariantMap, map);
    QFETCH(QStringList, texts);

    DataGridCoOccurrenceRow row;
    // As the grid binds a row map: only keys the row declares as properties.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // QObject::setProperty returns false for an undeclared name, so without this filter an
        // extra key such as "rate" could fail the QVERIFY.
        if (row.metaObject()->indexOfProperty(it.key().toLatin1()) >= 0)
            QVERIFY(row.setProperty(it.key().toLatin1(), it.value()));
    }
    QStringList shown;
    for (const char* id : kCells)
        shown << cell(row, id)->text();
    QCOMPARE(shown, texts);
}

void TestDataGridCoOccurrenceRow::key_column_is_light_blue()
{
    DataGridCoOccurrenceRow row;
    const QColor blue = QColor::fromRgbF(0.92, 0.92, 1.0, 1.0);
    const QColor white = QColor::fromRgbF(1.0, 1.0, 1.0, 1.0);
    QCOMPARE(cell(row, "label_number")->default_bg_color(), blue);
    QCOMPARE(cell(row, "label_number")->current_bg_color(), blue);
    for (const char* id : {"label_co_occurrence", "label_count"}) {
        QCOMPARE(cell(row, id)->default_bg_color(), white);
        QCOMPARE(cell(row, id)->current_bg_color(), white);
    }
    // Setting a number must leave the key column's colour alone.
    row.setProperty("numbers", 7);
    QCOMPARE(cell(row, "label_number")->current_bg_color(), blue);
}

void TestDataGridCoOccurrenceRow::is_not_selectable_and_registered()
{
    RowItem::register_row_class<DataGridCoOccurrenceRow>();
    // The caller owns the created row; the unique_ptr deletes it when the test ends.
    std::unique_ptr<RowItem> row(RowItem::create(QStringLiteral("DataGridCoOccurrenceRow")));
    QVERIFY(qobject_cast<DataGridCoOccurrenceRow*>(row.get()));
    QVERIFY(!row->selectable());
}

void TestDataGridCoOccurrenceRow::cells_and_header_share_the_width()
{
    QWidget holder;
    auto* box = new QVBoxLayout(&holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* header = new DataGridCoOccurrenceHeader;
    auto* row = new DataGridCoOccurrenceRow;
    // Adding to the layout makes holder the parent, which then deletes both widgets.
    box->addWidget(header);
    box->addWidget(row);
    holder.resize(500, 60);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));

    // The widths add up to the holder's 500 pixels, a 30/40/30 split; one pixel of rounding is
    // allowed per cell.
    const int widths[] = {150, 200, 150};
    const QStringList titles = {"数字", "同時出現回数", "出現回数"};
    const QStringList keys = {"numbers", "co_occurrence", "count"};
    const Qt::Alignment aligns[] = {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        DataLabel* data = cell(*row, kCells[i]);
        auto* title = header->findChild<HeaderLabel*>(keys[i]);
        QVERIFY(title);
        QCOMPARE(title->text(), titles[i]);
        QVERIFY(std::abs(data->width() - widths[i]) <= 1);
        // Both positions are relative to their own parents, and agree because header and row start
        // at the same x in the holder.
        QCOMPARE(title->geometry().left(), data->geometry().left());
        QCOMPARE(data->halign() & Qt::AlignHorizontal_Mask, aligns[i]);
    }
}

QTEST_MAIN(TestDataGridCoOccurrenceRow)
#include "tst_datagrid_co_occurrence_row.moc"
