/*
 * Runs the main screen from the user's side: a test prepares the stored draws, opens the window,
 * clicks, types or presses keys, then compares what the screen shows with what it holds. The
 * fixture has to be given its data before open(), because the file is loaded there. After an
 * action the status line, the nine fields, the grid, the selected draw and the table in vars().df
 * are checked against one another, since an edit has to leave them in step. Popups are looked up
 * afresh after an action, and waits cover closing, focus and layout, which may need the event
 * loop.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "datagrid/data_label.h"
#include "datagrid/datagrid.h"
#include "datagrid/recycle_view.h"
#include "datagrid/selectable_recycle_box_layout.h"
#include "draws/data_file.h"
#include "my_dialogs/message_label.h"
#include "my_dialogs/my_dialogs.h"
#include "support/app_fixture.h"
#include "support/stdout_capture.h"
#include "toolkit/popup.h"

using app_test::AppFixture;
using app_test::kFieldIds;

namespace {

// The texts follow the order of kFieldIds: draw number, six numbers, bonus number, ball set. Tests
// swap a single entry by index, so a refusal can only come from that field. The seven numbers are
// distinct, which keeps the question about repeats from opening.
const QStringList kValidDraw{"2001", "5", "12", "19", "28", "33", "41", "7", "C"};

// Consecutive draws first to first + count - 1, so draws(10, 3) gives 10, 11 and 12 and row r
// holds draw first + r. The sum must fit in quint32: with first 4294967295 and count 1 it wraps to
// 0 and the list comes out empty.
std::vector<DrawRecord> draws(quint32 first, quint32 count)
{
    std::vector<DrawRecord> out;
    for (quint32 t = first; t < first + count; ++t)
        out.push_back(app_test::sample_draw(t));
    return out;
}

// Reads in the order of kFieldIds, so the result compares directly with the list given to fill().
// Nine empty strings mean a cleared form.
QStringList field_texts(const AppFixture& app)
{
    QStringList texts;
    for (const char* id : kFieldIds)
        texts << app.field(id)->text();
    return texts;
}

// Null when no popup is open, which is how tests wait for one to close. Ask again after an answer
// instead of testing an old pointer.
toolkit::Popup* open_popup(const AppFixture& app)
{
    return toolkit::Popup::top_popup(app.window());
}

// The text of the one message an open popup shows; empty when there is not exactly one.
QString popup_message(const toolkit::Popup* popup)
{
    // The search goes through all levels of the popup, so a second message anywhere in it yields
    // an empty string and fails the caller's comparison instead of one being picked by chance.
    const auto labels = popup->findChildren<my_dialogs::MessageLabel*>();
    return labels.size() == 1 ? labels.first()->text() : QString();
}

}  // namespace

// QtTest runs these slots in order of declaration and calls a test once for each row of the slot
// with the same name plus _data. The tests build their own AppFixture, so no draw or selection
// passes from one test or row to the next.
class TestMainScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void start_without_data_file_then_first_add();
    void start_with_unreadable_file();
    void start_with_stored_draws_shows_the_last_rows();

    void invalid_input_is_reported_data();
    void invalid_input_is_reported();
    void accepted_forms_data();
    void accepted_forms();
    void only_the_first_invalid_field_is_reported();
    void repeated_numbers_ask_first_data();
    void repeated_numbers_ask_first();

    void selection_fills_the_fields_and_a_second_click_clears_them();
    void update_replaces_the_selected_draw();
    void after_an_edit_no_row_shows_selected_data();
    void after_an_edit_no_row_shows_selected();
    void editing_the_draw_number_adds_another_draw();
    void enter_moves_along_the_fields_and_submits_from_the_ball_set();

    void grid_keys_data();
    void grid_keys();
    void delete_key_asks_data();
    void delete_key_asks();
    void delete_answered_yes();
    void delete_answered_no_changes_nothing();
    void delete_question_names_the_selected_draw_data();
    void delete_question_names_the_selected_draw();
    void deleting_the_last_draw_keeps_the_columns();

    void render_to_png();
};

// QtTest calls this once before the first test, so the font and the dialogs are set up before any
// window opens.
void TestMainScreen::initTestCase()
{
    gui_test::use_application_font();
    my_dialogs::init();
}

// Without a data file the screen still has to work: the first add creates the table from nothing,
// columns included.
void TestMainScreen::start_without_data_file_then_first_add()
{
    AppFixture app;
    app.open();
    QCOMPARE(app.status()->text(), QString("'loto6.parquet' が見つかりません。"));
    QCOMPARE(grid_data_size(app.grid()->data()), 0);
    QVERIFY(!app.button("button_delete")->isEnabled());
    // The cursor waits in the draw number field, so a draw can be typed at once.
    QCOMPARE(QApplication::focusWidget(), app.field("text_times"));

    app.fill(kValidDraw);
    app.click(app.button("button_modify"));
    QCOMPARE(app.status()->text(), QString("'第 2001 回' のデータを追加しました。"));
    QCOMPARE(app.vars().df->row_count(), 1);
    // The table had no columns at the start, so this shows that the add brought them along with
    // the row.
    QVERIFY(app.vars().df->has_columns());
    // The first value is the draw number and the 7 before the ball set is the bonus number; the
    // texts were turned into numbers on the way.
    QCOMPARE(app.vars().df->record(0), (DrawRecord{2001, 5, 12, 19, 28, 33, 41, 7, "C"}));
    QCOMPARE(grid_data_size(app.grid()->data()), 1);
    // A stored draw empties the form and sends the cursor back to the first field, ready for the
    // next one.
    QCOMPARE(field_texts(app), QStringList(9, QString()));
    QCOMPARE(QApplication::focusWidget(), app.field("text_times"));
}

// A file that exists but cannot be parsed gives another message than a missing one, and the screen
// still opens with an empty table.
void TestMainScreen::start_with_unreadable_file()
{
    AppFixture app;
    QFile junk(app.data_path());
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a table");
    // Closing flushes the buffered bytes; without it open() might find an empty file instead of
    // the junk.
    junk.close();
    // The file is read inside open(), so the capture has to enclose that call to catch the printed
    // reason.
    const QString out = capture_stdout([&] { app.open(); });
    QCOMPARE(app.status()->text(), QString("'loto6.parquet' の読み込みに失敗しました。"));
    // The reason goes to standard output, on one line of its own.
    const std::expected<DrawTablePtr, Error> again = data_file::load(app.data_path());
    // Loading the same junk again supplies the expected reason, so the test need not fix the
    // wording of the error.
    QVERIFY(!again);
    QCOMPARE(program_lines(out), QStringList{again.error().detail});
    // After a failed load df still points to a table, an empty one, so code that follows can use
    // it without a null check.
    QVERIFY(app.vars().df->empty());
    QCOMPARE(grid_data_size(app.grid()->data()), 0);
}

void TestMainScreen::start_with_stored_draws_shows_the_last_rows()
{
    // Far more rows than the window can show, so the last one is in view only if the grid scrolled
    // there after loading.
    const auto stored = draws(1, 300);
    AppFixture app(&stored);
    app.open();
    QCOMPARE(app.status()->text(), QString("Parquet ファイルを読み込みました。"));
    QCOMPARE(grid_data_size(app.grid()->data()), 300);
    // Scrolling may have to wait for the layout, hence the retry.
    QTRY_VERIFY(app.last_row_in_view());
}

// The number in field is an index into both kFieldIds and kValidDraw: 0 is the draw number, 1 to 6
// the numbers, 7 the bonus and 8 the ball set.
void TestMainScreen::invalid_input_is_reported_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString times_msg = "'抽選回' が正しくありません。";
    QTest::newRow("times empty") << 0 << "" << times_msg;
    QTest::newRow("times negative") << 0 << "-1" << times_msg;
    // One more than the largest quint32. 4294967295 itself is among the accepted forms, so the two
    // rows pin the limit.
    QTest::newRow("times 2^32") << 0 << "4294967296" << times_msg;
    QTest::newRow("times letters") << 0 << "abc" << times_msg;
    QTest::newRow("times decimal") << 0 << "20.5" << times_msg;
    // The message names the field by its label, which for the six numbers equals the index: field
    // 3 gives '3', while field 7 gives 'B'.
    QTest::newRow("number empty") << 1 << ""
                                  << "'1' の番号が正しくありません。";
    QTest::newRow("number 0") << 2 << "0"
                              << "'2' の番号が正しくありません。";
    // The first value above the range; 43 is among the accepted forms. Together with the 0 of the
    // row before, this fixes the range at 1 to 43.
    QTest::newRow("number 44") << 3 << "44"
                               << "'3' の番号が正しくありません。";
    QTest::newRow("number -1") << 4 << "-1"
                               << "'4' の番号が正しくありません。";
    QTest::newRow("number letters") << 5 << "x"
                                    << "'5' の番号が正しくありません。";
    // A single underscore between digits is accepted, as in "2_001"; two in a row are not.
    QTest::newRow("number double underscore") << 6 << "1__2"
                                              << "'6' の番号が正しくありません。";
    QTest::newRow("bonus 99") << 7 << "99"
                              << "'B' の番号が正しくありません。";
    // K follows J, the last letter the ball set accepts here.
    QTest::newRow("ball set K") << 8 << "K"
                                << "'セット球' が正しくありません。";
    QTest::newRow("ball set AB") << 8 << "AB"
                                 << "'セット球' が正しくありません。";
    // The ball set takes its text as it stands: a blank that a number field would ignore makes it
    // invalid.
    QTest::newRow("ball set leading blank") << 8 << " A"
                                            << "'セット球' が正しくありません。";
    QTest::newRow("ball set empty") << 8 << ""
                                    << "'セット球' が正しくありません。";
    // Full-width digits pass in the number fields, but a full-width letter is refused here.
    QTest::newRow("ball set full-width A")
        << 8 << QString::fromUtf8("Ａ") << "'セット球' が正しくありません。";
}

void TestMainScreen::invalid_input_is_reported()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    AppFixture app;
    app.open();
    QStringList values = kValidDraw;
    // One field is spoiled and the other eight stay valid, so the message and the focus must both
    // point to this one.
    values[field] = text;
    app.fill(values);
    app.click(app.button("button_modify"));

    QCOMPARE(app.status()->text(), message);
    QCOMPARE(QApplication::focusWidget(), app.field(kFieldIds[field]));
    // The whole text is selected, so the next key typed replaces it. In the rows with empty text
    // this holds trivially, as there is nothing to select.
    QCOMPARE(app.field(kFieldIds[field])->selectedText(), text);
    // A refusal leaves the form as typed, so the user corrects one field instead of entering the
    // draw again.
    QCOMPARE(field_texts(app), values);
    QVERIFY(app.vars().df->empty());
}

// Spellings that differ from the stored value but have to be read as it; stored is the value from
// the table written as text.
void TestMainScreen::accepted_forms_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");

    QTest::newRow("times 0") << 0 << "0"
                             << "0";
    QTest::newRow("times largest") << 0 << "4294967295"
                                   << "4294967295";
    QTest::newRow("times full-width") << 0 << QString::fromUtf8("２００１") << "2001";
    // U+3000, the wide blank of Japanese input, is dropped at both ends like an ordinary blank.
    QTest::newRow("times ideographic spaces")
        << 0 << QString::fromUtf8("\u30002001\u3000") << "2001";
    QTest::newRow("times underscores") << 0 << "2_001"
                                       << "2001";
    QTest::newRow("number plain") << 1 << "5"
                                  << "5";
    QTest::newRow("number leading zero") << 1 << "05"
                                         << "5";
    QTest::newRow("number blanks") << 1 << " 5 "
                                   << "5";
    QTest::newRow("number plus") << 1 << "+5"
                                 << "5";
    QTest::newRow("number full-width") << 1 << QString::fromUtf8("５") << "5";
    // Index 7 is the bonus field, so this is the upper limit for the bonus number; 43 does not
    // repeat any of the six.
    QTest::newRow("number 43") << 7 << "43"
                               << "43";
    // A lower-case letter is accepted and stored in upper case.
    QTest::newRow("ball set lower case") << 8 << "a"
                                         << "A";
    QTest::newRow("ball set upper case") << 8 << "J"
                                         << "J";
}

void TestMainScreen::accepted_forms()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, stored);

    AppFixture app;
    app.open();
    QStringList values = kValidDraw;
    values[field] = text;
    app.fill(values);
    app.click(app.button("button_modify"));

    // The rows keep the seven numbers distinct, so no question stands between the click and the
    // stored row.
    QCOMPARE(app.vars().df->row_count(), 1);
    const QVariantMap row = app.vars().df->row_map(0);
    // Same order as kFieldIds, so one index picks both the field typed into and the column it ends
    // up in.
    const char* columns[] = {"times",     "first_num", "second_num", "third_num", "fourth_num",
                             "fifth_num", "sixth_num", "bonus_num",  "ball_set"};
    // Comparing as text lets one check serve numbers and the ball set alike: "05" is stored as 5
    // and reads back as "5".
    QCOMPARE(row.value(columns[field]).toString(), stored);
    // The start of the message holds the draw number, which differs between the rows, so the
    // ending alone is compared.
    QVERIFY(app.status()->text().endsWith("のデータを追加しました。"));
}

void TestMainScreen::only_the_first_invalid_field_is_reported()
{
    AppFixture app;
    app.open();
    // Three fields are wrong: the second number (0), the bonus (99) and the ball set (Z). The
    // check goes from left to right and stops at the first, so the later two go unmentioned.
    app.fill({"2001", "5", "0", "19", "28", "33", "41", "99", "Z"});
    app.click(app.button("button_modify"));
    QCOMPARE(app.status()->text(), QString("'2' の番号が正しくありません。"));
    QCOMPARE(QApplication::focusWidget(), app.field("text_2nd_num"));
}

// Five sets of values are crossed with both answers, giving ten rows. The expected field is the
// first one, from the left, whose number already occurred before it.
void TestMainScreen::repeated_numbers_ask_first_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>(
        "repeated");  // the field that gets the cursor on no; empty: no question
    QTest::addColumn<QString>("status");  // after yes, or at once without a question
    const QString added = QStringLiteral("'第 2001 回' のデータを追加しました。");
    const QString updated = QStringLiteral("'第 10 回' のデータを更新しました。");
    const QStringList distinct{"2001", "5", "12", "19", "28", "33", "41", "7", "C"};
    // 5 stands in the first and third places, and the cursor belongs in the third, where it occurs
    // again.
    const QStringList in_six{"2001", "5", "12", "5", "28", "33", "41", "7", "C"};
    // The bonus counts as well: 41 is the sixth number and the bonus, so the bonus field is the
    // repeat.
    const QStringList bonus{"2001", "5", "12", "19", "28", "33", "41", "41", "C"};
    // With 9 everywhere the second field is already a repeat and wins over the later ones. The
    // lower-case b also checks that the ball set is stored in upper case.
    const QStringList all_equal{"2001", "9", "9", "9", "9", "9", "9", "9", "b"};
    // Draw 10 is in the stored table, so the message speaks of an update. The 1 in the first place
    // returns in the fifth.
    const QStringList stored_draw{"10", "1", "2", "3", "4", "1", "6", "7", "A"};
    for (const bool yes : {true, false}) {
        const char* answer = yes ? "yes" : "no";
        // No question opens for distinct numbers, so the answer has no effect and both rows expect
        // the draw to be stored at once.
        QTest::addRow("all distinct, %s", answer) << distinct << yes << "" << added;
        QTest::addRow("repeat among the six, %s", answer)
            << in_six << yes << "text_3rd_num" << added;
        QTest::addRow("bonus equal to one, %s", answer)
            << bonus << yes << "text_bonus_num" << added;
        QTest::addRow("six equal, %s", answer) << all_equal << yes << "text_2nd_num" << added;
        QTest::addRow("update of a stored draw, %s", answer)
            << stored_draw << yes << "text_5th_num" << updated;
    }
}

void TestMainScreen::repeated_numbers_ask_first()
{
    QFETCH(QStringList, values);
    QFETCH(bool, yes);
    QFETCH(QString, repeated);
    QFETCH(QString, status);
    const auto stored = draws(10, 3);
    AppFixture app(&stored);
    app.open();
    // Kept to tell later whether the screen still holds this very table: an edit puts another one
    // in its place.
    const DrawTablePtr before = app.vars().df;
    const QString status_before = app.status()->text();
    app.fill(values);
    app.click(app.button("button_modify"));

    // The expected record is built from the typed texts, with the ball set in upper case as the
    // screen stores it. values[0] is the draw number, so number i comes from values[i + 1].
    DrawRecord typed{values[0].toUInt(), {}, values[8].toUpper()};
    for (int i = 0; i < DrawRecord::kNumberCount; ++i)
        typed.numbers[size_t(i)] = quint8(values[i + 1].toUInt());
    if (!repeated.isEmpty()) {
        toolkit::Popup* popup = open_popup(app);
        QVERIFY(popup);
        QCOMPARE(popup_message(popup),
                 QString("本数字またはボーナス数字が重複しています。このまま登録しますか？"));
        // Nothing is stored while the question is open.
        QCOMPARE(app.vars().df, before);
        app.click(popup->findChild<QPushButton*>(yes ? "button_yes" : "button_no"));
        QTRY_VERIFY(!open_popup(app));
    }
    // Both ways to a stored draw end here: no question at all, or one answered with yes.
    if (repeated.isEmpty() || yes) {
        QCOMPARE(app.status()->text(), status);
        const DrawTablePtr table = app.vars().df;
        // Needed before the loop, which would pass without comparing anything if the draw were
        // missing.
        QVERIFY(table->has_times(typed.times));
        // The row is looked up by draw number because its place varies: 10 replaces row 0, while
        // 2001 comes after 10, 11 and 12.
        for (qsizetype r = 0; r < table->row_count(); ++r) {
            if (table->times(r) == typed.times)
                QCOMPARE(table->record(r), typed);
        }
        QCOMPARE(field_texts(app), QStringList(9, QString()));
        QCOMPARE(QApplication::focusWidget(), app.field("text_times"));
    } else {
        // No means nothing happened: same table, same status line and the typed values still in
        // place.
        QCOMPARE(app.vars().df, before);
        QCOMPARE(app.status()->text(), status_before);
        QCOMPARE(field_texts(app), values);
        // The focus may come back only after the popup has closed, hence the retry. The repeated
        // number is then selected, ready to be typed over.
        QTRY_COMPARE(QApplication::focusWidget(), app.field(repeated.toLatin1().constData()));
        QCOMPARE(app.field(repeated.toLatin1().constData())->selectedText(),
                 app.field(repeated.toLatin1().constData())->text());
    }
}

void TestMainScreen::selection_fills_the_fields_and_a_second_click_clears_them()
{
    // Draws 1998 to 2000 fill rows 0 to 2, so the draw added next is row 3.
    std::vector<DrawRecord> stored = draws(1998, 3);
    stored.push_back(DrawRecord{2001, 5, 12, 19, 28, 33, 41, 7, "C"});
    AppFixture app(&stored);
    app.open();

    QVERIFY(app.click_row(3));
    // The numbers are padded to two digits, 5 becoming "05", while the draw number is shown as it
    // is. A modify without changes therefore submits "05", which has to be read as 5.
    QCOMPARE(field_texts(app),
             (QStringList{"2001", "05", "12", "19", "28", "33", "41", "07", "C"}));
    QVERIFY(app.button("button_delete")->isEnabled());
    QCOMPARE(app.status()->text(), QString("'第 2001 回' のデータが選択されました。"));
    QCOMPARE(app.screen()->selected_times(), 2001);

    QVERIFY(app.click_row(3));
    QCOMPARE(field_texts(app), QStringList(9, QString()));
    // Deselecting clears the status line; the message from loading does not come back.
    QCOMPARE(app.status()->text(), QString());
    QVERIFY(!app.button("button_delete")->isEnabled());
    // -1 stands for no selection, which cannot be confused with a draw number, as those start at
    // 0.
    QCOMPARE(app.screen()->selected_times(), -1);

    // After a deselection a single click selects again, on another row too.
    QVERIFY(app.click_row(0));
    QCOMPARE(app.field("text_times")->text(), QString("1998"));
    QVERIFY(app.button("button_delete")->isEnabled());
}

void TestMainScreen::update_replaces_the_selected_draw()
{
    const auto stored = draws(10, 5);
    AppFixture app(&stored);
    app.open();
    // Row 2 of draws 10 to 14 is draw 12.
    QVERIFY(app.click_row(2));
    // 43 must not occur elsewhere in draw 12, or the question about repeats would open and the
    // status check below would fail.
    app.type("text_3rd_num", "43");
    app.click(app.button("button_modify"));

    QCOMPARE(app.status()->text(), QString("'第 12 回' のデータを更新しました。"));
    QCOMPARE(app.vars().df->row_count(), 5);
    QCOMPARE(app.vars().df->times(2), 12u);
    // Columns count from 0, so the third number has index 2. The single value and the whole set of
    // numbers must agree on the change.
    QCOMPARE(app.vars().df->number(2, 2), quint8(43));
    QCOMPARE(app.vars().df->numbers(2)[2], quint8(43));
    QCOMPARE(field_texts(app), QStringList(9, QString()));
    QVERIFY(!app.button("button_delete")->isEnabled());
    QCOMPARE(app.screen()->selected_times(), -1);
    QCOMPARE(QApplication::focusWidget(), app.field("text_times"));
    QTRY_VERIFY(app.last_row_in_view());
}

// Five draws are stored, so rows is 5 after an update, 6 after an add and 4 after a delete.
void TestMainScreen::after_an_edit_no_row_shows_selected_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("rows");

    QTest::newRow("update without a change, by the button")
        << "unchanged"
        << "'第 12 回' のデータを更新しました。" << 5;
    QTest::newRow("update without a change, by Enter in the ball-set field")
        << "unchanged enter"
        << "'第 12 回' のデータを更新しました。" << 5;
    QTest::newRow("update with a changed number") << "changed"
                                                  << "'第 12 回' のデータを更新しました。" << 5;
    // 99 is not stored yet, so modify adds a draw although the form was filled from draw 12.
    QTest::newRow("add under a new draw number") << "new number"
                                                 << "'第 99 回' のデータを追加しました。" << 6;
    QTest::newRow("delete") << "delete"
                            << "'第 12 回' のデータを削除しました。" << 4;
}

void TestMainScreen::after_an_edit_no_row_shows_selected()
{
    QFETCH(QString, edit);
    QFETCH(QString, status);
    QFETCH(int, rows);

    const auto stored = draws(10, 5);
    AppFixture app(&stored);
    app.open();
    QVERIFY(app.click_row(2));
    QCOMPARE(app.screen()->selected_times(), 12);
    if (edit == "unchanged") {
        // The values are submitted just as the click filled them in. Even when the data stays
        // equal the selection has to go.
        app.click(app.button("button_modify"));
    } else if (edit == "unchanged enter") {
        // Enter submits from the ball set field, so the focus has to be moved there from the grid
        // first.
        app.click(app.field("text_ball_set"));
        app.press_enter();
    } else if (edit == "changed") {
        app.type("text_3rd_num", "43");
        app.click(app.button("button_modify"));
    } else if (edit == "new number") {
        app.type("text_times", "99");
        app.click(app.button("button_modify"));
    } else {
        app.press_delete();
        toolkit::Popup* popup = open_popup(app);
        QVERIFY(popup);
        app.click(popup->findChild<QPushButton*>("button_yes"));
        QTRY_VERIFY(!open_popup(app));
    }
    QCOMPARE(app.status()->text(), status);
    QCOMPARE(app.vars().df->row_count(), rows);
    QCOMPARE(app.screen()->selected_times(), -1);
    QVERIFY(!app.button("button_delete")->isEnabled());

    // The grid agrees with the screen: no row shows selected.
    QCOMPARE(app.grid()->box_layout()->selected_index(), -1);
    // The selected index alone would not show a cell still painted as selected, so the visible
    // cells are asked as well.
    for (RowItem* row : app.grid()->box_layout()->visible_rows()) {
        for (DataLabel* cell : row->findChildren<DataLabel*>())
            QVERIFY(!cell->is_selected());
    }

    // So one click on the row at that place selects its draw, whichever draw it is now.
    QVERIFY(app.click_row(2));
    // Deleting draw 12 moves 13 up to row 2; after the other edits 12 is still there. If a
    // selection had been left behind on that row, the click would have cleared it instead.
    const quint32 times = app.vars().df->times(2);
    QCOMPARE(app.screen()->selected_times(), qint64(times));
    QCOMPARE(app.field("text_times")->text(), QString::number(times));
    QVERIFY(app.button("button_delete")->isEnabled());
    QCOMPARE(app.status()->text(), QString("'第 %1 回' のデータが選択されました。").arg(times));
}

// The draw number decides between update and add, not the selected row: changing 10 to 99 leaves
// draw 10 alone and stores a copy after 11.
void TestMainScreen::editing_the_draw_number_adds_another_draw()
{
    const auto stored = draws(10, 2);
    AppFixture app(&stored);
    app.open();
    QVERIFY(app.click_row(0));
    app.type("text_times", "99");
    app.click(app.button("button_modify"));
    QCOMPARE(app.status()->text(), QString("'第 99 回' のデータを追加しました。"));
    QCOMPARE(app.vars().df->row_count(), 3);
    QCOMPARE(app.vars().df->record(0), stored[0]);
    DrawRecord copy = stored[0];
    copy.times = 99;
    QCOMPARE(app.vars().df->record(2), copy);
}

void TestMainScreen::enter_moves_along_the_fields_and_submits_from_the_ball_set()
{
    AppFixture app;
    app.open();
    const QStringList values{"2001", "5", "12", "19", "28", "33", "41", "7", "c"};
    app.type("text_times", values[0]);
    for (int i = 1; i < 9; ++i) {
        app.press_enter();
        QCOMPARE(QApplication::focusWidget(), app.field(kFieldIds[i]));
        // The characters go to the field one by one as key events that carry just their text, so
        // the focus check above is what proves that Enter moved on.
        for (const QChar c : values[i])
            QTest::sendKeyEvent(QTest::Click, app.field(kFieldIds[i]), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    // The loop ends in the ball set field, where Enter stores the draw instead of moving further.
    app.press_enter();
    QCOMPARE(app.status()->text(), QString("'第 2001 回' のデータを追加しました。"));
    QCOMPARE(app.vars().df->ball_set(0), QString("C"));
    QCOMPARE(QApplication::focusWidget(), app.field("text_times"));
}

void TestMainScreen::grid_keys_data()
{
    // The row clicked first (-1: the grid is given the focus with nothing selected), the key, and
    // the row selected afterwards; "page" stands for the rows a page moves (a view of rows less
    // one), "last" for the last row.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Down") << 37 << int(Qt::Key_Down) << "38";
    QTest::newRow("Up") << 37 << int(Qt::Key_Up) << "36";
    QTest::newRow("Down on the last row stays") << 39 << int(Qt::Key_Down) << "last";
    QTest::newRow("Home") << 37 << int(Qt::Key_Home) << "0";
    // A start of -2 gives the grid the focus and presses Home first, so row 0 is selected when the
    // key under test arrives.
    QTest::newRow("Up on the first row stays (after Home)") << -2 << int(Qt::Key_Up) << "0";
    QTest::newRow("End, nothing selected") << -1 << int(Qt::Key_End) << "last";
    QTest::newRow("Down, nothing selected: the first row") << -1 << int(Qt::Key_Down) << "0";
    QTest::newRow("Page Up") << 39 << int(Qt::Key_PageUp) << "last-page";
    QTest::newRow("Page Down from the first row (after Home)")
        << -2 << int(Qt::Key_PageDown) << "page";
}

void TestMainScreen::grid_keys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(QString, expected);

    // Draws 100 to 139, so row r is draw 100 + r and the last row is 39.
    const auto stored = draws(100, 40);
    AppFixture app(&stored);
    app.open();
    RecycleView* view = app.grid()->recycle_view();
    if (start >= 0) {
        QVERIFY(app.click_row(start));
    } else {
        // Focus given this way selects nothing, unlike a click on a row.
        view->setFocus();
        if (start == -2)
            gui_test::press(app.window(), Qt::Key_Home);
    }
    QTRY_VERIFY(view->hasFocus());
    // The rows that fit whole, less one, so that a row of the old view stays visible. For
    // instance, a height of 410 with rows of 40 gives 10 - 1 = 9.
    const int page = view->viewport()->height() / app.grid()->row_height() - 1;
    const int last = 39;
    // With a page of 9, "page" is row 9 and "last-page" is row 30.
    const int target = expected == "last"        ? last
                       : expected == "page"      ? page
                       : expected == "last-page" ? last - page
                                                 : expected.toInt();
    gui_test::press(app.window(), Qt::Key(key));
    // As a click on that row: selected, fields filled, the status told, and the row in view.
    QCOMPARE(app.grid()->selected_index(), target);
    QCOMPARE(app.field("text_times")->text(), QString::number(100 + target));
    QCOMPARE(app.status()->text(),
             QString("'第 %1 回' のデータが選択されました。").arg(100 + target));
    QVERIFY(app.button("button_delete")->isEnabled());
    // Checking the upper and lower left corners makes sure the row is in view over its full height
    // and not cut off.
    const QRect row = app.grid()->cell_geometry(target, 0);
    QVERIFY(view->geometry().contains(row.topLeft())
            && view->geometry().contains(row.bottomLeft()));
    // The focus stays in the grid, which draws its frame.
    QVERIFY(view->hasFocus());
    auto* frame = view->findChild<QWidget*>("focus_frame");
    QVERIFY(frame && frame->isVisible());
}

void TestMainScreen::delete_key_asks_data()
{
    QTest::addColumn<QString>("answer");  // the key that answers the question
    QTest::newRow("N keeps the draw") << "n";
    QTest::newRow("Y deletes it") << "y";
}

void TestMainScreen::delete_key_asks()
{
    QFETCH(QString, answer);
    const auto stored = draws(100, 4);
    AppFixture app(&stored);
    app.open();
    QVERIFY(app.click_row(2));
    RecycleView* view = app.grid()->recycle_view();
    QTRY_VERIFY(view->hasFocus());
    gui_test::press(app.window(), Qt::Key_Delete);
    toolkit::Popup* popup = open_popup(app);
    QVERIFY(popup);
    QCOMPARE(popup_message(popup), QString("'第 102 回' のデータを削除しますか？"));
    gui_test::press(app.window(), answer == "y" ? Qt::Key_Y : Qt::Key_N);
    QTRY_VERIFY(!open_popup(app));
    if (answer == "n") {
        QCOMPARE(app.vars().df->row_count(), 4);
        // A no keeps the selection, which is why Delete can ask again below.
        QCOMPARE(app.screen()->selected_times(), 102);
        // The focus is back in the grid: Delete asks again.
        QTRY_VERIFY(view->hasFocus());
        gui_test::press(app.window(), Qt::Key_Delete);
        QVERIFY(open_popup(app));
        gui_test::press(app.window(), Qt::Key_Escape);
        QTRY_VERIFY(!open_popup(app));
        QCOMPARE(app.vars().df->row_count(), 4);
    } else {
        QCOMPARE(app.status()->text(), QString("'第 102 回' のデータを削除しました。"));
        QVERIFY(!app.vars().df->has_times(102));
        // Nothing selected now: Delete asks nothing.
        view->setFocus();
        // The grid has the focus, so the missing question is due to the empty selection and not to
        // the key going elsewhere.
        gui_test::press(app.window(), Qt::Key_Delete);
        QVERIFY(!open_popup(app));
    }
}

void TestMainScreen::delete_answered_yes()
{
    const auto stored = draws(100, 4);
    AppFixture app(&stored);
    app.open();
    QVERIFY(app.click_row(1));
    // Pressed without letting go: the question has to open on the press already, so it is looked
    // for before the release.
    QTest::mousePress(app.window()->windowHandle(), Qt::LeftButton, {},
                      app.button("button_delete")
                          ->mapTo(app.window(), app.button("button_delete")->rect().center()));
    toolkit::Popup* popup = open_popup(app);
    QVERIFY(popup);
    QCOMPARE(popup_message(popup), QString("'第 101 回' のデータを削除しますか？"));
    // The button is let go in the corner of the window, away from the question, which must stay
    // open for the click on yes.
    QTest::mouseRelease(app.window()->windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
    auto* yes = popup->findChild<QPushButton*>("button_yes");
    QVERIFY(yes);
    app.click(yes);

    QTRY_VERIFY(!open_popup(app));
    QCOMPARE(app.status()->text(), QString("'第 101 回' のデータを削除しました。"));
    QCOMPARE(app.vars().df->row_count(), 3);
    QVERIFY(!app.vars().df->has_times(101));
    QCOMPARE(field_texts(app), QStringList(9, QString()));
    QVERIFY(!app.button("button_delete")->isEnabled());
    QCOMPARE(app.screen()->selected_times(), -1);
}

void TestMainScreen::delete_answered_no_changes_nothing()
{
    const auto stored = draws(100, 4);
    AppFixture app(&stored);
    app.open();
    QVERIFY(app.click_row(2));
    // State taken before the question, to be found unchanged after the no.
    const QStringList before = field_texts(app);
    const QString status = app.status()->text();
    const DrawTablePtr table = app.vars().df;

    app.press_delete();
    toolkit::Popup* popup = open_popup(app);
    QVERIFY(popup);
    QCOMPARE(popup_message(popup), QString("'第 102 回' のデータを削除しますか？"));
    app.click(popup->findChild<QPushButton*>("button_no"));

    QTRY_VERIFY(!open_popup(app));
    QCOMPARE(app.vars().df, table);
    QCOMPARE(field_texts(app), before);
    QCOMPARE(app.status()->text(), status);
    QCOMPARE(app.screen()->selected_times(), 102);
    QVERIFY(app.button("button_delete")->isEnabled());
}

void TestMainScreen::delete_question_names_the_selected_draw_data()
{
    QTest::addColumn<QList<int>>("clicks");  // rows clicked, in order
    QTest::addColumn<QString>("question");

    // Stored draws: 998, 999, 1000, 1001, 4294967295.
    QTest::newRow("first row") << QList<int>{0} << "'第 998 回' のデータを削除しますか？";
    QTest::newRow("four digits after three")
        << QList<int>{2} << "'第 1000 回' のデータを削除しますか？";
    // The largest quint32 does not fit a signed 32-bit integer, so the question has to print it as
    // unsigned.
    QTest::newRow("largest draw number")
        << QList<int>{4} << "'第 4294967295 回' のデータを削除しますか？";
    QTest::newRow("selection moved on")
        << QList<int>{1, 3} << "'第 1001 回' のデータを削除しますか？";
    // The second click on row 3 clears the selection and the click on row 1 selects draw 999, so
    // the question must not name 1001.
    QTest::newRow("deselected, then another row")
        << QList<int>{3, 3, 1} << "'第 999 回' のデータを削除しますか？";
}

void TestMainScreen::delete_question_names_the_selected_draw()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QString, question);

    std::vector<DrawRecord> stored = draws(998, 4);
    // Appended on its own, because draws() would wrap past the largest number and return nothing.
    stored.push_back(app_test::sample_draw(4294967295u));
    AppFixture app(&stored);
    app.open();
    for (int row : clicks)
        QVERIFY(app.click_row(row));
    app.press_delete();
    toolkit::Popup* popup = open_popup(app);
    QVERIFY(popup);
    QCOMPARE(popup_message(popup), question);
    // Escape answers no.
    QTest::keyClick(app.window()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!open_popup(app));
    QCOMPARE(app.vars().df->row_count(), 5);
}

// A table emptied by deleting keeps its columns, unlike the one shown when there is no data file,
// so it can still be saved and loaded.
void TestMainScreen::deleting_the_last_draw_keeps_the_columns()
{
    const auto stored = draws(5, 1);
    AppFixture app(&stored);
    app.open();
    QVERIFY(app.click_row(0));
    app.press_delete();
    QVERIFY(open_popup(app));
    // Y answers yes from the keyboard.
    QTest::keyClick(app.window()->windowHandle(), Qt::Key_Y);
    QTRY_VERIFY(!open_popup(app));
    QVERIFY(app.vars().df->has_columns());
    QVERIFY(app.vars().df->empty());
    QCOMPARE(grid_data_size(app.grid()->data()), 0);

    // Written and read back, the table with columns and no rows loads as such.
    QVERIFY(data_file::save(app.data_path(), *app.vars().df));
    const std::expected<DrawTablePtr, Error> loaded = data_file::load(app.data_path());
    QVERIFY(loaded);
    QVERIFY((*loaded)->empty());
}

void TestMainScreen::render_to_png()
{
    const auto stored = draws(1700, 300);
    AppFixture app(&stored);
    app.open();
    // Row 297 is draw 1700 + 297 = 1997. It lies near the end, where the grid opens, and still has
    // a row below it for the colour comparison.
    QVERIFY(app.click_row(297));
    const QRgb selected_blue = QColor::fromRgbF(0.2, 0.2, 0.9, 1.0).rgb();
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
        app.window()->resize(size);
        QTRY_COMPARE(app.root()->size(), size);
        // The grid has laid its rows out again at the new width.
        RowItem* selected = nullptr;
        // The row is fetched again on each attempt, because the widget showing index 297 may
        // change while the grid lays itself out. Its width tells that the new layout is done.
        QTRY_VERIFY((selected = app.grid()->box_layout()->row_for_index(297))
                    && selected->isVisible()
                    && selected->width() == app.grid()->recycle_view()->viewport()->width());
        const QImage image = app.window()->grab().toImage();
        // The image is in device pixels: at a ratio of 2, a window of 800 x 600 gives 1600 x 1200.
        QCOMPARE(image.size(), size * app.window()->devicePixelRatio());
        const QString path = gui_test::screenshot_path(
            QStringLiteral("main_screen_%1x%2.png").arg(size.width()).arg(size.height()));
        QVERIFY(image.save(path));

        // The selected row is drawn in the selection colour, with white text; the row below it
        // is not.
        const QPoint row_left = selected->mapTo(app.window(), QPoint(0, 0));
        const QRect row_area(row_left, selected->size());
        // Four pixels in from the right and top edges, to meet the background and not the text of
        // a cell.
        const QPoint background = row_left + QPoint(selected->width() - 4, 4);
        QCOMPARE(image.pixel(background), selected_blue);
        QVERIFY(gui_test::any_pixel(
            image, row_area, [](const QColor& c) { return c.rgb() == qRgb(255, 255, 255); }));
        // The same area moved down by one row height is row 298, which must not show a single
        // pixel of the selection colour.
        QVERIFY(!gui_test::any_pixel(image, row_area.translated(0, row_area.height()),
                                     [&](const QColor& c) { return c.rgb() == selected_blue; }));
        // The grid clicked has the focus and draws its frame round the rows.
        QWidget* viewport = app.grid()->recycle_view()->viewport();
        QVERIFY(app.grid()->recycle_view()->hasFocus());
        // The frame is sampled at the middle of the left and bottom edges; bottom() is the last
        // pixel line inside the viewport.
        const QRect frame(viewport->mapTo(app.window(), QPoint(0, 0)), viewport->size());
        QCOMPARE(image.pixel(frame.left(), frame.center().y()), qRgb(51, 164, 223));
        QCOMPARE(image.pixel(frame.center().x(), frame.bottom()), qRgb(51, 164, 223));
        // The status line reports the selection in dark text.
        QLabel* status = app.status();
        QCOMPARE(status->text(), QString("'第 1997 回' のデータが選択されました。"));
        // Lightness runs from 0 to 255, so a value below 80 can come from dark text but not from a
        // light background.
        QVERIFY(gui_test::any_pixel(
            image, QRect(status->mapTo(app.window(), QPoint(0, 0)), status->size()),
            [](const QColor& c) { return c.lightness() < 80; }));
    }
}

// Creates the QApplication the widgets need and runs the slots. The moc output is included after
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestMainScreen)
#include "tst_main_screen.moc"
