/*
 * Checks a text field's typing, its special keys, its context menu and its tie to the window
 * keyboard, which has one holder at a time. Having the focus and holding the keyboard go together:
 * a field that gains the focus takes the keyboard from its holder, and a field that loses the
 * keyboard loses the focus. The tests drive this from both sides, with clicks and keys on one and
 * direct requests by another object on the other. Special keys are sent to the window with the
 * text that a real key press carries, so that a field which typed that text would be found out.
 */
#include "gui_test_support.h"
#include "toolkit/text_field.h"
#include "toolkit/window_keyboard.h"

#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>

using toolkit::TextField;
using toolkit::WindowKeyboard;

class TestTextField : public QObject {
    Q_OBJECT

private slots:
    void init();
    void enter_validates_data();
    void enter_validates();
    void tab_moves_focus_and_is_never_typed();
    void types_japanese_text();
    void focus_takes_the_keyboard();
    void losing_the_keyboard_loses_the_focus();
    void escape_gives_up_the_focus();
    void select_all_then_typing_replaces();
    void context_menu_data();
    void context_menu();

private:
    // Replaced by the next init(), which is when the previous window goes; there is no separate
    // cleanup.
    std::unique_ptr<QWidget> m_window;
    TextField* m_first = nullptr;
    TextField* m_second = nullptr;
};

void TestTextField::init()
{
    m_window = gui_test::make_window();
    m_first = new TextField(m_window.get());
    m_second = new TextField(m_window.get());
    m_first->setGeometry(10, 10, 200, 32);
    m_second->setGeometry(10, 60, 200, 32);
    m_first->show();
    m_second->show();
    // The clipboard outlives each test, and what an earlier row copied would otherwise decide
    // whether paste is enabled.
    QGuiApplication::clipboard()->clear();
}

// The two Enter keys have different key codes, and the keypad one also carries a modifier, so a
// check for plain Return alone would miss it.
void TestTextField::enter_validates_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("return") << int(Qt::Key_Return) << 0;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestTextField::enter_validates()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QSignalSpy validate(m_first, &TextField::validate);
    m_first->setFocus();
    QTest::keyClicks(m_first, "12");
    // The text "\r" comes along with the key; the field must signal once and still contain just
    // "12".
    gui_test::press(m_window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers), "\r");
    QCOMPARE(validate.count(), 1);
    QCOMPARE(m_first->text(), "12");
    QVERIFY(m_first->hasFocus());
}

void TestTextField::tab_moves_focus_and_is_never_typed()
{
    m_first->setFocus();
    QTest::keyClicks(m_first, "ab");
    gui_test::press(m_window.get(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QVERIFY(m_second->hasFocus());
    // Shift+Tab arrives as its own key, Key_Backtab, also with a tab character as its text.
    gui_test::press(m_window.get(), Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    QVERIFY(m_first->hasFocus());
    QCOMPARE(m_first->text(), "ab");
    QCOMPARE(m_second->text(), "");
}

void TestTextField::types_japanese_text()
{
    m_first->setFocus();
    // The whole string comes in a single event without a usable key code, so the field has to take
    // the event's text rather than work from the key.
    QTest::sendKeyEvent(QTest::Click, m_first, Qt::Key_unknown, QStringLiteral("第１２回"), Qt::NoModifier);
    QCOMPARE(m_first->text(), QStringLiteral("第１２回"));
}

// Plays through two handovers: from another object to the first field, then from that field to the
// second.
void TestTextField::focus_takes_the_keyboard()
{
    QObject dialog;
    int notices = 0;
    // The callback runs when the holder is displaced, so `notices` counts how often `dialog` lost
    // the keyboard.
    WindowKeyboard::request(&dialog, [&] { ++notices; });
    QSignalSpy focus(m_first, &TextField::focus_changed);

    gui_test::click(m_first);
    QVERIFY(m_first->hasFocus());
    QCOMPARE(WindowKeyboard::instance()->holder(), m_first);
    QCOMPARE(notices, 1);
    QCOMPARE(focus.count(), 1);
    QCOMPARE(focus.at(0).at(0).toBool(), true);

    // Moving to the other field hands the keyboard over; the first field gives it up.
    gui_test::click(m_second);
    QCOMPARE(WindowKeyboard::instance()->holder(), m_second);
    // The spy watches the first field alone: one signal for gaining the focus and one for losing
    // it. `notices` stays at 1 because the object was no longer the holder at the second handover.
    QCOMPARE(focus.count(), 2);
    QCOMPARE(focus.at(1).at(0).toBool(), false);
    QCOMPARE(notices, 1);
}

void TestTextField::losing_the_keyboard_loses_the_focus()
{
    m_first->setFocus();
    QCOMPARE(WindowKeyboard::instance()->holder(), m_first);
    QSignalSpy focus(m_first, &TextField::focus_changed);
    QObject dialog;
    // An empty callback is allowed for a holder that needs no notice.
    WindowKeyboard::request(&dialog, {});
    QVERIFY(!m_first->hasFocus());
    QCOMPARE(focus.count(), 1);
    QCOMPARE(WindowKeyboard::instance()->holder(), &dialog);
    // The keyboard is shared by all tests and `dialog` is a local object, so it must be released
    // before it is destroyed.
    WindowKeyboard::instance()->release(&dialog);
}

void TestTextField::escape_gives_up_the_focus()
{
    m_first->setFocus();
    QTest::keyClicks(m_first, "x");
    gui_test::press(m_window.get(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QVERIFY(!m_first->hasFocus());
    // Escape neither clears the field nor adds its control character.
    QCOMPARE(m_first->text(), "x");
    QCOMPARE(WindowKeyboard::instance()->holder(), nullptr);
}

void TestTextField::select_all_then_typing_replaces()
{
    m_first->setText("old");
    m_first->setFocus();
    m_first->selectAll();
    QCOMPARE(m_first->selectedText(), "old");
    QTest::keyClicks(m_first, "new");
    QCOMPARE(m_first->text(), "new");
}

// Each row gives the starting state, the action to choose, whether it should be enabled, and the
// text and clipboard afterwards. Cut needs a selection and a writable field, copy needs just a
// selection, and paste needs a writable field and text on the clipboard. Rows with a disabled
// action expect the text and the clipboard unchanged.
void TestTextField::context_menu_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text_after");
    QTest::addColumn<QString>("clipboard_after");

    QTest::newRow("cut selection") << "abc" << true << false << "" << "cut" << true << "" << "abc";
    QTest::newRow("copy selection") << "abc" << true << false << "" << "copy" << true << "abc" << "abc";
    // The caret stands after "ab" and nothing is selected, so the pasted text is appended.
    QTest::newRow("paste at the caret") << "ab" << false << false << "第1回" << "paste" << true << "ab第1回" << "第1回";
    QTest::newRow("paste over selection") << "ab" << true << false << "xy" << "paste" << true << "xy" << "xy";
    QTest::newRow("cut without selection") << "abc" << false << false << "" << "cut" << false << "abc" << "";
    QTest::newRow("copy without selection") << "abc" << false << false << "" << "copy" << false << "abc" << "";
    QTest::newRow("paste with empty clipboard") << "abc" << false << false << "" << "paste" << false << "abc" << "";
    QTest::newRow("cut read-only") << "abc" << true << true << "" << "cut" << false << "abc" << "";
    // Copying leaves the text alone, so it is the one action that stays enabled in a read-only
    // field.
    QTest::newRow("copy read-only") << "abc" << true << true << "" << "copy" << true << "abc" << "abc";
    QTest::newRow("paste read-only") << "abc" << false << true << "x" << "paste" << false << "abc" << "x";
}

void TestTextField::context_menu()
{
    QFETCH(QString, text);
    QFETCH(bool, select);
    QFETCH(bool, read_only);
    QFETCH(QString, clipboard);
    QFETCH(QString, action);
    QFETCH(bool, enabled);
    QFETCH(QString, text_after);
    QFETCH(QString, clipboard_after);

    m_first->setText(text);
    m_first->setReadOnly(read_only);
    m_first->setFocus();
    // Without a selection the caret goes to the end; false means that the move does not select
    // what it passes.
    if (select)
        m_first->selectAll();
    else
        m_first->end(false);
    // An empty cell leaves the clipboard as init() cleared it.
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), m_first->mapToGlobal(QPoint(5, 5)));
    // sendEvent returns once the event is handled, so the menu must open without blocking, and it
    // can be fetched on the next line.
    QApplication::sendEvent(m_first, &event);
    QMenu* menu = m_first->context_menu();
    QVERIFY(menu);
    QStringList labels;
    for (QAction* a : menu->actions())
        labels << a->text();
    // Compares the order of the entries as well as their labels.
    QCOMPARE(labels, QStringList({"切り取り", "コピー", "貼り付け"}));

    // Found by object name, which stays apart from the Japanese label.
    auto* chosen = menu->findChild<QAction*>(action);
    QVERIFY(chosen);
    QCOMPARE(chosen->isEnabled(), enabled);
    if (enabled)
        chosen->trigger();
    // Closed before the checks, so that no popup stays open into the next row if one of them
    // fails.
    menu->close();
    QCOMPARE(m_first->text(), text_after);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard_after);
}

QTEST_MAIN(TestTextField)
#include "test_text_field.moc"
