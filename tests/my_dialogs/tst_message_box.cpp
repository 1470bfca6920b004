#include <QLabel>
#include <QPushButton>

#include "my_dialogs/message_box.h"
#include "my_dialogs/message_label.h"
#include "my_dialogs/my_dialogs.h"
#include "support/gui_test.h"
#include "toolkit/image.h"
#include "toolkit/text_field.h"
#include "toolkit/window_keyboard.h"

using my_dialogs::MessageBox;
using my_dialogs::MessageLabel;
using my_dialogs::MsgBoxLayout;

class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaults_and_layout();
    void icon_never_blown_up();
    void icon_kinds_data();
    void icon_kinds();
    void keys_data();
    void keys();
    void button_answers_once();
    void without_callback_only_closes();
    void closes_before_the_callback_and_lives_until_it_ran();
    void callback_can_show_another_box();
    void click_outside_does_nothing();
    void keyboard_taken_by_a_text_field_data();
    void keyboard_taken_by_a_text_field();
    void message_lines_data();
    void message_lines();
    void screenshots_data();
    void screenshots();

private:
    MessageBox* open_box(const QString& message = {}, const QString& icon = "information",
                         std::function<void()> callback = {});

    std::unique_ptr<QWidget> _window;
    int _closed = 0;
};

void TestMessageBox::initTestCase()
{
    gui_test::use_application_font(11);
    my_dialogs::init();
}

void TestMessageBox::init()
{
    _window = gui_test::make_window();
    _closed = 0;
}

void TestMessageBox::cleanup()
{
    _window.reset();
}

MessageBox* TestMessageBox::open_box(const QString& message, const QString& icon,
                                     std::function<void()> callback)
{
    auto* box = new MessageBox(message, icon, std::move(callback));
    box->show();
    return box;
}

void TestMessageBox::defaults_and_layout()
{
    QPointer<MessageBox> box = new MessageBox;
    box->show();
    QVERIFY(box->view()->is_open());
    MsgBoxLayout* layout = box->content();
    QCOMPARE(layout->message(), "");
    QCOMPARE(layout->icon(), "information");
    auto* image = layout->findChild<toolkit::Image*>("image_icon");
    QVERIFY(image);
    QCOMPARE(image->source(), "information_128.png");
    QCOMPARE(image->pixmap().size(), QSize(128, 128));
    auto* button = layout->findChild<QPushButton*>("button_close");
    QVERIFY(button);
    QCOMPARE(button->text(), "閉じる");

    // Popup: 80 % x 50 % of the 800 x 600 window, centred; content 80 % x 80 % of it, centred.
    const QRect panel = box->view()->panel_geometry();
    QCOMPARE(panel, QRect(80, 150, 640, 300));
    QCOMPARE(layout->size(), QSize(640, 300));
    QCOMPARE(layout->box_geometry(), QRect(64, 30, 512, 240));
    // Button strip (48 + 4) / 0.8 = 65 dp; the button 48 dp high at its bottom, 40 % wide, centred.
    QCOMPARE(layout->strip_geometry(), QRect(64, 205, 512, 65));
    QCOMPARE(layout->row_geometry(), QRect(64, 30, 512, 175));
    const QRect button_rect(button->mapTo(layout, QPoint(0, 0)), button->size());
    QCOMPARE(button_rect.size(), QSize(205, 48));
    QCOMPARE(button_rect.bottom(), layout->strip_geometry().bottom());
    QCOMPARE(button_rect.top() - layout->strip_geometry().top(), 17);
    QVERIFY(std::abs(button_rect.center().x() - layout->strip_geometry().center().x()) <= 1);
    // Message row: icon on 20 %, a 10 % gap, the message on 70 %; all of the row's height.
    const QRect icon_rect(image->mapTo(layout, QPoint(0, 0)), image->size());
    QCOMPARE(icon_rect, QRect(64, 30, 102, 175));
    auto* label = layout->findChild<MessageLabel*>();
    const QRect label_rect(label->mapTo(layout, QPoint(0, 0)), label->size());
    QCOMPARE(label_rect, QRect(218, 30, 358, 175));
    // The picture fits inside the icon's area keeping its square shape, centred.
    QCOMPARE(image->picture_rect(), QRect(0, 36, 102, 102));
    box->_close();
}

void TestMessageBox::icon_never_blown_up()
{
    // On a large window the icon's area outgrows the 128 px picture, which stays at its own size.
    _window->resize(1600, 1200);
    MessageBox* box = open_box("message", "warning");
    auto* image = box->content()->findChild<toolkit::Image*>("image_icon");
    QVERIFY(image->width() > 128);
    QCOMPARE(image->picture_rect().size(), QSize(128, 128));
    const QPoint offset = image->picture_rect().center() - image->rect().center();
    QVERIFY(offset.manhattanLength() <= 2);  // centred, to the pixel
    box->_close();
}

void TestMessageBox::icon_kinds_data()
{
    QTest::addColumn<QString>("icon");
    QTest::newRow("information") << "information";
    QTest::newRow("warning") << "warning";
    QTest::newRow("error") << "error";
}

void TestMessageBox::icon_kinds()
{
    QFETCH(QString, icon);
    MessageBox* box = open_box("message", icon);
    auto* image = box->content()->findChild<toolkit::Image*>("image_icon");
    QCOMPARE(image->source(), icon + "_128.png");
    QVERIFY(!image->pixmap().isNull());
    box->_close();
}

void TestMessageBox::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("space") << int(Qt::Key_Space) << 0 << true;
    QTest::newRow("enter") << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << true;
    QTest::newRow("shift+enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
    QTest::newRow("y") << int(Qt::Key_Y) << 0 << false;
    QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << false;
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << false;
}

void TestMessageBox::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    QPointer<MessageBox> box = open_box("確認", "information", [this] { ++_closed; });
    QPointer<toolkit::Popup> popup = box->view();

    gui_test::press(_window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(_closed, closes ? 1 : 0);
    QCOMPARE(popup && popup->is_open(), !closes);
    // Pressing the same key again runs nothing more.
    gui_test::press(_window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(_closed, closes ? 1 : 0);
    if (!closes)
        box->_close();
}

void TestMessageBox::button_answers_once()
{
    QPointer<MessageBox> box = open_box("確認", "warning", [this] { ++_closed; });
    QPointer<toolkit::Popup> popup = box->view();
    auto* button = box->content()->findChild<QPushButton*>("button_close");
    gui_test::click(button);
    QCOMPARE(_closed, 1);
    QVERIFY(!popup || !popup->is_open());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape})
        gui_test::press(_window.get(), key);
    QCOMPARE(_closed, 1);
}

void TestMessageBox::without_callback_only_closes()
{
    QPointer<MessageBox> box = open_box("確認");
    QPointer<toolkit::Popup> popup = box->view();
    gui_test::press(_window.get(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(box.isNull());
    QVERIFY(popup.isNull());
}

void TestMessageBox::closes_before_the_callback_and_lives_until_it_ran()
{
    // The caller keeps no reference; the box stays alive until its callback has run.
    bool popup_open_in_callback = true;
    bool listener_attached_in_callback = true;
    QPointer<toolkit::Popup> popup;
    QPointer<MsgBoxLayout> layout;
    {
        auto* box = new MessageBox("保存しました。", "information", [&] {
            ++_closed;
            popup_open_in_callback = popup->isVisible() || popup->is_open();
            listener_attached_in_callback =
                toolkit::WindowKeyboard::instance()->is_attached(layout);
        });
        popup = box->view();
        layout = box->content();
        QVERIFY(toolkit::WindowKeyboard::instance()->is_attached(layout));
        box->show();
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!popup.isNull());
    QVERIFY(popup->is_open());

    gui_test::press(_window.get(), Qt::Key_Escape);
    QCOMPARE(_closed, 1);
    QVERIFY(!popup_open_in_callback);
    QVERIFY(!listener_attached_in_callback);

    // Once answered, the box and its popup go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(popup.isNull());
    QVERIFY(layout.isNull());
}

void TestMessageBox::callback_can_show_another_box()
{
    QStringList order;
    open_box("一つ目", "information", [&] {
        order << "first";
        open_box("二つ目", "error", [&] { order << "second"; });
    });
    gui_test::press(_window.get(), Qt::Key_Return);
    QCOMPARE(order, QStringList({"first"}));
    QCOMPARE(toolkit::Popup::top_popup(_window.get())->findChild<MsgBoxLayout*>()->icon(), "error");
    // The Enter that closed the first box did not reach the second; the next one does.
    gui_test::press(_window.get(), Qt::Key_Return);
    QCOMPARE(order, QStringList({"first", "second"}));
    QCOMPARE(toolkit::Popup::top_popup(_window.get()), nullptr);
}

void TestMessageBox::click_outside_does_nothing()
{
    QPointer<MessageBox> box = open_box("確認", "information", [this] { ++_closed; });
    QPointer<toolkit::Popup> popup = box->view();
    QTest::mouseClick(_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(790, 590));
    QVERIFY(box->view()->is_open());
    QCOMPARE(_closed, 0);
    gui_test::press(_window.get(), Qt::Key_Space);
    QCOMPARE(_closed, 1);
}

void TestMessageBox::keyboard_taken_by_a_text_field_data()
{
    QTest::addColumn<bool>("before_show");
    QTest::newRow("field focused before show") << true;
    QTest::newRow("field in a popup above the box") << false;
}

void TestMessageBox::keyboard_taken_by_a_text_field()
{
    QFETCH(bool, before_show);
    auto* box = new MessageBox("確認", "information", [this] { ++_closed; });
    QPointer<MsgBoxLayout> layout = box->content();
    QPointer<toolkit::Popup> popup = box->view();
    auto* field = new toolkit::TextField(before_show ? _window.get() : nullptr);
    toolkit::Popup upper(nullptr, toolkit::SizeHint{0.3, 0.2});
    if (before_show) {
        field->show();
        field->setFocus();  // the field takes the keyboard from the box that is not yet open
        box->show();
    } else {
        box->show();
        upper.set_content(field);
        QVERIFY(upper.open());
        gui_test::click(field);
        QVERIFY(field->hasFocus());
        gui_test::press(_window.get(), Qt::Key_Return);
        upper.dismiss();
    }
    QVERIFY(!toolkit::WindowKeyboard::instance()->is_attached(layout));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape})
        gui_test::press(_window.get(), key);
    QCOMPARE(_closed, 0);
    QVERIFY(popup->is_open());
    gui_test::click(layout->findChild<QPushButton*>("button_close"));
    QCOMPARE(_closed, 1);
    QVERIFY(!popup || !popup->is_open());
}

void TestMessageBox::message_lines_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << "データを保存しました。" << 1;
    QTest::newRow("line break") << "一行目\n二行目" << 2;
    QTest::newRow("two breaks") << "a\nb\nc" << 3;
    QTest::newRow("wrapped japanese") << QString("長い文章です。").repeated(8) << -1;
    QTest::newRow("wrapped path without spaces")
        << "/home/user/" + QString("very_long_folder_name").repeated(6) + "/output.csv" << -1;
}

void TestMessageBox::message_lines()
{
    QFETCH(QString, message);
    QFETCH(int, lines);
    MessageBox* box = open_box(message);
    auto* label = box->content()->findChild<MessageLabel*>();
    QCOMPARE(label->text(), message);
    if (lines > 0) {
        QCOMPARE(label->line_count(), lines);
    } else {
        // Too long for one line: wrapped, never wider than the label's 70 % of the row.
        QVERIFY(label->line_count() > 1);
        QCOMPARE(label->width(), qRound(box->content()->row_geometry().width() * 0.7));
        QVERIFY(label->text_height() <= label->height());
    }
    box->_close();
}

void TestMessageBox::screenshots_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("hue_low");  // the icon symbol's colour family, in degrees
    QTest::addColumn<int>("hue_high");
    QTest::newRow("information") << "information"
                                 << "CSV ファイルに 1234 件のデータを出力しました。" << 190 << 230;
    QTest::newRow("warning") << "warning"
                             << "第 1890 回のデータが見つかりません。\n番号を確かめてください。"
                             << 30 << 55;
    QTest::newRow("error") << "error"
                           << "フォルダを作成できませんでした。" << -10 << 15;
}

void TestMessageBox::screenshots()
{
    QFETCH(QString, icon);
    QFETCH(QString, message);
    QFETCH(int, hue_low);
    QFETCH(int, hue_high);
    auto* background = new QLabel("抽せん結果一覧\n第 1 回 ～ 第 1890 回", _window.get());
    background->setGeometry(_window->rect());
    background->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    background->show();
    const QImage before = _window->grab().toImage();
    MessageBox* box = open_box(message, icon);
    const QImage image = _window->grab().toImage();
    const QString path = gui_test::screenshot_path(QStringLiteral("message_box_%1.png").arg(icon));
    QVERIFY(image.save(path));
    QCOMPARE(QImage(path).size(), QSize(800, 600));

    // The window is dimmed around the panel, not inside it; the icon is drawn in its colour, the
    // message in dark text.
    const QString fault = gui_test::message_box_picture_fault(before, image, _window.get(),
                                                              box->view()->panel_geometry(),
                                                              box->content(), hue_low, hue_high);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    box->_close();
}

QTEST_MAIN(TestMessageBox)
#include "tst_message_box.moc"
