/*
 * Builds a shown window around a data grid with predictable rows, drives it with mouse events sent
 * through the top-level window, and checks the colours its cells end up with. The row maps use the
 * names of TestRow's properties as keys, and each property's setter passes a changed value on to
 * its label. An item's number decides its name and score, so a test can work out what a row should
 * show from the number alone.
 */
#include "support/grid_fixture.h"

#include <QTest>
#include <QVBoxLayout>

#include "datagrid/recycle_view.h"
#include "datagrid/selectable_recycle_box_layout.h"

TestRow::TestRow(bool selectable)
{
    // The fractions 0.2, 0.5 and 0.3 add up to 1 and are repeated in TestHeader; change them in
    // both places, or headings and cells no longer match.
    set_selectable(selectable);
    label_number = add_cell(0.2, Qt::AlignRight, QStringLiteral("label_number"));
    label_name = add_cell(0.5, Qt::AlignLeft, QStringLiteral("label_name"));
    label_score = add_cell(0.3, Qt::AlignHCenter, QStringLiteral("label_score"));
    // The cells start out showing the defaults: binding an equal value changes nothing.
    label_number->set_text(QStringLiteral("0"));
    label_score->set_text(QStringLiteral("0.00"));
}

void TestRow::set_number(int number)
{
    if (number == _number)
        return;
    _number = number;
    label_number->set_text(QString::number(number));
    emit number_changed();
}

void TestRow::set_name(const QString& name)
{
    if (name == _name)
        return;
    _name = name;
    label_name->set_text(name);
    emit name_changed();
}

// The threshold looks at the full value while the text is rounded: 0.504 reads "0.50" and is still
// highlighted, whereas exactly 0.5 stays white. White is set explicitly because the same row may
// have shown a high score before, and going from 0.9 to 0.1 must remove the highlight.
void TestRow::set_score(double score)
{
    if (score == _score)
        return;
    _score = score;
    label_score->set_text(QString::number(score, 'f', 2));
    // A colour by value: both the default and the current colour, so it survives a deselection.
    const QColor color = score > 0.5 ? highlight_color() : QColor(Qt::white);
    label_score->set_background(color);
    emit score_changed();
}

TestHeader::TestHeader()
{
    add_cell(QStringLiteral("Number"), 0.2, QStringLiteral("header_number"));
    add_cell(QStringLiteral("Name"), 0.5, QStringLiteral("header_name"));
    add_cell(QStringLiteral("Score"), 0.3, QStringLiteral("header_score"));
}

void register_test_rows()
{
    RowItem::register_class<TestRow>(QStringLiteral("TestRow"));
    RowItem::register_class<PlainRow>(QStringLiteral("PlainRow"));
}

// Must agree with set_score(): row_map() gives these numbers 0.9 and the others 0.1, on either
// side of its 0.5 threshold.
bool is_highlighted(int number)
{
    return number % 5 == 0;
}

static QVariantMap row_map(int number)
{
    return {{QStringLiteral("number"), number},
            {QStringLiteral("name"), QStringLiteral("row %1").arg(number)},
            {QStringLiteral("score"), is_highlighted(number) ? 0.9 : 0.1}};
}

QList<QVariantMap> make_rows(int count, int first_number)
{
    QList<QVariantMap> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(row_map(first_number + i));
    return rows;
}

// Counts calls, not distinct rows: asking twice for the same index adds two. The index serves as
// the row's number, and the counter is mutable because this method is const.
QVariantMap CountingSource::row(int index) const
{
    ++_built;
    return row_map(index);
}

GridWindow::GridWindow(const QString& viewclass, int rows) : window(std::make_unique<QWidget>())
{
    // Comes before set_viewclass(), which refers to the row class only by its registered name.
    register_test_rows();
    auto* box = new QVBoxLayout(window.get());
    // The grid needs the full 330 of height: 30 for the header and 300 for ten whole rows. Layout
    // margins would cut into that and change how many rows are in view.
    box->setContentsMargins(0, 0, 0, 0);
    // The window owns the grid as its parent, so the `grid` pointer is valid only as long as
    // `window` lives.
    grid = new DataGrid(window.get());
    grid->setObjectName(QStringLiteral("datagrid"));
    box->addWidget(grid);
    grid->set_viewclass(viewclass);
    grid->set_header_item(new TestHeader);
    grid->set_data(make_rows(rows));
    window->resize(400, 330);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("grid window not exposed");
}

// The event goes to the native window and Qt finds the receiving widget by position, so anything
// covering `widget` at that point gets the click instead. The top-level window must have been
// shown, or it may have no handle yet.
void click_at(QWidget* widget, QPoint pos)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, pos));
}

// False means that the item has no visible row and nothing was clicked. True says only that the
// click was sent, not that the row became selected.
bool click_row(DataGrid* grid, int index)
{
    RowItem* row = grid->box_layout()->row_for_index(index);
    if (!row || !row->isVisible())
        return false;
    // A point inside a cell, away from the outline.
    click_at(row, QPoint(row->width() / 2, row->height() / 2));
    return true;
}

void drag(QWidget* widget, QPoint from, QPoint to, int steps)
{
    QWidget* top = widget->window();
    QWindow* handle = top->windowHandle();
    const QPoint start = widget->mapTo(top, from);
    const QPoint end = widget->mapTo(top, to);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // Each point is computed from the start, so rounding does not add up, and the last one is
    // exactly `end`. A drag of 80 pixels in 8 steps moves by 10 at a time.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(handle, start + (end - start) * i / steps);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
}

QColor selected_blue()
{
    return QColor::fromRgbF(0.2, 0.2, 0.9, 1.0);
}

// Stops at the first fault. The expected colours are read from each cell, so a highlighted score
// cell is held to its own default background and not to white.
QString selection_colour_fault(DataGrid* grid)
{
    const int selected = grid->box_layout()->selected_index();
    const QList<RowItem*> rows = grid->box_layout()->visible_rows();
    // With nothing in view there is nothing to check, which must not pass for a correct view.
    if (rows.isEmpty() && grid_data_size(grid->data()) > 0)
        return QStringLiteral("no row in view of a grid with %1 rows")
            .arg(grid_data_size(grid->data()));
    for (RowItem* row : rows) {
        // A row whose class is not selectable must keep its default colours even when its index is
        // the selected one.
        const bool expect = row->selectable() && row->index() == selected;
        const auto cells = row->findChildren<DataLabel*>(Qt::FindDirectChildrenOnly);
        // Without this, a row that has no cells would skip the loop below and count as correct.
        if (cells.isEmpty())
            return QStringLiteral("row of item %1 has no cells").arg(row->index());
        for (auto* cell : cells) {
            const QColor bg = expect ? cell->selected_bg_color() : cell->default_bg_color();
            const QColor fg = expect ? cell->selected_text_color() : cell->default_text_color();
            if (cell->is_selected() != expect || cell->current_bg_color() != bg
                || cell->current_text_color() != fg)
                return QStringLiteral(
                           "row of item %1 (selected item %2): cell %3 is_selected=%4 bg=%5")
                    .arg(row->index())
                    .arg(selected)
                    .arg(cell->objectName())
                    .arg(cell->is_selected())
                    .arg(cell->current_bg_color().name());
        }
    }
    return {};
}
