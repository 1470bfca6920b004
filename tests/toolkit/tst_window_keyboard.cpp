/*
 * Checks the two services of the process-wide WindowKeyboard: passing key presses to attached
 * listeners, and keeping track of which object holds the keyboard. Listeners are tried from newest
 * to oldest until one returns true, and what none consumes goes on to the focused widget. Holders
 * form a stack: a request puts an object on top and notifies the one it displaces, and a release
 * hands the keyboard back silently to the one below. As the instance outlives each test, tests
 * detach their listeners and release their holders before their locals disappear.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <map>

#include "support/gui_test.h"
#include "toolkit/text_field.h"
#include "toolkit/window_keyboard.h"

using toolkit::KeyPress;
using toolkit::TextField;
using toolkit::WindowKeyboard;

class TestWindowKeyboard : public QObject {
    Q_OBJECT

private slots:
    void identifies_keys_data();
    void identifies_keys();
    void one_press_reaches_a_listener_once();
    void newest_listener_first_and_consumed_keys_stop();
    void attach_and_detach_while_dispatching();
    void attaching_again_replaces();
    void listener_owner_destroyed();
    void one_holder_and_release_notice();
    void giving_up_hands_back_data();
    void giving_up_hands_back();
    void focused_holder_keeps_its_keys_data();
    void focused_holder_keeps_its_keys();
};

// Letters are reported by their lower-case character code whatever the modifiers: y and Shift+Y
// both give 121 and "y", and only the text differs.
void TestWindowKeyboard::identifies_keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");

    QTest::newRow("return") << int(Qt::Key_Return) << 0 << "\r" << 13 << "enter";
    // Same text as Return, but keypad Enter must stay distinguishable by both code and name.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << 271
                                  << "numpadenter";
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "\x1b" << 27 << "escape";
    QTest::newRow("space") << int(Qt::Key_Space) << 0 << " " << 32 << "spacebar";
    QTest::newRow("y") << int(Qt::Key_Y) << 0 << "y" << 121 << "y";
    QTest::newRow("shift+y") << int(Qt::Key_Y) << int(Qt::ShiftModifier) << "Y" << 121 << "y";
    // With Ctrl the text is a control character, so code and name have to come from the key and
    // not from the text.
    QTest::newRow("ctrl+n") << int(Qt::Key_N) << int(Qt::ControlModifier) << "\x0e" << 110 << "n";
    QTest::newRow("digit") << int(Qt::Key_7) << 0 << "7" << 55 << "7";
    QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << "\t" << 9 << "tab";
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << "" << 276 << "left";
    QTest::newRow("f5") << int(Qt::Key_F5) << 0 << "" << 286 << "f5";
    // Without a known key there is no code and no name; the text is all a listener gets.
    QTest::newRow("japanese text") << int(Qt::Key_unknown) << 0 << "あ" << -1 << "";
}

void TestWindowKeyboard::identifies_keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, name);

    auto window = gui_test::make_window();
    QObject owner;
    QList<KeyPress> heard;
    // Returning false consumes nothing, so the listener only records.
    WindowKeyboard::instance()->attach(&owner, [&](const KeyPress& k) {
        heard.append(k);
        return false;
    });
    // Sent to the native window rather than to a widget, so the press takes Qt's normal route to
    // its receiver.
    QTest::sendKeyEvent(QTest::Press, window->windowHandle(), Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    // Detached before the checks, because a failing QCOMPARE returns at once and would leave a
    // listener that refers to dead locals.
    WindowKeyboard::instance()->detach(&owner);

    // A press with Shift or Ctrl is preceded by the press of the modifier key itself.
    QVERIFY(!heard.isEmpty());
    const KeyPress& last = heard.last();
    QCOMPARE(last.code, code);
    QCOMPARE(last.name, name);
    QCOMPARE(last.text, text);
    QCOMPARE(int(last.modifiers), modifiers);
}

void TestWindowKeyboard::one_press_reaches_a_listener_once()
{
    // A key that the focused widget ignores travels up through its parents; listeners still hear
    // it once. With nothing focused, the window itself receives it.
    auto window = gui_test::make_window();
    // An ignored press can pass through inner, outer and the window, so counting each delivery
    // would give 3 instead of 1.
    auto* outer = new QWidget(window.get());
    auto* inner = new QWidget(outer);
    inner->setFocusPolicy(Qt::StrongFocus);
    // Shows inner as well, as it was never hidden explicitly.
    outer->show();
    QObject owner;
    int heard = 0;
    WindowKeyboard::instance()->attach(&owner, [&](const KeyPress&) {
        ++heard;
        return false;
    });

    inner->setFocus();
    // Confirms the starting point, so that the count below really covers the route through the
    // parents.
    QCOMPARE(window->focusWidget(), inner);
    gui_test::press(window.get(), Qt::Key_A);
    QCOMPARE(heard, 1);

    inner->clearFocus();
    QCOMPARE(window->focusWidget(), nullptr);
    gui_test::press(window.get(), Qt::Key_A);
    // The counter runs on: one press for each of the two cases.
    QCOMPARE(heard, 2);
    WindowKeyboard::instance()->detach(&owner);
}

void TestWindowKeyboard::newest_listener_first_and_consumed_keys_stop()
{
    auto window = gui_test::make_window();
    auto* edit = new QLineEdit(window.get());
    edit->show();
    edit->setFocus();
    QObject older;
    QObject newer;
    QStringList calls;
    // Captured by reference, so the listener can change its answer between the presses while
    // keeping its place in the order.
    bool newer_consumes = false;
    auto* keyboard = WindowKeyboard::instance();
    // Attached first and therefore asked last.
    keyboard->attach(&older, [&](const KeyPress&) {
        calls << "older";
        return false;
    });
    keyboard->attach(&newer, [&](const KeyPress&) {
        calls << "newer";
        return newer_consumes;
    });

    gui_test::press(window.get(), Qt::Key_A);
    QCOMPARE(calls, QStringList({"newer", "older"}));
    QCOMPARE(edit->text(), "a");  // not consumed: the focused field types it

    calls.clear();
    newer_consumes = true;
    gui_test::press(window.get(), Qt::Key_B);
    QCOMPARE(calls, QStringList({"newer"}));
    QCOMPARE(edit->text(), "a");  // consumed: neither the older listener nor the field saw it
    keyboard->detach(&older);
    keyboard->detach(&newer);
}

void TestWindowKeyboard::attach_and_detach_while_dispatching()
{
    // The pattern of a dialog's callback: the answering listener detaches itself and another one,
    // and re-attaches its caller's listener, which must not hear the key that answered.
    auto window = gui_test::make_window();
    auto* keyboard = WindowKeyboard::instance();
    QObject answering;
    QObject bystander;
    QObject caller;
    QStringList calls;
    auto caller_listener = [&](const KeyPress& k) {
        calls << "caller:" + k.name;
        return true;
    };
    // Older than the answering listener, so its turn would come after it for the same key.
    keyboard->attach(&bystander, [&](const KeyPress&) {
        calls << "bystander";
        return false;
    });
    // The callback removes itself and then goes on using its captures, so the dispatcher must keep
    // a running callback alive until it returns.
    keyboard->attach(&answering, [&](const KeyPress&) {
        calls << "answering";
        keyboard->detach(&answering);
        keyboard->detach(&bystander);
        keyboard->attach(&caller, caller_listener);
        // The key is not consumed, so dispatch could go on. Only the detaching keeps bystander
        // from hearing it, and only being attached during the dispatch keeps caller from hearing
        // it.
        return false;
    });

    gui_test::press(window.get(), Qt::Key_Return);
    QCOMPARE(calls, QStringList({"answering"}));
    QVERIFY(!keyboard->is_attached(&answering));
    QVERIFY(!keyboard->is_attached(&bystander));

    // From the next press on, the listener attached during the dispatch takes part normally.
    gui_test::press(window.get(), Qt::Key_Escape);
    QCOMPARE(calls, QStringList({"answering", "caller:escape"}));
    keyboard->detach(&caller);
}

// An owner has at most one listener: attaching again drops the earlier callback instead of adding
// a second.
void TestWindowKeyboard::attaching_again_replaces()
{
    auto window = gui_test::make_window();
    auto* keyboard = WindowKeyboard::instance();
    QObject owner;
    QStringList calls;
    keyboard->attach(&owner, [&](const KeyPress&) {
        calls << "first";
        return false;
    });
    keyboard->attach(&owner, [&](const KeyPress&) {
        calls << "second";
        return false;
    });
    gui_test::press(window.get(), Qt::Key_A);
    QCOMPARE(calls, QStringList({"second"}));
    // A single detach must clear the owner completely; the first callback must not come back.
    keyboard->detach(&owner);
    gui_test::press(window.get(), Qt::Key_A);
    QCOMPARE(calls, QStringList({"second"}));
}

void TestWindowKeyboard::listener_owner_destroyed()
{
    auto window = gui_test::make_window();
    auto* keyboard = WindowKeyboard::instance();
    int heard = 0;
    {
        // Leaves the block without detach or release, so its destruction alone has to end both
        // registrations.
        QObject owner;
        keyboard->attach(&owner, [&](const KeyPress&) {
            ++heard;
            return false;
        });
        // Listener and notice raise the same counter, so the final 0 covers both.
        keyboard->request(&owner, [&] { ++heard; });
    }
    gui_test::press(window.get(), Qt::Key_A);
    QObject next;
    WindowKeyboard::request(&next, {});  // no notice for a holder that is gone
    QCOMPARE(heard, 0);
    QCOMPARE(keyboard->holder(), &next);
    keyboard->release(&next);
}

void TestWindowKeyboard::one_holder_and_release_notice()
{
    auto* keyboard = WindowKeyboard::instance();
    QObject a;
    QObject b;
    QObject c;
    QStringList notices;
    // Filled from within a's notice, to record who is the holder at that moment.
    QObject* holder_seen_by_a = nullptr;
    WindowKeyboard::request(&a, [&] {
        notices << "a";
        holder_seen_by_a = keyboard->holder();
    });
    QCOMPARE(keyboard->holder(), &a);

    WindowKeyboard::request(&b, [&] { notices << "b"; });
    QCOMPARE(notices, QStringList({"a"}));
    QCOMPARE(holder_seen_by_a, &b);  // the previous holder already sees the new one

    // The new notice would log "b renewed", but it never runs, because b later gives the keyboard
    // up by itself.
    WindowKeyboard::request(&b, [&] { notices << "b renewed"; });  // same holder: no notice
    QCOMPARE(notices, QStringList({"a"}));

    // Besides leaving b as the holder, this gives up a's place below b. That is why nobody holds
    // the keyboard once b releases it.
    keyboard->release(&a);  // not the holder: nothing changes
    QCOMPARE(keyboard->holder(), &b);

    keyboard->release(&b);  // given up: nobody is told, not even later
    QCOMPARE(keyboard->holder(), nullptr);
    WindowKeyboard::request(&c, {});
    QCOMPARE(notices, QStringList({"a"}));
    keyboard->release(&c);
}

void TestWindowKeyboard::giving_up_hands_back_data()
{
    // Steps: "take x" (x requests the keyboard; its notice is logged), "give x" (x releases it),
    // "gone x" (x is destroyed). Receivers named f* behave like text fields: their notice makes
    // them give the keyboard up at once, as a field does when it loses the focus with it.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QStringList>("notices");

    // Taking f displaces d and logs "d"; giving f up restores d without a further entry.
    QTest::newRow("field gives up: the dialog holds again")
        << QStringList{"take d", "take f", "give f"} << "d" << QStringList{"d"};
    // Each time f takes the keyboard from d, d is notified, hence two entries.
    QTest::newRow("field takes it again: the dialog's notice runs again")
        << QStringList{"take d", "take f", "give f", "take f"} << "f" << QStringList{"d", "d"};
    QTest::newRow("from one field to another")
        << QStringList{"take d", "take f1", "give f1", "take f2"} << "f2" << QStringList{"d", "d"};
    // d leaves from below f, so nothing is under f when it gives up.
    QTest::newRow("dialog gave up meanwhile: nobody holds after the field")
        << QStringList{"take d", "take f", "give d", "give f"} << "" << QStringList{"d"};
    // The destroyed d must be skipped when f gives up, and g then finds no holder to notify.
    QTest::newRow("dialog destroyed meanwhile: nobody holds after the field")
        << QStringList{"take d", "take f", "gone d", "give f", "take g"} << "g" << QStringList{"d"};
    // When e takes the keyboard, f's notice releases f at once. Only d is left below e, so d holds
    // again after e.
    QTest::newRow("nested dialog over a focused field: back to the lower dialog")
        << QStringList{"take d", "take f", "take e", "give e"} << "d" << QStringList{"d", "f"};
    // d moves from below e to the top and e is notified. When d gives up, e holds again.
    QTest::newRow("taking it again from below moves to the top")
        << QStringList{"take d", "take e", "take d", "give d"} << "e" << QStringList{"d", "e"};
    // Had the second request added another entry, one release would leave e as the holder instead
    // of d.
    QTest::newRow("renewing on top: no notice, one entry")
        << QStringList{"take d", "take e", "take e", "give e"} << "d" << QStringList{"d"};
}

// Plays the steps of a row against the shared keyboard, creating receivers by name as they appear,
// then compares the final holder and the order of the notices.
void TestWindowKeyboard::giving_up_hands_back()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, holder);
    QFETCH(QStringList, notices);

    auto* keyboard = WindowKeyboard::instance();
    // Owns the receivers, so erasing an entry destroys the object, which is what a "gone" step
    // needs.
    std::map<QString, std::unique_ptr<QObject>> receivers;
    QStringList heard;
    // Returns the receiver of that name and creates it on first use, so "take f" after "give f" is
    // the same object again.
    auto receiver = [&](const QString& name) {
        auto& r = receivers[name];
        if (!r) {
            r = std::make_unique<QObject>();
            r->setObjectName(name);
        }
        return r.get();
    };
    for (const QString& step : steps) {
        // Splits at the space: "take f1" gives the verb "take" and the name "f1".
        const QString verb = step.section(' ', 0, 0);
        const QString name = step.section(' ', 1, 1);
        QObject* r = receiver(name);
        if (verb == "take") {
            // The notice outlives this round of the loop, so name and r are captured by value;
            // heard lives as long as the test.
            WindowKeyboard::request(r, [&heard, keyboard, name, r] {
                heard << name;
                // Releases from inside the notice, while the request that displaced r is still
                // being carried out.
                if (name.startsWith('f'))
                    keyboard->release(r);
            });
        } else if (verb == "give") {
            keyboard->release(r);
        } else {
            // After this r dangles; it is not used again in this round.
            receivers.erase(name);
        }
    }
    // No holder counts as an empty name, which matches "" in the rows.
    QCOMPARE(keyboard->holder() ? keyboard->holder()->objectName() : QString(), holder);
    QCOMPARE(heard, notices);
    // Each survivor is released once, so a holder found afterwards would be an entry that a
    // release failed to clear.
    for (auto& [name, r] : receivers)
        keyboard->release(r.get());
    QCOMPARE(keyboard->holder(), nullptr);
}

void TestWindowKeyboard::focused_holder_keeps_its_keys_data()
{
    QTest::addColumn<bool>("field_focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("held");  // sent as an auto-repeated press
    QTest::addColumn<QString>("heard");
    // The field starts with "ab", so "aby" means the letter was typed and "ab" that it was not.
    QTest::addColumn<QString>("field_text");
    QTest::addColumn<int>("validations");

    // Typed rows keep each case on one line; the strings become QString when the rows are added.
    struct Row {
        const char* name;
        bool field_focused;
        Qt::Key key;
        const char* text;
        bool held;
        const char* heard;
        const char* field_text;
        int validations;
    };
    // With the field focused, the listener hears nothing. Without focus it hears the key and
    // consumes it, so the field's text stays "ab". Down is the one held key here that still
    // reaches the listener.
    const Row rows[] = {
        {"focused, enter", true, Qt::Key_Return, "\r", false, "", "ab", 1},
        {"focused, escape", true, Qt::Key_Escape, "\x1b", false, "", "ab", 0},
        {"focused, letter", true, Qt::Key_Y, "y", false, "", "aby", 0},
        {"not focused, enter", false, Qt::Key_Return, "\r", false, "enter", "ab", 0},
        {"not focused, escape", false, Qt::Key_Escape, "\x1b", false, "escape", "ab", 0},
        {"not focused, letter", false, Qt::Key_Y, "y", false, "y", "ab", 0},
        // A held key never answers: repeated Enter does not confirm the field again, and repeated
        // answering keys reach no listener; other keys repeat as usual.
        {"focused, enter held", true, Qt::Key_Return, "\r", true, "", "ab", 0},
        {"focused, keypad enter held", true, Qt::Key_Enter, "\r", true, "", "ab", 0},
        {"focused, letter held", true, Qt::Key_Y, "y", true, "", "aby", 0},
        {"not focused, enter held", false, Qt::Key_Return, "\r", true, "", "ab", 0},
        {"not focused, escape held", false, Qt::Key_Escape, "\x1b", true, "", "ab", 0},
        {"not focused, space held", false, Qt::Key_Space, " ", true, "", "ab", 0},
        {"not focused, y held", false, Qt::Key_Y, "y", true, "", "ab", 0},
        {"not focused, n held", false, Qt::Key_N, "n", true, "", "ab", 0},
        {"not focused, down held", false, Qt::Key_Down, "", true, "down", "ab", 0},
    };
    for (const Row& r : rows)
        QTest::newRow(r.name) << r.field_focused << int(r.key) << QString(r.text) << r.held
                              << QString(r.heard) << QString(r.field_text) << r.validations;
}

void TestWindowKeyboard::focused_holder_keeps_its_keys()
{
    // A listener attached while a text field has the focus (as a dialog's caller might attach its
    // own) hears nothing typed in the field; once no field has the focus it hears the keys.
    QFETCH(bool, field_focused);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, held);
    QFETCH(QString, heard);
    QFETCH(QString, field_text);
    QFETCH(int, validations);

    auto window = gui_test::make_window();
    auto* field = new TextField("ab", window.get());
    field->setGeometry(10, 10, 200, 32);
    field->show();
    // Watches from before the click, so a validation caused by merely gaining the focus would be
    // counted too.
    QSignalSpy validate(field, &TextField::validate);
    if (field_focused) {
        gui_test::click(field);
        QVERIFY(field->hasFocus());
    }
    QObject caller;
    QStringList calls;
    auto* keyboard = WindowKeyboard::instance();
    // Attached after the field took the focus, so being the newest listener must not let it hear
    // the field's keys. It returns true, as a listener that answers would.
    keyboard->attach(&caller, [&](const KeyPress& k) {
        calls << k.name;
        return true;
    });
    // A held key needs a press marked as auto-repeat, which the ordinary click in the other branch
    // does not send.
    if (held)
        gui_test::press_held(window.get(), Qt::Key(key), text);
    else
        QTest::sendKeyEvent(QTest::Click, window->windowHandle(), Qt::Key(key), text,
                            Qt::NoModifier);
    keyboard->detach(&caller);
    // An empty expectation means no call at all, not a call with an empty name.
    QCOMPARE(calls, heard.isEmpty() ? QStringList() : QStringList{heard});
    QCOMPARE(field->text(), field_text);
    QCOMPARE(validate.count(), validations);
}

QTEST_MAIN(TestWindowKeyboard)
#include "tst_window_keyboard.moc"
