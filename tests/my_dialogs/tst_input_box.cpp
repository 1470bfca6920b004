/*
 * Drives a text-input dialog through a real window and checks its geometry, drawing, focus and
 * answers. Most tests open a box, send it keys or clicks, and then compare the answers its
 * callbacks appended to a list shared by the whole fixture. That list and the window are renewed
 * before each data row, so rows don't affect one another. Boxes are held by raw pointer and delete
 * themselves after closing, so a test that gets no answer along the way cancels its box at the
 * end.
 */
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <cmath>

#include "my_dialogs/input_box.h"
#include "my_dialogs/message_label.h"
#include "my_dialogs/my_dialogs.h"
#include "support/gui_test.h"
#include "toolkit/text_field.h"
#include "toolkit/window_keyboard.h"

using my_dialogs::InputBox;
using my_dialogs::MessageLabel;
using my_dialogs::detail::InputBoxLayout;
using toolkit::TextField;
using toolkit::WindowKeyboard;

namespace {

const QString kNewFolder = QStringLiteral("作成するフォルダの名前を入力してください。");

// Gives the widget's rectangle in the ancestor's coordinates, at any nesting depth, where
// geometry() would be relative to the direct parent only. The ancestor must really be a parent of
// the widget, directly or through others, because mapTo() requires it.
QRect rect_in(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Pixels of the pure red the test paints text in.
int red_pixels(const QImage& image)
{
    // Counts pixels that are clearly red. Over white, antialiased red text keeps its red channel
    // at 255 while green and blue fall with coverage, so only pixels about half covered or more
    // count. Grey edges of black text never do: their three channels are equal and can't be above
    // 160 and below 140 at once.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 160 && c.green() < 140 && c.blue() < 140)
                ++count;
        }
    }
    return count;
}

// Recolours both the text and the placeholder, so one ink count works whichever of the two the
// field is showing. The palette is copied and changed, which keeps the widget's other colours.
void paint_text_red(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, Qt::red);
    palette.setColor(QPalette::PlaceholderText, Qt::red);
    widget->setPalette(palette);
}

}  // namespace

// Qt Test pairs each slot with the "_data" slot of the same name and runs it once per row, with
// init() before and cleanup() after every row. Renaming one slot of a pair silently separates
// them, and QFETCH then finds no data.
class TestInputBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void options_data();
    void options();
    void field_text_is_not_clipped_data();
    void field_text_is_not_clipped();
    void hint_only_while_empty_data();
    void hint_only_while_empty();
    void answers_data();
    void answers();
    void without_callbacks_only_closes_data();
    void without_callbacks_only_closes();
    void answers_once_data();
    void answers_once();
    void keys_follow_the_focus();
    void tab_types_nothing();
    void context_menu_pastes();
    void click_outside_does_nothing();
    void screenshots_data();
    void screenshots();

private:
    InputBox* open_box(const QString& text = {}, const QString& hint = {});
    QPoint beside_field(InputBox* box) const;
    QPoint in_field(InputBox* box) const;
    void click_at(QPoint window_pos);

    // Owns the top-level window in which the boxes appear; it exists only between init() and
    // cleanup().
    std::unique_ptr<QWidget> _window;
    // Answers in the order they arrived: "ok:" followed by the text, or "cancel". The prefix keeps
    // a confirmed empty text ("ok:") distinct from a cancelled box.
    QStringList _answers;
};

// Runs once, before any row, so the font and the dialogs' own setup are in place before the first
// widget is built.
void TestInputBox::initTestCase()
{
    gui_test::use_application_font(11);
    my_dialogs::init();
}

void TestInputBox::init()
{
    _window = gui_test::make_window();
    _answers.clear();
}

// Objects released with deleteLater() normally wait for the event loop. Delivering their deferred
// deletions here keeps closed boxes from one row out of the next.
void TestInputBox::cleanup()
{
    _window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens a box whose callbacks write to _answers. The window isn't passed in, so init() must have
// made it already. The returned pointer is only good until the box has closed and its deferred
// deletion has run; don't use it after an answer once events have been processed.
InputBox* TestInputBox::open_box(const QString& text, const QString& hint)
{
    auto* box = new InputBox(
        kNewFolder, [this](const QString& t) { _answers << "ok:" + t; },
        [this] { _answers << "cancel"; }, QStringLiteral("OK"), toolkit::SizeHint{0.8, 0.5},
        QSizeF(640, 480), text, hint);
    box->show();
    return box;
}

QPoint TestInputBox::beside_field(InputBox* box) const
{
    // In the 32 dp gap between the field and the buttons: the panel's free space.
    const QRect field = rect_in(box->content()->text_input(), _window.get());
    // The gap covers the 32 pixel rows below field.bottom(), so 16 lands in its middle, clear of
    // both the field and the buttons.
    return QPoint(field.center().x(), field.bottom() + 16);
}

QPoint TestInputBox::in_field(InputBox* box) const
{
    return rect_in(box->content()->text_input(), _window.get()).center();
}

// Sends the click to the native window rather than to a chosen widget, so Qt finds the target and
// moves the focus as it would for a user. Positions are in window coordinates, which is why the
// two helpers above map against _window.
void TestInputBox::click_at(QPoint window_pos)
{
    QTest::mouseClick(_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, window_pos);
}

void TestInputBox::layout_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("panel");
    // The panel is 80 % of the window's width and 50 % of its height, centred: 800 * 0.8 = 640 and
    // 600 * 0.5 = 300, leaving margins of (800 - 640) / 2 = 80 and (600 - 300) / 2 = 150.
    QTest::newRow("800 x 600") << QSize(800, 600) << QRect(80, 150, 640, 300);
    QTest::newRow("1280 x 960") << QSize(1280, 960) << QRect(128, 240, 1024, 480);
}

void TestInputBox::layout()
{
    QFETCH(QSize, window);
    QFETCH(QRect, panel);
    // Resized before the box opens, so the popup is laid out for this row's window size.
    _window->resize(window);
    InputBox* box = open_box();
    InputBoxLayout* layout = box->content();
    QCOMPARE(box->view()->panel_geometry(), panel);
    QCOMPARE(layout->size(), panel.size());

    // The box: 80 % x 80 % of the popup, centred; H its height.
    const QRect inner = layout->box_geometry();
    // Its edges fall on whole pixels, so a side may be a pixel off the exact share.
    QVERIFY(std::abs(inner.width() - panel.width() * 0.8) <= 1);
    QVERIFY(std::abs(inner.height() - panel.height() * 0.8) <= 1);
    QVERIFY((inner.center() - layout->rect().center()).manhattanLength() <= 1);
    // Heights below the message are fixed: 32 for the field plus 80 for the strip make 112, and
    // the message takes the rest. With a panel 300 high, h is about 240, so the message gets 128,
    // the field spans 128 to 160 and the strip 160 to 240.
    const int h = inner.height();

    auto* label = layout->findChild<MessageLabel*>();
    QVERIFY(label);
    QCOMPARE(label->text(), kNewFolder);
    QCOMPARE(rect_in(label, layout), QRect(inner.left(), inner.top(), inner.width(), h - 112));

    TextField* field = layout->text_input();
    QCOMPARE(field->objectName(), "text_input");
    QCOMPARE(layout->findChild<TextField*>("text_input"), field);
    const QRect field_rect = rect_in(field, layout);
    QCOMPARE(field_rect, QRect(inner.left(), inner.top() + h - 112, inner.width(), 32));

    const QRect strip = layout->strip_geometry();
    // QRect::bottom() is top + height - 1, so the strip starts one pixel below it. The same rule
    // explains the "- 1" in the gap checks further down. The strip's 80 is the 32 free plus the 48
    // of the buttons.
    QCOMPARE(strip, QRect(inner.left(), field_rect.bottom() + 1, inner.width(), 80));
    QCOMPARE(strip.bottom(), inner.bottom());

    QPushButton* cancel = layout->button_cancel();
    QPushButton* ok = layout->button_ok();
    QCOMPARE(cancel->objectName(), "button_cancel");
    QCOMPARE(ok->objectName(), "button_ok");
    QCOMPARE(cancel->text(), "キャンセル");
    const QRect cancel_rect = rect_in(cancel, layout);
    const QRect ok_rect = rect_in(ok, layout);
    QCOMPARE(cancel_rect.height(), 48);
    QCOMPARE(ok_rect.height(), 48);
    // Equal widths, the outer edges and the gap of 20 together fix both buttons: an inner width of
    // 512 gives (512 - 20) / 2 = 246 each.
    QCOMPARE(cancel_rect.width(), ok_rect.width());
    QCOMPARE(cancel_rect.left(), inner.left());
    QCOMPARE(ok_rect.right(), inner.right());
    QCOMPARE(ok_rect.left() - cancel_rect.right() - 1, 20);
    QCOMPARE(cancel_rect.bottom(), inner.bottom());
    QCOMPARE(ok_rect.bottom(), inner.bottom());
    // 32 dp free between the field and the buttons.
    QCOMPARE(cancel_rect.top() - field_rect.bottom() - 1, 32);
    // Padding: 8 dp left and right; top and bottom what the line of text leaves of 8 dp.
    QCOMPARE(field->padding(), QMargins(8, 8, 8, 8));
    // Only the sides are compared exactly, since the vertical padding may shrink to make room for
    // the text.
    QCOMPARE(field->effective_padding().left(), 8);
    QCOMPARE(field->effective_padding().right(), 8);
    // Closes the box while the window still exists. This adds a "cancel" to _answers after the
    // last check, which init() clears before the next row.
    box->_cancel();
}

void TestInputBox::options_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("defaults");

    // For this row the values are expectations only: the box is built with no arguments and must
    // come up with exactly these.
    QTest::newRow("defaults") << "OK"
                              << ""
                              << "" << true;
    QTest::newRow("custom caption, text and hint") << "作成"
                                                   << "新しいフォルダ"
                                                   << "フォルダ名" << false;
}

void TestInputBox::options()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(bool, defaults);

    // The custom box gets empty callbacks, so the _cancel() at the end also passes through the
    // path where there is nothing to call.
    auto* box = defaults ? new InputBox
                         : new InputBox("名前", {}, {}, caption, toolkit::SizeHint{0.8, 0.5},
                                        QSizeF(640, 480), text, hint);
    box->show();
    InputBoxLayout* layout = box->content();
    QCOMPARE(layout->button_ok()->text(), caption);
    QCOMPARE(layout->button_ok_text(), caption);
    QCOMPARE(layout->text_input()->text(), text);
    QCOMPARE(layout->text(), text);
    QCOMPARE(layout->text_input()->placeholderText(), hint);
    QCOMPARE(layout->hint_text(), hint);
    // Reads the same widgets through Qt's property system. A missing or differently typed property
    // yields a null pointer here, which would not equal the real widget.
    QCOMPARE(layout->property("text_input").value<TextField*>(), layout->text_input());
    QCOMPARE(layout->property("button_ok").value<QPushButton*>(), layout->button_ok());
    QCOMPARE(layout->property("button_cancel").value<QPushButton*>(), layout->button_cancel());
    // The field has the focus and the window keyboard from the moment the box shows.
    QVERIFY(layout->text_input()->hasFocus());
    QCOMPARE(WindowKeyboard::instance()->holder(), layout->text_input());
    box->_cancel();
}

void TestInputBox::field_text_is_not_clipped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("descenders") << "gjpqy_Qg"
                                << "";
    QTest::newRow("japanese") << "新しいフォルダ（２）"
                              << "";
    QTest::newRow("hint") << ""
                          << "フォルダ名 gjpq";
}

void TestInputBox::field_text_is_not_clipped()
{
    // The 32 dp field with 8 dp of padding would leave 14 px for a line of the field's font; the
    // padding gives way so that the whole line shows: the field shows as much ink as the same
    // field given all the room it could need.
    QFETCH(QString, text);
    QFETCH(QString, hint);
    InputBox* box = open_box(text, hint);
    TextField* field = box->content()->text_input();
    field->clearFocus();  // no caret in the picture
    paint_text_red(field);
    // The reference field has the same text, font, padding and width, so any clipping at the sides
    // is alike in both, and only the height of 200 differs. It is a child of the window, which
    // deletes it, and it needn't be shown because grab() renders hidden widgets too.
    auto* roomy = new TextField(text, _window.get());
    roomy->setFont(field->font());
    roomy->setPlaceholderText(hint);
    roomy->set_padding(field->padding());
    paint_text_red(roomy);
    roomy->setGeometry(0, 0, field->width(), 200);
    const int ink = red_pixels(roomy->grab().toImage());
    // Without this, two blank pictures would count as equal and the comparison below would pass.
    QVERIFY(ink > 0);
    QCOMPARE(red_pixels(field->grab().toImage()), ink);
    // Shows that the padding really gave way, and that the text didn't just happen to fit.
    QVERIFY(field->effective_padding().top() < 8);
    box->_cancel();
}

void TestInputBox::hint_only_while_empty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("erase");
    QTest::addColumn<bool>("hint_shows");

    QTest::newRow("empty") << ""
                           << "" << false << true;
    QTest::newRow("initial text") << "abc"
                                  << "" << false << false;
    QTest::newRow("typed into the empty field") << ""
                                                << "a" << false << false;
    // Two backspaces clear "ab" only if the cursor starts behind the initial text, so this row
    // depends on that too.
    QTest::newRow("initial text erased") << "ab"
                                         << "" << true << true;
}

void TestInputBox::hint_only_while_empty()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(bool, erase);
    QFETCH(bool, hint_shows);

    InputBox* box = open_box(text, "フォルダ名");
    TextField* field = box->content()->text_input();
    // The hint is drawn in red, the text in black.
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, Qt::red);
    field->setPalette(palette);
    // Qt's key codes for letters equal the upper-case character codes: 'a' becomes 'A', 65, which
    // is Qt::Key_A. Typed rows therefore have to stick to characters for which this holds.
    for (QChar c : typed)
        gui_test::press(_window.get(), Qt::Key(c.toUpper().unicode()));
    if (erase) {
        for (int i = 0; i < text.size(); ++i)
            gui_test::press(_window.get(), Qt::Key_Backspace);
    }
    QCOMPARE(field->text().isEmpty(), hint_shows);
    // Red can only come from the placeholder, so the pixel count tells whether the hint is drawn,
    // independently of what text() reports.
    QCOMPARE(red_pixels(field->grab().toImage()) > 0, hint_shows);
    box->_cancel();
}

void TestInputBox::answers_data()
{
    // Steps: "type:<text>", "enter", "escape", "tab", "beside" (a click beside the field),
    // "field" (a click into it), "button_ok", "button_cancel".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("answers");

    QTest::newRow("initial text confirmed unchanged by enter")
        << "新しいフォルダ" << QStringList{"enter"} << QStringList{"ok:新しいフォルダ"};
    QTest::newRow("empty text confirmed") << "" << QStringList{"enter"} << QStringList{"ok:"};
    QTest::newRow("text handed over untrimmed")
        << "" << QStringList{"type:  a b  ", "enter"} << QStringList{"ok:  a b  "};
    QTest::newRow("typed after the initial text")
        << "ab" << QStringList{"type:c", "button_ok"} << QStringList{"ok:abc"};
    QTest::newRow("OK button with empty text")
        << "" << QStringList{"button_ok"} << QStringList{"ok:"};
    QTest::newRow("cancel button")
        << "abc" << QStringList{"button_cancel"} << QStringList{"cancel"};
    // Escape has two stages: in the field it only gives up the focus, and the next one, now the
    // box's, cancels. An empty answers list means the box must still be open after the steps.
    // Where a row has an answer, it comes from the last step, so no later step touches a closed
    // box.
    QTest::newRow("escape in the field only leaves it")
        << "abc" << QStringList{"escape"} << QStringList{};
    QTest::newRow("escape twice cancels")
        << "abc" << QStringList{"escape", "escape"} << QStringList{"cancel"};
    QTest::newRow("beside, then escape cancels")
        << "abc" << QStringList{"beside", "escape"} << QStringList{"cancel"};
    QTest::newRow("beside, then enter confirms the text")
        << "abc" << QStringList{"type:d", "beside", "enter"} << QStringList{"ok:abcd"};
    QTest::newRow("beside and back, then escape is the field's")
        << "abc" << QStringList{"beside", "field", "escape"} << QStringList{};
    QTest::newRow("beside and back, then enter confirms")
        << "abc" << QStringList{"beside", "field", "type:d", "enter"} << QStringList{"ok:abcd"};
    QTest::newRow("japanese text")
        << "" << QStringList{"type:新規フォルダ", "enter"} << QStringList{"ok:新規フォルダ"};
}

void TestInputBox::answers()
{
    QFETCH(QString, text);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, answers);

    // Each callback notes whether the popup was still showing when it ran.
    QPointer<toolkit::Popup> popup;
    // Starts false and stays true once any callback has seen a visible popup. The popup is held by
    // QPointer, so a popup already deleted counts as not showing instead of being read.
    bool open_in_callback = false;
    auto record = [&](const QString& answer) {
        open_in_callback = open_in_callback || (popup && popup->isVisible());
        _answers << answer;
    };
    // These callbacks capture locals by reference, so the box has to be finished before this
    // function returns. Rows without an answer are cancelled at the end for that reason, and that
    // late "cancel" is recorded after the comparison.
    auto* box = new InputBox(
        kNewFolder, [&](const QString& t) { record("ok:" + t); }, [&] { record("cancel"); },
        QStringLiteral("OK"), toolkit::SizeHint{0.8, 0.5}, QSizeF(640, 480), text);
    popup = box->view();
    box->show();
    for (const QString& step : steps) {
        if (step.startsWith("type:")) {
            const QString typed = step.mid(5);
            // Sends the whole string as the text of a single key event. Key_unknown lets Japanese
            // text and leading or trailing spaces through without a key code for each character.
            QTest::sendKeyEvent(QTest::Click, _window->windowHandle(), Qt::Key_unknown, typed,
                                Qt::NoModifier);
        } else if (step == "enter") {
            gui_test::press(_window.get(), Qt::Key_Return);
        } else if (step == "escape") {
            gui_test::press(_window.get(), Qt::Key_Escape);
        } else if (step == "beside") {
            click_at(beside_field(box));
        } else if (step == "field") {
            click_at(in_field(box));
            QVERIFY(box->content()->text_input()->hasFocus());
        } else {
            // Any other step is taken as a button's object name, so a new kind of step needs its
            // own branch above.
            gui_test::click(box->content()->findChild<QPushButton*>(step));
        }
    }
    QCOMPARE(_answers, answers);
    QVERIFY(!open_in_callback);
    // The popup must be open exactly when no answer was expected; a deleted popup counts as
    // closed.
    QCOMPARE(popup && popup->is_open(), answers.isEmpty());
    if (answers.isEmpty())
        box->_cancel();
}

void TestInputBox::without_callbacks_only_closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "button_ok";
    QTest::newRow("キャンセル") << "button_cancel";
    QTest::newRow("enter") << "enter";
    QTest::newRow("escape beside the field") << "escape";
}

void TestInputBox::without_callbacks_only_closes()
{
    QFETCH(QString, how);
    // QPointer turns null when the box is destroyed, which lets the test watch a box that nothing
    // here deletes.
    QPointer<InputBox> box = new InputBox(kNewFolder);
    box->show();
    QPointer<toolkit::Popup> popup = box->view();
    if (how == "enter") {
        gui_test::press(_window.get(), Qt::Key_Return);
    } else if (how == "escape") {
        // The click takes the focus from the field first; otherwise Escape would only leave the
        // field and the box would stay open.
        click_at(beside_field(box));
        gui_test::press(_window.get(), Qt::Key_Escape);
    } else {
        gui_test::click(box->content()->findChild<QPushButton*>(how));
    }
    QVERIFY(!popup || !popup->is_open());
    // Closing only schedules the deletion. Once the deferred events are delivered, both the box
    // and its popup must be gone, so an answered box leaks neither.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(box.isNull());
    QVERIFY(popup.isNull());
}

void TestInputBox::answers_once_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("answer");
    QTest::newRow("OK button, then keys") << "button_ok"
                                          << "ok:abc";
    QTest::newRow("cancel button, then keys") << "button_cancel"
                                              << "cancel";
    QTest::newRow("enter in the field, then keys") << "enter"
                                                   << "ok:abc";
    QTest::newRow("escape beside the field, then keys") << "escape"
                                                        << "cancel";
}

void TestInputBox::answers_once()
{
    QFETCH(QString, first);
    QFETCH(QString, answer);
    InputBox* box = open_box("abc");
    if (first == "enter") {
        gui_test::press(_window.get(), Qt::Key_Return);
    } else if (first == "escape") {
        click_at(beside_field(box));
        gui_test::press(_window.get(), Qt::Key_Escape);
    } else {
        gui_test::click(box->content()->findChild<QPushButton*>(first));
    }
    // Both answering keys are sent twice after the box has answered. Comparing the entire list
    // catches a second answer as well as a wrong first one.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Escape})
        gui_test::press(_window.get(), key);
    QCOMPARE(_answers, QStringList{answer});
}

void TestInputBox::keys_follow_the_focus()
{
    // Whose the keys are at each step: the field's while it has the focus (the box's listener
    // detached), the box's once it has lost it.
    InputBox* box = open_box("abc");
    InputBoxLayout* layout = box->content();
    TextField* field = layout->text_input();
    auto* keyboard = WindowKeyboard::instance();
    QVERIFY(field->hasFocus());
    QCOMPARE(keyboard->holder(), field);
    QVERIFY(!keyboard->is_attached(layout));

    click_at(beside_field(box));
    QVERIFY(!field->hasFocus());
    QCOMPARE(keyboard->holder(), layout);
    QVERIFY(keyboard->is_attached(layout));

    click_at(in_field(box));
    QVERIFY(field->hasFocus());
    QCOMPARE(keyboard->holder(), field);
    QVERIFY(!keyboard->is_attached(layout));

    // Leaving by Escape must hand the keys to the box just as a click beside the field does, and
    // without producing an answer.
    gui_test::press(_window.get(), Qt::Key_Escape);  // the field gives the focus up
    QVERIFY(!field->hasFocus());
    QCOMPARE(keyboard->holder(), layout);
    QVERIFY(keyboard->is_attached(layout));
    QVERIFY(_answers.isEmpty());

    gui_test::click(layout->button_ok());
    QCOMPARE(_answers, QStringList{"ok:abc"});
    // A closed box must neither stay attached nor hold the keyboard, or later keys would still
    // reach it.
    QVERIFY(!keyboard->is_attached(layout));
    QVERIFY(keyboard->holder() != layout);
}

void TestInputBox::tab_types_nothing()
{
    InputBox* box = open_box("ab");
    TextField* field = box->content()->text_input();
    // The events carry a tab character as their text, which a field that simply inserts event text
    // would type. The focus may move, but it has to stay inside the popup.
    gui_test::press(_window.get(), Qt::Key_Tab, Qt::NoModifier, "\t");
    gui_test::press(_window.get(), Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    QCOMPARE(field->text(), "ab");
    QVERIFY(box->view()->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(_answers.isEmpty());
    box->_cancel();
}

void TestInputBox::context_menu_pastes()
{
    InputBox* box = open_box("フォルダ");
    TextField* field = box->content()->text_input();
    QGuiApplication::clipboard()->setText("（２）");
    // The event needs the same point twice, local to the field and on the screen. sendEvent()
    // returns with the menu still available, so the menu must open without blocking in a loop of
    // its own.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &event);
    QMenu* menu = field->context_menu();
    QVERIFY(menu);
    QStringList labels;
    for (QAction* a : menu->actions())
        labels << a->text();
    // Compares the full list in order. A separator would appear as an empty string and fail, as
    // would any extra entry.
    QCOMPARE(labels, QStringList({"切り取り", "コピー", "貼り付け"}));
    menu->findChild<QAction*>("paste")->trigger();
    // Triggering an action from code doesn't close the menu, so it is closed before the Return key
    // is sent.
    menu->close();
    QCOMPARE(field->text(), "フォルダ（２）");
    gui_test::press(_window.get(), Qt::Key_Return);
    QCOMPARE(_answers, QStringList{"ok:フォルダ（２）"});
}

void TestInputBox::click_outside_does_nothing()
{
    InputBox* box = open_box("abc");
    const QRect panel = box->view()->panel_geometry();
    // One point near the window's corner and two just outside the panel, 5 pixels past its lower
    // right corner and 2 left of its edge, so a hit area slightly too large would show up.
    for (QPoint p : {QPoint(3, 3), panel.bottomRight() + QPoint(5, 5),
                     QPoint(panel.left() - 2, panel.center().y())})
        click_at(p);
    QVERIFY(box->view()->is_open());
    QVERIFY(_answers.isEmpty());
    // The ignored clicks must also leave the box able to answer from the keyboard.
    gui_test::press(_window.get(), Qt::Key_Return);
    QCOMPARE(_answers, QStringList{"ok:abc"});
}

void TestInputBox::screenshots_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("text");
    QTest::newRow("800x600") << QSize(800, 600) << "";
    QTest::newRow("1280x960") << QSize(1280, 960) << "新しいフォルダ";
}

void TestInputBox::screenshots()
{
    QFETCH(QSize, window);
    QFETCH(QString, text);
    _window->resize(window);
    auto* background = new QLabel("CSV ファイルを出力\n/home/user/loto6", _window.get());
    background->setGeometry(_window->rect());
    background->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    background->show();
    // Taken before the box opens, since dimming is judged by comparing the same pixel in both
    // pictures.
    const QImage before = _window->grab().toImage();
    InputBox* box = open_box(text, "フォルダ名");
    const QImage image = _window->grab().toImage();
    const QString path =
        gui_test::screenshot_path(QStringLiteral("input_box_%1.png").arg(QTest::currentDataTag()));
    QVERIFY(image.save(path));
    // Reads the file back to prove that a usable picture was written. grab() scales with the
    // device pixel ratio, so the sizes agree only at a ratio of 1.
    QCOMPARE(QImage(path).size(), window);

    // The window is dimmed around the panel, not inside it.
    const QRect panel = box->view()->panel_geometry();
    for (const QPoint at : {QPoint(5, 5), QPoint(window.width() - 5, window.height() - 5),
                            QPoint(panel.left() - 5, window.height() / 2)})
        QVERIFY(gui_test::is_dimmed(before, image, at));
    // 10 pixels in from the panel's corner is still its bare margin: with an 800 x 600 window the
    // content starts about 64 pixels in and 30 down.
    QVERIFY(!gui_test::is_dimmed(before, image, panel.topLeft() + QPoint(10, 10)));
    // The message and the field's text (or, for an empty field, its hint) are drawn.
    const auto dark = [](const QColor& c) { return c.lightness() < 80; };
    QVERIFY(gui_test::any_pixel(
        image, rect_in(box->content()->findChild<my_dialogs::MessageLabel*>(), _window.get()),
        dark));
    // Right of where an empty field's cursor stands, inside the frame.
    const QRect field =
        rect_in(box->content()->text_input(), _window.get()).adjusted(16, 4, -4, -4);
    // The limit is looser than for the message, 200 instead of 80, so that a hint paler than
    // normal text still counts. Trimming 16 on the left and 4 on the other sides keeps the cursor
    // and the frame from passing as text.
    QVERIFY(gui_test::any_pixel(image, field, [](const QColor& c) { return c.lightness() < 200; }));
    box->_cancel();
}

// Generates main() with a QApplication, which widgets require. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestInputBox)
#include "tst_input_box.moc"
