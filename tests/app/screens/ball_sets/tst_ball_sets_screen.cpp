// The ball-set information screen as a user meets it: draws added and deleted on the data
// management screen, then the screen opened from the action bar.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QtTest>

#include "app/my_actionbar.h"
#include "app/screens/ball_sets/ball_sets_screen.h"
#include "app/screens/ball_sets/datagrid_ball_sets_row.h"
#include "app/screens/ball_sets/datagrid_recently_row.h"
#include "app/screens/cell_format.h"
#include "datagrid/data_label.h"
#include "datagrid/datagrid.h"
#include "datagrid/header_label.h"
#include "datagrid/recycle_view.h"
#include "datagrid/selectable_recycle_box_layout.h"
#include "my_dialogs/my_dialogs.h"
#include "support/app_fixture.h"
#include "support/grid_fixture.h"
#include "support/gui_test.h"
#include "toolkit/popup.h"
#include "toolkit/screen_manager.h"

using app_test::AppFixture;

namespace {

// Draws numbered 1, 2, ... with the given ball sets, oldest first.
std::vector<DrawRecord> draws_with(const QStringList& ball_sets)
{
    // Element i becomes draw i + 1, so {"D", "B"} gives draw 1 with D and draw 2 with B. Positions
    // in the vector and draw numbers therefore differ by one. Callers hold the result in a local
    // declared before the fixture, since the fixture is given its address.
    std::vector<DrawRecord> out;
    for (qsizetype i = 0; i < ball_sets.size(); ++i) {
        DrawRecord draw = app_test::sample_draw(quint32(i + 1));
        draw.ball_set = ball_sets[i];
        out.push_back(draw);
    }
    return out;
}

// Ten ball sets over 61 draws, the run reaching back to the oldest draw: J is used only there.
std::vector<DrawRecord> draws_reaching_back_to_the_oldest()
{
    QStringList sets{"J"};
    for (int i = 0; i < 60; ++i)
        sets << QString(QChar(u'A' + i % 9));
    return draws_with(sets);
}

// Looks the screen up by its registered name. The result is null when the screen manager has no
// BallSetsScreen under that name, because qobject_cast yields null for a null pointer as well as
// for another type.
BallSetsScreen* ball_sets_screen(const AppFixture& app)
{
    return qobject_cast<BallSetsScreen*>(
        app.root()->screen_manager()->get_screen(QStringLiteral("ball_sets_screen")));
}

// Presses an action-bar button and waits for the slide to end.
bool switch_with(AppFixture& app, QPushButton* button, const QString& screen)
{
    // A disabled button ignores clicks, so the helper reports failure at once instead of letting
    // the caller wonder why the screen stayed the same. This happens, for example, when a test
    // asks for the ball-set screen while it is already showing.
    if (!button->isEnabled())
        return false;
    app.click(button);
    toolkit::ScreenManager* manager = app.root()->screen_manager();
    // The manager already names the new screen as current while the slide is still running, so
    // both conditions are needed. The name is compared first: after a click that led elsewhere the
    // function returns false without spending the timeout of qWaitFor.
    return manager->current() == screen
           && QTest::qWaitFor([&] { return !manager->is_transition_running(); });
}

bool enter_ball_sets(AppFixture& app)
{
    return switch_with(app, app.root()->actionbar()->ball_set_button(),
                       QStringLiteral("ball_sets_screen"));
}

bool enter_main(AppFixture& app)
{
    return switch_with(app, app.root()->actionbar()->main_screen_button(),
                       QStringLiteral("main_screen"));
}

// Searches the row's own children and goes no deeper. The name must match the object name of a
// DataLabel in that row: the result is null otherwise, and callers use it without a check.
DataLabel* cell(RowItem* row, const char* name)
{
    return row->findChild<DataLabel*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Compares for exact equality, which suits colours read back from widget properties. A colour
// outside the three known ones comes out as its ARGB hex text, so a failed comparison shows what
// was really there. Pixels taken from a picture need the tolerance of drawn_colour() instead.
QString colour_name(const QColor& colour)
{
    if (colour == DataGridRecentlyRow::duplicated_color())
        return QStringLiteral("red");
    if (colour == DataGridRecentlyRow::plain_color())
        return QStringLiteral("white");
    if (colour == key_column_color())
        return QStringLiteral("blue");
    return colour.name(QColor::HexArgb);
}

// Background of a cell as drawn: a pixel left of any text, inside the outline, named when it is
// one of the grid colours to within the rounding to 8 bits.
QString drawn_colour(DataLabel* label)
{
    // Grabbing paints the label into a picture, so this tests what reaches the display and not
    // just the stored property. The sample is three pixels in from the left edge at half the
    // height.
    const QImage image = label->grab().toImage();
    const QColor drawn = image.pixelColor(3, image.height() / 2);
    for (const QColor& known : {DataGridRecentlyRow::duplicated_color(),
                                DataGridRecentlyRow::plain_color(), key_column_color()}) {
        // Colours are given as fractions but pixels hold whole numbers from 0 to 255. A component
        // of 0.85, for instance, is 216.75 and may be stored as 216 or 217, so a difference of one
        // per component counts as equal. The known colour itself is then named, which gives the
        // same words as colour_name().
        if (qAbs(drawn.red() - known.red()) <= 1 && qAbs(drawn.green() - known.green()) <= 1
            && qAbs(drawn.blue() - known.blue()) <= 1)
            return colour_name(known);
    }
    return drawn.name(QColor::HexArgb);
}

// The usage grid's rows as shown, "ball set|count|rate", with the colours of the three cells
// when they differ from a blue key column and white value columns.
QStringList usage_rows(DataGrid* grid)
{
    QStringList out;
    for (int i = 0; i < grid_data_size(grid->data()); ++i) {
        // A row has a usable widget only while it is in view. For others a placeholder with the
        // index is added, so the list keeps one entry per data row and a comparison fails with a
        // readable text instead of a null access. The layout test searches for the words "not in
        // view".
        RowItem* row = grid->box_layout()->row_for_index(i);
        if (!row || !row->isVisible()) {
            out << QStringLiteral("(row %1 not in view)").arg(i);
            continue;
        }
        QString text = QStringLiteral("%1|%2|%3")
                           .arg(cell(row, "ball_set")->text(), cell(row, "count")->text(),
                                cell(row, "rate")->text());
        const QString colours = QStringLiteral("%1 %2 %3")
                                    .arg(colour_name(cell(row, "ball_set")->current_bg_color()),
                                         colour_name(cell(row, "count")->current_bg_color()),
                                         colour_name(cell(row, "rate")->current_bg_color()));
        // The usual colours are left out to keep expected lists short: a normal row reads
        // "A|2|33.3%", while one with a red count would read "A|2|33.3% blue red white".
        if (colours != QStringLiteral("blue white white"))
            text += u' ' + colours;
        out << text;
    }
    return out;
}

// The run grid's rows in view, "times|ball set|colour"; the colour names both cells' background
// when they agree.
QStringList run_rows(DataGrid* grid)
{
    QStringList out;
    // Goes by the rows in view, not by the data, so a run longer than the grid's height would be
    // cut short here without notice. The tests that compare this list use runs of at most seven
    // draws.
    for (RowItem* row : grid->box_layout()->visible_rows()) {
        const QString a = colour_name(cell(row, "times")->current_bg_color());
        const QString b = colour_name(cell(row, "ball_set")->current_bg_color());
        // One colour name stands for both cells when they match, as in "2|B|red". If just one cell
        // were highlighted, the text would end in "red/white" and the comparison would fail.
        out << QStringLiteral("%1|%2|%3")
                   .arg(cell(row, "times")->text(), cell(row, "ball_set")->text(),
                        a == b ? a : a + u'/' + b);
    }
    return out;
}

QStringList header_texts(DataGrid* grid)
{
    QStringList out;
    // findChildren returns the labels in the order of the object tree, and the expected lists rely
    // on that being the column order from left to right.
    for (auto* label : grid->header_item()->findChildren<HeaderLabel*>())
        out << label->text();
    return out;
}

}  // namespace

// Qt Test runs initTestCase() first and then the other slots in turn, calling a test once per row
// of its matching _data slot. Tests that need the application build their own AppFixture, so
// edits, scroll positions and window sizes do not carry over from one test to the next.
class TestBallSetsScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void percent_text_data();
    void percent_text();
    void run_row_colour_follows_is_duplicated();

    void first_entry_with_an_empty_table_shows_the_headers_only();
    void statistics_follow_the_edits_data();
    void statistics_follow_the_edits();
    void highlighted_cells_are_drawn_light_red();
    void deleting_every_draw_keeps_the_previous_statistics();
    void clicks_on_rows_change_nothing();
    void keys_scroll_a_grid_that_selects_nothing_data();
    void keys_scroll_a_grid_that_selects_nothing();

    void layout_data();
    void layout();
    void usage_grid_returns_to_its_top_and_run_grid_keeps_its_place();

    void render_to_png();
};

void TestBallSetsScreen::initTestCase()
{
    // Both calls are made once, before any widget is built. The font affects text sizes and
    // screenshots, and the dialogs are set up before the tests that answer the delete
    // confirmation.
    gui_test::use_application_font();
    my_dialogs::init();
}

void TestBallSetsScreen::percent_text_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");

    QTest::newRow("one decimal, rounded down") << 0.1234 << "12.3%";
    QTest::newRow("rounded up") << 2.0 / 3.0 << "66.7%";
    QTest::newRow("one draw in three") << 1.0 / 3.0 << "33.3%";
    // One sixteenth is 6.25 %, which binary floating point holds exactly, so this is a true tie.
    // Rounding half to even, as printf does with such a value, would give 6.2%; the expected text
    // is 6.3%. The last row has the same concern at the low end, where 0.05 % must show as 0.1%
    // and not vanish to 0.0%.
    QTest::newRow("one draw in sixteen, a tie rounded up") << 1.0 / 16.0 << "6.3%";
    QTest::newRow("all draws") << 1.0 << "100.0%";
    QTest::newRow("nearly all draws") << 0.99996 << "100.0%";
    QTest::newRow("nothing") << 0.0 << "0.0%";
    QTest::newRow("one draw in 2,000") << 1.0 / 2000.0 << "0.1%";
}

void TestBallSetsScreen::percent_text()
{
    QFETCH(double, rate);
    QFETCH(QString, text);
    // The leading :: is required because the test method has the same name and would otherwise
    // hide the free function.
    QCOMPARE(::percent_text(rate), text);
    // The row shows the same text for the value it is given.
    DataGridBallSetsRow row;
    // setProperty() returns false for a name that is not a declared property, so the check also
    // proves that the row exposes "rate" to whoever fills rows by property name.
    QVERIFY(row.setProperty("rate", rate));
    QCOMPARE(cell(&row, "rate")->text(), text);
}

void TestBallSetsScreen::run_row_colour_follows_is_duplicated()
{
    DataGridRecentlyRow row;
    QVERIFY(!row.selectable());
    QCOMPARE(colour_name(row.bg_color()), QString("white"));
    QSignalSpy spy(&row, &DataGridRecentlyRow::bg_color_changed);
    // The row starts white with is_duplicated false. Setting true turns it red, the second true
    // changes nothing, false turns it white and the last true turns it red again. Of four
    // assignments three are changes, which is the number of signals expected from the spy below.
    const QStringList expected{"red", "red", "white", "red"};
    const QList<bool> values{true, true, false, true};
    for (qsizetype i = 0; i < values.size(); ++i) {
        QVERIFY(row.setProperty("is_duplicated", values[i]));
        QCOMPARE(colour_name(row.bg_color()), expected[i]);
        for (const char* name : {"times", "ball_set"}) {
            QCOMPARE(colour_name(cell(&row, name)->current_bg_color()), expected[i]);
            // The default colour has to follow along with the current one, because a cell keeps
            // the two separately and checking just one could hide a cell that was updated by half.
            QCOMPARE(colour_name(cell(&row, name)->default_bg_color()), expected[i]);
        }
    }
    // A value equal to the current one is no change.
    QCOMPARE(spy.count(), 3);
    // Both cells follow bg_color whatever sets it.
    QVERIFY(row.setProperty("bg_color", QColor(Qt::green)));
    QCOMPARE(cell(&row, "times")->current_bg_color(), QColor(Qt::green));
    QCOMPARE(cell(&row, "ball_set")->current_bg_color(), QColor(Qt::green));
}

void TestBallSetsScreen::first_entry_with_an_empty_table_shows_the_headers_only()
{
    AppFixture app;
    app.open();
    BallSetsScreen* screen = ball_sets_screen(app);
    QVERIFY(screen);
    // Registered right after the data management screen.
    QCOMPARE(app.root()->screen_manager()->screen_names().mid(0, 2),
             (QStringList{"main_screen", "ball_sets_screen"}));
    QVERIFY(enter_ball_sets(app));
    // While this screen shows, its own button is disabled, which is why switch_with() would refuse
    // a second entry. The CSV button is disabled here as well.
    QVERIFY(!app.root()->actionbar()->ball_set_button()->isEnabled());
    QVERIFY(!app.root()->actionbar()->write_csv_button()->isEnabled());
    for (DataGrid* grid : {screen->datagrid_ball_sets(), screen->datagrid_recently()}) {
        // With no draws the grids hold no data and show no rows, yet the header keeps its 30
        // pixels of height. The column titles can therefore be compared below even though nothing
        // has been computed.
        QCOMPARE(grid_data_size(grid->data()), 0);
        QCOMPARE(grid->header_anchor()->height(), 30);
        QVERIFY(grid->box_layout()->visible_rows().isEmpty());
    }
    QCOMPARE(header_texts(screen->datagrid_ball_sets()),
             (QStringList{"セット球", "選出回数", "選出率"}));
    QCOMPARE(header_texts(screen->datagrid_recently()), (QStringList{"抽選回", "セット球"}));
    // Reads the grids through the property system too, and expects the very same objects as the
    // getters return.
    QCOMPARE(screen->property("datagrid_ball_sets").value<DataGrid*>(),
             screen->datagrid_ball_sets());
    QCOMPARE(screen->property("datagrid_recently").value<DataGrid*>(), screen->datagrid_recently());
}

void TestBallSetsScreen::statistics_follow_the_edits_data()
{
    QTest::addColumn<QStringList>("stored");  // ball sets of draws 1, 2, ... in the data file
    // "+7:C" types draw 7 with ball set C and presses "追加・更新" (an existing draw is replaced);
    // "-3" selects draw 3, presses "削除" and answers "はい".
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("usage");
    QTest::addColumn<QStringList>("run");

    // The only draw makes up the whole table, hence 1 of 1 and 100.0%. With an empty stored list
    // the test starts the application without any records.
    QTest::newRow("first draw added to an empty table")
        << QStringList{} << QStringList{"+1:C"} << QStringList{"C|1|100.0%"}
        << QStringList{"1|C|white"};
    // The run goes back from the newest draw until each ball set in use has turned up. With E
    // alone that is fulfilled by draw 4 itself, so draws 1 to 3 count towards the usage but are
    // not in the run.
    QTest::newRow("one ball set only: the newest draw alone")
        << QStringList{"E", "E", "E"} << QStringList{"+4:E"} << QStringList{"E|4|100.0%"}
        << QStringList{"4|E|white"};
    // Going back from draw 6, D turns up last, in draw 1, so the run covers the whole table. A and
    // B occur twice within it and are red in both places, while C and D occur once and stay white.
    // Each rate is the count over six draws: 2 of 6 is 33.3% and 1 of 6 is 16.7%.
    QTest::newRow("newest first A B A C B D")
        << QStringList{"D", "B", "C", "A", "B"} << QStringList{"+6:A"}
        << QStringList{"A|2|33.3%", "B|2|33.3%", "C|1|16.7%", "D|1|16.7%"}
        << QStringList{"1|D|white", "2|B|red", "3|C|white", "4|A|red", "5|B|red", "6|A|red"};
    // J was used in draw 1 alone. Once that draw is deleted J is no longer in use, so the run may
    // end at draw 3, where A and B have both been seen. A's draw 2 lies outside the run, so draw 4
    // is not a repeat and stays white.
    QTest::newRow("deleting the only draw of a ball set shortens the run")
        << QStringList{"J", "A", "B", "A"} << QStringList{"-1"}
        << QStringList{"A|2|66.7%", "B|1|33.3%"} << QStringList{"3|B|white", "4|A|white"};
    // After both edits the table holds draws 1, 3 and 9, so the numbers have gaps. The run is draw
    // 9 with B and draw 3 with A. B's earlier draw 1 counts for its 2 of 3 but not for the
    // highlight.
    QTest::newRow("one draw in three, after a delete and an add")
        << QStringList{"B", "B", "A"} << QStringList{"-2", "+9:B"}
        << QStringList{"A|1|33.3%", "B|2|66.7%"} << QStringList{"3|A|white", "9|B|white"};
    // Draw 3 is in the table already, so the entry replaces it and the total stays at three. The
    // ball set is typed in lower case and must be counted as C.
    QTest::newRow("a replaced ball set") << QStringList{"A", "B", "A"} << QStringList{"+3:c"}
                                         << QStringList{"A|1|33.3%", "B|1|33.3%", "C|1|33.3%"}
                                         << QStringList{"1|A|white", "2|B|white", "3|C|white"};
    // The usage rows go by name and not by count: C with 3 of 7 stands before H with 4 of 7. The
    // run stops at draw 5, the newest with C, and therefore holds H twice (draws 6 and 7, red) and
    // C once (white).
    QTest::newRow("unused ball sets are left out")
        << QStringList{"H", "C", "H", "C", "C"} << QStringList{"+6:H", "+7:H"}
        << QStringList{"C|3|42.9%", "H|4|57.1%"} << QStringList{"5|C|white", "6|H|red", "7|H|red"};
}

void TestBallSetsScreen::statistics_follow_the_edits()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, edits);
    QFETCH(QStringList, usage);
    QFETCH(QStringList, run);

    const std::vector<DrawRecord> records = draws_with(stored);
    // An empty list is passed as a null pointer, which starts the application without stored
    // draws. The records are declared before the fixture and so outlive it.
    AppFixture app(stored.isEmpty() ? nullptr : &records);
    app.open();
    BallSetsScreen* screen = ball_sets_screen(app);

    // A first visit computes from the stored table; the edits must show on the next one.
    QVERIFY(enter_ball_sets(app));
    QVERIFY(enter_main(app));
    for (const QString& edit : edits) {
        if (edit.startsWith(u'+')) {
            const QStringList parts = edit.mid(1).split(u':');
            // The fields are the draw number, seven numbers and the ball set. "+7:C" has been
            // split into "7" and "C", and the seven numbers in between are the same for every edit
            // because these statistics do not depend on them.
            app.fill({parts[0], "1", "2", "3", "4", "5", "6", "7", parts[1]});
            app.click(app.button("button_modify"));
            QVERIFY2(app.status()->text().contains(parts[0]), qPrintable(app.status()->text()));
            continue;
        }
        // Rows are clicked by position, so the draw number has to be looked up first. In a table
        // of draws 1, 2 and 3, "-2" is row 1, and once a draw has been deleted the distance
        // between number and position changes for the later ones.
        const quint32 times = edit.mid(1).toUInt();
        qsizetype index = -1;
        for (qsizetype r = 0; r < app.vars().df->row_count(); ++r) {
            if (app.vars().df->times(r) == times)
                index = r;
        }
        QVERIFY(app.click_row(int(index)));
        app.press_delete();
        toolkit::Popup* popup = toolkit::Popup::top_popup(app.window());
        QVERIFY(popup);
        app.click(popup->findChild<QPushButton*>("button_yes"));
        // Waits until the confirmation has gone before the table is checked and the next edit
        // begins, since an open popup would still be in the way of further clicks.
        QTRY_VERIFY(!toolkit::Popup::top_popup(app.window()));
        QVERIFY(!app.vars().df->has_times(times));
    }

    QVERIFY(enter_ball_sets(app));
    QCOMPARE(usage_rows(screen->datagrid_ball_sets()), usage);
    QCOMPARE(run_rows(screen->datagrid_recently()), run);
}

void TestBallSetsScreen::highlighted_cells_are_drawn_light_red()
{
    // The same six draws as in the "newest first A B A C B D" row above, so the colours expected
    // from the pictures can be derived the same way: B and A repeat within the run, D and C do
    // not.
    const auto records = draws_with({"D", "B", "C", "A", "B", "A"});
    AppFixture app(&records);
    app.open();
    QVERIFY(enter_ball_sets(app));
    BallSetsScreen* screen = ball_sets_screen(app);
    QStringList drawn;
    for (RowItem* row : screen->datagrid_recently()->box_layout()->visible_rows())
        drawn << drawn_colour(cell(row, "times")) + u' ' + drawn_colour(cell(row, "ball_set"));
    QCOMPARE(drawn, (QStringList{"white white", "red red", "white white", "red red", "red red",
                                 "red red"}));
    drawn.clear();
    for (RowItem* row : screen->datagrid_ball_sets()->box_layout()->visible_rows()) {
        drawn << drawn_colour(cell(row, "ball_set")) + u' ' + drawn_colour(cell(row, "count"))
                     + u' ' + drawn_colour(cell(row, "rate"));
    }
    // Four ball sets are in use, so four usage rows are drawn. The highlight belongs to the run
    // grid and must not appear here, although A and B have higher counts than the others.
    QCOMPARE(drawn, QStringList(4, "blue white white"));
}

void TestBallSetsScreen::deleting_every_draw_keeps_the_previous_statistics()
{
    const auto records = draws_with({"F", "G", "F"});
    AppFixture app(&records);
    app.open();
    BallSetsScreen* screen = ball_sets_screen(app);
    QVERIFY(enter_ball_sets(app));
    const QStringList usage{"F|2|66.7%", "G|1|33.3%"};
    // Going back from draw 3, F and then G have been seen at draw 2, so draw 1 is not part of the
    // run.
    const QStringList run{"2|G|white", "3|F|white"};
    QCOMPARE(usage_rows(screen->datagrid_ball_sets()), usage);
    QCOMPARE(run_rows(screen->datagrid_recently()), run);

    QVERIFY(enter_main(app));
    // Deletes the top row until none is left, three rounds here. Each round waits for its popup to
    // close, because the next click on row 0 must reach the grid.
    while (!app.vars().df->empty()) {
        QVERIFY(app.click_row(0));
        app.press_delete();
        toolkit::Popup* popup = toolkit::Popup::top_popup(app.window());
        QVERIFY(popup);
        app.click(popup->findChild<QPushButton*>("button_yes"));
        QTRY_VERIFY(!toolkit::Popup::top_popup(app.window()));
    }
    // The emptied table still has its columns, which is a different state from having started
    // without data. On the next entry both grids must keep the rows of the earlier visit instead
    // of being cleared.
    QVERIFY(app.vars().df->has_columns());

    QVERIFY(enter_ball_sets(app));
    QCOMPARE(usage_rows(screen->datagrid_ball_sets()), usage);
    QCOMPARE(run_rows(screen->datagrid_recently()), run);
}

void TestBallSetsScreen::clicks_on_rows_change_nothing()
{
    const auto records = draws_with({"A", "B", "A"});
    AppFixture app(&records);
    app.open();
    QVERIFY(enter_ball_sets(app));
    BallSetsScreen* screen = ball_sets_screen(app);
    const QStringList usage = usage_rows(screen->datagrid_ball_sets());
    const QStringList run = run_rows(screen->datagrid_recently());
    for (DataGrid* grid : {screen->datagrid_ball_sets(), screen->datagrid_recently()}) {
        // Clicks twice because in a grid with selection a second click on the same row undoes the
        // first. Comparing only after an even number of clicks could miss that, so each round also
        // checks that the row is not selectable.
        for (int click = 0; click < 2; ++click) {
            RowItem* row = grid->box_layout()->row_for_index(0);
            QVERIFY(row && !row->selectable());
            app.click(row);
        }
    }
    QCOMPARE(usage_rows(screen->datagrid_ball_sets()), usage);
    QCOMPARE(run_rows(screen->datagrid_recently()), run);
}

void TestBallSetsScreen::keys_scroll_a_grid_that_selects_nothing_data()
{
    // The keys pressed in turn in the focused run grid, and where it stands afterwards: "top",
    // "row" (one row down), "bottom" or "page up" (a page above the bottom).
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("place");
    QTest::newRow("Home") << QStringList{"End", "Home"} << "top";
    QTest::newRow("Down") << QStringList{"Home", "Down"} << "row";
    QTest::newRow("End") << QStringList{"End"} << "bottom";
    // Starts from the bottom so that there is a whole page to move up. From the top the key would
    // have no effect.
    QTest::newRow("Page Up") << QStringList{"End", "PgUp"} << "page up";
}

void TestBallSetsScreen::keys_scroll_a_grid_that_selects_nothing()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, place);
    const auto records = draws_reaching_back_to_the_oldest();
    AppFixture app(&records);
    app.open();
    QVERIFY(enter_ball_sets(app));
    DataGrid* grid = ball_sets_screen(app)->datagrid_recently();
    RecycleView* view = grid->recycle_view();
    // The run must be much longer than the view. With a short one, Page Up from the bottom would
    // stop at 0 and the expected position, maximum minus one page, would be wrong.
    QVERIFY(grid_data_size(grid->data()) > 20);
    // The keys are sent to the window and end up at whichever widget has the focus, so the test
    // waits until that is the list.
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    for (const QString& key : keys)
        gui_test::press(app.window(), QKeySequence::fromString(key)[0].key());
    const QScrollBar* bar = view->verticalScrollBar();
    const int expected = place == "top"      ? 0
                         : place == "row"    ? grid->row_height()
                         : place == "bottom" ? bar->maximum()
                                             : bar->maximum() - bar->pageStep();
    QCOMPARE(bar->value(), expected);
    // In this grid the keys may only scroll. A selection index of -1 and a null row show that none
    // of them selected anything on the way.
    QCOMPARE(grid->selected_index(), -1);
    QCOMPARE(grid->selected_row(), nullptr);
}

void TestBallSetsScreen::layout_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("800 x 600") << QSize(800, 600);
    QTest::newRow("1280 x 960") << QSize(1280, 960);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
}

void TestBallSetsScreen::layout()
{
    QFETCH(QSize, window);
    const auto records = draws_reaching_back_to_the_oldest();
    AppFixture app(&records);
    app.open();
    app.window()->resize(window);
    QVERIFY(enter_ball_sets(app));
    BallSetsScreen* screen = ball_sets_screen(app);
    // Resizing the window reaches the screen through layouts, so the measurements below wait until
    // the screen has taken the manager's new size.
    QTRY_COMPARE(screen->size(), app.root()->screen_manager()->size());

    // Shares such as 0.8 of a width seldom come to whole pixels, which is why near() allows 1.5.
    // The second helper converts a widget's rectangle to screen coordinates, because nested
    // widgets would otherwise report positions relative to different parents.
    auto near = [](double actual, double expected) { return qAbs(actual - expected) <= 1.5; };
    auto in_screen = [&](QWidget* w) { return QRect(w->mapTo(screen, QPoint(0, 0)), w->size()); };
    const QRect area = screen->rect();
    const QRect content = in_screen(screen->findChild<QWidget*>("content"));
    QVERIFY2(near(content.width(), area.width() * 0.8),
             qPrintable(QString::number(content.width())));
    QVERIFY(near(content.height(), area.height() * 0.9));
    QVERIFY(near(content.center().x(), area.center().x()));
    QVERIFY(near(content.center().y(), area.center().y()));

    DataGrid* usage = screen->datagrid_ball_sets();
    DataGrid* recent = screen->datagrid_recently();
    const QRect usage_rect = in_screen(usage);
    const QRect recent_rect = in_screen(recent);
    QLabel* usage_caption = nullptr;
    QLabel* recent_caption = nullptr;
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("各セット球の選出回数"))
            usage_caption = label;
        if (label->text() == QStringLiteral("最近のセット球の選出状況"))
            recent_caption = label;
    }
    QVERIFY(usage_caption && recent_caption);
    QVERIFY(usage_caption->alignment() & Qt::AlignHCenter);
    QVERIFY(recent_caption->alignment() & Qt::AlignHCenter);

    // Two columns 50 dp apart sharing the rest 60 : 40.
    const double columns = content.width() - 50;
    // In a content area 640 wide, 50 go to the gap and 590 are shared: 354 for the usage grid and
    // 236 for the run grid. The outer edges are compared exactly, since rounding may only move the
    // inner ones.
    QCOMPARE(usage_rect.left(), content.left());
    QVERIFY(near(usage_rect.width(), columns * 0.6));
    QVERIFY(near(recent_rect.left() - usage_rect.right() - 1, 50));
    QVERIFY(near(recent_rect.width(), columns * 0.4));
    QCOMPARE(recent_rect.right(), content.right());
    // Captions take a tenth of the height; the grids lie below them.
    for (QLabel* caption : {usage_caption, recent_caption}) {
        const QRect r = in_screen(caption);
        QCOMPARE(r.top(), content.top());
        QVERIFY(near(r.height(), content.height() * 0.1));
    }
    QCOMPARE(usage_rect.top(), in_screen(usage_caption).bottom() + 1);
    QCOMPARE(recent_rect.top(), in_screen(recent_caption).bottom() + 1);
    QCOMPARE(recent_rect.bottom(), content.bottom());
    // Header and ten rows at 30 each come to 330. This height is the same at each window size
    // tested, whereas the run grid reaches down to the bottom of the content.
    QCOMPARE(usage_rect.height(), 330);

    // All ten ball sets fit without scrolling; the long run scrolls.
    QCOMPARE(usage->bottom_padding(), 0);
    QCOMPARE(recent->bottom_padding(), 30);
    QCOMPARE(grid_data_size(usage->data()), 10);
    QCOMPARE(usage->recycle_view()->verticalScrollBar()->maximum(), 0);
    QCOMPARE(usage_rows(usage).size(), 10);
    QVERIFY(!usage_rows(usage).join(u' ').contains("not in view"));
    RowItem* last = usage->box_layout()->row_for_index(9);
    // The point at y = height() lies just below the last pixel of the row, so the tenth row ends
    // exactly at the grid's lower edge of 330.
    QCOMPARE(last->mapTo(usage, QPoint(0, last->height())).y(), 330);
    QCOMPARE(grid_data_size(recent->data()), 61);
    QVERIFY(recent->recycle_view()->verticalScrollBar()->maximum() > 0);
}

void TestBallSetsScreen::usage_grid_returns_to_its_top_and_run_grid_keeps_its_place()
{
    // Fifteen ball sets (a data file may hold any text) overflow the usage grid.
    QStringList sets;
    // As 7 and 15 share no factor, 15 successive draws use 15 different letters, and 45 draws use
    // each of them three times. Z goes in front as the oldest draw and makes 16 ball sets over 46
    // draws. A is therefore 3 of 46, or 6.5%, and the run stretches back to Z, long enough to
    // scroll.
    for (int i = 0; i < 45; ++i)
        sets << QString(QChar(u'A' + (i * 7) % 15));
    sets.prepend(QStringLiteral("Z"));
    const auto records = draws_with(sets);
    AppFixture app(&records);
    app.open();
    QVERIFY(enter_ball_sets(app));
    BallSetsScreen* screen = ball_sets_screen(app);
    DataGrid* usage = screen->datagrid_ball_sets();
    DataGrid* recent = screen->datagrid_recently();
    QCOMPARE(grid_data_size(usage->data()), 16);

    // The user drags both lists upwards.
    for (DataGrid* grid : {usage, recent}) {
        QWidget* view = grid->recycle_view()->viewport();
        // Moves from just above the lower edge to just below the upper one, which scrolls the list
        // down. Both grids must really have left their top, or the comparison after the round trip
        // would prove nothing.
        drag(view, QPoint(view->width() / 2, view->height() - 5), QPoint(view->width() / 2, 5));
        QTRY_VERIFY(grid->recycle_view()->verticalScrollBar()->value() > 0);
    }
    const int recent_offset = recent->recycle_view()->verticalScrollBar()->value();

    QVERIFY(enter_main(app));
    QVERIFY(enter_ball_sets(app));
    QCOMPARE(usage->recycle_view()->verticalScrollBar()->value(), 0);
    QCOMPARE(usage_rows(usage).first(), QString("A|3|6.5%"));
    QCOMPARE(recent->recycle_view()->verticalScrollBar()->value(), recent_offset);
}

void TestBallSetsScreen::render_to_png()
{
    // About 2,000 draws over the ten ball sets, in no pattern.
    QRandomGenerator random(20240611);
    QStringList sets;
    // bounded(10) gives 0 to 9, hence the letters A to J. The generator has a fixed seed, so the
    // same draws and the same pictures come out of every run.
    for (int i = 0; i < 2000; ++i)
        sets << QString(QChar(u'A' + int(random.bounded(10))));
    const auto records = draws_with(sets);
    AppFixture app(&records);
    app.open();
    QVERIFY(enter_ball_sets(app));
    BallSetsScreen* screen = ball_sets_screen(app);
    QCOMPARE(grid_data_size(screen->datagrid_ball_sets()->data()), 10);
    DataGrid* usage = screen->datagrid_ball_sets();
    for (const QSize size : {QSize(800, 600), QSize(1280, 960)}) {
        app.window()->resize(size);
        QTRY_COMPARE(screen->size(), app.root()->screen_manager()->size());
        // The usage grid has laid its rows out again at the new width.
        RowItem* first = nullptr;
        // The macro evaluates its expression repeatedly, so the row is looked up anew on each
        // attempt. This matters because the widget showing index 0 can change during a new layout.
        // Matching the viewport's width means the new size has arrived.
        QTRY_VERIFY((first = usage->box_layout()->row_for_index(0)) && first->isVisible()
                    && first->width() == usage->recycle_view()->viewport()->width());
        const QImage image = app.window()->grab().toImage();
        QCOMPARE(image.size(), size * app.window()->devicePixelRatio());
        const QString path = gui_test::screenshot_path(
            QStringLiteral("ball_sets_screen_%1x%2.png").arg(size.width()).arg(size.height()));
        QVERIFY(image.save(path));

        // The key column is drawn in its light blue, the count beside it in white.
        for (const auto& [name, colour] :
             {std::pair{"ball_set", key_column_color()},
              std::pair{"count", DataGridRecentlyRow::plain_color()}}) {
            DataLabel* label = cell(first, name);
            const QColor drawn =
                image.pixelColor(label->mapTo(app.window(), QPoint(3, label->height() / 2)));
            // Allows one step per component for the rounding to 8 bits, as drawn_colour() does,
            // and names the cell and its real colour on failure.
            QVERIFY2(qAbs(drawn.red() - colour.red()) <= 1
                         && qAbs(drawn.green() - colour.green()) <= 1
                         && qAbs(drawn.blue() - colour.blue()) <= 1,
                     qPrintable(QStringLiteral("%1 drawn %2").arg(name, drawn.name())));
        }
    }
}

// Supplies main() with a QApplication, which widgets need. The include after it brings in the
// meta-object code for a Q_OBJECT class that is defined in a source file and not in a header.
QTEST_MAIN(TestBallSetsScreen)
#include "tst_ball_sets_screen.moc"
