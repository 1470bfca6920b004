#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>

#include "support/gui_test.h"
#include "toolkit/text_field.h"
#include "toolkit/window_keyboard.h"

using toolkit::TextField;
using toolkit::WindowKeyboard;

class TestTextField : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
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
    void padding_never_clips_text_data();
    void padding_never_clips_text();

private:
    // Owns both fields too, since they are created as its children.
    std::unique_ptr<QWidget> _window;
    // Not owned: these two point into the current _window and are replaced together with it.
    TextField* _first = nullptr;
    TextField* _second = nullptr;
};

void TestTextField::initTestCase()
{
    // Set before any field exists, because the padding tests depend on the metrics of this font.
    gui_test::use_application_font();
}

// QTest runs this before each test function and before each row of a data-driven one.
void TestTextField::init()
{
    // The assignment destroys the previous window together with its fields, so both pointers
    // dangle until the next two lines renew them.
    _window = gui_test::make_window();
    _first = new TextField(_window.get());
    _second = new TextField(_window.get());
    // The fields cover y 10 to 41 and 60 to 91, so a click on one cannot land on the other.
    _first->setGeometry(10, 10, 200, 32);
    _second->setGeometry(10, 60, 200, 32);
    _first->show();
    _second->show();
    // Rows of context_menu with an empty clipboard column set nothing themselves and rely on this.
    QGuiApplication::clipboard()->clear();
}

void TestTextField::enter_validates_data()
{
    // Key and modifiers travel as plain ints and are cast back in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("return") << int(Qt::Key_Return) << 0;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestTextField::enter_validates()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // Spying starts before the digits are typed, so a count of 1 also shows that typing alone does
    // not validate.
    QSignalSpy validate(_first, &TextField::validate);
    _first->setFocus();
    QTest::keyClicks(_first, "12");
    // Goes to the window rather than to the field, so the press has to find the focused field by
    // itself.
    gui_test::press(_window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers), "\r");
    QCOMPARE(validate.count(), 1);
    // The press carried "\r" as its text; it must confirm the field without being inserted.
    QCOMPARE(_first->text(), "12");
    QVERIFY(_first->hasFocus());
}

void TestTextField::tab_moves_focus_and_is_never_typed()
{
    _first->setFocus();
    QTest::keyClicks(_first, "ab");
    // The press carries a tab character as text, so the text comparisons below would reveal it if
    // either field typed it.
    gui_test::press(_window.get(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QVERIFY(_second->hasFocus());
    gui_test::press(_window.get(), Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    QVERIFY(_first->hasFocus());
    QCOMPARE(_first->text(), "ab");
    QCOMPARE(_second->text(), "");
}

void TestTextField::types_japanese_text()
{
    _first->setFocus();
    // One event delivers several characters under an unknown key, so the field has to go by the
    // text alone. The full-width digits must stay as they are and not turn into "12".
    QTest::sendKeyEvent(QTest::Click, _first, Qt::Key_unknown, QStringLiteral("第１２回"),
                        Qt::NoModifier);
    QCOMPARE(_first->text(), QStringLiteral("第１２回"));
}

void TestTextField::focus_takes_the_keyboard()
{
    // A bare QObject is enough to stand for a dialog, as a holder is identified only by its
    // address.
    QObject dialog;
    int notices = 0;
    WindowKeyboard::request(&dialog, [&] { ++notices; });
    QSignalSpy focus(_first, &TextField::focus_changed);

    // One click must do three things: focus the field, make it the keyboard's holder and run the
    // notice of the dialog it takes the keyboard from.
    gui_test::click(_first);
    QVERIFY(_first->hasFocus());
    QCOMPARE(WindowKeyboard::instance()->holder(), _first);
    QCOMPARE(notices, 1);
    QCOMPARE(focus.count(), 1);
    QCOMPARE(focus.at(0).at(0).toBool(), true);

    // Moving to the other field: the first field gives the keyboard back to the dialog, and the
    // second takes it from the dialog, whose notice runs again (a dialog that attached its
    // listener when the first field lost the focus detaches it again).
    gui_test::click(_second);
    QCOMPARE(WindowKeyboard::instance()->holder(), _second);
    // The spy watches only the first field: entry 0 is its gain of the focus, entry 1 its loss.
    QCOMPARE(focus.count(), 2);
    QCOMPARE(focus.at(1).at(0).toBool(), false);
    QCOMPARE(notices, 2);

    // Leaving the fields gives the keyboard back to the dialog without a notice.
    _second->clearFocus();
    QCOMPARE(WindowKeyboard::instance()->holder(), &dialog);
    QCOMPARE(notices, 2);
    // Released before the locals go: notices is destroyed before dialog, and the dialog's notice
    // refers to it.
    WindowKeyboard::instance()->release(&dialog);
}

// The reverse direction of focus_takes_the_keyboard: when something else requests the keyboard,
// the field that held it must drop the focus.
void TestTextField::losing_the_keyboard_loses_the_focus()
{
    _first->setFocus();
    QCOMPARE(WindowKeyboard::instance()->holder(), _first);
    // Created after setFocus, so the single signal counted below is the loss.
    QSignalSpy focus(_first, &TextField::focus_changed);
    QObject dialog;
    WindowKeyboard::request(&dialog, {});
    QVERIFY(!_first->hasFocus());
    QCOMPARE(focus.count(), 1);
    QCOMPARE(WindowKeyboard::instance()->holder(), &dialog);
    WindowKeyboard::instance()->release(&dialog);
}

void TestTextField::escape_gives_up_the_focus()
{
    _first->setFocus();
    QTest::keyClicks(_first, "x");
    gui_test::press(_window.get(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QVERIFY(!_first->hasFocus());
    QCOMPARE(_first->text(), "x");
    // Nobody requested the keyboard before the field did, so there is no earlier holder to hand it
    // back to.
    QCOMPARE(WindowKeyboard::instance()->holder(), nullptr);
}

void TestTextField::select_all_then_typing_replaces()
{
    _first->setText("old");
    _first->setFocus();
    _first->selectAll();
    QCOMPARE(_first->selectedText(), "old");
    // The first typed character replaces the selected "old" with "n"; the other two are appended
    // to it.
    QTest::keyClicks(_first, "new");
    QCOMPARE(_first->text(), "new");
}

// Cut needs a selection and a writable field, copy needs only a selection, and paste needs a
// writable field and a clipboard with text. In rows where the action is disabled, the last two
// columns repeat the starting text and clipboard.
void TestTextField::context_menu_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<QString>("clipboard");
    // The object name of the menu's action, not its visible label.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text_after");
    QTest::addColumn<QString>("clipboard_after");

    QTest::newRow("cut selection") << "abc" << true << false << ""
                                   << "cut" << true << ""
                                   << "abc";
    QTest::newRow("copy selection") << "abc" << true << false << ""
                                    << "copy" << true << "abc"
                                    << "abc";
    // The caret stands at the end of "ab", so the pasted text follows it.
    QTest::newRow("paste at the caret") << "ab" << false << false << "第1回"
                                        << "paste" << true << "ab第1回"
                                        << "第1回";
    QTest::newRow("paste over selection") << "ab" << true << false << "xy"
                                          << "paste" << true << "xy"
                                          << "xy";
    QTest::newRow("cut without selection") << "abc" << false << false << ""
                                           << "cut" << false << "abc"
                                           << "";
    QTest::newRow("copy without selection") << "abc" << false << false << ""
                                            << "copy" << false << "abc"
                                            << "";
    QTest::newRow("paste with empty clipboard") << "abc" << false << false << ""
                                                << "paste" << false << "abc"
                                                << "";
    QTest::newRow("cut read-only") << "abc" << true << true << ""
                                   << "cut" << false << "abc"
                                   << "";
    // Copying changes nothing in the field, so read-only does not disable it.
    QTest::newRow("copy read-only") << "abc" << true << true << ""
                                    << "copy" << true << "abc"
                                    << "abc";
    QTest::newRow("paste read-only") << "abc" << false << true << "x"
                                     << "paste" << false << "abc"
                                     << "x";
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

    _first->setText(text);
    _first->setReadOnly(read_only);
    _first->setFocus();
    // end(false) moves the caret without selecting, which gives the paste rows a known insertion
    // point.
    if (select)
        _first->selectAll();
    else
        _first->end(false);
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);

    // The event needs the same point twice, in the field's coordinates and in the screen's.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            _first->mapToGlobal(QPoint(5, 5)));
    // sendEvent returns once the field has handled the event. The menu is then read while still
    // open, so the handler must not wait for it to close.
    QApplication::sendEvent(_first, &event);
    QMenu* menu = _first->context_menu();
    QVERIFY(menu);
    QStringList labels;
    for (QAction* a : menu->actions())
        labels << a->text();
    // Compares the whole list, so the order matters and an extra entry or a separator would fail
    // as well.
    QCOMPARE(labels, QStringList({"切り取り", "コピー", "貼り付け"}));

    auto* chosen = menu->findChild<QAction*>(action);
    QVERIFY(chosen);
    // Checked before triggering, because running the action can change the selection and the
    // clipboard.
    QCOMPARE(chosen->isEnabled(), enabled);
    if (enabled)
        chosen->trigger();
    menu->close();
    QCOMPARE(_first->text(), text_after);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard_after);
}

namespace {

// Pixels of the pure red the test paints text in: they are the text's and nothing else's.
int red_pixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits also admit the blended edges of the glyphs. On white, a pixel half
            // covered by red is about (255, 127, 127) and counts, while one covered by a quarter
            // is about (255, 191, 191) and does not.
            if (c.red() > 160 && c.green() < 140 && c.blue() < 140)
                ++count;
        }
    }
    return count;
}

}  // namespace

void TestTextField::padding_never_clips_text_data()
{
    // The dialogs' field: 32 dp high with 8 dp of padding all round, in the application's font at
    // its default size, and at the 16 px of the input box's field. `padding` says what must become
    // of the vertical padding: "kept", "gives way", or "" where either may be right for the font.
    QTest::addColumn<int>("pixel_size");  // 0: the application font's own size
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("padding_rule");

    // The rule stays empty for the default size, as whether the padding fits depends on that
    // font's line height.
    QTest::newRow("default size, 32 dp, descenders") << 0 << 32 << "gjpqy_Qg"
                                                     << ""
                                                     << "";
    QTest::newRow("default size, 32 dp, japanese") << 0 << 32 << "新しいフォルダ（ｇ）"
                                                   << ""
                                                   << "";
    QTest::newRow("default size, 32 dp, hint") << 0 << 32 << ""
                                               << "フォルダ名 gjpq"
                                               << "";
    // Full padding would leave 32 - 8 - 8 = 16 for the line, too little for a 16 px font with its
    // ascent and descent.
    QTest::newRow("16 px, 32 dp, descenders") << 16 << 32 << "gjpqy_Qg"
                                              << ""
                                              << "gives way";
    QTest::newRow("16 px, 32 dp, japanese") << 16 << 32 << "新しいフォルダ（ｇ）"
                                            << ""
                                            << "gives way";
    // With an empty text the field paints its hint, which must not be clipped either.
    QTest::newRow("16 px, 32 dp, hint") << 16 << 32 << ""
                                        << "フォルダ名 gjpq"
                                        << "gives way";
    // Full padding would leave only 20 - 16 = 4 for the line.
    QTest::newRow("default size, 20 dp") << 0 << 20 << "gjpqy"
                                         << ""
                                         << "gives way";
    // Here 60 - 16 = 44 remains, so nothing has to shrink.
    QTest::newRow("16 px, 60 dp: room for all of the padding") << 16 << 60 << "gjpqy"
                                                               << ""
                                                               << "kept";
}

// Paints the same text in the field under test and in a much taller one and compares the red
// pixels. Equal counts mean that the lower height cut nothing off.
void TestTextField::padding_never_clips_text()
{
    QFETCH(int, pixel_size);
    QFETCH(int, height);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(QString, padding_rule);

    const QMargins padding(8, 8, 8, 8);
    // Both fields get the same position and width and differ only in height. Their overlap does no
    // harm, as grab renders each widget by itself. The window owns them.
    auto make = [&](int h) {
        auto* field = new TextField(text, _window.get());
        if (pixel_size > 0) {
            QFont font = field->font();
            font.setPixelSize(pixel_size);
            field->setFont(font);
        }
        field->setPlaceholderText(hint);
        QPalette palette = field->palette();
        // Text and hint are both painted red, so the same count works for rows with either.
        palette.setColor(QPalette::Text, Qt::red);
        palette.setColor(QPalette::PlaceholderText, Qt::red);
        field->setPalette(palette);
        field->set_padding(padding);
        field->setGeometry(10, 100, 300, h);
        field->show();
        return field;
    };
    TextField* field = make(height);
    TextField* roomy = make(200);  // the same text with all the room it could need
    // padding() keeps reporting what was asked for; effective_padding() reports what the height
    // allows.
    QCOMPARE(field->padding(), padding);
    QCOMPARE(roomy->effective_padding(), padding);
    const QMargins effective = field->effective_padding();
    // Only the vertical padding may give way; the sides stay at 8.
    QCOMPARE(effective.left(), 8);
    QCOMPARE(effective.right(), 8);
    QVERIFY(effective.top() >= 0 && effective.top() <= 8);
    QVERIFY(effective.bottom() >= 0 && effective.bottom() <= 8);
    // An odd remainder cannot be split evenly: 5 spare pixels become 2 and 3.
    QVERIFY(std::abs(effective.top() - effective.bottom()) <= 1);
    // Compares two truth values: "kept" demands equality and "gives way" demands a difference,
    // which after the checks above can only be vertical.
    if (!padding_rule.isEmpty())
        QCOMPARE(effective == padding, padding_rule == "kept");

    const int ink = red_pixels(roomy->grab().toImage());
    // Without this, two fields that painted no text at all would compare equal.
    QVERIFY(ink > 0);
    QCOMPARE(red_pixels(field->grab().toImage()), ink);
}

// Supplies main with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source and not in a header.
QTEST_MAIN(TestTextField)
#include "tst_text_field.moc"
