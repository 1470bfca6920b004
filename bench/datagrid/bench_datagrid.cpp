// Speed and weight of the grid with very long data, on the offscreen platform: a draw-table-like
// source of nine shown and two extra columns whose row maps are built on demand, shown through a
// nine-cell row class in an 800 x 600 window.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <vector>

#include "datagrid/data_label.h"
#include "datagrid/datagrid.h"
#include "datagrid/recycle_view.h"
#include "datagrid/selectable_recycle_box_layout.h"

namespace {

// Entry k names number column k, and the bonus must stay last because row() drops the last value
// to make "numbers". Each key is also the name of a BenchRow property.
const char* const kNumberKeys[] = {"first_num", "second_num", "third_num", "fourth_num",
                                   "fifth_num", "sixth_num",  "bonus_num"};

// Columns held as plain vectors, as a table library holds them.
class DrawColumns : public GridDataSource {
public:
    // The same row count and seed give the same table again, so runs can be compared. Numbers
    // within one row may repeat and are not sorted.
    DrawColumns(int rows, unsigned seed) : _times(rows), _numbers(rows), _ball_set(rows)
    {
        std::mt19937 random(seed);
        for (int i = 0; i < rows; ++i) {
            _times[i] = quint32(i + 1);
            for (auto& n : _numbers[i])
                n = quint8(1 + random() % 43);
            // Remainders 0 to 9 give the letters "A" to "J".
            _ball_set[i] = char('A' + random() % 10);
        }
    }
    int size() const override { return int(_times.size()); }
    // Builds a new map of eleven entries on each call, nine for the shown columns and two lists.
    // The index goes straight into the vectors, so it must lie between 0 and size() - 1.
    QVariantMap row(int index) const override
    {
        QVariantMap map;
        map.insert(QStringLiteral("times"), _times[index]);
        QVariantList numbers;
        for (int k = 0; k < 7; ++k) {
            map.insert(QLatin1String(kNumberKeys[k]), int(_numbers[index][k]));
            numbers.append(int(_numbers[index][k]));
        }
        map.insert(QStringLiteral("ball_set"), QString(QLatin1Char(_ball_set[index])));
        map.insert(QStringLiteral("numbers_with_bonus"), numbers);
        // The map holds its own value of the list, so removing the bonus here leaves
        // "numbers_with_bonus" with all seven.
        numbers.removeLast();
        map.insert(QStringLiteral("numbers"), numbers);
        return map;
    }

private:
    // One index addresses the same draw in all three vectors, so they must keep equal lengths.
    std::vector<quint32> _times;
    std::vector<std::array<quint8, 7>> _numbers;
    std::vector<char> _ball_set;
};

// Nine cells bound to nine properties, the shape of the draw table's row class.
class BenchRow : public RowItem {
    Q_OBJECT
    Q_PROPERTY(int times READ times WRITE set_times)
    Q_PROPERTY(int first_num READ first_num WRITE set_first_num)
    Q_PROPERTY(int second_num READ second_num WRITE set_second_num)
    Q_PROPERTY(int third_num READ third_num WRITE set_third_num)
    Q_PROPERTY(int fourth_num READ fourth_num WRITE set_fourth_num)
    Q_PROPERTY(int fifth_num READ fifth_num WRITE set_fifth_num)
    Q_PROPERTY(int sixth_num READ sixth_num WRITE set_sixth_num)
    Q_PROPERTY(int bonus_num READ bonus_num WRITE set_bonus_num)
    Q_PROPERTY(QString ball_set READ ball_set WRITE set_ball_set)

public:
    // The widths add up to the whole row: 0.12 + 8 x 0.11 = 1.00. The header in Bench repeats them
    // so that its columns line up with these cells.
    BenchRow()
    {
        set_selectable(true);
        _cells[0] = add_cell(0.12, Qt::AlignRight);
        for (int i = 1; i < 9; ++i)
            _cells[i] = add_cell(0.11, Qt::AlignHCenter);
    }
// Makes a getter and setter pair. The setter keeps the number for the getter and writes it to the
// cell padded with zeros to at least `width` digits: with width 2, 7 becomes "07"; with width 1,
// 1234 stays "1234".
#define ORVINDA_BENCH_NUMBER(name, cell, width)                                                    \
    int name() const                                                                               \
    {                                                                                              \
        return _values[cell];                                                                      \
    }                                                                                              \
    void set_##name(int v)                                                                         \
    {                                                                                              \
        _values[cell] = v;                                                                         \
        _cells[cell]->set_text(QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')));          \
    }
    // The cell number indexes both _cells and _values, so it must follow the column order and stay
    // within 0 to 7.
    ORVINDA_BENCH_NUMBER(times, 0, 1)
    ORVINDA_BENCH_NUMBER(first_num, 1, 2)
    ORVINDA_BENCH_NUMBER(second_num, 2, 2)
    ORVINDA_BENCH_NUMBER(third_num, 3, 2)
    ORVINDA_BENCH_NUMBER(fourth_num, 4, 2)
    ORVINDA_BENCH_NUMBER(fifth_num, 5, 2)
    ORVINDA_BENCH_NUMBER(sixth_num, 6, 2)
    ORVINDA_BENCH_NUMBER(bonus_num, 7, 2)
#undef ORVINDA_BENCH_NUMBER
    QString ball_set() const
    {
        // The label's text is the only store for the ball set, which is why _values has eight
        // entries for nine cells.
        return _cells[8]->text();
    }
    void set_ball_set(const QString& v)
    {
        _cells[8]->set_text(v);
    }

private:
    std::array<DataLabel*, 9> _cells{};
    std::array<int, 8> _values{};
};

// Resident memory of this process, from the kernel's status file, which gives it in kB: "VmRSS:
// 204800 kB" yields 200.0. Answers 0 when the file cannot be opened or has no such line.
double rss_mb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

struct Stats {
    double median, p99, max;
};

// Takes a copy, so the caller's samples keep their order. The list must not be empty. With 2,000
// samples the p99 is element 1980 of the sorted list; with 40 it is element 39, the same as the
// maximum.
Stats stats(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back()};
}

void print(const char* what, const Stats& s)
{
    std::printf("%-52s median %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", what, s.median, s.p99,
                s.max);
}

// A shown window with an empty grid, ready to be given data. BenchRow must be registered before
// one is made, since the grid is told its row class by name.
struct Bench {
    QWidget window;
    DataGrid* grid;

    Bench()
    {
        auto* box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        grid = new DataGrid(&window);
        box->addWidget(grid);
        grid->set_viewclass(QStringLiteral("BenchRow"));
        auto* header = new HeaderItem;
        header->add_cell(QStringLiteral("times"), 0.12);
        for (int i = 0; i < 8; ++i)
            header->add_cell(QStringLiteral("n"), 0.11);
        grid->set_header_item(header);
        window.resize(800, 600);
        window.show();
        // The window handle is null until the native window exists, and painting needs an exposed
        // window, so events are run until both hold.
        while (!window.windowHandle() || !window.windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        // Handles what showing the window left queued, so that it does not fall into the first
        // measurement.
        QApplication::processEvents();
    }

    // Paints what the last change left dirty, as the event loop does after each input event.
    void paint() { QApplication::processEvents(); }

    // Sends one wheel event directly to the viewport and returns once it is handled; the repaint
    // stays pending until paint(). An angle of -120 is one notch downwards.
    void wheel_step(int angle)
    {
        QWidget* viewport = grid->recycle_view()->viewport();
        const QPointF pos(200, 200);
        QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

    // Counts the grid's descendants at any depth, so cells, header and scroll bars are included,
    // not just rows.
    int widget_count() const { return int(grid->findChildren<QWidget*>().size()); }
};

// Scrolls to many places so that every reuse path runs; answers the largest widget count seen.
int scroll_around(Bench& bench)
{
    QScrollBar* bar = bench.grid->recycle_view()->verticalScrollBar();
    int most = bench.widget_count();
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        // The + 1 makes the maximum itself reachable and keeps the divisor above zero when there
        // is nothing to scroll.
        bar->setValue(int(random() % uint(bar->maximum() + 1)));
        // After the far jump, short steps follow, in which part of the rows can stay in view.
        for (int s = 0; s < 5; ++s)
            bench.wheel_step(-120);
        most = std::max(most, bench.widget_count());
    }
    bench.grid->scroll_to_bottom();
    return std::max(most, bench.widget_count());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Must come before the first Bench, whose constructor asks for this name.
    RowItem::register_class<BenchRow>(QStringLiteral("BenchRow"));
    constexpr int million = 1'000'000;

    // One grid painted and scrolled first, so that one-time costs (fonts, glyph caches, the
    // style's pixmap cache, the backing store) are not counted as growth below.
    {
        Bench warm_up;
        warm_up.grid->set_data(std::make_shared<DrawColumns>(1000, 1));
        warm_up.paint();
        scroll_around(warm_up);
        warm_up.paint();
    }

    // Widget count and memory growth: the grid over 1,000 rows, then over 1,000,000.
    for (int rows : {1000, million}) {
        // Made before the first memory reading, so the window and the empty grid count in neither
        // figure.
        Bench bench;
        const double before_source = rss_mb();
        // A row takes 4 + 7 + 1 = 12 bytes in the columns, so 1,000,000 rows should add about 11.4
        // MB. Reading memory again after this keeps that apart from the grid's own growth.
        GridData source = std::make_shared<DrawColumns>(rows, 2);
        const double before_grid = rss_mb();
        bench.grid->set_data(source);
        bench.paint();
        const int most = scroll_around(bench);
        bench.paint();
        const double after = rss_mb();
        std::printf("%9d rows: row widgets %d, all grid widgets %d (most seen %d); "
                    "grid memory growth %.1f MB (source columns %.1f MB)\n",
                    rows, bench.grid->box_layout()->row_widget_count(), bench.widget_count(), most,
                    after - before_grid, before_grid - before_source);
    }

    Bench bench;
    // Built ahead of the timed loops, so filling the columns is not measured. The two seeds give
    // different contents.
    GridData sources[2] = {std::make_shared<DrawColumns>(million, 3),
                           std::make_shared<DrawColumns>(million, 4)};
    QElapsedTimer timer;

    // Setting 1,000,000 rows and painting the first screen; alternate two sources so that every
    // assignment is new data.
    {
        std::vector<double> ms;
        for (int i = 0; i < 40; ++i) {
            timer.start();
            bench.grid->set_data(sources[i % 2]);
            bench.grid->scroll_to_top();
            bench.paint();
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        // The first sample is the one that fills an empty grid; the later ones replace a table
        // already shown.
        std::printf("first assignment: %.3f ms\n", ms.front());
        print("set 1,000,000 rows + scroll_to_top + first paint", stats(ms));
        ms.clear();
        for (int i = 0; i < 40; ++i) {
            timer.start();
            // The loop above ended on sources[1], so starting again with sources[0] keeps this
            // first assignment new too.
            bench.grid->set_data(sources[i % 2]);
            bench.grid->scroll_to_bottom();
            bench.paint();
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        print("set 1,000,000 rows + scroll_to_bottom + paint", stats(ms));
    }

    // Scroll steps from the top down, each with the repaint it causes, and without it.
    auto measure_steps = [&](const char* what, auto step, bool with_paint) {
        bench.grid->scroll_to_top();
        // Untimed, and it also clears repaints left pending by an earlier run without paint, which
        // would otherwise land in the first sample.
        bench.paint();
        std::vector<double> ms;
        for (int i = 0; i < 2000; ++i) {
            timer.start();
            step();
            if (with_paint)
                bench.paint();
            // Without paint the sample covers just what the step does before it returns.
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        print(what, stats(ms));
    };
    // Page steps go through the scroll bar's own action, so they need no made-up input event.
    QScrollBar* bar = bench.grid->recycle_view()->verticalScrollBar();
    measure_steps(
        "wheel step (50 dp), layout and rebinding only", [&] { bench.wheel_step(-120); }, false);
    measure_steps(
        "wheel step (50 dp) + repaint", [&] { bench.wheel_step(-120); }, true);
    measure_steps(
        "page step, layout and rebinding only",
        [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }, false);
    measure_steps(
        "page step + repaint", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); },
        true);
    // To be compared with the counts printed above: a larger figure would mean that long scrolling
    // leaves extra row widgets behind.
    std::printf("row widgets after the runs: %d\n", bench.grid->box_layout()->row_widget_count());
    return 0;
}

#include "bench_datagrid.moc"
