#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include "app/screens/wheel/wheel_screen.h"
#include "datagrid/datagrid.h"
#include "draws/draw_table.h"
#include "draws/ticket.h"
#include "my_dialogs/dialog_layout.h"
#include "my_dialogs/file_browser.h"
#include "my_dialogs/file_selection_dialog.h"
#include "my_dialogs/my_dialogs.h"
#include "support/browser_test.h"
#include "support/gui_test.h"
#include "toolkit/spinner.h"
#include "toolkit/text_field.h"
#include "wheels/wheel.h"

namespace {

// Draws in which number n (2 to 43) comes up in draws whose number is a multiple of n, the
// largest six such numbers a draw, filled up with the smallest others but never 1, so that the
// counts differ from number to number.
DrawTablePtr history()
{
    std::vector<DrawRecord> records;
    for (quint32 t = 1; t <= 200; ++t) {
        std::vector<quint8> six;
        for (int n = 43; n >= 2 && six.size() < 6; --n) {
            if (t % quint32(n) == 0)
                six.push_back(quint8(n));
        }
        for (int n = 1; six.size() < 6; ++n) {
            if (std::find(six.begin(), six.end(), quint8(n)) == six.end() && n != 1)
                six.push_back(quint8(n));
        }
        records.push_back(DrawRecord{
            t, {six[0], six[1], six[2], six[3], six[4], six[5], 43}, QStringLiteral("A")});
    }
    return DrawTable::from_records(records);
}

QString numbers_line(std::initializer_list<int> numbers)
{
    QStringList parts;
    for (const int n : numbers)
        parts << QString::number(n);
    return parts.join(u',');
}

}  // namespace

class TestWheelScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toggles_show_the_counts();
    void typed_pool_moves_the_toggles_data();
    void typed_pool_moves_the_toggles();
    void toggles_write_the_pool();
    void guarantee_keeps_t_within_m();
    void build_proves_the_wheel_data();
    void build_proves_the_wheel();
    void a_pool_too_small_or_large_is_refused_data();
    void a_pool_too_small_or_large_is_refused();
    void a_cap_gives_the_covered_share();
    void cancel_stops_the_build();
    void typed_wheel_is_checked_data();
    void typed_wheel_is_checked();
    void imports_a_wheel_through_the_dialog_data();
    void imports_a_wheel_through_the_dialog();
    void exports_the_tickets_through_the_dialog();
    void failed_export_is_reported();
    void the_wheel_becomes_the_players_tickets_data();
    void the_wheel_becomes_the_players_tickets();
    void render_to_png_data();
    void render_to_png();

private:
    template <typename T>
    T* child(const char* id) const
    {
        return _screen->findChild<T*>(QString::fromLatin1(id));
    }
    QString status() const { return child<QLabel>("label_status")->text(); }
    QString result() const { return child<QLabel>("label_result")->text(); }
    void type_pool(const QString& text)
    {
        gui_test::replace_text(child<toolkit::TextField>("text_pool"), text);
    }
    // Chooses "t if m" through the selectors, m first.
    void choose_guarantee(int t, int m);
    // Builds and waits for the outcome.
    void build();
    void export_through_the_dialog(const QString& name);

    SharedVars _vars;
    std::unique_ptr<QWidget> _window;
    WheelScreen* _screen = nullptr;
};

void TestWheelScreen::initTestCase()
{
    gui_test::use_application_font();
    my_dialogs::init();
}

void TestWheelScreen::init()
{
    _vars.df = history();
    _window = gui_test::make_window();
    auto* box = new QVBoxLayout(_window.get());
    box->setContentsMargins(0, 0, 0, 0);
    _screen = new WheelScreen(_vars);
    box->addWidget(_screen);
    _screen->on_pre_enter();
    QCoreApplication::processEvents();
}

void TestWheelScreen::cleanup()
{
    _window.reset();
    _screen = nullptr;
}

void TestWheelScreen::choose_guarantee(int t, int m)
{
    QVERIFY(gui_test::choose_entry(child<toolkit::Spinner>("spinner_m"), m - 3));
    QVERIFY(gui_test::choose_entry(child<toolkit::Spinner>("spinner_t"), t - 3));
    QCOMPARE(_screen->guarantee(), (wheels::Guarantee{t, m}));
}

void TestWheelScreen::build()
{
    QSignalSpy finished(_screen, &WheelScreen::build_finished);
    gui_test::click(child<QPushButton>("button_build"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
}

void TestWheelScreen::toggles_show_the_counts()
{
    // 200 draws: 40 is drawn in draws 40, 80, ..., 200; 1 never (the filler skips it).
    auto* forty = child<QPushButton>("toggle_number_40");
    QCOMPARE(forty->text(), "40\n5");
    QCOMPARE(forty->accessibleName(), "40（出現 5 回）");
    QCOMPARE(child<QPushButton>("toggle_number_01")->text(), "01\n0");
    QVERIFY(forty->isCheckable());
}

void TestWheelScreen::typed_pool_moves_the_toggles_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("spaces") << "1 2 3 4 5 6 7" << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("commas and full-width digits") << "43,４２、7" << QList<int>{7, 42, 43};
    QTest::newRow("repeats count once") << "9 9 10" << QList<int>{9, 10};
}

void TestWheelScreen::typed_pool_moves_the_toggles()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, numbers);
    type_pool(typed);
    QList<int> checked;
    for (int n = 1; n <= 43; ++n) {
        auto* toggle = _screen->findChild<QPushButton*>(
            QStringLiteral("toggle_number_%1").arg(n, 2, 10, QChar(u'0')));
        if (toggle->isChecked())
            checked << n;
    }
    QCOMPARE(checked, numbers);
    QCOMPARE(wheels::numbers_of(_screen->pool()), std::vector<int>(numbers.begin(), numbers.end()));
}

void TestWheelScreen::toggles_write_the_pool()
{
    type_pool("5 3");
    gui_test::click(child<QPushButton>("toggle_number_12"));
    QCOMPARE(child<toolkit::TextField>("text_pool")->text(), "3 5 12");
    // Space acts on a toggle that has the focus, as on any button.
    auto* three = child<QPushButton>("toggle_number_03");
    three->setFocus();
    QTest::keyClick(three, Qt::Key_Space);
    QCOMPARE(child<toolkit::TextField>("text_pool")->text(), "5 12");
    QVERIFY(!three->isChecked());
}

void TestWheelScreen::guarantee_keeps_t_within_m()
{
    choose_guarantee(5, 6);
    QVERIFY(gui_test::choose_entry(child<toolkit::Spinner>("spinner_m"), 1));
    QCOMPARE(_screen->guarantee(), (wheels::Guarantee{4, 4}));
    QCOMPARE(child<toolkit::Spinner>("spinner_t")->text(), "4 個当たり");
}

void TestWheelScreen::build_proves_the_wheel_data()
{
    QTest::addColumn<QString>("pool");
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("at_most");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("size");
    // Those at a proved bound end at once: 4 tickets for 3 if 3 of 7 meet the Schönheim bound.
    QTest::newRow("7 numbers, 3 if 3") << "1 2 3 4 5 6 7" << 3 << 3 << 4 << "35 通り"
                                       << "券 4 枚（800 円）。下限（Schönheim）4 枚。";
    QTest::newRow("12 numbers, 3 if 3")
        << "11 12 13 14 15 16 17 18 19 20 21 22" << 3 << 3 << 15 << "220 通り"
        << "知られている最小は 15 枚（証明済み。";
    QTest::newRow("10 numbers, 3 if 6") << "2 4 6 8 10 12 14 16 18 20" << 3 << 6 << 3 << "210 通り"
                                        << "手元の表にありません";
    QTest::newRow("8 numbers, 6 if 6") << "30 31 32 33 34 35 36 37" << 6 << 6 << 28 << "28 通り"
                                       << "券 28 枚（5,600 円）";
}

void TestWheelScreen::build_proves_the_wheel()
{
    QFETCH(QString, pool);
    QFETCH(int, t);
    QFETCH(int, m);
    QFETCH(int, at_most);
    QFETCH(QString, checked);
    QFETCH(QString, size);
    type_pool(pool);
    choose_guarantee(t, m);
    build();
    QCOMPARE(status(), "組み合わせを作成しました。");
    QVERIFY2(result().startsWith("保証を全数検査で確認しました。"), qPrintable(result()));
    QVERIFY2(result().contains(checked), qPrintable(result()));
    QVERIFY2(child<QLabel>("label_size")->text().contains(size),
             qPrintable(child<QLabel>("label_size")->text()));
    const auto& tickets = _screen->tickets();
    QVERIFY(int(tickets.size()) <= at_most);
    QVERIFY(wheels::check(_screen->pool(), tickets, {t, m}).holds());
    // The grid lists every ticket, numbers in order.
    const GridData data = child<DataGrid>("datagrid_wheel")->data();
    QCOMPARE(data->size(), int(tickets.size()));
    const QVariantList first = data->row(0).value("numbers").toList();
    QCOMPARE(first.size(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(first[i].toInt(), wheels::numbers_of(tickets.front())[size_t(i)]);
    QCOMPARE(child<QProgressBar>("progress_build")->value(),
             child<QProgressBar>("progress_build")->maximum());
    QVERIFY(child<QPushButton>("button_build")->isEnabled());
    QVERIFY(!child<QPushButton>("button_cancel")->isEnabled());
}

void TestWheelScreen::a_pool_too_small_or_large_is_refused_data()
{
    QTest::addColumn<QString>("pool");
    QTest::addColumn<QString>("message");
    QTest::newRow("six") << "1 2 3 4 5 6"
                         << "プールには 7 個以上の数字を選んでください（いま 6 個）。";
    QString many;
    for (int n = 1; n <= 31; ++n)
        many += QString::number(n) + u' ';
    QTest::newRow("31") << many << "プールの数字は 30 個までです（いま 31 個）。";
    QTest::newRow("44") << "1 2 3 4 5 6 44"
                        << "プールに 1 から 43 以外の数字があります。";
}

void TestWheelScreen::a_pool_too_small_or_large_is_refused()
{
    QFETCH(QString, pool);
    QFETCH(QString, message);
    type_pool(pool);
    gui_test::click(child<QPushButton>("button_build"));
    QCOMPARE(status(), message);
    QVERIFY(!_screen->is_building());
    QVERIFY(_screen->tickets().empty());
}

void TestWheelScreen::a_cap_gives_the_covered_share()
{
    type_pool("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    choose_guarantee(4, 4);
    child<QSpinBox>("spin_cap")->setValue(10);
    build();
    QCOMPARE(int(_screen->tickets().size()), 10);
    const wheels::CheckResult c = wheels::check(_screen->pool(), _screen->tickets(), {4, 4});
    QVERIFY(!c.holds());
    QVERIFY2(result().startsWith("保証は成り立ちません。"), qPrintable(result()));
    const QString share = QStringLiteral("1,365 通りのうち %1 通り（%2 %）")
                              .arg(c.subsets_covered)
                              .arg(100.0 * double(c.subsets_covered) / 1365.0, 0, 'f', 1);
    QVERIFY2(result().contains(share), qPrintable(result() + " / " + share));
    QVERIFY(result().contains("当たらない組の例: "));
}

void TestWheelScreen::cancel_stops_the_build()
{
    // Twenty numbers, "5 if 5" and a minute's budget: a search far from its end when cancelled.
    QString pool;
    for (int n = 11; n <= 30; ++n)
        pool += QString::number(n) + u' ';
    type_pool(pool);
    choose_guarantee(5, 5);
    QVERIFY(gui_test::choose_entry(child<toolkit::Spinner>("spinner_budget"), 2));
    QSignalSpy finished(_screen, &WheelScreen::build_finished);
    gui_test::click(child<QPushButton>("button_build"));
    QVERIFY(_screen->is_building());
    QVERIFY(!child<QPushButton>("button_build")->isEnabled());
    auto* cancel = child<QPushButton>("button_cancel");
    QVERIFY(cancel->isEnabled());
    // The window keeps answering while the search runs: the progress moves.
    QTRY_VERIFY_WITH_TIMEOUT(child<QProgressBar>("progress_build")->value() > 0, 60000);
    // And the smallest full wheel found so far is shown as it shrinks.
    QTRY_VERIFY_WITH_TIMEOUT(status().contains("（これまでの最小: "), 60000);
    QVERIFY2(status().startsWith("組み合わせを作成しています..."), qPrintable(status()));
    QCOMPARE(finished.count(), 0);
    gui_test::click(cancel);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QCOMPARE(status(), "作成を中止しました。それまでに見つけた券を表示しています。");
    QVERIFY(!_screen->is_building());
    QVERIFY(child<QPushButton>("button_build")->isEnabled());
    QVERIFY(!cancel->isEnabled());
    // What is shown was checked all the same.
    const bool holds = wheels::check(_screen->pool(), _screen->tickets(), {5, 5}).holds();
    QCOMPARE(result().startsWith("保証を全数検査で確認しました。"), holds);
}

void TestWheelScreen::typed_wheel_is_checked_data()
{
    QTest::addColumn<QString>("tickets");
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("m");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("said");
    // The four tickets that each leave out one of 1..4 from 1..7 cover every 3-subset of 1..7.
    const QString four =
        QStringList{numbers_line({2, 3, 4, 5, 6, 7}), numbers_line({1, 3, 4, 5, 6, 7}),
                    numbers_line({1, 2, 4, 5, 6, 7}), numbers_line({1, 2, 3, 5, 6, 7})}
            .join(u'\n');
    QTest::newRow("holds") << four << 3 << 3 << "券を検査しました。保証は成り立ちます。"
                           << "保証を全数検査で確認しました。プールから 3 個出る 35 通り";
    QTest::newRow("fails, with the strongest that holds")
        << four << 4 << 4 << "券を検査しました。保証は成り立ちません。"
        << "成り立つのは 3 個当たりまでです。";
    QTest::newRow("names an uncovered subset")
        << four.section(u'\n', 0, 2) << 3 << 3 << "券を検査しました。保証は成り立ちません。"
        << "どの券とも 3 個当たらない組の例: 01 02 03。";
    QTest::newRow("a short line") << "1,2,3,4,5,6\n1,2,3" << 3 << 3
                                  << "2 行目は 6 個の数字ではありません。"
                                  << "";
    QTest::newRow("out of range") << "1,2,3,4,5,45" << 3 << 3
                                  << "1 行目に 1 から 43 以外の数字があります。"
                                  << "";
}

void TestWheelScreen::typed_wheel_is_checked()
{
    QFETCH(QString, tickets);
    QFETCH(int, t);
    QFETCH(int, m);
    QFETCH(QString, status);
    QFETCH(QString, said);
    choose_guarantee(t, m);
    auto* text = child<QPlainTextEdit>("text_tickets");
    text->setPlainText(tickets);
    gui_test::click(child<QPushButton>("button_check"));
    QCOMPARE(this->status(), status);
    if (!said.isEmpty()) {
        // Without a pool typed, the pool is the tickets' numbers.
        QCOMPARE(child<toolkit::TextField>("text_pool")->text(), "1 2 3 4 5 6 7");
        QVERIFY2(result().contains(said), qPrintable(result()));
        QVERIFY(result().startsWith("入力した券 "));
    }
}

void TestWheelScreen::imports_a_wheel_through_the_dialog_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("tickets");
    // The export's own layout: byte-order mark and header line.
    QTest::newRow("an exported wheel")
        << QByteArray("\xEF\xBB\xBF"
                      "first_num,second_num,third_num,fourth_num,fifth_num,sixth_num\n"
                      "2,3,4,5,6,7\n1,3,4,5,6,7\n1,2,4,5,6,7\n1,2,3,5,6,7\n")
        << "券を検査しました。保証は成り立ちます。" << 4;
    QTest::newRow("a bad line") << QByteArray("1,2,3,4,5,6\n1,2,3,4,5,6,7\n")
                                << "2 行目は 6 個の数字ではありません。" << 0;
}

void TestWheelScreen::imports_a_wheel_through_the_dialog()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, status);
    QFETCH(int, tickets);
    QFile file("wheel_in.csv");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    gui_test::click(child<QPushButton>("button_import"));
    my_dialogs::OpenFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = _window->findChild<my_dialogs::OpenFileDialog*>()));
    my_dialogs::FileBrowser* browser = dialog->content()->filechooser();
    browser_test::wait_listed(browser, "wheel_in.csv");
    browser_test::click_entry(browser, "wheel_in.csv");
    auto* decision = dialog->view()->findChild<QPushButton*>(QStringLiteral("button_decision"));
    QVERIFY(decision);
    QCOMPARE(decision->text(), "取込");
    QTRY_VERIFY(decision->isEnabled());
    gui_test::click(decision);
    QTRY_COMPARE(this->status(), status);
    QCOMPARE(int(_screen->tickets().size()), tickets);
    // The field shows the file's text, without its byte-order mark.
    QCOMPARE(child<QPlainTextEdit>("text_tickets")->toPlainText(),
             QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes));
    QFile::remove(file.fileName());
}

void TestWheelScreen::export_through_the_dialog(const QString& name)
{
    gui_test::click(child<QPushButton>("button_export"));
    QPushButton* decide = nullptr;
    QTRY_VERIFY((decide = _window->findChild<QPushButton*>("button_decision"))
                && decide->isVisible());
    auto* field = _window->findChild<toolkit::TextField*>("text_filename");
    QVERIFY(field);
    QCOMPARE(field->text(), "wheel.csv");
    if (name != field->text())
        gui_test::replace_text(field, name);
    gui_test::click(decide);
}

void TestWheelScreen::exports_the_tickets_through_the_dialog()
{
    gui_test::click(child<QPushButton>("button_export"));
    QCOMPARE(status(), "出力する券がありません。");
    type_pool("1 2 3 4 5 6 7");
    build();
    QFile::remove("my_wheel.csv");
    export_through_the_dialog("my_wheel");
    QTRY_COMPARE(status(), "CSV ファイルを出力しました。");
    QFile file("my_wheel.csv");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                             "first_num,second_num,third_num,fourth_num,fifth_num,sixth_num\n"));
    QCOMPARE(bytes.count('\n'), qsizetype(_screen->tickets().size()) + 1);
    QStringList first;
    for (const int n : wheels::numbers_of(_screen->tickets().front()))
        first << QString::number(n);
    QVERIFY(bytes.contains("\n" + first.join(u',').toUtf8() + "\n"));
}

void TestWheelScreen::the_wheel_becomes_the_players_tickets_data()
{
    QTest::addColumn<int>("kept_before");  // tickets the player already has
    QTest::addColumn<bool>("added");
    QTest::newRow("none yet") << 0 << true;
    QTest::newRow("room for exactly the wheel") << 100 - 7 << true;
    QTest::newRow("no room for the whole wheel") << 100 - 6 << false;
}

// One step makes a wheel the player's own tickets, checked on the 当選照合 screen from then on;
// never past its 100, and never a part of a wheel (which would not keep its guarantee).
void TestWheelScreen::the_wheel_becomes_the_players_tickets()
{
    QFETCH(int, kept_before);
    QFETCH(bool, added);
    gui_test::click(child<QPushButton>("button_to_tickets"));
    QCOMPARE(status(), "チケットに追加する券がありません。");
    _vars.tickets.clear();
    for (int i = 0; i < kept_before; ++i)
        _vars.tickets.push_back(*Ticket::make(std::array{1, 2, 3, 4, 5, 6 + i % 30}));
    int told = 0;
    _vars.tickets_changed = [&told] { ++told; };
    // "6 if 6" of seven numbers: all seven six-number tickets.
    type_pool("1 2 3 4 5 6 7");
    choose_guarantee(6, 6);
    build();
    QCOMPARE(_screen->tickets().size(), size_t(7));
    gui_test::click(child<QPushButton>("button_to_tickets"));
    if (!added) {
        QCOMPARE(status(),
                 "当選照合のチケットは 100 枚までです。この 7 枚は追加できません（あと 6 枚）。");
        QCOMPARE(_vars.tickets.size(), size_t(kept_before));
        QCOMPARE(told, 0);
        return;
    }
    QCOMPARE(status(), "7 枚を当選照合のチケットに追加しました。");
    QCOMPARE(_vars.tickets.size(), size_t(kept_before + 7));
    QCOMPARE(told, 1);
    for (size_t i = 0; i < 7; ++i) {
        const Ticket& ticket = _vars.tickets[size_t(kept_before) + i];
        QCOMPARE(ticket.name, QString("組み合わせ %1").arg(i + 1));
        QCOMPARE(ticket.mask(), _screen->tickets()[i]);
    }
}

void TestWheelScreen::failed_export_is_reported()
{
    QFile blocker(QDir::current().absoluteFilePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    type_pool("1 2 3 4 5 6 7");
    build();
    export_through_the_dialog("blocker/wheel.csv");
    QTRY_COMPARE(status(), "CSV ファイルを出力できませんでした。");
    QVERIFY(!QFile::exists("blocker/wheel.csv"));
    QFile::remove(blocker.fileName());
}

void TestWheelScreen::render_to_png_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addRow("800x600") << QSize(800, 600);
    QTest::addRow("1280x800") << QSize(1280, 800);
}

void TestWheelScreen::render_to_png()
{
    QFETCH(QSize, size);
    _window->resize(size);
    type_pool("3 7 9 12 15 18 21 24 27 30 33 38");
    build();
    QCoreApplication::processEvents();
    const QImage image = _window->grab().toImage();
    QCOMPARE(image.size(), size);
    QDir().mkpath(ORVINDA_BINARY_DIR "/screenshots");
    QVERIFY(image.save(QStringLiteral(ORVINDA_BINARY_DIR "/screenshots/wheel_screen_%1x%2.png")
                           .arg(size.width())
                           .arg(size.height())));
}

QTEST_MAIN(TestWheelScreen)
#include "tst_wheel_screen.moc"
