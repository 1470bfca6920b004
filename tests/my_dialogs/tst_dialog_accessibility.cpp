// The dialogs as assistive technology meets them: a dialog named by its kind, its message as the
// description, every button named, and the events a reader is sent as a dialog opens and closes.

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "my_dialogs/input_box.h"
#include "my_dialogs/message_box.h"
#include "my_dialogs/message_label.h"
#include "my_dialogs/my_dialogs.h"
#include "my_dialogs/yes_no_box.h"
#include "support/accessibility_events.h"
#include "support/gui_test.h"
#include "toolkit/image.h"
#include "toolkit/popup.h"

namespace {

// Finds the panel by its object name, and the tests treat it as the accessible dialog. Returns
// null when the view has no such child; the tests call it only after show.
QWidget* panel_of(my_dialogs::PopupDialog* dialog)
{
    return dialog->view()->findChild<QWidget*>(QStringLiteral("popup_panel"));
}

}  // namespace

// The tests create each box with new and never delete it. They end it through a button, a key or a
// direct call, and the window it was shown over is replaced between rows.
class TestDialogAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void message_box_data();
    void message_box();
    void yes_no_box_data();
    void yes_no_box();
    void input_box_data();
    void input_box();
    void changed_message_changes_the_description();

private:
    // Made anew before each row and destroyed after it, so a box left open by a failed row cannot
    // reach the next.
    std::unique_ptr<QWidget> _window;
};

void TestDialogAccessibility::initTestCase()
{
    gui_test::use_application_font(11);
    // Runs once, before the first dialog is made.
    my_dialogs::init();
}

void TestDialogAccessibility::init()
{
    _window = gui_test::make_window();
}

void TestDialogAccessibility::cleanup()
{
    _window.reset();
}

void TestDialogAccessibility::message_box_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Qt::Key>("answer");  // Qt::Key_unknown: the button

    // The four rows also cover four ways to close the box: a click on the button, Escape, Return
    // and Space.
    QTest::newRow("information") << "information"
                                 << "保存しました。"
                                 << "情報" << Qt::Key_unknown;
    QTest::newRow("warning") << "warning"
                             << "上書きされます。"
                             << "警告" << Qt::Key_Escape;
    QTest::newRow("error, two lines") << "error"
                                      << "フォルダを作成できません。\n名前が長すぎます。"
                                      << "エラー" << Qt::Key_Return;
    // Without a message the dialog must still have its name, and the description is simply empty.
    QTest::newRow("empty message") << "information"
                                   << ""
                                   << "情報" << Qt::Key_Space;
}

void TestDialogAccessibility::message_box()
{
    QFETCH(QString, icon);
    QFETCH(QString, message);
    QFETCH(QString, name);
    QFETCH(Qt::Key, answer);

    // The log has to exist before the box is shown, or the start event would be missed.
    accessibility_test::EventLog log;
    auto* box = new my_dialogs::MessageBox(message, icon);
    box->show(_window.get());
    QWidget* panel = panel_of(box);
    QVERIFY(panel);

    // Qt owns the interface it returns here, so it is not deleted.
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(panel);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), name);
    QCOMPARE(dialog->text(QAccessible::Description), message);
    // Opening is announced, with the dialog's name and message.
    QCOMPARE(log.count(panel, QAccessible::DialogStart), 1);
    // last() is the newest event, so these checks must come before the box is answered, which adds
    // more. They also require the start event to be the last one sent while opening.
    QCOMPARE(log.events().last().name, name);
    QCOMPARE(log.events().last().description, message);
    QCOMPARE(log.events().last().role, QAccessible::Dialog);

    // Inside it: the message and the button, named.
    auto* label = box->content()->findChild<my_dialogs::MessageLabel*>();
    // The label is named by the full message, so a reader can also find the text inside the dialog
    // and not only as its description.
    QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), message);
    auto* close = box->content()->findChild<QPushButton*>(QStringLiteral("button_close"));
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(close);
    QCOMPARE(button->role(), QAccessible::PushButton);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("閉じる"));
    // The picture is named by the kind it shows.
    QAccessibleInterface* picture =
        QAccessible::queryAccessibleInterface(box->content()->findChild<toolkit::Image*>());
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), name);
    // The button lies inside the dialog as a reader walks the tree.
    QAccessibleInterface* up = button;
    // The climb ends at the dialog or, if the button hangs somewhere else in the tree, at null,
    // which fails the comparison below.
    while (up && up != dialog)
        up = up->parent();
    QCOMPARE(up, dialog);

    // The key goes to the window below and not to the box, so the box must take keys while it is
    // open.
    if (answer == Qt::Key_unknown)
        gui_test::click(close);
    else
        gui_test::press(_window.get(), answer);
    // Exactly one end event, whichever way the box was closed.
    QCOMPARE(log.count(panel, QAccessible::DialogEnd), 1);
}

void TestDialogAccessibility::yes_no_box_data()
{
    QTest::addColumn<QString>("message");
    // Holds the object name of the button that ends the box, not its label.
    QTest::addColumn<QString>("click");

    QTest::newRow("yes") << "'第 2001 回' のデータを削除しますか？"
                         << "button_yes";
    QTest::newRow("no") << "上書きしますか？"
                        << "button_no";
}

void TestDialogAccessibility::yes_no_box()
{
    QFETCH(QString, message);
    QFETCH(QString, click);

    accessibility_test::EventLog log;
    auto* box = new my_dialogs::YesNoBox(message);
    box->show(_window.get());
    QWidget* panel = panel_of(box);
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(panel);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    // The name is fixed for this kind of box and does not depend on the question, which goes into
    // the description.
    QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("確認"));
    QCOMPARE(dialog->text(QAccessible::Description), message);
    QCOMPARE(log.count(panel, QAccessible::DialogStart), 1);

    QAccessibleInterface* picture =
        QAccessible::queryAccessibleInterface(box->content()->findChild<toolkit::Image*>());
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("確認"));

    // The ids are plain ASCII object names, while the labels are UTF-8 text from the source, hence
    // the two different conversions in the loop.
    const struct {
        const char* id;
        const char* name;
    } buttons[] = {{"button_yes", "はい"}, {"button_no", "いいえ"}};
    for (const auto& b : buttons) {
        auto* widget = box->content()->findChild<QPushButton*>(QString::fromLatin1(b.id));
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(widget);
        QCOMPARE(button->role(), QAccessible::PushButton);
        QCOMPARE(button->text(QAccessible::Name), QString::fromUtf8(b.name));
    }

    // Either answer must close the box and be announced once.
    gui_test::click(box->content()->findChild<QPushButton*>(click));
    QCOMPARE(log.count(panel, QAccessible::DialogEnd), 1);
}

void TestDialogAccessibility::input_box_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("ok_text");
    // The name expected for the text field: the message if there is one, otherwise a fallback.
    QTest::addColumn<QString>("field_name");

    QTest::newRow("folder name") << "新しいフォルダの名前を入力してください。"
                                 << "作成"
                                 << "新しいフォルダの名前を入力してください。";
    // An empty message must not leave the field nameless. It falls back to 入力, which is also the
    // name of the dialog.
    QTest::newRow("no message") << ""
                                << "OK"
                                << "入力";
}

void TestDialogAccessibility::input_box()
{
    QFETCH(QString, message);
    QFETCH(QString, ok_text);
    QFETCH(QString, field_name);

    accessibility_test::EventLog log;
    auto* box = new my_dialogs::InputBox(message, {}, {}, ok_text);
    box->show(_window.get());
    QWidget* panel = panel_of(box);
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(panel);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("入力"));
    QCOMPARE(dialog->text(QAccessible::Description), message);
    QCOMPARE(log.count(panel, QAccessible::DialogStart), 1);

    // The label of the OK button comes from the caller and must be its accessible name too, so the
    // rows use two different texts; the cancel label is fixed.
    const struct {
        QWidget* widget;
        QAccessible::Role role;
        QString name;
    } controls[] = {
        {box->content()->text_input(), QAccessible::EditableText, field_name},
        {box->content()->button_ok(), QAccessible::PushButton, ok_text},
        {box->content()->button_cancel(), QAccessible::PushButton, QStringLiteral("キャンセル")},
    };
    for (const auto& control : controls) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control.widget);
        QCOMPARE(iface->role(), control.role);
        QCOMPARE(iface->text(QAccessible::Name), control.name);
    }
    // The field has the focus as the box opens, so a reader starts there.
    QCOMPARE(QApplication::focusWidget(), box->content()->text_input());

    // The box is left by cancelling, which must be announced just like any other way out.
    gui_test::click(box->content()->button_cancel());
    QCOMPARE(log.count(panel, QAccessible::DialogEnd), 1);
}

void TestDialogAccessibility::changed_message_changes_the_description()
{
    auto* box = new my_dialogs::YesNoBox(QStringLiteral("最初の質問"));
    box->show(_window.get());
    // Changed while the box is open: the description has to follow the current message and not
    // keep the one given to the constructor.
    box->content()->set_message(QStringLiteral("次の質問"));
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(panel_of(box));
    QCOMPARE(dialog->text(QAccessible::Description), QStringLiteral("次の質問"));
    // Closes the box before cleanup destroys the window under it.
    box->_no();
}

// Widgets and focus need a full QApplication, which this macro creates.
QTEST_MAIN(TestDialogAccessibility)
#include "tst_dialog_accessibility.moc"
