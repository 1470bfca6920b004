// Cells and rows on their own: the colour switch of a DataLabel, the selection state of a row's
// cells, how row maps reach row properties, the row class registry, and very long grid data.

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "datagrid/recycle_view.h"
#include "datagrid/selectable_recycle_box_layout.h"
#include "support/grid_fixture.h"

// Drives bare labels, single rows and whole grid windows through their public calls and compares
// colours, pixels, properties and widget counts. A slot whose name ends in _data fills a table,
// and Qt Test runs the slot without that suffix once per table row, where QFETCH reads the columns
// by name and type. The cases build their own objects and share just the row class registry, which
// has to be filled before a grid or the registry case looks up a row class by name.
class TestDataGridCells : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, ahead of the first test, so the names "TestRow" and "PlainRow"
    // are known to whichever case runs first, even when a single case is picked on the command
    // line.
    void initTestCase() { register_test_rows(); }
    void label_defaults();
    void label_colour_switch_data();
    void label_colour_switch();
    void background_by_value_data();
    void background_by_value();
    void text_placement_data();
    void text_placement();
    void selection_state_reaches_only_direct_cells();
    void row_map_keys_data();
    void row_map_keys();
    void registry();
    void unknown_or_missing_row_class_shows_no_rows();
    void million_rows_built_on_demand();
    void equality_of_sources_data();
    void equality_of_sources();
};

void TestDataGridCells::label_defaults()
{
    DataLabel label;
    QCOMPARE(label.is_selected(), false);
    QCOMPARE(label.default_bg_color(), QColor::fromRgbF(1.0, 1.0, 1.0, 1.0));
    QCOMPARE(label.selected_bg_color(), QColor::fromRgbF(0.2, 0.2, 0.9, 1.0));
    QCOMPARE(label.default_text_color(), QColor::fromRgbF(0.0, 0.0, 0.0, 1.0));
    QCOMPARE(label.selected_text_color(), QColor::fromRgbF(1.0, 1.0, 1.0, 1.0));
    // A fresh label is unselected, so the colours it draws with must start equal to the defaults
    // without any setter having run.
    QCOMPARE(label.current_bg_color(), label.default_bg_color());
    QCOMPARE(label.current_text_color(), label.default_text_color());
    QCOMPARE(label.halign(), Qt::AlignLeft);
}

void TestDataGridCells::label_colour_switch_data()
{
    QTest::addColumn<QList<bool>>("selections");        // successive values of is_selected
    QTest::addColumn<bool>("recolour_while_selected");  // change the defaults while selected
    QTest::addColumn<QColor>("bg");
    QTest::addColumn<QColor>("fg");
    QTest::addColumn<int>("reports");  // is_selected_changed signals

    const QColor white = QColor::fromRgbF(1, 1, 1, 1), black = QColor::fromRgbF(0, 0, 0, 1);
    const QColor blue = QColor::fromRgbF(0.2, 0.2, 0.9, 1),
                 violet = QColor::fromRgbF(0.92, 0.85, 1.0, 1);
    QTest::newRow("selected") << QList<bool>{true} << false << blue << white << 1;
    QTest::newRow("selected then not") << QList<bool>{true, false} << false << white << black << 2;
    // A new label already has is_selected false, so neither call is a change: no signal, and the
    // colours stay white and black.
    QTest::newRow("setting the same value changes nothing")
        << QList<bool>{false, false} << false << white << black << 0;
    QTest::newRow("set twice") << QList<bool>{true, true} << false << blue << white << 1;
    // A new default shows at the next change of is_selected, not before.
    QTest::newRow("new default shows after deselection")
        << QList<bool>{true, false} << true << violet << black << 2;
    // The new default is set after the selection, so blue must stay. Violet here would mean that
    // the setter writes the drawn colour while the label is selected.
    QTest::newRow("new default waits while selected")
        << QList<bool>{true} << true << blue << white << 1;
}

void TestDataGridCells::label_colour_switch()
{
    QFETCH(QList<bool>, selections);
    QFETCH(bool, recolour_while_selected);
    QFETCH(QColor, bg);
    QFETCH(QColor, fg);
    QFETCH(int, reports);

    DataLabel label;
    // The spy is connected before the first set_is_selected, so its size is the full number of
    // reports: {true, false} gives 2, {true, true} gives 1.
    QSignalSpy spy(&label, &DataLabel::is_selected_changed);
    for (bool selected : selections) {
        label.set_is_selected(selected);
        if (selected && recolour_while_selected)
            label.set_default_bg_color(QColor::fromRgbF(0.92, 0.85, 1.0, 1));
    }
    QCOMPARE(label.current_bg_color(), bg);
    QCOMPARE(label.current_text_color(), fg);
    QCOMPARE(spy.size(), reports);
}

void TestDataGridCells::background_by_value_data()
{
    QTest::addColumn<QList<bool>>("selections");
    QTest::addColumn<QColor>("bg");

    const QColor violet = QColor::fromRgbF(0.92, 0.85, 1.0, 1);
    const QColor blue = QColor::fromRgbF(0.2, 0.2, 0.9, 1);
    // With no selections the loop in the test does not run, so violet can come from set_background
    // alone. This is the difference from set_default_bg_color, whose colour waits for the next
    // change of is_selected.
    QTest::newRow("drawn at once") << QList<bool>{} << violet;
    QTest::newRow("selected afterwards") << QList<bool>{true} << blue;
    QTest::newRow("back after a deselection") << QList<bool>{true, false} << violet;
}

void TestDataGridCells::background_by_value()
{
    QFETCH(QList<bool>, selections);
    QFETCH(QColor, bg);

    DataLabel label;
    label.set_background(QColor::fromRgbF(0.92, 0.85, 1.0, 1));
    QCOMPARE(label.default_bg_color(), QColor::fromRgbF(0.92, 0.85, 1.0, 1));
    for (bool selected : selections)
        label.set_is_selected(selected);
    QCOMPARE(label.current_bg_color(), bg);
}

void TestDataGridCells::text_placement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("halign");
    QTest::addColumn<int>("lines");     // bands of text rows
    QTest::addColumn<QString>("side");  // where the ink sits: left, right, centre

    QTest::newRow("left") << "12" << int(Qt::AlignLeft) << 1 << "left";
    QTest::newRow("right") << "12" << int(Qt::AlignRight) << 1 << "right";
    QTest::newRow("centre") << "12" << int(Qt::AlignHCenter) << 1 << "centre";
    // The test makes the inner width one "wwww" plus 12 pixels. One word fits and two with a space
    // do not, so the text breaks at the space into two lines.
    QTest::newRow("wraps inside the cell") << "wwww wwww" << int(Qt::AlignLeft) << 2 << "left";
}

void TestDataGridCells::text_placement()
{
    QFETCH(QString, text);
    QFETCH(int, halign);
    QFETCH(int, lines);
    QFETCH(QString, side);

    DataLabel label;
    label.set_halign(Qt::Alignment(halign));
    label.set_text(text);
    // The size comes from the label's own font, so the wrapping case does not depend on which font
    // the machine has. Four line heights leave blank rows above and below even two lines of text,
    // which the check for vertical centring needs.
    const int single = label.fontMetrics().horizontalAdvance(QStringLiteral("wwww"));
    label.resize(single + 2 * DataLabel::kHorizontalPadding + 12, 4 * label.fontMetrics().height());
    const QImage image = label.grab().toImage();

    // The limits start inverted, so the first ink pixel replaces them. A label without ink leaves
    // bands at 0 and fails that comparison before the positions are looked at.
    int left = image.width(), right = -1, bands = 0;
    bool in_band = false;
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width(); ++x) {
            // qGray runs from 0 for black to 255 for white. Smoothed edges of the glyphs can be
            // paler than 100 and are then not counted, one reason why the position checks below
            // allow a few pixels.
            if (qGray(image.pixel(x, y)) < 100) {  // darker than the outline
                ink = true;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (ink) {
            top = std::min(top, y);
            bottom = y;
        }
        // Adds 1 on a pixel row with ink that follows one without, which is the start of a text
        // line. The test strings use digits and "w" because a letter with a separate dot, such as
        // "i", would count as two bands.
        bands += ink && !in_band;
        in_band = ink;
    }
    QCOMPARE(bands, lines);
    // Centred vertically.
    QVERIFY(std::abs((top + bottom) / 2 - image.height() / 2) <= 3);
    // The ink may begin or end slightly inside the padding because glyphs carry some blank space
    // at their sides, hence the tolerance of 3 pixels on the left and 4 on the right.
    const int pad = DataLabel::kHorizontalPadding;
    if (side == QLatin1String("left"))
        QVERIFY2(left >= pad && left <= pad + 3, qPrintable(QString::number(left)));
    else if (side == QLatin1String("right"))
        QVERIFY2(right <= image.width() - pad && right >= image.width() - pad - 4,
                 qPrintable(QString::number(right)));
    else
        QVERIFY(std::abs((left + right) / 2 - image.width() / 2) <= 2);
}

void TestDataGridCells::selection_state_reaches_only_direct_cells()
{
    TestRow row;
    auto* holder = new QWidget(&row);
    // A DataLabel one level deeper, as a child of holder. It would turn selected if the row
    // searched all its descendants instead of its direct children.
    auto* nested = new DataLabel(holder);
    row._update_selection_state(true);
    for (DataLabel* cell : {row.label_number, row.label_name, row.label_score}) {
        QVERIFY(cell->is_selected());
        QCOMPARE(cell->current_bg_color(), selected_blue());
    }
    QVERIFY(!nested->is_selected());
    row._update_selection_state(false);
    QVERIFY(!row.label_name->is_selected());
    QCOMPARE(row.label_name->current_bg_color(), QColor(Qt::white));
}

void TestDataGridCells::row_map_keys_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");

    QTest::newRow("declared keys") << QVariantMap{{"number", 7}, {"name", "seven"}} << 7 << "seven";
    // The number arrives as a 64-bit value and must still reach the property as 9. The map has no
    // name, so that property stays empty.
    QTest::newRow("wider integer type") << QVariantMap{{"number", qlonglong(9)}} << 9 << "";
    // "numbers" differs from a declared key by one letter and holds a list. It must neither stop
    // the other keys from being applied nor be taken for "number".
    QTest::newRow("unknown keys skipped")
        << QVariantMap{{"number", 3}, {"numbers", QVariantList{1, 2, 3}}, {"ball_set", "A"}} << 3
        << "";
    // Keys that happen to name QWidget properties are not the row's columns.
    QTest::newRow("widget properties untouched")
        << QVariantMap{{"visible", false}, {"enabled", false}, {"selectable", false}, {"number", 4}}
        << 4 << "";
}

void TestDataGridCells::row_map_keys()
{
    QFETCH(QVariantMap, map);
    QFETCH(int, number);
    QFETCH(QString, name);

    // The grid starts without rows, so the row at index 0 can only have been filled from the map
    // under test.
    GridWindow w(QStringLiteral("TestRow"), 0);
    w.grid->set_data(QList<QVariantMap>{map});
    RowItem* row = w.grid->box_layout()->row_for_index(0);
    QVERIFY(row);
    QCOMPARE(row->property("number").toInt(), number);
    QCOMPARE(row->property("name").toString(), name);
    // The label has to follow the property, so this also fails if the map sets the value without
    // refreshing the cell's text.
    QCOMPARE(row->findChild<DataLabel*>(QStringLiteral("label_number"))->text(),
             QString::number(number));
    // These three checks matter most for the last table row, whose map holds false for "visible",
    // "enabled" and "selectable". Applying those keys would hide, disable or lock the row.
    QVERIFY(row->isVisible());
    QVERIFY(row->isEnabled());
    QVERIFY(row->selectable());
    QCOMPARE(row->index(), 0);
}

void TestDataGridCells::registry()
{
    QVERIFY(RowItem::is_registered(QStringLiteral("TestRow")));
    QVERIFY(!RowItem::is_registered(QStringLiteral("NoSuchRow")));
    QCOMPARE(RowItem::create(QStringLiteral("NoSuchRow")), nullptr);
    // The row is created without a parent widget, so the test owns it and the unique_ptr deletes
    // it.
    std::unique_ptr<RowItem> plain(RowItem::create(QStringLiteral("PlainRow")));
    QVERIFY(qobject_cast<PlainRow*>(plain.get()));
    QVERIFY(!plain->selectable());
    // A row has index -1 until a grid places it; row_map_keys shows the same property at 0 for a
    // placed row.
    QCOMPARE(plain->index(), -1);
    QVERIFY(!plain->is_dummy());
}

void TestDataGridCells::unknown_or_missing_row_class_shows_no_rows()
{
    // The null QString stands for a grid whose row class was not set. Both names must give an
    // empty list with no row widgets at all, although 20 rows of data are present.
    for (const QString& viewclass : {QStringLiteral("NoSuchRow"), QString()}) {
        GridWindow w(viewclass, 20);
        QVERIFY(w.grid->box_layout()->visible_rows().isEmpty());
        QCOMPARE(w.grid->box_layout()->row_widget_count(), 0);
        // Setting a known class later shows the rows.
        w.grid->set_viewclass(QStringLiteral("TestRow"));
        // The data given earlier must have been kept, since it is not set again. Ten rows of 30
        // pixels fill the 300-pixel view.
        QCOMPARE(w.grid->box_layout()->visible_rows().size(), 10);
        QCOMPARE(w.grid->box_layout()->visible_rows().first()->property("name").toString(),
                 QStringLiteral("row 0"));
    }
}

void TestDataGridCells::million_rows_built_on_demand()
{
    GridWindow w;
    // The test keeps its own shared pointer to the source, so it can read built() while the grid
    // uses the same object.
    auto source = std::make_shared<CountingSource>(1'000'000);
    w.grid->set_data(source);
    w.grid->scroll_to_bottom();
    SelectableRecycleBoxLayout* layout = w.grid->box_layout();
    QCOMPARE(layout->visible_rows().last()->property("number").toInt(), 999'999);
    // The content is 30,000,000 pixels of rows plus 30 of bottom padding. Less the 300-pixel view,
    // the largest scroll value is 29,999,730.
    QCOMPARE(w.grid->recycle_view()->verticalScrollBar()->maximum(), 1'000'000 * 30 + 30 - 300);
    // Only the rows shown were built: ten at the top, about ten at the end.
    QVERIFY2(source->built() <= 30, qPrintable(QString::number(source->built())));

    QVERIFY(click_row(w.grid, 999'998));
    QCOMPARE(w.grid->selected_row()->property("number").toInt(), 999'998);
    // Going to the top and back takes the selected row out of view and in again. selected_row()
    // must then be the very widget shown at that index, not a stale one.
    w.grid->scroll_to_top();
    w.grid->scroll_to_bottom();
    QCOMPARE(layout->row_for_index(999'998), w.grid->selected_row());
    // A 300-pixel view touches at most 11 rows of 30 pixels, so a limit of 13 proves that widgets
    // are reused across the jumps.
    QVERIFY(layout->row_widget_count() <= 13);
}

void TestDataGridCells::equality_of_sources_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    QTest::newRow("same source object") << "same" << true;
    // Both sources are built alike with 1000 rows, yet they count as different: equal size is not
    // enough to treat lazy data as unchanged.
    QTest::newRow("another lazy source of equal size") << "lazy" << false;
    QTest::newRow("both empty") << "empty" << true;
    QTest::newRow("null is empty") << "null" << true;
}

void TestDataGridCells::equality_of_sources()
{
    QFETCH(QString, second);
    QFETCH(bool, same);

    const bool empty = second == QLatin1String("empty") || second == QLatin1String("null");
    // For "empty" and "null" the first operand is an empty list, so the table row decides just
    // what stands on the other side.
    GridData first = empty ? make_grid_data({}) : GridData(std::make_shared<CountingSource>(1000));
    GridData other = second == QLatin1String("same") ? first
                     : second == QLatin1String("lazy")
                         ? GridData(std::make_shared<CountingSource>(1000))
                     : second == QLatin1String("empty") ? make_grid_data({})
                                                        : GridData();
    QCOMPARE(same_grid_data(first, other), same);
    // The comparison is repeated with the operands swapped, so a null GridData is tried on either
    // side.
    QCOMPARE(same_grid_data(other, first), same);
}

// Defines main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestDataGridCells)
#include "tst_datagrid_cells.moc"
