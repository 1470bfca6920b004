// The CSV export as a user meets it: "CSV ファイル出力" on the action bar, the save dialog opening
// in the working folder, a name typed and Enter, the overwrite question, then the file on disk and
// the status line.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "app/my_actionbar.h"
#include "my_dialogs/file_selection_dialog.h"
#include "my_dialogs/my_dialogs.h"
#include "support/app_fixture.h"
#include "support/file_bytes.h"
#include "support/gui_test.h"
#include "toolkit/popup.h"
#include "toolkit/text_field.h"

using app_test::AppFixture;

namespace {

const QString kWritten = QStringLiteral("CSV ファイルを出力しました。");
const QString kFailed = QStringLiteral("CSV ファイルを出力できませんでした。");
const QByteArray kBom = "\xEF\xBB\xBF";
const QByteArray kHeader =
    "times,first_num,second_num,third_num,fourth_num,fifth_num,sixth_num,bonus_num,ball_set\n";

// The CSV lines of draws made by app_test::sample_draw.
QByteArray lines_of(std::initializer_list<quint32> draws)
{
    QByteArray out;
    for (quint32 times : draws) {
        const DrawRecord d = app_test::sample_draw(times);
        out += QByteArray::number(d.times);
        for (quint8 n : d.numbers)
            out += ',' + QByteArray::number(n);
        out += ',' + d.ball_set.toUtf8() + '\n';
    }
    return out;
}

}  // namespace

class TestCsvExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exports_data();
    void exports();
    void table_taken_when_the_user_decides();
    void held_enter_never_overwrites();
    void dialog_options();

private:
    // Presses "CSV ファイル出力"; returns the save dialog that opened.
    my_dialogs::SaveFileDialog* open_dialog(AppFixture& app);
    // Types `name` into the name field, replacing what it held, and presses Enter there.
    void type_name_and_enter(AppFixture& app, const QString& name);
};

void TestCsvExport::initTestCase()
{
    gui_test::use_application_font();
    my_dialogs::init();
}

my_dialogs::SaveFileDialog* TestCsvExport::open_dialog(AppFixture& app)
{
    QPushButton* button = app.root()->actionbar()->write_csv_button();
    if (!button->isEnabled())
        return nullptr;
    app.click(button);
    return app.window()->findChild<my_dialogs::SaveFileDialog*>();
}

void TestCsvExport::type_name_and_enter(AppFixture& app, const QString& name)
{
    auto* field = app.window()->findChild<toolkit::TextField*>("text_filename");
    QVERIFY(field);
    gui_test::replace_text(field, name);
    QVERIFY(field->hasFocus());
    QCOMPARE(field->text(), name);
    gui_test::press(app.window(), Qt::Key_Return);
}

void TestCsvExport::exports_data()
{
    // table: "draws" (loto6.parquet holds draws 1, 2 and 3), "no data file" (the table
    // without columns), "emptied" (the one draw of the file deleted, so the table keeps its
    // columns and has no rows).
    // before: what the chosen file held before (empty: no file). name: typed into the name field
    // ("" keeps "output.csv" and presses Enter outside the fields). answer: to the overwrite
    // question ("" when none is asked), "cancel" presses キャンセル instead of deciding.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("file");  // the file to look at, in the working folder
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("status");  // empty: the status line as it was

    const QByteArray three = kBom + kHeader + lines_of({1, 2, 3});
    QTest::newRow("a new name, csv added") << "draws" << QByteArray() << "draws"
                                           << ""
                                           << "draws.csv" << three << kWritten;
    QTest::newRow("the default name, Enter with no field focused")
        << "draws" << QByteArray() << ""
        << ""
        << "output.csv" << three << kWritten;
    QTest::newRow("an existing file, replaced after yes")
        << "draws" << QByteArray("old\n") << "output.csv"
        << "yes"
        << "output.csv" << three << kWritten;
    QTest::newRow("an existing file, kept after no and a cancel")
        << "draws" << QByteArray("old\n") << "output.csv"
        << "no"
        << "output.csv" << QByteArray("old\n") << "";
    QTest::newRow("cancelled: nothing written, status as it was")
        << "draws" << QByteArray() << "draws"
        << "cancel"
        << "draws.csv" << QByteArray() << "";
    QTest::newRow("table without columns: failure, the file untouched")
        << "no data file" << QByteArray("old\n") << "output.csv"
        << "yes"
        << "output.csv" << QByteArray("old\n") << kFailed;
    QTest::newRow("table without columns: failure, no file made")
        << "no data file" << QByteArray() << "fresh"
        << ""
        << "fresh.csv" << QByteArray() << kFailed;
    QTest::newRow("table with columns and no rows: the header alone")
        << "emptied" << QByteArray() << "empty"
        << ""
        << "empty.csv" << kBom + kHeader << kWritten;
    QTest::newRow("a path through a regular file: failure")
        << "draws" << QByteArray() << "plain.txt/out"
        << ""
        << "plain.txt" << QByteArray("plain") << kFailed;
}

void TestCsvExport::exports()
{
    QFETCH(QString, table);
    QFETCH(QByteArray, before);
    QFETCH(QString, name);
    QFETCH(QString, answer);
    QFETCH(QString, file);
    QFETCH(QByteArray, after);
    QFETCH(QString, status);

    std::vector<DrawRecord> draws;
    if (table == "draws")
        draws = {app_test::sample_draw(1), app_test::sample_draw(2), app_test::sample_draw(3)};
    else if (table == "emptied")
        draws = {app_test::sample_draw(7)};
    AppFixture app(table == "no data file" ? nullptr : &draws);
    const QString path = QDir(app.dir()).filePath(file);
    if (!before.isEmpty())
        file_bytes::write(path, before);
    if (name.contains("plain.txt"))
        file_bytes::write(QDir(app.dir()).filePath("plain.txt"), "plain");
    app.open();
    if (table == "emptied") {
        QVERIFY(app.click_row(0));
        app.press_delete();
        QPushButton* yes = app.window()->findChild<QPushButton*>("button_yes");
        QVERIFY(yes);
        app.click(yes);
        QTRY_VERIFY(app.vars().df->empty());
        QVERIFY(app.vars().df->has_columns());
    }
    const QString status_before = app.status()->text();

    QPointer<my_dialogs::SaveFileDialog> dialog = open_dialog(app);
    QVERIFY(dialog);
    QPointer<toolkit::Popup> popup = dialog->view();
    QVERIFY(popup->is_open());
    if (answer == "cancel") {
        app.click(app.window()->findChild<QPushButton*>("button_cancel"));
    } else if (name.isEmpty()) {
        gui_test::press(app.window(), Qt::Key_Return);
    } else {
        type_name_and_enter(app, name);
    }
    if (answer == "yes" || answer == "no") {
        QPushButton* button = nullptr;
        for (QPushButton* b : app.window()->findChildren<QPushButton*>(
                 answer == "yes" ? "button_yes" : "button_no")) {
            if (b->isVisible())
                button = b;
        }
        QVERIFY2(button, "the overwrite question did not open");
        app.click(button);
    }
    if (answer == "no") {
        // The save dialog stays open with the focus back in the name field: the first Escape is
        // the field's, the second cancels the dialog.
        QVERIFY(popup && popup->is_open());
        QTRY_VERIFY(app.window()->findChild<toolkit::TextField*>("text_filename")->hasFocus());
        gui_test::press(app.window(), Qt::Key_Escape);
        QVERIFY(popup && popup->is_open());
        gui_test::press(app.window(), Qt::Key_Escape);
    }
    QTRY_VERIFY(!popup || !popup->is_open());
    QCOMPARE(app.status()->text(), status.isEmpty() ? status_before : status);
    QCOMPARE(QFileInfo::exists(path), !after.isEmpty());
    QCOMPARE(file_bytes::read(path), after);
    // Nothing else appeared in the working folder (no temporary file, no stray name).
    QStringList expected_files = {"loto6.parquet", file};
    if (after.isEmpty())
        expected_files.removeAll(file);
    if (table == "no data file")
        expected_files.removeAll("loto6.parquet");
    expected_files.sort();
    QCOMPARE(QDir(app.dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected_files);
}

void TestCsvExport::table_taken_when_the_user_decides()
{
    // A fetch that merges while the dialog is open changes what is written; the merged draws take
    // their places by number.
    const std::vector<DrawRecord> draws = {app_test::sample_draw(1)};
    AppFixture app(&draws);
    app.open();
    QPointer<my_dialogs::SaveFileDialog> dialog = open_dialog(app);
    QVERIFY(dialog);
    app.vars().df = app.vars().df->merged({app_test::sample_draw(5), app_test::sample_draw(4)});
    type_name_and_enter(app, "later");
    QTRY_COMPARE(app.status()->text(), kWritten);
    QCOMPARE(file_bytes::read(QDir(app.dir()).filePath("later.csv")),
             kBom + kHeader + lines_of({1, 4, 5}));
}

void TestCsvExport::held_enter_never_overwrites()
{
    // Enter held down on "出力" over an existing file: the first press asks, the repeats that
    // follow while the key stays down answer nothing.
    const std::vector<DrawRecord> draws = {app_test::sample_draw(1)};
    AppFixture app(&draws);
    const QString path = QDir(app.dir()).filePath("output.csv");
    file_bytes::write(path, "old\n");
    app.open();
    QPointer<my_dialogs::SaveFileDialog> dialog = open_dialog(app);
    QVERIFY(dialog);
    gui_test::press(app.window(), Qt::Key_Return);
    auto question = [&app] {
        for (QPushButton* b : app.window()->findChildren<QPushButton*>("button_yes")) {
            if (b->isVisible())
                return b;
        }
        return static_cast<QPushButton*>(nullptr);
    };
    QVERIFY2(question(), "the overwrite question did not open");
    for (int i = 0; i < 5; ++i)
        gui_test::press_held(app.window(), Qt::Key_Return, "\r");
    QCoreApplication::processEvents();
    QVERIFY(question());
    QVERIFY(dialog && dialog->view()->is_open());
    QCOMPARE(file_bytes::read(path), QByteArray("old\n"));
    // A fresh press answers as ever.
    gui_test::press(app.window(), Qt::Key_Return);
    QTRY_COMPARE(app.status()->text(), kWritten);
    QCOMPARE(file_bytes::read(path), kBom + kHeader + lines_of({1}));
}

void TestCsvExport::dialog_options()
{
    const std::vector<DrawRecord> draws = {app_test::sample_draw(1)};
    AppFixture app(&draws);
    app.open();
    my_dialogs::SaveFileDialog* dialog = open_dialog(app);
    QVERIFY(dialog);
    QCOMPARE(dialog->view()->title(), "CSV ファイルを出力");
    QCOMPARE(dialog->view()->panel_geometry().size(), QSize(720, 540));
    auto* decision = app.window()->findChild<QPushButton*>("button_decision");
    QCOMPARE(decision->text(), "出力");
    auto* name = app.window()->findChild<toolkit::TextField*>("text_filename");
    QCOMPARE(name->text(), "output.csv");
    auto* location = app.window()->findChild<toolkit::TextField*>("text_current_dir");
    QCOMPARE(QDir(location->text()).canonicalPath(), QDir(app.dir()).canonicalPath());
    // Only while the data management screen shows can the export start.
    dialog->_on_cancel();
    QTRY_VERIFY(!dialog->view() || !dialog->view()->is_open());
    QVERIFY(app.root()->actionbar()->write_csv_button()->isEnabled());
}

QTEST_MAIN(TestCsvExport)
#include "tst_csv_export.moc"
