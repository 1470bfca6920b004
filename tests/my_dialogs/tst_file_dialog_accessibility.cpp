// The file selection dialog as assistive technology meets it: announced as a dialog named by its
// title, every control named, the listing read item by item as drawn (the selected entry as
// selected, the new folder's entries after a move), and the nested questions and errors announced.

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "my_dialogs/dialog_layout.h"
#include "my_dialogs/file_browser.h"
#include "my_dialogs/file_selection_dialog.h"
#include "my_dialogs/my_dialogs.h"
#include "support/accessibility_events.h"
#include "support/browser_test.h"
#include "support/gui_test.h"
#include "toolkit/accessibility.h"
#include "toolkit/popup.h"

using my_dialogs::FileBrowser;
using my_dialogs::FileDialogType;
using my_dialogs::FileSelectionDialog;

// Opens the save, open and folder dialogs in a window over a temporary folder tree and compares
// what their QAccessible interfaces report with what the widgets hold and draw. The helpers turn a
// view into plain name lists, one as a reader gets it and one as the model and view give it, so a
// test can compare the two. Tests that need the tree's sample files open the dialog without a
// folder and rely on the current directory being "work". Event recorders have to exist before the
// step whose events they count. The macro lets the dialog type travel through Qt Test data
// columns.
Q_DECLARE_METATYPE(FileDialogType)

namespace {

// Finds the panel by object name below the dialog's view and gives null if there is none. The
// dialog role, name and start and end events are checked on this panel, not on the view itself.
QWidget* panel_of(FileSelectionDialog* dialog)
{
    return dialog->view()->findChild<QWidget*>(QStringLiteral("popup_panel"));
}

// The names a reader is told for the items of `view`, in order, with the names of those it is told
// are selected.
struct ReadListing {
    QStringList names;
    QStringList selected;
};

// Asks the accessible interface afresh at each call, so a result is a snapshot: after a click, a
// move or a change on disk the caller has to read again. The interfaces belong to Qt's
// accessibility cache and are not deleted here.
ReadListing read_listing(QListView* view)
{
    ReadListing read;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        // A child slot may be null, and a view can expose children that are not entries, so both
        // are passed over. Positions in `names` therefore match child indexes only while nothing
        // before them was skipped.
        if (!item || item->role() != QAccessible::ListItem)
            continue;
        const QString name = item->text(QAccessible::Name);
        read.names << name;
        if (item->state().selected)
            read.selected << name;
    }
    return read;
}

// The entry names `view` draws, in view order.
QStringList drawn_names(QListView* view)
{
    QStringList names;
    // Rows are counted below the view's root index, because in a tree model the top level need not
    // be the folder on display.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        // A row can be in the model and yet hidden in the view. Such a row is not drawn, so it
        // must not be expected from the reader either.
        if (!view->isRowHidden(row))
            names << view->model()->index(row, 0, root).data(Qt::DisplayRole).toString();
    }
    return names;
}

// Every control under `root` a user acts on that a reader would announce without a name.
QStringList unnamed_controls(QWidget* root)
{
    QStringList unnamed;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // The casts take in subclasses too, so a custom button or line edit counts as a control
        // without being listed here.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
                             || qobject_cast<QComboBox*>(w) || qobject_cast<QListView*>(w);
        // isVisibleTo() asks whether the widget would show if `root` were shown, so a control that
        // is explicitly hidden is left out even though findChildren() returns it.
        if (!control || !w->isVisibleTo(root))
            continue;
        // Either source of a name is enough: the text the interface reports, or the accessible
        // name set on the widget. Blanks alone do not count as reported text. A failure is listed
        // as object name and class, so the message points at the widget.
        if (QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).trimmed().isEmpty()
            && w->accessibleName().isEmpty())
            unnamed << w->objectName() + QStringLiteral(" (") + w->metaObject()->className()
                           + QLatin1Char(')');
    }
    return unnamed;
}

}  // namespace

// Qt Test runs init() and cleanup() around every data row, so each row has its own tree and window
// and no row sees files or selections left by another.
class TestFileDialogAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void every_control_is_named_data();
    void every_control_is_named();
    void listing_reads_as_drawn_data();
    void listing_reads_as_drawn();
    void nested_dialogs_are_announced_data();
    void nested_dialogs_are_announced();
    void listing_follows_a_folder_filled_later();

private:
    // Valid only between init() and cleanup(), while the temporary directory object exists.
    QString tree() const { return _tree->path(); }
    FileSelectionDialog* show_dialog(FileDialogType type, const QString& dir);
    // Goes through `_dialog`, so it may be called only after show_dialog() and while that dialog
    // is alive; browser() has the same condition.
    my_dialogs::detail::DialogLayout* content() const { return _dialog->content(); }
    FileBrowser* browser() const { return content()->filechooser(); }

    std::unique_ptr<QWidget> _window;
    std::unique_ptr<QTemporaryDir> _tree;
    QString _previous_dir;
    // Observes the dialog without owning it, and turns null once the dialog is deleted.
    QPointer<FileSelectionDialog> _dialog;
};

void TestFileDialogAccessibility::initTestCase()
{
    gui_test::use_application_font();
    my_dialogs::init();
}

// Builds the tree before the window. A failed check here makes Qt Test skip the test body for that
// row.
void TestFileDialogAccessibility::init()
{
    _tree = std::make_unique<QTemporaryDir>();
    QVERIFY(_tree->isValid());
    // mkpath() also creates missing parents, so "work" comes into being with "work/sub". The
    // folders must come before the files, since opening a file for writing does not create its
    // directory.
    for (const char* dir : {"work/sub", "work/taken"})
        QVERIFY(QDir().mkpath(tree() + "/" + dir));
    // The files stay empty, as only their names matter. Both folders mix .csv and .txt so that a
    // filtered and an unfiltered listing differ.
    for (const char* file : {"work/a.csv", "work/b.csv", "work/notes.txt", "work/sub/inner.csv",
                             "work/sub/deep.txt"}) {
        QFile f(tree() + "/" + file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Remembered before the change, so that cleanup() can put the process back where it was.
    _previous_dir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tree() + "/work"));
    _window = gui_test::make_window();
}

void TestFileDialogAccessibility::cleanup()
{
    // The order matters: the window goes while the folders still exist, and the process leaves
    // "work" before the tree is removed, because some platforms refuse to delete a current
    // directory.
    _window.reset();
    QDir::setCurrent(_previous_dir);
    _tree.reset();
}

// Builds a dialog of the given type, stores it for content() and browser(), and shows it over the
// test window. An empty `dir` leaves the starting folder to the dialog; the expected listings
// count on that being the current directory, "work".
FileSelectionDialog* TestFileDialogAccessibility::show_dialog(FileDialogType type,
                                                              const QString& dir)
{
    FileSelectionDialog* dialog = nullptr;
    const auto ignore = [](const QStringList&) {};
    switch (type) {
    case FileDialogType::Save:
        // The "*.csv" filter comes first, and the expected save listings have no .txt files:
        // "work" gives a.csv and b.csv but not notes.txt.
        dialog = new my_dialogs::SaveFileDialog({
            .callback = ignore,
            .title = "CSV ファイルを出力",
            .button_decision_text = "出力",
            .default_dir_path = dir,
            .default_file_name = "output.csv",
            .with_extension = "csv",
            .filters = {{"CSV ファイル", {"*.csv"}}, {"すべてのファイル", {"*"}}},
        });
        break;
    case FileDialogType::Open:
        // No filters are given here, so the expected listing for this type includes notes.txt as
        // well.
        dialog = new my_dialogs::OpenFileDialog({.callback = ignore,
                                                 .title = "ファイルを開く",
                                                 .button_decision_text = "開く",
                                                 .default_dir_path = dir});
        break;
    case FileDialogType::Folder:
        dialog = new my_dialogs::FolderSelectionDialog({.callback = ignore,
                                                        .title = "フォルダを選択",
                                                        .button_decision_text = "選択",
                                                        .default_dir_path = dir});
        break;
    }
    _dialog = dialog;
    dialog->show(_window.get());
    return dialog;
}

// Crosses three dialogs with twelve controls, which makes 36 rows with tags such as "save:
// button_home".
void TestFileDialogAccessibility::controls_data()
{
    QTest::addColumn<FileDialogType>("type");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    // Holds the texts that differ between the dialogs: the decision button, the name field and the
    // listing. The other names are the same for all three.
    const struct {
        FileDialogType type;
        const char* tag;
        const char* decision;
        const char* name_field;
        const char* listing;
    } dialogs[] = {
        {FileDialogType::Save, "save", "出力", "ファイル名", "ファイルの一覧"},
        {FileDialogType::Open, "open", "開く", "ファイル名", "ファイルの一覧"},
        {FileDialogType::Folder, "folder", "選択", "フォルダ名", "フォルダの一覧"},
    };
    for (const auto& d : dialogs) {
        // The id serves twice, as part of the row's tag and as the object name by which controls()
        // finds the widget.
        const auto row = [&](const char* id, QAccessible::Role role, const QString& name) {
            QTest::addRow("%s: %s", d.tag, id) << d.type << QString::fromLatin1(id) << role << name;
        };
        row("button_to_prev", QAccessible::PushButton, "< 戻る");
        row("button_home", QAccessible::PushButton, "ホームフォルダ");
        row("button_make_dir", QAccessible::PushButton, "フォルダ作成");
        row("button_display", QAccessible::PushButton, "表示切替");
        row("spinner_drive", QAccessible::ComboBox, "ドライブ名");
        row("text_current_dir", QAccessible::EditableText, "場所");
        // Both views carry the same listing name, so switching between them does not change what a
        // reader hears the listing called.
        row("list_view", QAccessible::List, QString::fromUtf8(d.listing));
        row("icon_view", QAccessible::List, QString::fromUtf8(d.listing));
        row("text_filename", QAccessible::EditableText, QString::fromUtf8(d.name_field));
        row("spinner_type", QAccessible::ComboBox, "ファイルの種類");
        row("button_decision", QAccessible::PushButton, QString::fromUtf8(d.decision));
        row("button_cancel", QAccessible::PushButton, "キャンセル");
    }
}

void TestFileDialogAccessibility::controls()
{
    QFETCH(FileDialogType, type);
    QFETCH(QString, id);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    show_dialog(type, {});
    // findChild() does not look at visibility, so the view that is not on display is found and
    // checked as well.
    auto* widget = content()->findChild<QWidget*>(id);
    QVERIFY(widget);
    // The helper gives an empty string when role and name match, and otherwise a text that becomes
    // the failure message.
    const QString differs = accessibility_test::reads_otherwise(widget, role, name);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    // The control lies inside the dialog as a reader walks the tree.
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(panel_of(_dialog));
    QAccessibleInterface* up = QAccessible::queryAccessibleInterface(widget);
    // Stops at the dialog or at the top of the tree. In the second case `up` is null and the
    // comparison fails. Comparing pointers works because Qt keeps one interface per object.
    while (up && up != dialog)
        up = up->parent();
    QCOMPARE(up, dialog);
}

void TestFileDialogAccessibility::every_control_is_named_data()
{
    QTest::addColumn<FileDialogType>("type");
    QTest::addColumn<QString>("title");

    QTest::newRow("save") << FileDialogType::Save << "CSV ファイルを出力";
    QTest::newRow("open") << FileDialogType::Open << "ファイルを開く";
    QTest::newRow("folder") << FileDialogType::Folder << "フォルダを選択";
}

void TestFileDialogAccessibility::every_control_is_named()
{
    QFETCH(FileDialogType, type);
    QFETCH(QString, title);

    // Created before the dialog is shown, since the start event is sent during showing and would
    // otherwise be missed.
    accessibility_test::EventLog log;
    show_dialog(type, {});
    QWidget* panel = panel_of(_dialog);
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(panel);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), title);
    // Exactly one, so both a missing announcement and a repeated one fail.
    QCOMPARE(log.count(panel, QAccessible::DialogStart), 1);
    const QStringList unnamed = unnamed_controls(content());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));

    // Cancelling must announce the end as well. The comparison does not retry, so the event has to
    // be recorded by the time the click returns.
    gui_test::click(content()->findChild<QPushButton*>(QStringLiteral("button_cancel")));
    QCOMPARE(log.count(panel, QAccessible::DialogEnd), 1);
}

void TestFileDialogAccessibility::listing_reads_as_drawn_data()
{
    QTest::addColumn<FileDialogType>("type");
    QTest::addColumn<bool>("icon_view");
    QTest::addColumn<QString>("select");  // an entry to click, or empty
    // The last name in `first`, and in `inside_sub` when it has more than one, is also the entry
    // the test waits for, so it has to be one that is really listed.
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("inside_sub");
    QTest::addColumn<bool>("by_reader");  // into "sub" by the item's press action, not the mouse

    // With the .csv filter "sub" shows inner.csv and leaves out deep.txt.
    QTest::newRow("save, list view") << FileDialogType::Save << false << "b.csv"
                                     << QStringList{"..", "sub", "taken", "a.csv", "b.csv"}
                                     << QStringList{"..", "inner.csv"} << false;
    QTest::newRow("save, icon view, moved by a reader")
        << FileDialogType::Save << true << "a.csv"
        << QStringList{"..", "sub", "taken", "a.csv", "b.csv"} << QStringList{"..", "inner.csv"}
        << true;
    QTest::newRow("open, every file")
        << FileDialogType::Open << false << "notes.txt"
        << QStringList{"..", "sub", "taken", "a.csv", "b.csv", "notes.txt"}
        << QStringList{"..", "deep.txt", "inner.csv"} << false;
    // Only folders are expected, so "sub", which holds nothing but files, is left with "..". The
    // empty entry name skips the click step.
    QTest::newRow("folder, moved by a reader")
        << FileDialogType::Folder << false << "" << QStringList{"..", "sub", "taken"}
        << QStringList{".."} << true;
}

void TestFileDialogAccessibility::listing_reads_as_drawn()
{
    QFETCH(FileDialogType, type);
    QFETCH(bool, icon_view);
    QFETCH(QString, select);
    QFETCH(QStringList, first);
    QFETCH(QStringList, inside_sub);
    QFETCH(bool, by_reader);

    show_dialog(type, {});
    if (icon_view)
        gui_test::click(content()->findChild<QPushButton*>(QStringLiteral("button_display")));
    // Taken after the possible switch to icons; fetched earlier, it would be the view that has
    // just been left.
    QListView* view = browser()->current_view();
    browser_test::wait_listed(browser(), first.last());

    // Every entry as drawn, in the order drawn; nothing selected yet.
    ReadListing read = read_listing(view);
    // Order is checked against the view, while the expected names are compared sorted, so the test
    // data does not fix a sort order.
    QCOMPARE(read.names, drawn_names(view));
    QCOMPARE(browser_test::sorted(read.names), browser_test::sorted(first));
    QCOMPARE(read.selected, QStringList());

    // The clicked entry reads as selected, and only it.
    if (!select.isEmpty()) {
        browser_test::click_entry(browser(), select);
        QTRY_COMPARE(browser()->selection().size(), 1);
        read = read_listing(view);
        QCOMPARE(read.selected, QStringList{select});
    }

    // After moving into a folder the items are the new folder's.
    if (by_reader) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        // Uses the position in `names` as the child index; the name check below confirms that the
        // right item was reached.
        QAccessibleInterface* sub = list->child(int(read.names.indexOf(QStringLiteral("sub"))));
        QVERIFY(sub);
        QCOMPARE(sub->text(QAccessible::Name), QStringLiteral("sub"));
        // Press is the one action an entry offers, and on a folder it moves into it.
        QCOMPARE(sub->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
        sub->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else {
        browser_test::double_click_entry(browser(), QStringLiteral("sub"));
    }
    // path() is compared in native form, so the expected path has its separators converted.
    QTRY_COMPARE(browser()->path(), QDir::toNativeSeparators(tree() + "/work/sub"));
    // A lone ".." leaves no new entry to wait for; the retried comparison below then waits until
    // the old names are gone.
    if (inside_sub.size() > 1)
        browser_test::wait_listed(browser(), inside_sub.last());
    QTRY_COMPARE(browser_test::sorted(read_listing(view).names), browser_test::sorted(inside_sub));
    // Read again once the names have settled, to check order and that the earlier selection did
    // not carry over.
    read = read_listing(view);
    QCOMPARE(read.names, drawn_names(view));
    QCOMPARE(read.selected, QStringList());
}

void TestFileDialogAccessibility::nested_dialogs_are_announced_data()
{
    QTest::addColumn<QString>("action");  // "make_dir NAME" or "decide NAME"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    QTest::newRow("folder that exists") << "make_dir taken"
                                        << "エラー"
                                        << "既に同名のフォルダが存在します。";
    // The name leads through notes.txt, which is a file, so no folder can be made there; the
    // message expected is the one about unusable characters.
    QTest::newRow("folder through a file") << "make_dir notes.txt/inner"
                                           << "エラー"
                                           << "フォルダ名に使用できない文字が含まれています。";
    // init() puts a.csv into "work", so deciding on that name has to raise the question.
    QTest::newRow("overwrite") << "decide a.csv"
                               << "確認"
                               << "\"a.csv\"\nは既に存在します。上書きしますか？";
}

void TestFileDialogAccessibility::nested_dialogs_are_announced()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, description);

    show_dialog(FileDialogType::Save, {});
    const QString verb = action.section(u' ', 0, 0);
    // Takes everything after the first space: "make_dir notes.txt/inner" gives the verb "make_dir"
    // and the argument "notes.txt/inner".
    const QString argument = action.section(u' ', 1);
    accessibility_test::EventLog log;
    if (verb == u"make_dir") {
        gui_test::click(content()->findChild<QPushButton*>(QStringLiteral("button_make_dir")));
        toolkit::Popup* input = toolkit::Popup::top_popup(_window.get());
        // If the click had opened nothing, the top popup would still be the file dialog's own
        // view.
        QVERIFY(input && input != _dialog->view());
        auto* field = input->findChild<QLineEdit*>();
        QVERIFY(field);
        // Focus is awaited before typing, because the Return that follows is sent to the window
        // and not to the field.
        QTRY_VERIFY(field->hasFocus());
        gui_test::replace_text(field, argument);
        gui_test::press(_window.get(), Qt::Key_Return);
    } else {
        gui_test::replace_text(content()->findChild<QLineEdit*>(QStringLiteral("text_filename")),
                               argument);
        gui_test::press(_window.get(), Qt::Key_Return);
    }
    toolkit::Popup* top = toolkit::Popup::top_popup(_window.get());
    QVERIFY(top && top != _dialog->view());
    // The name and description checked on this panel show that the popup on top is the message and
    // not the folder name prompt.
    QWidget* panel = top->findChild<QWidget*>(QStringLiteral("popup_panel"));
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(panel);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), name);
    QCOMPARE(dialog->text(QAccessible::Description), description);
    // Counting by panel keeps the prompt's own start event out of the result.
    QCOMPARE(log.count(panel, QAccessible::DialogStart), 1);
}

void TestFileDialogAccessibility::listing_follows_a_folder_filled_later()
{
    // A folder that fills after the dialog opened over it, then loses a file: a reader is told of
    // each entry that comes and of each place that goes, and reads the listing as drawn.
    const QString late = tree() + "/late";
    QVERIFY(QDir().mkpath(late));
    // Declared before the observer, whose callback holds references to both, so they outlive it.
    QStringList created;
    int destroyed = 0;
    toolkit::AccessibilityObserver observer([&](QAccessibleEvent& event) {
        if (event.type() == QAccessible::ObjectCreated) {
            QAccessibleInterface* entry = event.accessibleInterface();
            // The view can report its own creation too; the role check keeps entries only.
            if (entry && entry->role() == QAccessible::ListItem)
                created << entry->text(QAccessible::Name);
        } else if (event.type() == QAccessible::ObjectDestroyed
                   && qobject_cast<QListView*>(event.object())) {
            // An entry that is gone can no longer be asked for its name, so removals are merely
            // counted, by the view they are reported on.
            ++destroyed;
        }
    });
    show_dialog(FileDialogType::Save, late);
    QListView* view = browser()->list_view();
    QTRY_COMPARE(read_listing(view).names, QStringList{".."});
    // Waited for separately, since the event may arrive later than the moment the listing first
    // reads correctly.
    QTRY_VERIFY(created.contains(".."));

    // The changes are made on disk alone and nothing tells the dialog to refresh, so it has to
    // notice them itself.
    QVERIFY(QDir(late).mkdir("sub"));
    QFile file(late + "/a.csv");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QTRY_COMPARE(browser_test::sorted(read_listing(view).names),
                 browser_test::sorted({"..", "sub", "a.csv"}));
    QCOMPARE(read_listing(view).names, drawn_names(view));
    QTRY_VERIFY(created.contains("sub") && created.contains("a.csv"));
    // Additions must not report any entry as destroyed; the removal below is what raises the
    // count.
    QCOMPARE(destroyed, 0);

    QVERIFY(QFile::remove(late + "/a.csv"));
    QTRY_COMPARE(browser_test::sorted(read_listing(view).names),
                 browser_test::sorted({"..", "sub"}));
    // Any number above zero will do, as one removed file may lead to more than one event.
    QTRY_VERIFY(destroyed > 0);
}

QTEST_MAIN(TestFileDialogAccessibility)
#include "tst_file_dialog_accessibility.moc"
