/*
 * Drives the by-ball-set screen through the whole application and compares what its widgets show
 * with figures worked out by hand from a small table of draws. A Screen object opens the
 * application, enters or leaves the screen through the action bar and operates the selectors and
 * rows as a user would. The helpers after it turn the visible grid rows into lines of text, which
 * the tests compare with expected lists. Each test builds its own Screen, and must enter the
 * screen before it reads rows, because row widgets exist only once a grid is laid out in view.
 */
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

#include "app/my_actionbar.h"
#include "app/root_widget.h"
#include "app/screens/by_ball_set/by_ball_set_screen.h"
#include "app/screens/by_ball_set/datagrid_co_occurrence_row.h"
#include "app/screens/by_ball_set/datagrid_frequency_count_row.h"
#include "datagrid/data_label.h"
#include "datagrid/datagrid.h"
#include "datagrid/recycle_view.h"
#include "datagrid/selectable_recycle_box_layout.h"
#include "support/app_fixture.h"
#include "support/gui_test.h"
#include "support/number_fixture.h"
#include "toolkit/screen_manager.h"
#include "toolkit/spinner.h"

using app_test::AppFixture;

namespace {

// This text has no brackets and two blanks after the comma, unlike the line that stats() builds.
// That makes the untouched initial state distinguishable from a computed result.
const QString kInitialStats = QStringLiteral("各数字の出現回数の 平均: 0.00,  標準偏差: 1.00");
const QString kInitialCaption = QStringLiteral("'01' と同時に出現している数字");
const QString kNoDraws = QStringLiteral("（このセット球の抽選データはありません）");
const QString kWithoutBonus = QStringLiteral("集計にボーナス数字を含めない");
const QString kWithBonus = QStringLiteral("集計にボーナス数字を含める");
// Violet is the key cell of a highlighted frequency row and light red its figures; the key blue
// and white are their counterparts in a plain row. They are compared with == against colours held
// by the labels, so they are built from fractions instead of 8-bit values, which would be rounded.
const QColor kViolet = QColor::fromRgbF(0.92, 0.85, 1.0, 1.0);
const QColor kLightRed = QColor::fromRgbF(1.0, 0.85, 0.85, 1.0);
const QColor kKeyBlue = QColor::fromRgbF(0.92, 0.92, 1.0, 1.0);
const QColor kWhite = QColor::fromRgbF(1.0, 1.0, 1.0, 1.0);

// Builds the line shown after a computation. The figures are passed as text, so a test states the
// exact two decimals it expects and no rounding of its own can hide a difference.
QString stats(const char* mean, const char* std)
{
    return QStringLiteral("（各数字の出現回数の 平均: %1, 標準偏差: %2）")
        .arg(QLatin1String(mean), QLatin1String(std));
}

QString caption(const char* number)
{
    return QStringLiteral("'%1' と同時に出現している数字").arg(QLatin1String(number));
}

// The application over `draws`, in a window tall enough for every row of the worked example.
struct Screen {
    // An empty vector is passed on as a null pointer, meaning a start without draws. Tests hand in
    // temporaries, and those live only until the constructor has finished, so open() has to be
    // called in here while the pointer to them is still valid.
    explicit Screen(const std::vector<DrawRecord>& draws, QSize size = {1280, 1000})
        : app(draws.empty() ? nullptr : &draws)
    {
        app.open();
        app.window()->resize(size);
        // Lets the pending events run once, so that the resize has been handled before a test
        // begins to measure or click.
        QTest::qWait(0);
    }

    ByBallSetScreen* screen() const
    {
        return qobject_cast<ByBallSetScreen*>(
            app.root()->screen_manager()->get_screen(QStringLiteral("by_ball_set_screen")));
    }

    // Presses "セット球別集計画面" and waits for the slide to end.
    bool enter()
    {
        app.click(app.root()->actionbar()->occurrence_rate_button());
        toolkit::ScreenManager* manager = app.root()->screen_manager();
        // The target is current as soon as the slide starts, so its name alone does not mean the
        // screen is at rest. The wait comes second and is skipped when the click did not lead
        // here.
        return manager->current() == QStringLiteral("by_ball_set_screen")
               && QTest::qWaitFor([manager] { return !manager->is_transition_running(); });
    }

    bool leave()
    {
        app.click(app.root()->actionbar()->main_screen_button());
        toolkit::ScreenManager* manager = app.root()->screen_manager();
        return manager->current() == QStringLiteral("main_screen")
               && QTest::qWaitFor([manager] { return !manager->is_transition_running(); });
    }

    bool choose_ball_set(const QString& ball_set)
    {
        // The entry is found by its text, so the tests do not depend on the order of the ball
        // sets. A name missing from the list would give index -1.
        return gui_test::choose_entry(screen()->spinner_ball_set(),
                                      screen()->spinner_ball_set()->values().indexOf(ball_set));
    }

    bool choose_bonus(bool counted)
    {
        // Entry 0 leaves the bonus number out and entry 1 counts it, the order that construction()
        // checks in the selector's values.
        return gui_test::choose_entry(screen()->spinner_include_bonus(), counted ? 1 : 0);
    }

    DataGrid* frequencies() const { return screen()->datagrid_frequency_count(); }
    DataGrid* co_occurrences() const { return screen()->datagrid_co_occurrence(); }

    bool click_frequency_row(int index)
    {
        // Clicking the row that is already selected deselects it, so the effect depends on what
        // was clicked before. The function returns false for a row out of view, which a user could
        // not click either.
        RowItem* row = frequencies()->box_layout()->row_for_index(index);
        if (!row || !row->isVisible())
            return false;
        app.click(row);
        return true;
    }

    AppFixture app;
};

QString cell_text(RowItem* row, const char* id)
{
    // Unlike a search among direct children, this one goes through all levels below the row. The
    // id must exist in that kind of row, because the label is used without a check.
    return row->findChild<DataLabel*>(QString::fromLatin1(id))->text();
}

// The first `limit` rows of `grid` (all by default) as they show: the texts of the cells `ids`
// joined by blanks, each followed by what `mark` adds for its row. Rows must be in view.
QStringList shown_rows(DataGrid* grid, std::initializer_list<const char*> ids, int limit,
                       QString (*mark)(RowItem*) = nullptr)
{
    QStringList rows;
    // A negative limit means all rows of the data. The count comes from the data and not from the
    // widgets, so rows that are out of view are noticed.
    const int count = limit < 0 ? grid_data_size(grid->data()) : limit;
    for (int i = 0; i < count; ++i) {
        RowItem* row = grid->box_layout()->row_for_index(i);
        // Returns a single line naming the row in place of the whole list. The comparison in the
        // test then fails with the reason in its output.
        if (!row || !row->isVisible())
            return {QStringLiteral("row %1 is not in view").arg(i)};
        QStringList cells;
        for (const char* id : ids)
            cells << cell_text(row, id);
        rows << cells.join(' ') + (mark ? mark(row) : QString());
    }
    return rows;
}

// The first `limit` rows of the frequency grid (all by default) as they show:
// "01 3 100.0% 0.99748", with " *" after a highlighted row. Rows must be in view.
QStringList frequency_rows(DataGrid* grid, int limit = -1)
{
    // The mark is read from the count cell's default colour and not its current one, because a
    // selected row shows the selection colour for the time being while its default still tells
    // whether it is highlighted. The lambda captures nothing, which is what allows it to be passed
    // as a plain function pointer.
    return shown_rows(
        grid, {"label_number", "label_count", "label_rate", "label_cdf_value"}, limit,
        [](RowItem* row) {
            const bool highlighted =
                row->findChild<DataLabel*>(QStringLiteral("label_count"))->default_bg_color()
                == kLightRed;
            return highlighted ? QStringLiteral(" *") : QString();
        });
}

// The first `limit` rows of the co-occurrence grid (all by default) as they show: "02 2 2"
// (number, co-occurrence, count). Rows must be in view.
QStringList co_occurrence_rows(DataGrid* grid, int limit = -1)
{
    return shown_rows(grid, {"label_number", "label_co_occurrence", "label_count"}, limit);
}

// Rows equal in co-occurrence and count may come in any order: sorts each run of such rows by
// number, after checking that the runs come in descending order of the two figures.
QStringList ties_sorted(QStringList rows)
{
    // Splits "02 1 3" into the pair (1, 3): the co-occurrence first, then the number's own count.
    // Pairs compare by the first figure and use the second for ties, the same order the grid must
    // have.
    auto key = [](const QString& row) {
        const QStringList parts = row.split(' ');
        return std::pair{parts.value(1).toLongLong(), parts.value(2).toLongLong()};
    };
    // The order is checked before anything is sorted, since sorting would otherwise conceal a
    // wrong sequence. Equal neighbours pass, a rise does not: (1, 1) followed by (2, 2) is
    // reported with its position.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (key(rows[i - 1]) < key(rows[i]))
            return {QStringLiteral("out of order at %1").arg(i)};
    }
    // Sorts within runs of equal figures and leaves the runs themselves in place. "03 2 2", "02 2
    // 2", "04 1 1" becomes "02 2 2", "03 2 2", "04 1 1". Comparing as text is enough, because
    // numbers have two digits and the rest of the line is the same within a run.
    for (qsizetype start = 0; start < rows.size();) {
        qsizetype end = start + 1;
        while (end < rows.size() && key(rows[end]) == key(rows[start]))
            ++end;
        std::sort(rows.begin() + start, rows.begin() + end);
        start = end;
    }
    return rows;
}

QStringList worked_example_rows(bool bonus)
{
    // The three draws of ball set B contain 01 three times, 02 and 03 twice and the others once.
    // Rates are counts over three draws. Equal counts are listed with the larger number first, so
    // 03 stands before 02. The marks %1, %2 and %3 stand for the last column at counts 3, 2 and 1,
    // which depends on whether the bonus counts.
    QStringList rows = {"01 3 100.0% %1 *", "03 2 66.7% %2", "02 2 66.7% %2"};
    const QStringList singles =
        bonus ? QStringList{"25", "24", "23", "22", "21", "20", "13",
                            "12", "11", "10", "07", "06", "05", "04"}
              : QStringList{"24", "23", "22", "21", "20", "12", "11", "10", "06", "05", "04"};
    for (const QString& n : singles)
        rows << n + " 1 33.3% %3";
    return rows;
}

QStringList filled(QStringList rows, const QStringList& values)
{
    for (QString& row : rows) {
        // The format yields the marks "%1", "%2" and so on, which are then replaced by name.
        // Calling arg() on the rows would not do: it fills the lowest mark present, so a row with
        // just %3 would receive the value meant for count 3.
        for (int i = 0; i < values.size(); ++i)
            row.replace(QStringLiteral("%%1").arg(i + 1), values[i]);
    }
    return rows;
}

}  // namespace

// In the example table used by most tests, ball set A has two draws without a common number, B has
// three that overlap, C has one and J has none. Between them they cover ties, a clear leader, a
// single draw and an empty choice.
class TestByBallSetScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void created_third_and_reached_by_its_button();
    void construction_data();
    void construction();
    void worked_example_data();
    void worked_example();
    void selecting_a_row_shows_its_co_occurrence();
    void keys_select_as_a_click_does_data();
    void keys_select_as_a_click_does();
    void deselecting_keeps_the_view_and_the_highlight_data();
    void deselecting_keeps_the_view_and_the_highlight();
    void single_draw_data();
    void single_draw();
    void equal_counts_show_the_largest_number();
    void bonus_selector_switches_back();
    void ball_set_without_draws_keeps_the_co_occurrence();
    void emptied_table_empties_both_grids();
    void every_entry_recomputes_from_the_current_table();
    void selection_lasts_until_the_next_recomputation();
    void round_trip_clears_the_selection();
    void new_rows_are_scrolled_to_the_top();
    void layout_data();
    void layout();
    void render_to_png();
};

void TestByBallSetScreen::initTestCase()
{
    gui_test::use_application_font();
}

void TestByBallSetScreen::created_third_and_reached_by_its_button()
{
    Screen s(number_fixture::worked_example());
    const QStringList names = s.app.root()->screen_manager()->screen_names();
    // The order of the names is the order in which the screens were registered, so this fixes the
    // place of the screen among the first three.
    QCOMPARE(names.mid(0, 3),
             (QStringList{"main_screen", "ball_sets_screen", "by_ball_set_screen"}));
    QVERIFY(s.screen());
    QVERIFY(s.enter());
    QVERIFY(s.screen()->isVisible());
    // Its own button is disabled while the screen shows, so pressing it again cannot restart the
    // slide.
    QVERIFY(!s.app.root()->actionbar()->occurrence_rate_button()->isEnabled());
}

void TestByBallSetScreen::construction_data()
{
    QTest::addColumn<bool>("with_draws");
    QTest::addColumn<QString>("stats");
    QTest::addColumn<QStringList>("frequency_rows");

    QTest::newRow("no data file: the initial texts and empty grids")
        << false << kInitialStats << QStringList();
    // Two draws with six different numbers each give twelve numbers with count 1: rate 1 of 2,
    // mean 1.00 and deviation 0.00. The last column divides the distance from the mean by the
    // deviation, here 0 by 0, and so reads nan. None of these rows is highlighted.
    QTest::newRow("ball set A is computed at once")
        << true << QStringLiteral("（各数字の出現回数の 平均: 1.00, 標準偏差: 0.00）")
        << QStringList{"43 1 50.0% nan", "35 1 50.0% nan", "34 1 50.0% nan", "33 1 50.0% nan",
                       "32 1 50.0% nan", "31 1 50.0% nan", "30 1 50.0% nan", "05 1 50.0% nan",
                       "04 1 50.0% nan", "03 1 50.0% nan", "02 1 50.0% nan", "01 1 50.0% nan"};
}

void TestByBallSetScreen::construction()
{
    QFETCH(bool, with_draws);
    QFETCH(QString, stats);
    QFETCH(QStringList, frequency_rows);

    Screen s(with_draws ? number_fixture::worked_example() : std::vector<DrawRecord>{});
    // The data management screen is shown; this one was built and never entered.
    QCOMPARE(s.app.root()->screen_manager()->current(), QString("main_screen"));
    ByBallSetScreen* screen = s.screen();
    QCOMPARE(screen->spinner_ball_set()->text(), "A");
    QCOMPARE(screen->spinner_ball_set()->values(),
             (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}));
    QCOMPARE(screen->spinner_include_bonus()->text(), kWithoutBonus);
    QCOMPARE(screen->spinner_include_bonus()->values(), (QStringList{kWithoutBonus, kWithBonus}));
    QCOMPARE(screen->label_stats()->text(), stats);
    QCOMPARE(screen->label_number()->text(), kInitialCaption);
    QVERIFY(s.frequencies()->header_item());
    QVERIFY(s.co_occurrences()->header_item());
    // Checks the size of the data alone, because the screen has not been shown and no row widgets
    // exist to read from.
    QCOMPARE(grid_data_size(s.frequencies()->data()), frequency_rows.size());
    // The co-occurrence grid waits for the first entry.
    QCOMPARE(grid_data_size(s.co_occurrences()->data()), 0);

    if (with_draws) {
        // Rows exist only once the grid is laid out in view.
        QVERIFY(s.enter());
        // The leading :: picks the helper function, as the fetched column is a local variable of
        // the same name.
        QCOMPARE(::frequency_rows(s.frequencies()), frequency_rows);
    }
}

void TestByBallSetScreen::worked_example_data()
{
    QTest::addColumn<bool>("bonus");
    QTest::addColumn<QString>("stats");
    QTest::addColumn<QStringList>("frequency_rows");
    QTest::addColumn<QStringList>("co_occurrence_rows");

    // These are the partners of 01, the number at the top. 02 and 03 share two draws with it and
    // the others one. In this example the second figure, the number's own count, is equal to the
    // first because 01 is in all three draws.
    QStringList co = {"02 2 2", "03 2 2"};
    for (const char* n : {"04", "05", "06", "10", "11", "12", "20", "21", "22", "23", "24"})
        co << QString::fromLatin1(n) + " 1 1";
    // Three draws of six numbers make 18 occurrences over 14 different numbers, a mean of 1.29.
    // The squared distances add up to 4.857, and divided by 13, one less than the number of
    // values, they give a deviation of 0.61. The last column is the normal distribution at that
    // distance: for count 3, (3 - 1.286) / 0.611 = 2.80 gives 0.99748.
    QTest::newRow("main numbers") << false << stats("1.29", "0.61")
                                  << filled(worked_example_rows(false),
                                            {"0.99748", "0.87871", "0.32010"})
                                  << co;
    QStringList co_bonus = {"02 2 2", "03 2 2"};
    for (const char* n :
         {"04", "05", "06", "07", "10", "11", "12", "13", "20", "21", "22", "23", "24", "25"})
        co_bonus << QString::fromLatin1(n) + " 1 1";
    // With the bonus there are 21 occurrences over 17 numbers, a mean of 1.24 and a deviation of
    // 0.56. 07, 13 and 25 come in as new numbers with one draw each. At 0.91308 the rows with
    // count 2 are still not highlighted.
    QTest::newRow("with the bonus")
        << true << stats("1.24", "0.56")
        << filled(worked_example_rows(true), {"0.99915", "0.91308", "0.33781"}) << co_bonus;
}

void TestByBallSetScreen::worked_example()
{
    QFETCH(bool, bonus);
    QFETCH(QString, stats);
    QFETCH(QStringList, frequency_rows);
    QFETCH(QStringList, co_occurrence_rows);

    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    QVERIFY(s.choose_ball_set("B"));
    if (bonus) {
        QVERIFY(s.choose_bonus(true));
        QCOMPARE(s.screen()->spinner_include_bonus()->text(), kWithBonus);
    }
    QCOMPARE(s.screen()->label_stats()->text(), stats);
    QCOMPARE(::frequency_rows(s.frequencies()), frequency_rows);
    QCOMPARE(s.screen()->label_number()->text(), caption("01"));
    // The partners are compared after ties_sorted() since their order within equal figures is left
    // open. The frequency rows above are compared as they stand, because there the larger number
    // must come first.
    QCOMPARE(ties_sorted(::co_occurrence_rows(s.co_occurrences())), co_occurrence_rows);
    // Row maps carry the number under `numbers_with_bonus` as well while the bonus counts.
    const QVariantMap first = s.frequencies()->data()->row(0);
    QCOMPARE(first.contains("numbers_with_bonus"), bonus);
    QCOMPARE(first.value("numbers").toInt(), 1);
}

void TestByBallSetScreen::selecting_a_row_shows_its_co_occurrence()
{
    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    QVERIFY(s.choose_ball_set("B"));
    // Row 13 is the last of the 14 rows. Making sure that it shows 04 first keeps a wrong order
    // from being mistaken for a wrong selection.
    QCOMPARE(cell_text(s.frequencies()->box_layout()->row_for_index(13), "label_number"), "04");
    QVERIFY(s.click_frequency_row(13));
    QCOMPARE(s.screen()->label_number()->text(), caption("04"));
    // 04 occurs in a single draw, together with 01, 02, 03, 05 and 06. They all share one draw
    // with it, so their own counts decide the order: 01 with 3 comes first, then 02 and 03 with 2.
    QCOMPARE(ties_sorted(co_occurrence_rows(s.co_occurrences())),
             (QStringList{"01 1 3", "02 1 2", "03 1 2", "05 1 1", "06 1 1"}));
    // A selection never recomputes the frequency view.
    QCOMPARE(s.screen()->label_stats()->text(), stats("1.29", "0.61"));
    QCOMPARE(s.frequencies()->box_layout()->selected_index(), 13);

    // Another row: its number's co-occurrence.
    QVERIFY(s.click_frequency_row(2));
    QCOMPARE(s.screen()->label_number()->text(), caption("02"));
    // 02 is in two of the three draws, both of which also contain 01 and 03. The remaining
    // partners come from one draw or the other. None of 20 to 24 may appear, as they belong to the
    // draw without 02.
    QCOMPARE(ties_sorted(co_occurrence_rows(s.co_occurrences())),
             (QStringList{"01 2 3", "03 2 2", "04 1 1", "05 1 1", "06 1 1", "10 1 1", "11 1 1",
                          "12 1 1"}));
}

void TestByBallSetScreen::keys_select_as_a_click_does_data()
{
    QTest::addColumn<int>("start");  // the row clicked first
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");  // -1: the last row
    QTest::newRow("Down") << 12 << int(Qt::Key_Down) << 13;
    QTest::newRow("Up") << 13 << int(Qt::Key_Up) << 12;
    QTest::newRow("Home") << 13 << int(Qt::Key_Home) << 0;
    // The index of the last row is not written here but taken from the grid when the test runs.
    // Starting at row 2 gives the key a real distance to cover.
    QTest::newRow("End") << 2 << int(Qt::Key_End) << -1;
}

void TestByBallSetScreen::keys_select_as_a_click_does()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    QVERIFY(s.choose_ball_set("B"));
    if (expected < 0)
        expected = grid_data_size(s.frequencies()->data()) - 1;
    QVERIFY(s.click_frequency_row(start));
    // The key is sent to the window and reaches the widget with the focus, so the test waits until
    // the click has moved the focus to the list.
    QTRY_VERIFY(s.frequencies()->recycle_view()->hasFocus());
    gui_test::press(s.app.window(), Qt::Key(key));
    QCOMPARE(s.frequencies()->selected_index(), expected);
    QVERIFY(s.frequencies()->is_row_in_view(expected));
    // Texts are kept before the mouse is used, because the clicks that follow overwrite both the
    // caption and the grid.
    const QString caption_by_key = s.screen()->label_number()->text();
    const QStringList rows_by_key = co_occurrence_rows(s.co_occurrences());
    QCOMPARE(caption_by_key,
             caption(qPrintable(cell_text(s.frequencies()->box_layout()->row_for_index(expected),
                                          "label_number"))));
    // A click elsewhere and then on the same row shows the same.
    QVERIFY(s.click_frequency_row(expected > 0 ? expected - 1 : expected + 1));
    // The neighbouring row had to be clicked first, since a click on the row that the key had
    // already selected would deselect it. For row 0 that neighbour is the one below, otherwise the
    // one above.
    QVERIFY(s.click_frequency_row(expected));
    QCOMPARE(s.screen()->label_number()->text(), caption_by_key);
    QCOMPARE(co_occurrence_rows(s.co_occurrences()), rows_by_key);
}

void TestByBallSetScreen::deselecting_keeps_the_view_and_the_highlight_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QColor>("key_color");
    QTest::addColumn<QColor>("figure_color");

    // Both kinds of row are needed: a cell that simply went back to white after a selection would
    // pass for the plain row and lose the mark of the highlighted one.
    QTest::newRow("a highlighted row") << 0 << "01" << kViolet << kLightRed;
    QTest::newRow("a plain row") << 13 << "04" << kKeyBlue << kWhite;
}

void TestByBallSetScreen::deselecting_keeps_the_view_and_the_highlight()
{
    QFETCH(int, row);
    QFETCH(QString, number);
    QFETCH(QColor, key_color);
    QFETCH(QColor, figure_color);

    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    QVERIFY(s.choose_ball_set("B"));
    QVERIFY(s.click_frequency_row(row));
    RowItem* widget = s.frequencies()->box_layout()->row_for_index(row);
    auto* count = widget->findChild<DataLabel*>(QStringLiteral("label_count"));
    auto* key = widget->findChild<DataLabel*>(QStringLiteral("label_number"));
    // Makes sure that the first click did select the row, without which the second one would
    // select instead of deselect.
    QCOMPARE(count->current_bg_color(), count->selected_bg_color());
    const QStringList shown = co_occurrence_rows(s.co_occurrences());

    QVERIFY(s.click_frequency_row(row));
    // After a deselection the grid returns a dummy row object and not null, so code reading the
    // selection has to ask is_dummy(). The screen must not take that dummy for a new choice:
    // caption and co-occurrence stay as they were.
    QVERIFY(s.frequencies()->selected_row()->is_dummy());
    QCOMPARE(s.screen()->label_number()->text(), caption(qPrintable(number)));
    QCOMPARE(co_occurrence_rows(s.co_occurrences()), shown);
    QCOMPARE(key->current_bg_color(), key_color);
    QCOMPARE(count->current_bg_color(), figure_color);
    QCOMPARE(widget->findChild<DataLabel*>(QStringLiteral("label_cdf_value"))->current_bg_color(),
             figure_color);
}

void TestByBallSetScreen::single_draw_data()
{
    QTest::addColumn<bool>("bonus");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QStringList>("co_occurrence_rows");

    // The one draw of ball set C has the numbers 09, 19, 29, 39, 40 and 41 with bonus 42. With all
    // counts equal the largest number leads, which is 41 without the bonus and 42 with it. The
    // leading number itself is missing from its list of partners, so five or six rows remain.
    QTest::newRow("main numbers") << false << QStringList{"41", "40", "39", "29", "19", "09"}
                                  << "41"
                                  << QStringList{"09 1 1", "19 1 1", "29 1 1", "39 1 1", "40 1 1"};
    QTest::newRow("with the bonus")
        << true << QStringList{"42", "41", "40", "39", "29", "19", "09"} << "42"
        << QStringList{"09 1 1", "19 1 1", "29 1 1", "39 1 1", "40 1 1", "41 1 1"};
}

void TestByBallSetScreen::single_draw()
{
    QFETCH(bool, bonus);
    QFETCH(QStringList, numbers);
    QFETCH(QString, top);
    QFETCH(QStringList, co_occurrence_rows);

    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    // The bonus is switched on while ball set A is still chosen. The choice of C afterwards has to
    // respect that setting and not fall back to the main numbers.
    if (bonus)
        QVERIFY(s.choose_bonus(true));
    QVERIFY(s.choose_ball_set("C"));
    QCOMPARE(s.screen()->label_stats()->text(), stats("1.00", "0.00"));
    QStringList expected;
    for (const QString& n : numbers)
        expected << n + " 1 100.0% nan";
    QCOMPARE(frequency_rows(s.frequencies()), expected);
    QCOMPARE(s.screen()->label_number()->text(), caption(qPrintable(top)));
    QCOMPARE(ties_sorted(::co_occurrence_rows(s.co_occurrences())), co_occurrence_rows);
}

void TestByBallSetScreen::equal_counts_show_the_largest_number()
{
    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    // Ball set A: two draws without a number in common, every count 1.
    QCOMPARE(frequency_rows(s.frequencies()).first(), "43 1 50.0% nan");
    // A is the ball set at the start, so nothing is chosen here. Its draws are 01 to 05 with 43,
    // and 30 to 35. With all twelve counts equal, 43 is taken as the most frequent for being the
    // largest, and just the five numbers of its own draw are its partners.
    QCOMPARE(s.screen()->label_number()->text(), caption("43"));
    QCOMPARE(ties_sorted(co_occurrence_rows(s.co_occurrences())),
             (QStringList{"01 1 1", "02 1 1", "03 1 1", "04 1 1", "05 1 1"}));
}

void TestByBallSetScreen::bonus_selector_switches_back()
{
    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    QVERIFY(s.choose_ball_set("B"));
    const QStringList main_only = frequency_rows(s.frequencies());
    // Kept without sorting the ties. The comparison after switching there and back therefore also
    // requires that the same input gives the same order of rows.
    const QStringList co_main_only = co_occurrence_rows(s.co_occurrences());
    QVERIFY(s.choose_bonus(true));
    QCOMPARE(s.screen()->label_stats()->text(), stats("1.24", "0.56"));
    QVERIFY(s.choose_bonus(false));
    QCOMPARE(s.screen()->spinner_include_bonus()->text(), kWithoutBonus);
    QCOMPARE(s.screen()->label_stats()->text(), stats("1.29", "0.61"));
    QCOMPARE(frequency_rows(s.frequencies()), main_only);
    QCOMPARE(co_occurrence_rows(s.co_occurrences()), co_main_only);
    // The extra key must be gone again from the row data, which shows that the rows were built
    // anew and not merely relabelled.
    QVERIFY(!s.frequencies()->data()->row(0).contains("numbers_with_bonus"));
}

void TestByBallSetScreen::ball_set_without_draws_keeps_the_co_occurrence()
{
    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    QVERIFY(s.choose_ball_set("B"));
    const QStringList co = co_occurrence_rows(s.co_occurrences());
    // The table has draws but none with J. The frequency grid is emptied and a notice replaces the
    // figures, while caption and partners from ball set B stay. An entirely empty table is treated
    // differently: there both grids are cleared.
    QVERIFY(s.choose_ball_set("J"));
    QCOMPARE(s.screen()->label_stats()->text(), kNoDraws);
    QCOMPARE(grid_data_size(s.frequencies()->data()), 0);
    QCOMPARE(s.screen()->label_number()->text(), caption("01"));
    QCOMPARE(co_occurrence_rows(s.co_occurrences()), co);
}

void TestByBallSetScreen::emptied_table_empties_both_grids()
{
    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    QVERIFY(s.choose_ball_set("B"));
    // A row is selected and its partners are shown before the table is emptied, so there is old
    // content in both grids that has to disappear.
    QVERIFY(s.click_frequency_row(13));
    QVERIFY(s.leave());

    // Every draw deleted: the table keeps its columns and has no rows. The screen shows what it
    // shows at start without draws, so no row is left whose click would show an empty view.
    s.app.vars().df = DrawTable::with_columns_no_rows();
    QVERIFY(s.enter());
    QCOMPARE(grid_data_size(s.frequencies()->data()), 0);
    QCOMPARE(grid_data_size(s.co_occurrences()->data()), 0);
    QCOMPARE(s.screen()->label_stats()->text(), kInitialStats);
    QCOMPARE(s.screen()->label_number()->text(), kInitialCaption);
    // Nor does a change of either selector bring anything back.
    QVERIFY(s.choose_ball_set("C"));
    // Both selectors are changed, one after the other, as each of them starts a computation of its
    // own that must cope with a table without rows.
    QVERIFY(s.choose_bonus(true));
    QCOMPARE(grid_data_size(s.frequencies()->data()), 0);
    QCOMPARE(grid_data_size(s.co_occurrences()->data()), 0);

    // Draws again: the screen counts them as before.
    s.app.vars().df = DrawTable::from_records(number_fixture::worked_example());
    // Choosing a ball set is enough to pick up the new table, without leaving the screen. The
    // bonus is still counted from the change above, and 01 leads in that mode too.
    QVERIFY(s.choose_ball_set("B"));
    QCOMPARE(s.screen()->label_number()->text(), caption("01"));
    QVERIFY(grid_data_size(s.co_occurrences()->data()) > 0);
}

void TestByBallSetScreen::every_entry_recomputes_from_the_current_table()
{
    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    QVERIFY(s.choose_ball_set("B"));
    QVERIFY(s.choose_bonus(true));
    QVERIFY(s.leave());

    // A fourth draw of ball set B, typed in on the data management screen.
    s.app.fill({"9", "1", "2", "30", "31", "32", "33", "34", "B"});
    s.app.click(s.app.button("button_modify"));
    // Draw 9 did not exist yet, so it is added to the eight draws and does not replace one of
    // them.
    QCOMPARE(s.app.vars().df->row_count(), 9);

    QVERIFY(s.enter());
    // The selectors kept their values.
    QCOMPARE(s.screen()->spinner_ball_set()->text(), "B");
    QCOMPARE(s.screen()->spinner_include_bonus()->text(), kWithBonus);
    // Ball set B now has four draws. 01 is in all four, 02 in three and 03 in two, hence 100, 75
    // and 50 per cent. The row of 02 has become highlighted at 0.98781, where it was not at
    // 0.91308 with three draws.
    QCOMPARE(frequency_rows(s.frequencies(), 3),
             (QStringList{"01 4 100.0% 0.99981 *", "02 3 75.0% 0.98781 *", "03 2 50.0% 0.82839"}));
    // The new draw brings 30 to 34, including its bonus 34, so the 17 numbers become 22.
    QCOMPARE(grid_data_size(s.frequencies()->data()), 22);
    QCOMPARE(s.screen()->label_number()->text(), caption("01"));
    QCOMPARE(co_occurrence_rows(s.co_occurrences(), 1), QStringList{"02 3 3"});
}

void TestByBallSetScreen::selection_lasts_until_the_next_recomputation()
{
    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    QVERIFY(s.choose_ball_set("B"));
    QVERIFY(s.click_frequency_row(13));
    QCOMPARE(s.screen()->label_number()->text(), caption("04"));
    QVERIFY(s.choose_bonus(true));
    // Changing the bonus setting computes anew, and the partners are again those of the most
    // frequent number and not of the row clicked before.
    QCOMPARE(s.screen()->label_number()->text(), caption("01"));
    // The new rows cleared the selection.
    QCOMPARE(s.frequencies()->box_layout()->selected_index(), -1);
    // Position 13 now holds 07 instead of 04, since the bonus numbers have moved the rows. Its
    // cells must be white: the selection colour may not stay behind at the old position.
    QCOMPARE(s.frequencies()
                 ->box_layout()
                 ->row_for_index(13)
                 ->findChild<DataLabel*>(QStringLiteral("label_count"))
                 ->current_bg_color(),
             kWhite);
}

void TestByBallSetScreen::round_trip_clears_the_selection()
{
    Screen s(number_fixture::worked_example());
    QVERIFY(s.enter());
    QVERIFY(s.choose_ball_set("B"));
    QVERIFY(s.click_frequency_row(13));
    QCOMPARE(s.screen()->label_number()->text(), caption("04"));

    // Another screen and back, the table unchanged: the caption and the co-occurrence grid show
    // the most frequent number again, and no frequency row claims otherwise.
    QVERIFY(s.leave());
    QVERIFY(s.enter());
    QCOMPARE(s.screen()->label_number()->text(), caption("01"));
    // If the old selection survived, row 13 would still look selected next to the partners of 01,
    // and the next click on it would deselect it rather than show its own.
    QCOMPARE(s.frequencies()->box_layout()->selected_index(), -1);
    auto* count = s.frequencies()->box_layout()->row_for_index(13)->findChild<DataLabel*>(
        QStringLiteral("label_count"));
    QCOMPARE(count->current_bg_color(), kWhite);

    // So one click on that row selects it and shows its co-occurrence.
    QVERIFY(s.click_frequency_row(13));
    QCOMPARE(s.frequencies()->box_layout()->selected_index(), 13);
    QCOMPARE(s.screen()->label_number()->text(), caption("04"));
    QCOMPARE(count->current_bg_color(), count->selected_bg_color());
}

void TestByBallSetScreen::new_rows_are_scrolled_to_the_top()
{
    // In an 800 x 600 window neither grid shows all 43 numbers.
    Screen s(number_fixture::realistic_draws(2000), QSize(800, 600));
    QVERIFY(s.enter());
    // Both lists are moved to their very end, and the layout's own offset is checked along with
    // the scroll bar because the two are stored separately and must agree.
    for (DataGrid* grid : {s.frequencies(), s.co_occurrences()}) {
        QScrollBar* bar = grid->recycle_view()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QCOMPARE(grid->box_layout()->scroll_offset(), bar->maximum());
    }
    QVERIFY(s.choose_ball_set("D"));
    // New rows arrive in both grids, so both must start at the top again. Checking the offset too
    // catches a layout that still shows rows from further down although the bar is at 0.
    for (DataGrid* grid : {s.frequencies(), s.co_occurrences()}) {
        QCOMPARE(grid->recycle_view()->verticalScrollBar()->value(), 0);
        QCOMPARE(grid->box_layout()->scroll_offset(), 0);
    }
}

void TestByBallSetScreen::layout_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("800 x 600") << QSize(800, 600);
    QTest::newRow("1280 x 800") << QSize(1280, 800);
}

void TestByBallSetScreen::layout()
{
    QFETCH(QSize, window);

    Screen s(number_fixture::worked_example(), window);
    QVERIFY(s.enter());
    ByBallSetScreen* screen = s.screen();
    auto* content = screen->findChild<QWidget*>(QStringLiteral("content"));
    QVERIFY(content);
    const QRect area = screen->rect();
    const QRect box = content->geometry();
    // Allows two pixels, as nested shares are rounded at more than one level.
    auto near = [](double actual, double expected) { return std::abs(actual - expected) <= 2.0; };
    QVERIFY2(near(box.width(), 0.9 * area.width()), qPrintable(QString::number(box.width())));
    QVERIFY(near(box.height(), 0.9 * area.height()));
    QVERIFY(near(box.center().x(), area.center().x()));
    QVERIFY(near(box.center().y(), area.center().y()));

    auto in_content = [content](QWidget* w) {
        return QRect(w->mapTo(content, QPoint(0, 0)), w->size());
    };
    // The ball-set selector has a fixed size at both window sizes, unlike its surroundings. Its
    // centre must lie in the top tenth of the content, with the figures to its right.
    QCOMPARE(screen->spinner_ball_set()->size(), QSize(54, 36));
    QVERIFY(in_content(screen->spinner_ball_set()).center().y() < 0.1 * box.height());
    QVERIFY(in_content(screen->label_stats()).left()
            > in_content(screen->spinner_ball_set()).right());
    QVERIFY(screen->label_stats()->alignment() & Qt::AlignLeft);

    // The bonus selector has a fixed height but takes 40 per cent of the width. Its centre at 0.15
    // of the height is the middle of the band between 0.1 and 0.2.
    const QRect bonus = in_content(screen->spinner_include_bonus());
    QCOMPARE(bonus.height(), 36);
    QVERIFY2(near(bonus.width(), 0.4 * box.width()), qPrintable(QString::number(bonus.width())));
    QVERIFY(near(bonus.center().x(), box.width() / 2.0));
    QVERIFY(near(bonus.center().y(), 0.15 * box.height()));

    const QRect left = in_content(s.frequencies());
    const QRect right = in_content(s.co_occurrences());
    // QRect::right() is the last pixel inside the rectangle, so one more has to be subtracted to
    // get the free space between the grids. Of the remaining width they take 55 and 45 per cent: a
    // content 1150 wide leaves 1100, that is 605 and 495.
    QCOMPARE(right.left() - left.right() - 1, 50);
    QVERIFY(near(left.width(), 0.55 * (box.width() - 50)));
    QVERIFY(near(right.width(), 0.45 * (box.width() - 50)));
    QVERIFY(near(left.bottom(), box.height() - 1));
    // Captions take the top tenth of the bottom band's columns.
    const QRect caption_rect = in_content(screen->label_number());
    // The lower band is 0.8 of the content, a tenth of it for the caption and the rest for the
    // grid. In a content 500 high that would be 40 and 360.
    QVERIFY(near(caption_rect.height(), 0.1 * 0.8 * box.height()));
    QVERIFY(near(left.height(), 0.9 * 0.8 * box.height()));
}

void TestByBallSetScreen::render_to_png()
{
    Screen s(number_fixture::realistic_draws(2000), QSize(800, 600));
    QVERIFY(s.enter());
    QVERIFY(s.choose_ball_set("C"));
    // The selection is made before the resizing, so the pictures also show whether it survives a
    // new layout.
    QVERIFY(s.click_frequency_row(2));
    DataGrid* grid = s.frequencies();
    const QRgb selected_blue = QColor::fromRgbF(0.2, 0.2, 0.9, 1.0).rgb();
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
        s.app.window()->resize(size);
        QTRY_COMPARE(s.app.window()->size(), size);
        // The frequency grid has laid its rows out again at the new width.
        RowItem* selected = nullptr;
        // The row is looked up again on each attempt, because another widget may show index 2
        // after the resize. The width of the viewport tells that the rows have been laid out for
        // the new size.
        QTRY_VERIFY((selected = grid->box_layout()->row_for_index(2)) && selected->isVisible()
                    && selected->width() == grid->recycle_view()->viewport()->width());
        const QImage image = s.app.window()->grab().toImage();
        QCOMPARE(image.size(), size * s.app.window()->devicePixelRatio());
        const QString path = gui_test::screenshot_path(
            QStringLiteral("by_ball_set_screen_%1x%2.png").arg(size.width()).arg(size.height()));
        QVERIFY(image.save(path));

        // The selected frequency row is drawn in the selection blue, the row below it is not.
        const QPoint probe = selected->mapTo(s.app.window(), QPoint(selected->width() - 6, 3));
        // The sample lies six pixels from the right edge and three below the top of the row, away
        // from the text. One row height further down the colour must differ, which rules out that
        // the whole grid was painted blue.
        QCOMPARE(image.pixel(probe), selected_blue);
        QVERIFY(image.pixel(probe + QPoint(0, selected->height())) != selected_blue);
    }
}

// Provides main() with the QApplication that widgets need and runs the slots of the class. The
// include that follows holds the meta-object code of a Q_OBJECT class defined in a source file.
QTEST_MAIN(TestByBallSetScreen)
#include "tst_by_ball_set_screen.moc"
