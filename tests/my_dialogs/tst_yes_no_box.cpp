/*
 * Opens a yes/no question box in a test window, sends it synthetic keys and clicks, and checks
 * which callback ran, how often, and what became of the popup. init() makes a new window and
 * empties _answers before each data row. open_box() then shows a box whose callbacks append "yes"
 * or "no" to that list, so a test reads the whole history of answers from it. Slots with a
 * matching _data function run once per row. Tests that would leave a box open end by calling
 * _yes() or _no(), so it is answered before cleanup() drops the window.
 */
#include <QLabel>
#include <QPushButton>

#include "my_dialogs/message_label.h"
#include "my_dialogs/my_dialogs.h"
#include "my_dialogs/yes_no_box.h"
#include "support/gui_test.h"
#include "toolkit/image.h"
#include "toolkit/text_field.h"
#include "toolkit/window_keyboard.h"

using my_dialogs::YesNoBox;
using my_dialogs::detail::YesNoBoxLayout;

class TestYesNoBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout();
    void popup_size_data();
    void popup_size();
    void keys_data();
    void keys();
    void buttons_data();
    void buttons();
    void answers_once_data();
    void answers_once();
    void without_callbacks_only_closes_data();
    void without_callbacks_only_closes();
    void lives_until_its_callback_ran();
    void keyboard_taken_by_a_text_field();
    void click_outside_does_nothing();
    void screenshots_data();
    void screenshots();

private:
    // The returned pointer is good until the box has answered; after that, deferred deletion may
    // take the box, so tests that look at it later hold a QPointer.
    YesNoBox* open_box(const QString& message = "削除しますか？");
    // Finds the button by object name, so the ids used in the tests must match the names the box's
    // layout gives. Returns null when no child has that name.
    QPushButton* button(YesNoBox* box, const char* id)
    {
        return box->content()->findChild<QPushButton*>(id);
    }

    std::unique_ptr<QWidget> _window;
    // One entry per callback call, in order: a box that answered twice would show two entries, not
    // one.
    QStringList _answers;
};

void TestYesNoBox::initTestCase()
{
    gui_test::use_application_font(11);
    my_dialogs::init();
}

void TestYesNoBox::init()
{
    _window = gui_test::make_window();
    _answers.clear();
}

// Qt Test calls this after a failed check too, so a row that returned early does not pass its
// window on to the next one.
void TestYesNoBox::cleanup()
{
    _window.reset();
}

YesNoBox* TestYesNoBox::open_box(const QString& message)
{
    auto* box = new YesNoBox(
        message, [this] { _answers << "yes"; }, [this] { _answers << "no"; });
    box->show();
    return box;
}

void TestYesNoBox::layout()
{
    YesNoBox* box = open_box("第 1890 回のデータを削除しますか？");
    YesNoBoxLayout* layout = box->content();
    QCOMPARE(layout->message(), "第 1890 回のデータを削除しますか？");
    auto* image = layout->findChild<toolkit::Image*>();
    QCOMPARE(image->source(), "question_128.png");
    QCOMPARE(image->pixmap().size(), QSize(128, 128));
    QVERIFY(image->objectName().isEmpty());

    QPushButton* no = button(box, "button_no");
    QPushButton* yes = button(box, "button_yes");
    QCOMPARE(no->text(), "いいえ");
    QCOMPARE(yes->text(), "はい");
    const QRect strip = layout->strip_geometry();
    QCOMPARE(strip.height(), 65);
    // A widget's own geometry is relative to its direct parent. mapTo() puts both buttons in the
    // layout's coordinates, so they can be compared with the strip.
    const QRect no_rect(no->mapTo(layout, QPoint(0, 0)), no->size());
    const QRect yes_rect(yes->mapTo(layout, QPoint(0, 0)), yes->size());
    QCOMPARE(no_rect.height(), 48);
    QCOMPARE(yes_rect.height(), 48);
    QCOMPARE(no_rect.width(), yes_rect.width());
    // QRect::bottom() is top + height - 1, the last row inside the rectangle. With a strip of 65
    // and buttons of 48, equal bottoms leave 17 pixels above the buttons.
    QCOMPARE(no_rect.bottom(), strip.bottom());
    QCOMPARE(yes_rect.bottom(), strip.bottom());
    QCOMPARE(no_rect.left(), strip.left());
    QCOMPARE(yes_rect.right(), strip.right());
    // right() is the last column inside the button, hence the extra 1: a button ending at column
    // 309 and the next starting at 330 have 330 - 309 - 1 = 20 columns between them.
    QCOMPARE(yes_rect.left() - no_rect.right() - 1, 20);
    box->_no();
}

void TestYesNoBox::popup_size_data()
{
    QTest::addColumn<double>("hint_w");
    QTest::addColumn<double>("hint_h");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QSize>("window_after");
    QTest::addColumn<QSize>("panel_before");
    QTest::addColumn<QSize>("panel_after");
    // NaN stands for a hint that is not given; popup_size() turns it into std::nullopt.
    const double none = std::nan("");
    // The hints are fractions of the window. At 800x600 they give 0.8 * 800 = 640 by 0.5 * 600 =
    // 300, and at 1000x800 they give 800 by 400. With both hints set, the 640x480 size plays no
    // part.
    QTest::newRow("defaults") << 0.8 << 0.5 << QSizeF(640, 480) << QSize(1000, 800)
                              << QSize(640, 300) << QSize(800, 400);
    // Without hints the given size holds, so the panel stays 640x300 when the window grows.
    QTest::newRow("overwrite question") << none << none << QSizeF(640, 300) << QSize(1280, 960)
                                        << QSize(640, 300) << QSize(640, 300);
}

void TestYesNoBox::popup_size()
{
    QFETCH(double, hint_w);
    QFETCH(double, hint_h);
    QFETCH(QSizeF, size);
    QFETCH(QSize, window_after);
    QFETCH(QSize, panel_before);
    QFETCH(QSize, panel_after);
    auto optional = [](double v) {
        return std::isnan(v) ? std::nullopt : std::optional<double>(v);
    };
    auto* box = new YesNoBox("\"output.csv\"\nは既に存在します。上書きしますか？", {}, {},
                             toolkit::SizeHint{optional(hint_w), optional(hint_h)}, size);
    box->show();
    QCOMPARE(box->view()->panel_geometry().size(), panel_before);
    // No events are processed between the resize and the checks, so the panel must be right as
    // soon as resize() returns.
    _window->resize(window_after);
    QCOMPARE(box->view()->panel_geometry().size(), panel_after);
    QCOMPARE(box->view()->panel_geometry().center(), _window->rect().center());
    QCOMPARE(box->content()->size(), panel_after);
    // The button strip keeps its 65 pixels whatever the panel height; the rest of the panel takes
    // up the change.
    QCOMPARE(box->content()->strip_geometry().height(), 65);
    box->_yes();
}

void TestYesNoBox::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    // An empty answer means that the key must leave the box open and run no callback.
    QTest::addColumn<QString>("answer");
    QTest::newRow("y") << int(Qt::Key_Y) << 0 << "y"
                       << "yes";
    QTest::newRow("shift+y") << int(Qt::Key_Y) << int(Qt::ShiftModifier) << "Y"
                             << "yes";
    QTest::newRow("enter") << int(Qt::Key_Return) << 0 << "\r"
                           << "yes";
    QTest::newRow("n") << int(Qt::Key_N) << 0 << "n"
                       << "no";
    // Ctrl+N carries no text here and must still answer, so the match cannot rest on the typed
    // text.
    QTest::newRow("ctrl+n") << int(Qt::Key_N) << int(Qt::ControlModifier) << ""
                            << "no";
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "\x1b"
                            << "no";
    // Space would press a push button that held the keyboard focus; in a freshly opened box it
    // must answer nothing.
    QTest::newRow("space") << int(Qt::Key_Space) << 0 << " "
                           << "";
    // Qt gives Return and the keypad's Enter different key codes, and just Return counts as a yes.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r"
                                  << "";
    QTest::newRow("other letter") << int(Qt::Key_A) << 0 << "a"
                                  << "";
    QTest::newRow("japanese text") << int(Qt::Key_unknown) << 0 << "は"
                                   << "";
}

void TestYesNoBox::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, answer);
    // QPointers, because an answering key closes the box and may lead to its deletion before the
    // checks below.
    QPointer<YesNoBox> box = open_box();
    QPointer<toolkit::Popup> popup = box->view();
    const QStringList expected = answer.isEmpty() ? QStringList() : QStringList({answer});
    // Sent to the window handle, not to a widget, so the event takes Qt's normal route to whatever
    // has the keyboard.
    QTest::sendKeyEvent(QTest::Click, _window->windowHandle(), Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    QCOMPARE(_answers, expected);
    // A popup that is closed but not yet deleted and one already deleted both count as closed.
    QCOMPARE(popup && popup->is_open(), answer.isEmpty());
    // Closes a box that ignored the key. This adds a "no" to _answers, so it has to come after the
    // comparison.
    if (answer.isEmpty())
        box->_no();
}

void TestYesNoBox::buttons_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("answer");
    QTest::newRow("はい") << "button_yes"
                          << "yes";
    QTest::newRow("いいえ") << "button_no"
                            << "no";
}

void TestYesNoBox::buttons()
{
    QFETCH(QString, id);
    QFETCH(QString, answer);
    YesNoBox* box = open_box();
    QPointer<toolkit::Popup> popup = box->view();
    gui_test::click(button(box, id.toLatin1()));
    QCOMPARE(_answers, QStringList({answer}));
    QVERIFY(!popup || !popup->is_open());
}

void TestYesNoBox::answers_once_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("answer");
    QTest::newRow("yes button, then keys") << "button_yes"
                                           << "yes";
    QTest::newRow("no button, then keys") << "button_no"
                                          << "no";
    QTest::newRow("y, then keys") << "y"
                                  << "yes";
    QTest::newRow("escape, then keys") << "escape"
                                       << "no";
}

void TestYesNoBox::answers_once()
{
    QFETCH(QString, first);
    QFETCH(QString, answer);
    YesNoBox* box = open_box();
    // The prefix picks a click or a key press; a key row other than "y" means Escape. The box
    // pointer is not used again after this first answer.
    if (first.startsWith("button_"))
        gui_test::click(button(box, first.toLatin1()));
    else
        gui_test::press(_window.get(), first == "y" ? Qt::Key_Y : Qt::Key_Escape);
    // Two yes keys and two no keys, so a second answer of either kind would lengthen the list.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Y, Qt::Key_N, Qt::Key_Escape})
        gui_test::press(_window.get(), key);
    QCOMPARE(_answers, QStringList({answer}));
}

void TestYesNoBox::without_callbacks_only_closes_data()
{
    QTest::addColumn<bool>("with_yes_callback");
    QTest::addColumn<QString>("how");
    QTest::newRow("no callbacks, はい") << false << "button_yes";
    QTest::newRow("no callbacks, いいえ") << false << "button_no";
    QTest::newRow("no callbacks, N") << false << "n";
    QTest::newRow("yes callback only, いいえ") << true << "button_no";
    QTest::newRow("yes callback only, escape") << true << "escape";
}

void TestYesNoBox::without_callbacks_only_closes()
{
    QFETCH(bool, with_yes_callback);
    QFETCH(QString, how);
    // Left empty, this std::function stands for a caller that gave no callback.
    std::function<void()> on_yes;
    if (with_yes_callback)
        on_yes = [this] { _answers << "yes"; };
    QPointer<YesNoBox> box =
        new YesNoBox("削除しますか？", on_yes, {}, toolkit::SizeHint{0.5, 0.4});
    box->show();
    // 0.5 * 800 = 400 and 0.4 * 600 = 240.
    QCOMPARE(box->view()->panel_geometry().size(), QSize(400, 240));
    QPointer<toolkit::Popup> popup = box->view();
    if (how.startsWith("button_"))
        gui_test::click(button(box, how.toLatin1()));
    else
        gui_test::press(_window.get(), how == "n" ? Qt::Key_N : Qt::Key_Escape);
    QVERIFY(!popup || !popup->is_open());
    // The rows with a yes callback all answer no, so that callback must stay silent as well.
    QVERIFY(_answers.isEmpty());
    // deleteLater() merely posts an event, and processEvents() called from here would not deliver
    // it. Sending the deferred deletions by hand makes the two null checks below meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(box.isNull());
    QVERIFY(popup.isNull());
}

void TestYesNoBox::lives_until_its_callback_ran()
{
    QPointer<toolkit::Popup> popup;
    // Starts as true so that a callback that never ran fails the check below.
    bool open_in_callback = true;
    {
        auto* box = new YesNoBox("削除しますか？", [&] {
            _answers << "yes";
            open_in_callback = popup->isVisible();
        });
        popup = box->view();
        box->show();
    }
    // No variable holds the box any more. Running pending events and deferred deletions here would
    // bring out a box that was destroyed too early.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(popup && popup->is_open());
    gui_test::press(_window.get(), Qt::Key_Y, Qt::ShiftModifier);
    QCOMPARE(_answers, QStringList({"yes"}));
    // The popup is already hidden when the callback runs, so a callback can open another box
    // without this one still showing.
    QVERIFY(!open_in_callback);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(popup.isNull());
}

void TestYesNoBox::keyboard_taken_by_a_text_field()
{
    // A field in a popup opened above the box takes the keyboard: the box's keys stop for good,
    // its buttons still answer.
    YesNoBox* box = open_box();
    QPointer<toolkit::Popup> popup = box->view();
    auto* field = new toolkit::TextField;
    toolkit::Popup upper(field, toolkit::SizeHint{0.4, 0.2});
    QVERIFY(upper.open());
    gui_test::click(field);
    QVERIFY(field->hasFocus());
    // Either letter would answer the box if it got through; finding both in the field shows where
    // they went.
    QTest::keyClicks(field, "yn");
    gui_test::press(_window.get(), Qt::Key_Return);
    QCOMPARE(field->text(), "yn");
    upper.dismiss();
    for (Qt::Key key : {Qt::Key_Y, Qt::Key_Return, Qt::Key_N, Qt::Key_Escape})
        gui_test::press(_window.get(), key);
    QVERIFY(_answers.isEmpty());
    QVERIFY(popup->is_open());
    gui_test::click(button(box, "button_yes"));
    QCOMPARE(_answers, QStringList({"yes"}));
}

void TestYesNoBox::click_outside_does_nothing()
{
    YesNoBox* box = open_box();
    // The points lie near the window's corner, 5 pixels beyond the panel's bottom right corner,
    // and 2 pixels left of its left edge at half height.
    const QRect panel = box->view()->panel_geometry();
    for (QPoint p : {QPoint(3, 3), panel.bottomRight() + QPoint(5, 5),
                     QPoint(panel.left() - 2, panel.center().y())})
        QTest::mouseClick(_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    QVERIFY(box->view()->is_open());
    QVERIFY(_answers.isEmpty());
    // The clicks outside must not cost the box its keyboard either.
    gui_test::press(_window.get(), Qt::Key_N);
    QCOMPARE(_answers, QStringList({"no"}));
}

void TestYesNoBox::screenshots_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("hint_w");
    QTest::addColumn<double>("hint_h");
    QTest::addColumn<QSizeF>("size");
    const double none = std::nan("");
    QTest::newRow("delete") << "delete"
                            << "'第 1890 回' のデータを削除しますか？" << 0.5 << 0.4
                            << QSizeF(640, 480);
    QTest::newRow("overwrite") << "overwrite"
                               << "\"output.csv\"\nは既に存在します。上書きしますか？" << none
                               << none << QSizeF(640, 300);
}

void TestYesNoBox::screenshots()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(double, hint_w);
    QFETCH(double, hint_h);
    QFETCH(QSizeF, size);
    auto optional = [](double v) {
        return std::isnan(v) ? std::nullopt : std::optional<double>(v);
    };
    auto* background = new QLabel("抽せん結果一覧\n第 1 回 ～ 第 1890 回", _window.get());
    background->setGeometry(_window->rect());
    background->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    background->show();
    // Taken before the box opens, as the undimmed picture that the later one is compared with.
    const QImage before = _window->grab().toImage();
    auto* box =
        new YesNoBox(message, {}, {}, toolkit::SizeHint{optional(hint_w), optional(hint_h)}, size);
    box->show();
    // Tab focuses "いいえ", which shows its focus ring in the picture.
    gui_test::press(_window.get(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QCOMPARE(QApplication::focusWidget(), box->content()->findChild<QPushButton*>("button_no"));
    const QImage image = _window->grab().toImage();
    const QString path = gui_test::screenshot_path(QStringLiteral("yes_no_box_%1.png").arg(name));
    QVERIFY(image.save(path));
    // Reads the picture back from disk, which shows that the saved file can be decoded and has the
    // window's full size.
    QCOMPARE(QImage(path).size(), QSize(800, 600));

    // The window is dimmed around the panel, not inside it; the question icon is drawn in its teal,
    // the question in dark text.
    const QString fault = gui_test::message_box_picture_fault(
        before, image, _window.get(), box->view()->panel_geometry(), box->content(), 165, 200);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    box->_no();
}

// Widgets need a QApplication, which this macro creates. The .moc include after it is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestYesNoBox)
#include "tst_yes_no_box.moc"
