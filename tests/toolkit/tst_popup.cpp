/*
 * Opens popups over a test window and checks their size, their stacking, and who gets the focus,
 * clicks and keys. Before each test function and each data row, init builds a fresh 800 by 600
 * window with a text field and a window-wide button for the popup to cover, and cleanup destroys
 * it. Popups are locals that become children of that window on opening, so they are gone before it
 * is. The holder of the window keyboard is state shared through WindowKeyboard::instance(), so a
 * test that requests it for a local object releases it before returning.
 */
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <cmath>

#include "support/gui_test.h"
#include "toolkit/popup.h"
#include "toolkit/text_field.h"
#include "toolkit/window_keyboard.h"

using toolkit::Popup;
using toolkit::SizeHint;
using toolkit::TextField;
using toolkit::WindowKeyboard;

namespace {

// A popup content with two text fields, for focus tests.
QWidget* two_fields()
{
    // Created without a parent, for the Popup that receives it. The object names let tests find
    // the fields through the popup, and adding a before b gives the order Tab follows.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* a = new TextField;
    a->setObjectName("inner_a");
    auto* b = new TextField;
    b->setObjectName("inner_b");
    layout->addWidget(a);
    layout->addWidget(b);
    return content;
}

// Turns a table value into a size hint. NaN marks "no hint" because the column holds plain
// doubles; it needs isnan, as NaN does not even equal itself.
std::optional<double> fraction(double value)
{
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

}  // namespace

class TestPopup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void panel_size_data();
    void panel_size();
    void title_bar_takes_the_top();
    void takes_every_click();
    void never_closes_by_itself();
    void keeps_focus_from_widgets_under_it();
    void tab_cycles_inside();
    void nested_popups_stack();
    void closing_does_not_focus_a_field_under_it();
    void opens_with_its_focus_widget_data();
    void opens_with_its_focus_widget();

private:
    // Owns the two widgets below as its children, so their pointers are valid only from init to
    // cleanup.
    std::unique_ptr<QWidget> _window;
    TextField* _under = nullptr;
    QPushButton* _button_under = nullptr;
};

void TestPopup::init()
{
    _window = gui_test::make_window();
    _under = new TextField(_window.get());
    _under->setObjectName("under");
    _under->setGeometry(20, 20, 200, 32);
    _under->show();
    _button_under = new QPushButton("under", _window.get());
    _button_under->setGeometry(0, 0, 800, 600);  // everywhere under the popup
    // The button is created after the field and would cover it, so it is moved to the bottom of
    // the stack.
    _button_under->lower();
    _button_under->show();
}

void TestPopup::cleanup()
{
    _window.reset();
}

void TestPopup::panel_size_data()
{
    const double none = std::nan("");
    QTest::addColumn<double>("hint_w");
    QTest::addColumn<double>("hint_h");
    QTest::addColumn<QSizeF>("fixed");
    QTest::addColumn<QSize>("window_after");
    QTest::addColumn<QSize>("panel_before");
    QTest::addColumn<QSize>("panel_after");

    // Both hints are set, so the fixed size is ignored: 0.8 x 800 by 0.5 x 600 gives 640 by 300,
    // then 0.8 x 1000 by 0.5 x 700 gives 800 by 350.
    QTest::newRow("fractions") << 0.8 << 0.5 << QSizeF(640, 480) << QSize(1000, 700)
                               << QSize(640, 300) << QSize(800, 350);
    // 0.4 x 768 is 307.2, expected as 307.
    QTest::newRow("delete confirmation")
        << 0.5 << 0.4 << QSizeF(640, 480) << QSize(1024, 768) << QSize(400, 240) << QSize(512, 307);
    QTest::newRow("fixed size") << none << none << QSizeF(640, 300) << QSize(1200, 900)
                                << QSize(640, 300) << QSize(640, 300);
    // Each axis is decided on its own: the width stays 500, while the height hint replaces the
    // fixed 100 with 300 and later 400.
    QTest::newRow("fixed width, fractional height")
        << none << 0.5 << QSizeF(500, 100) << QSize(900, 800) << QSize(500, 300) << QSize(500, 400);
}

void TestPopup::panel_size()
{
    QFETCH(double, hint_w);
    QFETCH(double, hint_h);
    QFETCH(QSizeF, fixed);
    QFETCH(QSize, window_after);
    QFETCH(QSize, panel_before);
    QFETCH(QSize, panel_after);

    Popup popup(new QWidget, SizeHint{fraction(hint_w), fraction(hint_h)}, fixed);
    // Opened without an argument, the popup has to find the window itself; the next check confirms
    // which one it took.
    QVERIFY(popup.open());
    QCOMPARE(popup.parentWidget(), _window.get());
    QCOMPARE(popup.geometry(), _window->rect());
    QCOMPARE(popup.panel_geometry().size(), panel_before);
    QCOMPARE(popup.panel_geometry().center(), _window->rect().center());
    // Without a title the content fills the whole panel.
    QCOMPARE(popup.content()->geometry(), QRect(QPoint(0, 0), panel_before));

    // The popup must follow the window while open, with its panel recomputed and centred again.
    _window->resize(window_after);
    QTRY_COMPARE(_window->size(), window_after);
    QCOMPARE(popup.geometry(), _window->rect());
    QCOMPARE(popup.panel_geometry().size(), panel_after);
    // Odd leftovers round down: a 307 high panel in a 768 high window starts at 230, and both
    // centres are then at 383.
    QCOMPARE(popup.panel_geometry().center(), _window->rect().center());
    popup.dismiss();
}

void TestPopup::title_bar_takes_the_top()
{
    Popup popup(new QWidget, SizeHint{std::nullopt, std::nullopt}, QSizeF(600, 400));
    popup.set_title("保存");
    QVERIFY(popup.open(_window.get()));
    QVERIFY(popup.content()->y() > 0);
    // The content's bottom edge meets the end of the 400 high panel, so the title bar takes its
    // space from the content and not from the panel's size.
    QCOMPARE(popup.content()->y() + popup.content()->height(), 400);
    QCOMPARE(popup.title(), "保存");
    popup.dismiss();
}

void TestPopup::takes_every_click()
{
    QSignalSpy clicked(_button_under, &QPushButton::clicked);
    Popup popup(new QWidget);
    QVERIFY(popup.open());
    const QRect panel = popup.panel_geometry();
    // Two points near the window's corners, one just outside the panel and one in its middle.
    for (QPoint p :
         {QPoint(5, 5), QPoint(795, 595), panel.topLeft() - QPoint(3, 3), panel.center()}) {
        // Clicks go to the native window, so Qt picks the widget at that point. Sent straight to
        // the button, they would bypass the popup.
        QTest::mouseClick(_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
        QVERIFY(popup.is_open());
        QVERIFY(popup.isVisible());
    }
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!_under->hasFocus());

    popup.dismiss();
    QTest::mouseClick(_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    QCOMPARE(clicked.count(), 1);  // the button was there all along
}

void TestPopup::never_closes_by_itself()
{
    Popup popup(new QWidget);
    QSignalSpy dismissed(&popup, &Popup::dismissed);
    QVERIFY(popup.open());
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space})
        gui_test::press(_window.get(), key);
    QVERIFY(popup.is_open());
    QCOMPARE(dismissed.count(), 0);
    popup.dismiss();
    // The second dismiss must do nothing, so the signal is counted once.
    popup.dismiss();
    QCOMPARE(dismissed.count(), 1);
    QVERIFY(!popup.isVisible());
}

void TestPopup::keeps_focus_from_widgets_under_it()
{
    _under->setFocus();
    QCOMPARE(WindowKeyboard::instance()->holder(), _under);
    Popup popup(two_fields());
    QVERIFY(popup.open());
    QVERIFY(!_under->hasFocus());
    // isAncestorOf is false for the popup itself, so the focus has to be on a widget inside it.
    QVERIFY(popup.isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(WindowKeyboard::instance()->holder(), nullptr);  // the field gave it up with the focus

    // Code that focuses a widget under the popup does not get the focus there, and the field never
    // takes the window keyboard.
    QSignalSpy focus(_under, &TextField::focus_changed);
    _under->setFocus();
    QVERIFY(!_under->hasFocus());
    QVERIFY(popup.isAncestorOf(QApplication::focusWidget()));
    // No signal at all means that the field did not get the focus even for a moment.
    QCOMPARE(focus.count(), 0);
    QVERIFY(WindowKeyboard::instance()->holder() != _under);

    // Typing goes nowhere under the popup.
    gui_test::press(_window.get(), Qt::Key_A);
    QCOMPARE(_under->text(), "");
    popup.dismiss();
}

void TestPopup::tab_cycles_inside()
{
    Popup popup(two_fields());
    QVERIFY(popup.open());
    auto* a = popup.findChild<TextField*>("inner_a");
    auto* b = popup.findChild<TextField*>("inner_b");
    // Opening leaves the focus on neither field, so the first Tab reaches a. The third wraps from
    // b back to a, and Backtab wraps the other way.
    gui_test::press(_window.get(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QVERIFY(a->hasFocus());
    gui_test::press(_window.get(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QVERIFY(b->hasFocus());
    gui_test::press(_window.get(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QVERIFY(a->hasFocus());
    gui_test::press(_window.get(), Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    QVERIFY(b->hasFocus());
    QVERIFY(!_under->hasFocus());

    // A click on the panel's free space takes the focus from the field.
    gui_test::click(popup.content(), QPoint(2, 2));
    QVERIFY(!b->hasFocus());
    QVERIFY(popup.isAncestorOf(QApplication::focusWidget()));
    popup.dismiss();
}

void TestPopup::nested_popups_stack()
{
    Popup lower(two_fields(), SizeHint{0.8, 0.8});
    QVERIFY(lower.open());
    // The upper popup's panel is 320 by 240 over one of 640 by 480, but the popup itself covers
    // the whole window.
    Popup upper(two_fields(), SizeHint{0.4, 0.4});
    QVERIFY(upper.open());
    QCOMPARE(Popup::top_popup(_window.get()), &upper);
    QVERIFY(upper.isAncestorOf(QApplication::focusWidget()));

    // The upper popup lies above the lower one and takes the clicks on the lower one's panel.
    const QObjectList& children = _window->children();
    // Among sibling widgets Qt draws later children on top, so the index shows the stacking.
    QVERIFY(children.indexOf(&upper) > children.indexOf(&lower));
    auto* lower_field = lower.findChild<TextField*>("inner_a");
    gui_test::click(lower_field);
    QVERIFY(!lower_field->hasFocus());
    lower_field->setFocus();
    QVERIFY(!lower_field->hasFocus());

    upper.dismiss();
    QCOMPARE(Popup::top_popup(_window.get()), &lower);
    // The focus was inside the lower popup when the upper one opened, so it returns there and its
    // fields accept clicks again.
    QVERIFY(lower.isAncestorOf(QApplication::focusWidget()));
    gui_test::click(lower_field);
    QVERIFY(lower_field->hasFocus());
    lower.dismiss();
    QCOMPARE(Popup::top_popup(_window.get()), nullptr);
}

void TestPopup::closing_does_not_focus_a_field_under_it()
{
    // The field under the popup never had the focus: closing must not hand it there (the focus
    // goes back only to the widget that had it when the popup opened).
    if (QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    Popup popup(two_fields());
    QVERIFY(popup.open());
    gui_test::press(_window.get(), Qt::Key_Tab, Qt::NoModifier, "\t");
    QObject holder;
    // Takes the keyboard from the inner field that Tab has just focused. Closing the popup must
    // then leave it with this holder.
    WindowKeyboard::request(&holder, {});
    popup.dismiss();
    QVERIFY(!_under->hasFocus());
    QCOMPARE(WindowKeyboard::instance()->holder(), &holder);
    WindowKeyboard::instance()->release(&holder);
}

void TestPopup::opens_with_its_focus_widget_data()
{
    QTest::addColumn<QString>("focus_widget");
    QTest::addColumn<QString>("focused");

    QTest::newRow("a field of the content") << "inner_b"
                                            << "inner_b";
    QTest::newRow("none: the panel") << ""
                                     << "popup_panel";
    QTest::newRow("a disabled field: the panel") << "disabled"
                                                 << "popup_panel";
    QTest::newRow("a widget under the popup: the panel") << "under"
                                                         << "popup_panel";
}

void TestPopup::opens_with_its_focus_widget()
{
    QFETCH(QString, focus_widget);
    QFETCH(QString, focused);

    QObject dialog;
    int notices = 0;
    // Stands for an earlier holder of the keyboard; the callback counts how often it is told that
    // it lost it.
    WindowKeyboard::request(&dialog, [&] { ++notices; });
    Popup popup(two_fields());
    auto* b = popup.findChild<TextField*>("inner_b");
    if (focus_widget == "inner_b") {
        popup.set_focus_widget(b);
    } else if (focus_widget == "disabled") {
        // Qt gives no focus to a disabled widget, so the popup has to fall back to its panel.
        b->setEnabled(false);
        popup.set_focus_widget(b);
    } else if (focus_widget == "under") {
        popup.set_focus_widget(_under);
    }
    QVERIFY(!b->hasFocus());
    QVERIFY(popup.open());
    QWidget* now = QApplication::focusWidget();
    QVERIFY(now);
    QCOMPARE(now->objectName(), focused);
    QVERIFY(!_under->hasFocus());
    // The field that took the focus holds the window keyboard from the moment the popup shows.
    const bool field = focused == "inner_b";
    // The cast gives both branches the type QObject*. In the panel rows nothing asks for the
    // keyboard, so dialog keeps it and gets no notice.
    QCOMPARE(WindowKeyboard::instance()->holder(), field ? static_cast<QObject*>(b) : &dialog);
    QCOMPARE(notices, field ? 1 : 0);
    if (field) {
        gui_test::press(_window.get(), Qt::Key_A);
        QCOMPARE(b->text(), "a");
    }
    popup.dismiss();
    // dialog and the counter its callback refers to are locals, so the request must not outlive
    // this function.
    WindowKeyboard::instance()->release(&dialog);
}

QTEST_MAIN(TestPopup)
#include "tst_popup.moc"
