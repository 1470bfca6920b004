// Geometry and drawing of the grid: header strip, row placement, bottom padding, the two scroll
// operations, wheel steps, the scroll bar, width shares and the colours of a rendered grid.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "datagrid/header_label.h"
#include "datagrid/recycle_view.h"
#include "datagrid/selectable_recycle_box_layout.h"
#include "support/grid_fixture.h"
#include "support/gui_test.h"

namespace {

// Sends a wheel event to the deepest widget under `pos` (grid coordinates), as the window would.
void wheel(DataGrid* grid, QPoint pos, int angle_delta)
{
    QWidget* target = grid->childAt(pos);
    // childAt gives null where the grid has no child. QVERIFY then leaves just this helper: the
    // failure is recorded, but the calling test runs on.
    QVERIFY(target);
    const QPointF local = target->mapFrom(grid, pos);
    // The pixel delta is empty, so the scrolling has to come from the angle delta, where 120 is
    // one notch of a common wheel and negative values scroll down.
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, angle_delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Only events from the window system travel up to the parents that handle them; sendEvent
    // would mark it as sent by the program.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

// QRect::bottom() is the last pixel row inside the rectangle, so 1 is added to get the first one
// below it: a row at y 240 with height 30 gives 270. Without visible rows the result is 0.
int bottom_of_last_row(DataGrid* grid)
{
    const QList<RowItem*> rows = grid->box_layout()->visible_rows();
    return rows.isEmpty() ? 0 : rows.last()->geometry().bottom() + 1;
}

// Allows one level of difference per channel, because a share such as 0.5 falls between two of the
// 256 levels and may be rounded either way. Alpha is not compared.
bool close_to(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) <= 1
           && std::abs(actual.green() - expected.green()) <= 1
           && std::abs(actual.blue() - expected.blue()) <= 1;
}

}  // namespace

// The expected numbers rest on the default GridWindow: 100 rows of 30 pixels, a 30-pixel header
// strip, 30 pixels of bottom padding, and a list 400 wide and 300 high. Changing the fixture's
// sizes shifts nearly all of them. The two cases that build a plain window instead call
// register_test_rows themselves before naming a row class.
class TestDataGridLayout : public QObject {
    Q_OBJECT

private slots:
    void header_strip_height_data();
    void header_strip_height();
    void replaced_header_is_the_only_child();
    void header_cells_stand_above_row_cells_data();
    void header_cells_stand_above_row_cells();
    void bottom_padding_and_scroll_operations_data();
    void bottom_padding_and_scroll_operations();
    void scroll_operations_apply_to_data_set_just_before();
    void scroll_to_bottom_before_the_grid_is_shown();
    void wheel_steps_data();
    void wheel_steps();
    void scroll_bar_only_when_rows_overflow();
    void shown_pixels_match_a_fresh_rendering_data();
    void shown_pixels_match_a_fresh_rendering();
    void row_height_change();
    void cells_follow_width_shares();
    void rendered_colours();
};

void TestDataGridLayout::header_strip_height_data()
{
    QTest::addColumn<bool>("set_header");
    QTest::addColumn<int>("header_height");  // set after the header, -1 to keep the default
    QTest::addColumn<bool>("remove_header");
    QTest::addColumn<int>("expected");

    QTest::newRow("no header, default height") << false << -1 << false << 0;
    // A height without a header must not open an empty strip; the value is merely kept for a
    // header set later.
    QTest::newRow("no header, other height") << false << 50 << false << 0;
    QTest::newRow("header, default height") << true << -1 << false << 30;
    QTest::newRow("header, height changed after") << true << 45 << false << 45;
    QTest::newRow("header removed") << true << 45 << true << 0;
}

// Builds its own window because GridWindow already comes with a header, and the cases without one
// need a grid that has not had any.
void TestDataGridLayout::header_strip_height()
{
    QFETCH(bool, set_header);
    QFETCH(int, header_height);
    QFETCH(bool, remove_header);
    QFETCH(int, expected);

    register_test_rows();
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    // Without margins the grid fills the whole 400 by 300 window, which the sum 300 - expected
    // relies on.
    box->setContentsMargins(0, 0, 0, 0);
    auto* grid = new DataGrid(&window);
    box->addWidget(grid);
    grid->set_viewclass(QStringLiteral("TestRow"));
    grid->set_data(make_rows(3));
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The property reads 30 even while no header is set and the strip itself is 0 high.
    QCOMPARE(grid->header_height(), 30);
    // QPointer turns null when the object is destroyed, which lets the end of the test see that
    // the removed header was really deleted.
    QPointer<HeaderItem> header;
    if (set_header) {
        header = new TestHeader;
        grid->set_header_item(header);
    }
    // The height is changed after the header is in place, so this exercises the resizing of a
    // strip that is already shown.
    if (header_height >= 0)
        grid->set_header_height(header_height);
    if (remove_header)
        grid->set_header_item(nullptr);

    // The anchor exists without a header too, then with height 0, so it can be looked up in all
    // table rows.
    QWidget* anchor = grid->findChild<QWidget*>(QStringLiteral("header_anchor"));
    QVERIFY(anchor);
    // The strip resizes at once and the list takes the rest of the height.
    QCOMPARE(anchor->height(), expected);
    // With a strip of 45 the list starts at y 45 and is 255 high. The first row moves down by the
    // same amount.
    QCOMPARE(grid->recycle_view()->y(), expected);
    QCOMPARE(grid->recycle_view()->height(), 300 - expected);
    QCOMPARE(grid->box_layout()->row_for_index(0)->mapTo(grid, QPoint(0, 0)).y(), expected);
    if (set_header && !remove_header) {
        // Three rows need no scroll bar, so here the header covers the full strip.
        // replaced_header_is_the_only_child covers the case with a bar.
        QCOMPARE(header->geometry(), anchor->rect());
        QVERIFY(header->isVisible());
    }
    if (remove_header)
        QTRY_VERIFY(header.isNull());
}

void TestDataGridLayout::replaced_header_is_the_only_child()
{
    GridWindow w;
    QPointer<HeaderItem> first = w.grid->header_item();
    auto* second = new TestHeader;
    w.grid->set_header_item(second);
    QWidget* anchor = w.grid->header_anchor();
    // Checked straight after the call, with no events handled in between: the old header must have
    // left the anchor by then, even if it is destroyed later, which the QTRY_VERIFY at the end
    // waits for.
    QCOMPARE(anchor->findChildren<HeaderItem*>(Qt::FindDirectChildrenOnly),
             QList<HeaderItem*>{second});
    // The header spans the strip, less the room the scroll bar takes beside the rows, so that its
    // cells stand above the rows' cells.
    const int beside =
        w.grid->recycle_view()->width() - w.grid->recycle_view()->viewport()->width();
    QCOMPARE(second->geometry(), anchor->rect().adjusted(0, 0, -beside, 0));
    QCOMPARE(second->width(), w.grid->recycle_view()->viewport()->width());
    QTRY_VERIFY(first.isNull());
}

void TestDataGridLayout::header_cells_stand_above_row_cells_data()
{
    QTest::addColumn<QList<int>>("row_counts");  // data set one after the other
    QTest::newRow("few rows") << QList<int>{3};
    QTest::newRow("many rows") << QList<int>{100};
    // Here the scroll bar goes away and the header must grow; in the next row it appears and the
    // header must shrink. Setting the data once would miss a header that keeps its earlier width.
    QTest::newRow("many, then few") << QList<int>{100, 3};
    QTest::newRow("few, then many") << QList<int>{3, 100};
    QTest::newRow("empty") << QList<int>{0};
}

void TestDataGridLayout::header_cells_stand_above_row_cells()
{
    QFETCH(QList<int>, row_counts);
    GridWindow w(QStringLiteral("TestRow"), 0);
    for (const int count : row_counts) {
        w.grid->set_data(make_rows(count));
        // Lets pending layout events run, so that the bar and the header settle for this count
        // before the next data arrives.
        QCoreApplication::processEvents();
    }
    // With or without the scroll bar beside the rows, the header is as wide as the rows.
    QCOMPARE(w.grid->header_item()->width(), w.grid->recycle_view()->viewport()->width());
    const bool bar = w.grid->recycle_view()->viewport()->width() < w.grid->recycle_view()->width();
    // Three rows need 3 * 30 + 30 = 120 of the 300 pixels and 100 rows need 3030, so the bar is
    // expected for the large count alone.
    QCOMPARE(bar, row_counts.last() > 10);
}

void TestDataGridLayout::bottom_padding_and_scroll_operations_data()
{
    QTest::addColumn<int>("bottom_padding");
    QTest::newRow("default 30") << 30;
    QTest::newRow("none") << 0;
    QTest::newRow("60") << 60;
}

void TestDataGridLayout::bottom_padding_and_scroll_operations()
{
    QFETCH(int, bottom_padding);
    GridWindow w;
    // For 30 the setter is left out, so that table row checks the built-in default.
    if (bottom_padding != 30)
        w.grid->set_bottom_padding(bottom_padding);
    SelectableRecycleBoxLayout* layout = w.grid->box_layout();
    QCOMPARE(layout->content_height(), 100 * 30 + bottom_padding);
    const int view_height = w.grid->recycle_view()->viewport()->height();
    QCOMPARE(view_height, 300);

    w.grid->scroll_to_bottom();
    QCOMPARE(layout->visible_rows().last()->index(), 99);
    // At the end of the list the padding stays in view below the last row: with 60 that row ends
    // at 240, with 0 it touches the lower edge at 300.
    QCOMPARE(bottom_of_last_row(w.grid), view_height - bottom_padding);
    // scroll_y runs against the scroll bar's value: 0.0 is the end of the list and 1.0 the top.
    QCOMPARE(w.grid->recycle_view()->scroll_y(), 0.0);
    if (bottom_padding > 0) {
        // The band below the last row shows the list's dark grey.
        const QImage image = w.grid->recycle_view()->viewport()->grab().toImage();
        // For a padding of 30 the two probes are y 285, the middle of the band, and y 260, inside
        // the last row. The second one shows that the grey does not cover the rows.
        QVERIFY(close_to(image.pixelColor(100, view_height - bottom_padding / 2),
                         RecycleView::background_color()));
        QVERIFY(!close_to(image.pixelColor(100, view_height - bottom_padding - 10),
                          RecycleView::background_color()));
    }

    w.grid->scroll_to_top();
    QCOMPARE(layout->visible_rows().first()->index(), 0);
    QCOMPARE(layout->visible_rows().first()->y(), 0);
    QCOMPARE(w.grid->recycle_view()->scroll_y(), 1.0);
}

void TestDataGridLayout::scroll_operations_apply_to_data_set_just_before()
{
    GridWindow w(QStringLiteral("TestRow"), 5);
    SelectableRecycleBoxLayout* layout = w.grid->box_layout();

    // No events are processed between set_data and the scroll call, so the scroll range must
    // already be that of the new rows. A range updated later would stop at the end of the old
    // five.
    w.grid->set_data(make_rows(1000));
    w.grid->scroll_to_bottom();
    QCOMPARE(layout->visible_rows().last()->index(), 999);
    QCOMPARE(layout->visible_rows().last()->property("number").toInt(), 999);

    // Longer data while following the end: the end of the new rows is shown after the call.
    w.grid->set_data(make_rows(2000, 5000));
    w.grid->scroll_to_bottom();
    // The second argument of make_rows is the first number, so 2000 rows from 5000 end at 6999.
    // Checking the number and not just the index proves that reused widgets were filled with the
    // new data.
    QCOMPARE(layout->visible_rows().last()->property("number").toInt(), 6999);

    w.grid->set_data(make_rows(1500, 9000));
    w.grid->scroll_to_top();
    QCOMPARE(layout->visible_rows().first()->property("number").toInt(), 9000);
    QCOMPARE(layout->visible_rows().first()->y(), 0);

    // Shorter data with the view far down: the view ends at the new end, not past it.
    w.grid->scroll_to_bottom();
    // No scroll call follows here. The 20 rows need 630 pixels, so the offset must come down by
    // itself from the old end to 630 - 300 = 330, which puts the last row's end at 270.
    w.grid->set_data(make_rows(20));
    QCOMPARE(layout->visible_rows().last()->index(), 19);
    QCOMPARE(bottom_of_last_row(w.grid), 300 - 30);
}

void TestDataGridLayout::scroll_to_bottom_before_the_grid_is_shown()
{
    // Screens set data and scroll while they are built, before the window has its size.
    register_test_rows();
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    auto* grid = new DataGrid(&window);
    box->addWidget(grid);
    grid->set_viewclass(QStringLiteral("TestRow"));
    grid->set_header_item(new TestHeader);
    grid->set_data(make_rows(500));
    // An offset computed now would be wrong once the window gets its size, so the grid has to
    // remember that it stands at the end and apply that again on each resize below.
    grid->scroll_to_bottom();
    window.resize(400, 330);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(grid->box_layout()->visible_rows().last()->index(), 499);
    QCOMPARE(bottom_of_last_row(grid), 300 - 30);

    // A larger window still shows the end.
    window.resize(400, 630);
    // The resize reaches the list through the event loop, hence the waiting comparison. The
    // window's 630 less the 30 of the header gives 600.
    QTRY_COMPARE(grid->recycle_view()->viewport()->height(), 600);
    QCOMPARE(grid->box_layout()->visible_rows().last()->index(), 499);
    QCOMPARE(bottom_of_last_row(grid), 600 - 30);
}

void TestDataGridLayout::wheel_steps_data()
{
    QTest::addColumn<bool>("over_bar");  // the pointer over the scroll bar, else over a row's cell
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("expected");

    // The wheel scrolls by the same step wherever the pointer is over the list.
    for (const bool over_bar : {false, true}) {
        const char* where = over_bar ? "over the bar" : "over a row";
        QTest::addRow("one step down, %s", where) << over_bar << 0 << QList<int>{-120} << 50;
        QTest::addRow("three steps down, %s", where)
            << over_bar << 0 << QList<int>{-120, -120, -120} << 150;
        QTest::addRow("one step up, %s", where) << over_bar << 500 << QList<int>{120} << 450;
        // Three turns of -40 make one notch of -120 and must move exactly 50 pixels. Rounding each
        // third of 16.67 on its own would give 48 or 51.
        QTest::addRow("fine wheel adds up to one step, %s", where)
            << over_bar << 0 << QList<int>{-40, -40, -40} << 50;
        QTest::addRow("up at the top stays, %s", where) << over_bar << 0 << QList<int>{120} << 0;
        // 2730 is the largest scroll value for 100 rows: 3000 + 30 - 300.
        QTest::addRow("down at the end stays, %s", where)
            << over_bar << 2730 << QList<int>{-120} << 2730;
    }
}

void TestDataGridLayout::wheel_steps()
{
    QFETCH(bool, over_bar);
    QFETCH(int, start);
    QFETCH(QList<int>, deltas);
    QFETCH(int, expected);

    GridWindow w;
    QScrollBar* bar = w.grid->recycle_view()->verticalScrollBar();
    QCOMPARE(bar->maximum(), 100 * 30 + 30 - 300);
    bar->setValue(start);
    const QPoint at = over_bar ? bar->mapTo(w.grid, bar->rect().center()) : QPoint(100, 100);
    // Confirms that the pointer really is over the widget the table row names; otherwise both
    // variants could pass while testing the same one.
    QCOMPARE(w.grid->childAt(at) == bar, over_bar);
    for (int delta : deltas)
        wheel(w.grid, at, delta);
    QCOMPARE(bar->value(), expected);
    QCOMPARE(w.grid->box_layout()->scroll_offset(), expected);
    const RowItem* first = w.grid->box_layout()->visible_rows().first();
    // For an offset of 50 the first visible row is 50 / 30 = 1, and its y is 30 - 50 = -20, partly
    // above the view. For 150 it is row 5 at y 0.
    QCOMPARE(first->index(), expected / 30);
    QCOMPARE(first->y(), first->index() * 30 - expected);
}

void TestDataGridLayout::scroll_bar_only_when_rows_overflow()
{
    // Five rows and the padding take 180 of the 300 pixels, so no bar is needed and the rows get
    // the full 400. Fifty rows take 1530 and lose the bar's width.
    GridWindow w(QStringLiteral("TestRow"), 5);
    QScrollBar* bar = w.grid->recycle_view()->verticalScrollBar();
    QVERIFY(!bar->isVisible());
    QCOMPARE(w.grid->box_layout()->visible_rows().first()->width(), 400);

    w.grid->set_data(make_rows(50));
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->width(), RecycleView::kScrollBarWidth);
    QCOMPARE(w.grid->box_layout()->visible_rows().first()->width(),
             400 - RecycleView::kScrollBarWidth);
}

void TestDataGridLayout::shown_pixels_match_a_fresh_rendering_data()
{
    QTest::addColumn<QList<int>>("wheel_deltas");
    QTest::addColumn<int>("drag_by");
    QTest::addColumn<bool>("new_data");

    QTest::newRow("one wheel step down") << QList<int>{-120} << 0 << false;
    QTest::newRow("steps down and up") << QList<int>{-120, -120, -120, 120} << 0 << false;
    // Four turns of -40 are one notch and a third, so the list stops between two full steps.
    QTest::newRow("fine steps") << QList<int>{-40, -40, -40, -40} << 0 << false;
    // 137 is no multiple of the 30-pixel row height, so rows are cut at both edges of the view,
    // where a wrongly repainted strip would show.
    QTest::newRow("drag the content") << QList<int>{} << 137 << false;
    QTest::newRow("new data after scrolling") << QList<int>{-120} << 0 << true;
}

void TestDataGridLayout::shown_pixels_match_a_fresh_rendering()
{
    // Scrolling moves the drawn pixels and paints only what came into view; what the window
    // shows afterwards must be what painting everything anew gives.
    QFETCH(QList<int>, wheel_deltas);
    QFETCH(int, drag_by);
    QFETCH(bool, new_data);

    GridWindow w(QStringLiteral("TestRow"), 1000);
    // A selected row puts a block of another colour among the moved pixels, which makes leftovers
    // visible that white rows would hide.
    QVERIFY(click_row(w.grid, 6));
    QApplication::processEvents();
    for (int delta : wheel_deltas) {
        wheel(w.grid, QPoint(100, 100), delta);
        // Each step is painted before the next one, so that it really moves drawn pixels. Handled
        // together, the steps could end in one repaint.
        QApplication::processEvents();
    }
    if (drag_by)
        drag(w.grid->box_layout(), QPoint(100, 250), QPoint(100, 250 - drag_by), 5);
    if (new_data)
        w.grid->set_data(make_rows(1000, 5000));
    QApplication::processEvents();

    QWidget* top = w.window.get();
    // grabWindow reads what is on the screen, while grab() makes the widgets paint themselves
    // again into a new image. Both are converted to the same format so that == compares colours
    // and not storage.
    const QImage shown =
        top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), fresh.size());
    QVERIFY2(shown == fresh, "the window shows stale pixels");
}

void TestDataGridLayout::row_height_change()
{
    GridWindow w;
    SelectableRecycleBoxLayout* layout = w.grid->box_layout();
    // 90 is the top of row 3 at the old height. The test expects the pixel offset to be kept, not
    // the row that was first in view.
    w.grid->recycle_view()->verticalScrollBar()->setValue(90);
    w.grid->set_row_height(20);
    QCOMPARE(layout->content_height(), 100 * 20 + 30);
    QCOMPARE(w.grid->recycle_view()->verticalScrollBar()->maximum(), 100 * 20 + 30 - 300);
    const QList<RowItem*> rows = layout->visible_rows();
    // Items 4 (partly above) to 19 (partly below) are in view.
    QCOMPARE(rows.first()->index(), 4);
    // With rows of 20, offset 90 falls in row 4 (80 to 99) and the last visible pixel, 389, in row
    // 19 (380 to 399): 16 rows. Row 4 then stands at 80 - 90 = -10.
    QCOMPARE(rows.size(), 16);
    for (RowItem* row : rows) {
        QCOMPARE(row->height(), 20);
        QCOMPARE(row->y(), row->index() * 20 - 90);
        QCOMPARE(row->property("number").toInt(), row->index());
    }
}

void TestDataGridLayout::cells_follow_width_shares()
{
    GridWindow w;
    RowItem* row = w.grid->box_layout()->row_for_index(0);
    HeaderItem* header = w.grid->header_item();
    const QList<double> shares{0.2, 0.5, 0.3};
    // Children are returned in the order they were added to their parent, so index i must match
    // the order of the shares.
    const auto cells = row->findChildren<DataLabel*>(Qt::FindDirectChildrenOnly);
    const auto titles = header->findChildren<HeaderLabel*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(cells.size(), 3);
    QCOMPARE(titles.size(), 3);
    int left = 0;
    for (int i = 0; i < 3; ++i) {
        // A share of the width is rarely a whole number, so one pixel of difference is allowed per
        // cell. The position checks allow none: each cell starts where the last one ended, and
        // together they fill the row exactly.
        QVERIFY(std::abs(cells[i]->width() - shares[i] * row->width()) <= 1.0);
        QCOMPARE(cells[i]->x(), left);
        QCOMPARE(cells[i]->height(), 30);
        left += cells[i]->width();
        QVERIFY(std::abs(titles[i]->width() - shares[i] * header->width()) <= 1.0);
    }
    QCOMPARE(left, row->width());
}

void TestDataGridLayout::rendered_colours()
{
    // Four rows leave free space under the list's end for the background probe, and no scroll bar
    // takes width from the cells.
    GridWindow w(QStringLiteral("TestRow"), 4);
    QVERIFY(click_row(w.grid, 1));
    const QImage image = w.grid->grab().toImage();
    const QString path = gui_test::screenshot_path(QStringLiteral("datagrid.png"));
    QVERIFY(image.save(path));
    // Reads the saved file back, which shows that a complete image was written and not just that
    // save() returned true.
    QVERIFY(QImage(path).size() == w.grid->size());

    const QColor header_grey = QColor::fromRgbF(180 / 255.0, 180 / 255.0, 180 / 255.0);
    const QColor mid_grey = QColor::fromRgbF(0.5, 0.5, 0.5);
    RowItem* row0 = w.grid->box_layout()->row_for_index(0);
    auto* name0 = row0->findChild<DataLabel*>(QStringLiteral("label_name"));
    const int name_left = name0->mapTo(w.grid, QPoint(0, 0)).x();
    const int row0_top = row0->mapTo(w.grid, QPoint(0, 0)).y();
    const int name_right = name_left + name0->width();

    struct Probe {
        const char* what;
        QPoint at;
        QColor expected;
    };
    // Points are taken from the widgets' real positions. Six pixels in from a cell's right edge
    // lies clear of its left-aligned text and its outline. Row 1 is the clicked one, so adding 30
    // to a y in row 0 reaches the same spot in a selected cell.
    const Probe probes[] = {
        {"header, right part of a title cell", QPoint(name_right - 6, 6), header_grey},
        {"unselected cell, right of its text", QPoint(name_right - 6, row0_top + 15),
         QColor(Qt::white)},
        {"selected cell", QPoint(name_right - 6, row0_top + 30 + 6), selected_blue()},
        {"highlighted cell by value", QPoint(w.grid->width() - 6, row0_top + 6),
         TestRow::highlight_color()},
        {"list background below the rows", QPoint(200, row0_top + 4 * 30 + 40),
         RecycleView::background_color()},
        // Outlines: the left edge one pixel in, the bottom edge one pixel up.
        {"outline, left edge", QPoint(name_left + 1, row0_top + 15), mid_grey},
        {"left of the outline", QPoint(name_left, row0_top + 15), QColor(Qt::white)},
        {"outline, bottom edge", QPoint(name_right - 6, row0_top + 28), mid_grey},
        {"above the bottom edge", QPoint(name_right - 6, row0_top + 27), QColor(Qt::white)},
        {"bottom row of pixels", QPoint(name_right - 6, row0_top + 29), QColor(Qt::white)},
        {"header outline, bottom edge", QPoint(name_right - 6, 28), mid_grey},
        {"selected cell outline", QPoint(name_left + 1, row0_top + 30 + 15), mid_grey},
    };
    for (const Probe& probe : probes) {
        const QColor actual = image.pixelColor(probe.at);
        QVERIFY2(close_to(actual, probe.expected),
                 qPrintable(QStringLiteral("%1 at (%2, %3): %4, expected %5")
                                .arg(QLatin1String(probe.what))
                                .arg(probe.at.x())
                                .arg(probe.at.y())
                                .arg(actual.name(), probe.expected.name())));
    }

    // Text is drawn in the current text colour: white pixels in the selected row's name cell,
    // black ones in the unselected row's.
    auto has_pixel = [&](QRect area, QColor color) {
        // QRect's right() and bottom() belong to the area, hence <= in both loops.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (close_to(image.pixelColor(x, y), color))
                    return true;
        return false;
    };
    // A block inside the name cell where its text begins, away from the outline. On the white cell
    // black can only come from text, and on the blue one, 30 pixels lower, the same holds for
    // white.
    const QRect name0_text(name_left + 4, row0_top + 4, 40, 20);
    QVERIFY(has_pixel(name0_text, Qt::black));
    QVERIFY(has_pixel(name0_text.translated(0, 30), Qt::white));
    // Left-aligned text starts right after the 4-dp inner spacing.
    QVERIFY(!has_pixel(QRect(name_left + 2, row0_top + 2, 2, 25), Qt::black));
}

QTEST_MAIN(TestDataGridLayout)
#include "tst_datagrid_layout.moc"
