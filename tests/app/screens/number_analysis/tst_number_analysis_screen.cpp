/*
 * Drives the number analysis screen over a generated history and checks what a user meets: the
 * selectors, the grid, the chart, the verdict and the saved picture. Each test gets a new window
 * and screen: init() fills the shared table before on_pre_enter() makes the screen analyse it, and
 * cleanup() destroys both. The tests hold the screen's analysis() against the grid rows, the texts
 * and the pixels of the grabbed chart, which must all agree. Bars are located through the chart's
 * own bar_rect(), so the pixel checks follow its layout instead of fixed positions.
 */
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <random>

#include "app/screens/number_analysis/datagrid_number_analysis_row.h"
#include "app/screens/number_analysis/number_analysis_screen.h"
#include "app/screens/number_analysis/number_chart.h"
#include "app/screens/screen_parts.h"
#include "datagrid/data_label.h"
#include "datagrid/datagrid.h"
#include "datagrid/header_label.h"
#include "datagrid/row_item.h"
#include "datagrid/selectable_recycle_box_layout.h"
#include "support/gui_test.h"
#include "toolkit/spinner.h"
#include "toolkit/text_field.h"

namespace {

// A realistic history: `size` draws of six distinct numbers and a bonus from a seeded generator,
// ball sets A..J in turn, with number 7 planted in every third draw of ball set "C".
DrawTablePtr history(quint32 size)
{
    // A fixed seed gives the same history in every run. The output of mt19937 is laid down by the
    // C++ standard, and the plain modulo below keeps the draws independent of the library, which a
    // standard distribution would not.
    std::mt19937 random(7);
    std::vector<DrawRecord> records;
    for (quint32 t = 1; t <= size; ++t) {
        std::array<quint8, 43> pool;
        for (int i = 0; i < 43; ++i)
            pool[size_t(i)] = quint8(i + 1);
        // A shuffle stopped after seven steps: step i swaps in one of the entries from i to 42, so
        // the first seven are distinct. At i = 6, random() % 37 picks among the 37 entries left.
        for (int i = 0; i < 7; ++i)
            std::swap(pool[size_t(i)], pool[size_t(i) + random() % (43 - size_t(i))]);
        // Draw 1 gets B and draw 10 gets A, so a history of 2000 draws has 200 draws of each ball
        // set. The expected counts in the tests rest on this.
        const QString ball_set(QChar(u'A' + int(t % 10)));
        // Ball set C falls on t = 2, 12, 22 and so on, so with t % 3 == 0 the planting concerns t
        // = 12, 42, 72 and so on, 67 draws out of 2000. It is left out when 7 is already among the
        // seven numbers, so no draw holds it twice. Slot 0 is a main number, so the planted 7
        // counts without the bonus too. A fair count in 200 draws would be 200 * 6 / 43, about
        // 27.9.
        if (ball_set == u"C" && t % 3 == 0
            && std::find(pool.begin(), pool.begin() + 7, 7) == pool.begin() + 7)
            pool[0] = 7;
        records.push_back(DrawRecord{
            t, {pool[0], pool[1], pool[2], pool[3], pool[4], pool[5], pool[6]}, ball_set});
    }
    return DrawTable::from_records(records);
}

}  // namespace

// The selectors and cells are looked up by object name or type at each use, as the screen offers
// no accessors for them. Renaming an object in the screen breaks these lookups, which then return
// null.
class TestNumberAnalysisScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shows_every_number_on_entry();
    void selectors_choose_the_draws_data();
    void selectors_choose_the_draws();
    void outside_band_is_coloured();
    void hover_names_the_bar();
    void every_text_fits_its_cell_data();
    void every_text_fits_its_cell();
    void headers_carry_the_full_wording();
    void legend_names_every_mark();
    void saves_a_picture_through_the_dialog_data();
    void saves_a_picture_through_the_dialog();
    void failed_save_is_reported();
    void empty_table_shows_nothing_to_analyse();
    void verdict_texts_data();
    void verdict_texts();
    void render_to_png_data();
    void render_to_png();

private:
    toolkit::Spinner* spinner(const char* id) const
    {
        return _screen->findChild<toolkit::Spinner*>(QString::fromLatin1(id));
    }
    DataGrid* grid() const
    {
        return _screen->findChild<DataGrid*>(QStringLiteral("datagrid_number_analysis"));
    }
    NumberChart* chart() const { return _screen->findChild<NumberChart*>(); }
    QLabel* verdict() const { return _screen->findChild<QLabel*>(QStringLiteral("label_verdict")); }
    QLabel* status() const { return _screen->findChild<QLabel*>(QStringLiteral("label_status")); }
    // Saves through the dialog under `name` (typed into its name field).
    void save_through_the_dialog(const QString& name);

    // The screen refers to this object, so it is declared before the window and is destroyed after
    // it. A test that replaces `df` must call on_pre_enter() again for the screen to take it up.
    SharedVars _vars;
    std::unique_ptr<QWidget> _window;
    // Owned by the window and valid only between init() and cleanup().
    NumberAnalysisScreen* _screen = nullptr;
};

void TestNumberAnalysisScreen::initTestCase()
{
    gui_test::use_application_font();
}

void TestNumberAnalysisScreen::init()
{
    _vars.df = history(2000);
    _window = gui_test::make_window();
    auto* box = new QVBoxLayout(_window.get());
    // Without margins the screen fills the whole window, so the window sizes used in the tests are
    // the screen's sizes as well.
    box->setContentsMargins(0, 0, 0, 0);
    _screen = new NumberAnalysisScreen(_vars);
    // Adding the screen to the layout makes the window its parent, which is why it is never
    // deleted by hand.
    box->addWidget(_screen);
    _screen->on_pre_enter();
    // Lets the layout give the widgets their sizes before a test asks for bar positions or grabs
    // the chart.
    QCoreApplication::processEvents();
}

void TestNumberAnalysisScreen::cleanup()
{
    // Deletes the screen along with the window, so the pointer is cleared right after.
    _window.reset();
    _screen = nullptr;
}

void TestNumberAnalysisScreen::shows_every_number_on_entry()
{
    QCOMPARE(spinner("spinner_ball_set")->text(), "すべて");
    QCOMPARE(spinner("spinner_range")->text(), "全期間");
    QCOMPARE(spinner("spinner_include_bonus")->text(), "集計にボーナス数字を含めない");
    QCOMPARE(_screen->analysis().draws, 2000);
    const GridData data = grid()->data();
    QCOMPARE(data->size(), 43);
    QCOMPARE(data->row(0).value("number").toInt(), 1);
    QCOMPARE(data->row(42).value("number").toInt(), 43);
    int total = 0;
    for (int i = 0; i < 43; ++i)
        total += data->row(i).value("count").toInt();
    // Each draw contributes six numbers, so the counts must add up to 12000. A number left out or
    // counted twice would show here.
    QCOMPARE(total, 2000 * 6);
    // Only the start is compared, since the figures after it depend on the generated draws.
    // verdict_texts() covers the full wording.
    QVERIFY(verdict()->text().startsWith("対象 2000 回。カイ二乗値 "));
}

// Each selector changes the chosen draws at once, through the choices a user makes.
void TestNumberAnalysisScreen::selectors_choose_the_draws_data()
{
    QTest::addColumn<QString>("ball_set");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("bonus");
    QTest::addColumn<int>("draws");
    QTest::addColumn<int>("picks");
    const QString without = screen_parts::kWithoutBonus;
    const QString with = screen_parts::kWithBonus;
    QTest::addRow("ball set C") << "C"
                                << "全期間" << without << 200 << 6;
    QTest::addRow("newest 100") << "すべて"
                                << "最近 100 回" << without << 100 << 6;
    // The ball set is applied before the range: J has only 200 draws, fewer than 300, so all of
    // them are chosen. Taking the newest 300 draws first would leave just 30 of J.
    QTest::addRow("newest 300 of J") << "J"
                                     << "最近 300 回" << without << 200 << 6;
    // With the bonus number each draw gives seven picks, so the counts must add up to 500 * 7 =
    // 3500.
    QTest::addRow("newest 500 with bonus") << "すべて"
                                           << "最近 500 回" << with << 500 << 7;
}

void TestNumberAnalysisScreen::selectors_choose_the_draws()
{
    QFETCH(QString, ball_set);
    QFETCH(QString, range);
    QFETCH(QString, bonus);
    QFETCH(int, draws);
    QFETCH(int, picks);
    // Choose from each drop-down list as a user does: open it and click the entry.
    const std::pair<const char*, QString> choices[] = {
        {"spinner_ball_set", ball_set}, {"spinner_range", range}, {"spinner_include_bonus", bonus}};
    for (const auto& [id, text] : choices) {
        toolkit::Spinner* s = spinner(id);
        // The position in the list of values is what choose_entry() clicks. A text that is not
        // offered gives -1 and fails with the name of the selector.
        const int index = s->values().indexOf(text);
        QVERIFY2(index >= 0, id);
        // An entry that is already chosen is left alone, so each row of the data operates only the
        // selectors it changes.
        if (s->text() != text)
            QVERIFY2(gui_test::choose_entry(s, index), id);
        QCOMPARE(s->text(), text);
    }
    QCOMPARE(_screen->analysis().draws, draws);
    QCOMPARE(_screen->analysis().picks_per_draw, picks);
    int total = 0;
    for (int i = 0; i < grid()->data()->size(); ++i)
        total += grid()->data()->row(i).value("count").toInt();
    QCOMPARE(total, draws * picks);
    QVERIFY(verdict()->text().startsWith(QStringLiteral("対象 %1 回。").arg(draws)));
}

// The planted number of ball set C stands out of the band: its bar and its count cell take the
// outside colour; numbers inside the band keep the plain colours.
void TestNumberAnalysisScreen::outside_band_is_coloured()
{
    spinner("spinner_ball_set")->set_text("C");
    // The analysis is indexed from 0, so number 7 is at index 6.
    const auto& seven = _screen->analysis().numbers[6];
    QVERIFY(seven.outside_band);
    // outside_band alone could also mean too few occurrences. This pins the deviation to the upper
    // side.
    QVERIFY(seven.count > _screen->analysis().band_high);

    const QImage image = chart()->grab().toImage();
    const QPoint in_bar = chart()->bar_rect(7).center().toPoint();
    QCOMPARE(image.pixelColor(in_bar).rgb(), NumberChart::kOutsideColor.rgb());
    for (const auto& s : _screen->analysis().numbers) {
        if (!s.outside_band) {
            // Two pixels in from the lower left corner, so the point lies inside the bar near its
            // foot. The first number within the band is enough, hence the break.
            const QPoint p = chart()->bar_rect(s.number).toRect().bottomLeft() + QPoint(2, -2);
            QCOMPARE(image.pixelColor(p).rgb(), NumberChart::kInsideColor.rgb());
            break;
        }
    }

    // Only visible rows are checked below, so the grid is scrolled to where number 7 is shown.
    grid()->scroll_to_top();
    QCoreApplication::processEvents();
    bool found = false;
    for (auto* row : grid()->findChildren<DataGridNumberAnalysisRow*>()) {
        // The grid can hold row widgets that show nothing at the moment. They are hidden or have
        // number 0, which no analysed row has.
        if (!row->isVisible() || row->number() == 0)
            continue;
        const auto cells = row->findChildren<DataLabel*>();
        QVERIFY(cells.size() >= 2);
        // The count is the second cell of a row. The next check confirms this, so a changed column
        // order fails there and not in the colours.
        DataLabel* count_cell = cells[1];
        QCOMPARE(count_cell->text(), QString::number(row->count()));
        const QColor expected =
            row->outside_band() ? QColor::fromRgbF(1.0, 0.8, 0.8) : QColor::fromRgbF(1.0, 1.0, 1.0);
        // Compared as rgb() because a colour built from fractions such as 0.8 is stored more
        // finely than eight bits per channel. The default colour has to match as well as the one
        // now shown.
        QCOMPARE(count_cell->current_bg_color().rgb(), expected.rgb());
        QCOMPARE(count_cell->default_bg_color().rgb(), expected.rgb());
        // Makes sure that the loop has met the planted row. Without it the test would pass even if
        // no row were visible.
        found |= row->number() == 7;
    }
    QVERIFY(found);
}

void TestNumberAnalysisScreen::hover_names_the_bar()
{
    // Number 12 is at index 11 of the analysis, which the expected text below uses. The text is
    // awaited, as the mouse move reaches the chart through the event loop.
    const QPoint at = chart()->bar_rect(12).center().toPoint();
    QTest::mouseMove(chart(), at);
    QTRY_COMPARE(chart()->hover_text(),
                 QStringLiteral("12: %1 回").arg(_screen->analysis().numbers[11].count));
    // A point in the corner of the chart, away from every bar, must clear the text again.
    QTest::mouseMove(chart(), QPoint(2, 2));
    QTRY_COMPARE(chart()->hover_text(), QString());
}

void TestNumberAnalysisScreen::every_text_fits_its_cell_data()
{
    // The narrowest window, a common one and a maximised one. The scale factor does not change
    // these logical sizes; the test also runs under QT_SCALE_FACTOR=1.5 (see CMakeLists.txt).
    QTest::addColumn<QSize>("size");
    QTest::addRow("800x600") << QSize(800, 600);
    QTest::addRow("1280x800") << QSize(1280, 800);
    QTest::addRow("1920x1080") << QSize(1920, 1080);
}

void TestNumberAnalysisScreen::every_text_fits_its_cell()
{
    QFETCH(QSize, size);
    _window->resize(size);
    QCoreApplication::processEvents();

    // Every header on one line, and no value wrapped: each text no wider than its cell's text
    // area, measured with the font it is drawn in.
    auto check = [this](const char* what) {
        // A failed check inside this lambda leaves only the lambda, so the pass over the widest
        // values still runs and reports its own failures.
        const QList<HeaderLabel*> headers = grid()->header_item()->cells();
        QCOMPARE(headers.size(), 6);
        for (HeaderLabel* cell : headers) {
            const qreal advance = QFontMetricsF(cell->font()).horizontalAdvance(cell->text());
            QVERIFY2(advance <= cell->width(), qPrintable(QStringLiteral("%1: header %2, %3 > %4")
                                                              .arg(what, cell->text())
                                                              .arg(advance)
                                                              .arg(cell->width())));
        }
        const QList<RowItem*> rows = grid()->box_layout()->visible_rows();
        // Guards the loop below: with no visible rows it would have nothing to measure and would
        // pass.
        QVERIFY(rows.size() >= 10);
        for (RowItem* row : rows) {
            for (DataLabel* cell : row->findChildren<DataLabel*>()) {
                const qreal advance = QFontMetricsF(cell->font()).horizontalAdvance(cell->text());
                // Values are drawn with padding on both sides, so the room is the cell's width
                // less twice the padding. The headers above are measured against their full width.
                const int room = cell->width() - 2 * DataLabel::kHorizontalPadding;
                QVERIFY2(advance <= room, qPrintable(QStringLiteral("%1: %2, %3 > %4")
                                                         .arg(what, cell->text())
                                                         .arg(advance)
                                                         .arg(room)));
            }
        }
    };
    check("2000 draws");
    // The widest values a long history gives: four-digit counts and absences, an expectation
    // above a thousand, a two-digit score with its sign, a number never drawn.
    QList<QVariantMap> widest;
    // Odd and even numbers alternate between the negative and the positive score, and between
    // never drawn (-1) and 9999 draws ago, so both forms are on screen at once whatever the
    // window's height.
    for (int number = 1; number <= 43; ++number) {
        widest.append(QVariantMap{{"number", number},
                                  {"count", 9999},
                                  {"expected", 1627.74},
                                  {"z", number % 2 ? -99.99 : 99.99},
                                  {"draws_since", number % 2 ? -1 : 9999},
                                  {"longest_absence", 9999},
                                  {"outside_band", true}});
    }
    // Replaces the rows of the grid only; the screen's analysis is untouched. The events must be
    // processed before measuring, so that the cells show the new values.
    grid()->set_data(widest);
    QCoreApplication::processEvents();
    check("widest values");
}

void TestNumberAnalysisScreen::headers_carry_the_full_wording()
{
    const QStringList wordings{"数字",
                               "出現回数",
                               "公平な抽選での出現回数の期待値",
                               "標準得点（期待値からの隔たりを標準偏差で割った値）",
                               "最後の出現から経過した抽選回数",
                               "続けて出現しなかった最長の抽選回数"};
    const QList<HeaderLabel*> headers = grid()->header_item()->cells();
    QCOMPARE(headers.size(), wordings.size());
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid());
    QVERIFY(table);
    for (int i = 0; i < headers.size(); ++i) {
        QCOMPARE(headers[i]->toolTip(), wordings[i]);
        QCOMPARE(headers[i]->accessibleDescription(), wordings[i]);
        // A reader meets the header cell with its short title as the name and the full wording.
        QAccessibleInterface* cell = table->child(i);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::ColumnHeader);
        QCOMPARE(cell->text(QAccessible::Name), headers[i]->text());
        QCOMPARE(cell->text(QAccessible::Description), wordings[i]);
    }
}

// Above the plot a legend names the blue and red bars, the dashed expected line and the band,
// each after a mark in the chart's own colour.
void TestNumberAnalysisScreen::legend_names_every_mark()
{
    spinner("spinner_ball_set")->set_text("C");
    QCoreApplication::processEvents();
    QCOMPARE(NumberChart::legend_texts(),
             (QStringList{"出現回数", "95% 範囲外の出現回数", "期待値", "公平な抽選の 95% 範囲"}));
    const QImage image = chart()->grab().toImage();
    // Starts at the bottom of the chart and moves up to the top of the tallest bar. The scan below
    // stays above that line, so a bar colour found there belongs to the legend and not to a bar.
    qreal plot_top = chart()->height();
    for (int number = 1; number <= 43; ++number)
        plot_top = std::min(plot_top, chart()->bar_rect(number).top());
    // The band is translucent, so its own colour does not appear in the picture. Each channel is
    // blended with white as 255 + (c - 255) * alpha: a channel of 55 at alpha 0.25 would show as
    // 205.
    const QColor band = NumberChart::kBandColor;
    // The band's colour over the white background, as it shows.
    const QRgb band_on_white = qRgb(qRound(255 + (band.red() - 255) * band.alphaF()),
                                    qRound(255 + (band.green() - 255) * band.alphaF()),
                                    qRound(255 + (band.blue() - 255) * band.alphaF()));
    bool inside = false, outside = false, band_mark = false;
    for (int y = 0; y < int(plot_top) - 2; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            inside |= pixel == NumberChart::kInsideColor.rgb();
            outside |= pixel == NumberChart::kOutsideColor.rgb();
            // The blended colour may be off by a rounding step, so each channel may differ by 2.
            // The bar colours above are opaque and must match exactly.
            band_mark |= qAbs(qRed(pixel) - qRed(band_on_white)) <= 2
                         && qAbs(qGreen(pixel) - qGreen(band_on_white)) <= 2
                         && qAbs(qBlue(pixel) - qBlue(band_on_white)) <= 2;
        }
    }
    QVERIFY(inside);
    QVERIFY(outside);
    QVERIFY(band_mark);
}

void TestNumberAnalysisScreen::save_through_the_dialog(const QString& name)
{
    gui_test::click(_screen->findChild<QPushButton*>("button_save_image"));
    QPushButton* decide = nullptr;
    // The assignment is part of the awaited expression, so the button is looked up anew on each
    // try and `decide` holds it once it is visible.
    QTRY_VERIFY((decide = _window->findChild<QPushButton*>("button_decision"))
                && decide->isVisible());
    auto* field = _window->findChild<toolkit::TextField*>("text_filename");
    QVERIFY(field);
    QCOMPARE(field->text(), "number_analysis.png");
    // The proposed name is kept when it is the wanted one, so that path tests the dialog's own
    // default. Another name may include a folder, as in failed_save_is_reported().
    if (name != field->text())
        gui_test::replace_text(field, name);
    gui_test::click(decide);
}

void TestNumberAnalysisScreen::saves_a_picture_through_the_dialog_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("ball_set");
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("bonus");
    QTest::addRow("800x600, all") << QSize(800, 600) << "すべて"
                                  << "全期間" << false;
    QTest::addRow("1280x800, C, newest 300, bonus") << QSize(1280, 800) << "C"
                                                    << "最近 300 回" << true;
    QTest::addRow("1920x1080, J, newest 100") << QSize(1920, 1080) << "J"
                                              << "最近 100 回" << false;
}

// "画像を保存" asks for a file in the save dialog (named number_analysis.png in the working folder)
// and writes a picture that stands alone: a title naming the choice above the chart and its
// legend, the verdict below, at twice the screen's density.
void TestNumberAnalysisScreen::saves_a_picture_through_the_dialog()
{
    QFETCH(QSize, size);
    QFETCH(QString, ball_set);
    QFETCH(QString, range);
    QFETCH(bool, bonus);
    _window->resize(size);
    spinner("spinner_ball_set")->set_text(ball_set);
    spinner("spinner_range")->set_text(range);
    spinner("spinner_include_bonus")
        ->set_text(bonus ? screen_parts::kWithBonus : screen_parts::kWithoutBonus);
    QCoreApplication::processEvents();
    const QString path = QDir::current().absoluteFilePath("number_analysis.png");
    // A picture left by an earlier run would satisfy the wait below before this save had written
    // anything.
    QFile::remove(path);
    save_through_the_dialog("number_analysis.png");
    QTRY_VERIFY(QFile::exists(path));
    QCOMPARE(status()->text(), "'number_analysis.png' に画像を保存しました。");

    QImage saved(path, "PNG");
    // The title is read from the text stored inside the PNG file, not from its pixels. It has to
    // name all three choices as the selectors show them.
    QCOMPARE(
        saved.text("Title"),
        QStringLiteral("各数字の出現回数と公平な抽選の 95% 範囲 — セット球: %1、期間: %2、%3")
            .arg(ball_set, range, bonus ? screen_parts::kWithBonus : screen_parts::kWithoutBonus));
    // At twice the screen's pixel density: twice the chart's width in screen pixels, and taller
    // than the chart by the title and the verdict.
    const qreal scale = 2 * chart()->devicePixelRatioF();
    QCOMPARE(saved.width(), qRound(chart()->width() * scale));
    const int text_lines = 2 * QFontMetrics(chart()->font()).height();
    // A lower bound, because the verdict may wrap onto more lines in a narrow picture. The title
    // and the verdict need at least one line each.
    QVERIFY(saved.height() >= (chart()->height() + text_lines) * scale);
    // The chart's bars are in it, drawn at that density: just above the axis, where every bar
    // stands, each is twice as wide as on screen.
    auto is_bar = [](QRgb pixel) {
        return pixel == NumberChart::kInsideColor.rgb()
               || pixel == NumberChart::kOutsideColor.rgb();
    };
    int axis_row = saved.height() - 1;
    auto row_has_bar = [&](int y) {
        for (int x = 0; x < saved.width(); ++x) {
            if (is_bar(saved.pixel(x, y)))
                return true;
        }
        return false;
    };
    // Climbs from the bottom edge past the verdict to the lowest row that contains a bar colour.
    // If there is none it stops at row 0, and the count of bars below fails.
    while (axis_row > 0 && !row_has_bar(axis_row))
        --axis_row;
    const qreal bar_width = chart()->bar_rect(1).width();
    int widest_run = 0;
    int bars = 0;
    for (int x = 0, run = 0; x < saved.width(); ++x) {
        // `run` is the length of the current stretch of bar pixels, and a new bar is counted when
        // it reaches 1. The pixels bar, bar, gap, bar give runs of 1, 2, 0, 1, so two bars and a
        // widest run of 2. Bars that touched would merge and make the count fall short of 43.
        run = is_bar(saved.pixel(x, axis_row)) ? run + 1 : 0;
        bars += run == 1;
        widest_run = std::max(widest_run, run);
    }
    QCOMPARE(bars, 43);
    // The edges of a bar need not fall on whole pixels, so a difference of up to 3 pixels is
    // accepted.
    QVERIFY2(qAbs(widest_run - scale * bar_width) <= 3,
             qPrintable(QStringLiteral("%1 vs %2").arg(widest_run).arg(scale * bar_width)));
    // The README shows the picture saved from the smallest window at the usual scale.
    if (size == QSize(800, 600) && _window->devicePixelRatio() == 1.0)
        QVERIFY(
            saved.save(gui_test::screenshot_path(QStringLiteral("number_analysis_picture.png"))));
    QFile::remove(path);
}

// A file that cannot be written (its folder is a regular file) is reported on the status line.
void TestNumberAnalysisScreen::failed_save_is_reported()
{
    // The file stands where the typed path "blocker/chart.png" needs a folder, so the picture
    // cannot be created, whatever rights the user running the test has.
    QFile blocker(QDir::current().absoluteFilePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    save_through_the_dialog("blocker/chart.png");
    QTRY_COMPARE(status()->text(), "画像を保存できませんでした。");
    QVERIFY(!QFile::exists("blocker/chart.png"));
    QFile::remove(blocker.fileName());
}

// With no draws to analyse the screen says so instead of showing figures of nothing.
void TestNumberAnalysisScreen::empty_table_shows_nothing_to_analyse()
{
    _vars.df = DrawTable::with_columns_no_rows();
    _screen->on_pre_enter();
    // init() has already filled the grid with 43 rows, so this also shows that old figures are
    // cleared.
    QCOMPARE(grid()->data()->size(), 0);
    QCOMPARE(verdict()->text(), "対象の抽選がありません。");
    QCOMPARE(_screen->analysis().draws, 0);
}

void TestNumberAnalysisScreen::verdict_texts_data()
{
    QTest::addColumn<int>("draws");
    QTest::addColumn<double>("chi");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("above");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("text");
    // The figures are rounded for display: 40.04 to 40.0, 0.5562 to 0.556 and 1.06 to 1.1. The
    // expected count is 2000 * 6 / 43 = 279.07, and the 42 degrees of freedom are the 43 numbers
    // less one.
    QTest::addRow("ordinary") << 2000 << 40.04 << 0.5562 << 1.06 << 279.07
                              << "対象 2000 回。カイ二乗値 40.0（自由度 42）、p = 0.556。"
                                 "公平な抽選でもよく起こる程度のばらつきです。"
                                 "公平な抽選でも、累積分布関数の値が 0.975 を超える数字は偶然だけで"
                                 "平均 1.1 個現れます。";
    // A p of 0.0004 would round to 0.000, so it is given as below 0.001. The expected count of 10
    // * 6 / 43, about 1.4, lies under 5, which adds the closing sentence about too few draws.
    QTest::addRow("unusual, few draws") << 10 << 80.0 << 0.0004 << 0.7 << 1.4
                                        << "対象 10 回。カイ二乗値 80.0（自由度 42）、p < 0.001。"
                                           "公平な抽選では珍しい偏りです（p < 0.01）。"
                                           "公平な抽選でも、累積分布関数の値が 0.975 を超える"
                                           "数字は偶然だけで平均 0.7 個現れます。"
                                           "抽選回数が少ないため、検定は目安です。";
    // No draws must take precedence over the p-value: 0.0 would otherwise count as an unusual
    // deviation.
    QTest::addRow("nothing") << 0 << 0.0 << 0.0 << 0.0 << 0.0 << "対象の抽選がありません。";
}

void TestNumberAnalysisScreen::verdict_texts()
{
    QFETCH(int, draws);
    QFETCH(double, chi);
    QFETCH(double, p);
    QFETCH(double, above);
    QFETCH(double, expected);
    QFETCH(QString, text);
    // The analysis is filled in by hand, since verdict_text() takes all it needs from its
    // argument. This allows figures that the generated history would not produce.
    number_analysis::Analysis a;
    a.draws = draws;
    a.chi_square = chi;
    a.p_value = p;
    a.expected_above_975 = above;
    a.expected = expected;
    // The same limit as the rule of thumb for the chi-square test: with fewer than 5 expected
    // occurrences per number its p-value is only approximate.
    a.approximate = expected < 5;
    QCOMPARE(NumberAnalysisScreen::verdict_text(a), text);
}

void TestNumberAnalysisScreen::render_to_png_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addRow("800x600") << QSize(800, 600);
    QTest::addRow("1280x800") << QSize(1280, 800);
}

void TestNumberAnalysisScreen::render_to_png()
{
    QFETCH(QSize, size);
    spinner("spinner_ball_set")->set_text("C");
    _window->resize(size);
    QCoreApplication::processEvents();
    const QImage image = _window->grab().toImage();
    QCOMPARE(image.size(), size);
    // The whole window is grabbed here, so the bar's position has to be translated from the
    // chart's coordinates to the window's.
    const QPoint bar = chart()->mapTo(_window.get(), chart()->bar_rect(7).center().toPoint());
    QCOMPARE(image.pixelColor(bar).rgb(), NumberChart::kOutsideColor.rgb());
    // Saving an image does not create missing folders, so the folder is made first. mkpath() also
    // succeeds when it already exists.
    QDir().mkpath(ORVINDA_BINARY_DIR "/screenshots");
    QVERIFY(image.save(
        QStringLiteral(ORVINDA_BINARY_DIR "/screenshots/number_analysis_screen_%1x%2.png")
            .arg(size.width())
            .arg(size.height())));
}

// Supplies main() with a QApplication, which widgets need. The include after it brings in the moc
// code, required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestNumberAnalysisScreen)
#include "tst_number_analysis_screen.moc"
