/*
 * Checks how a screen manager switches between three screens: which one is current, when a screen
 * is told that it is coming in, how the slides move, and where the keyboard focus goes. Every test
 * starts from a fresh window in which the first screen added is already current. Long transitions
 * let a test look at a slide while it is running, and short ones let it wait for the end. Waiting
 * is done with the QTRY macros, which keep the event loop running so that the animation can
 * advance.
 */
#include "gui_test_support.h"
#include "toolkit/screen.h"
#include "toolkit/screen_manager.h"
#include "toolkit/text_field.h"
#include "toolkit/window_keyboard.h"

#include <QSignalSpy>

using toolkit::Screen;
using toolkit::ScreenManager;
using toolkit::SlideDirection;

namespace {

// Records each before-shown call and whether the screen was already visible then.
class RecordingScreen : public Screen {
public:
    using Screen::Screen;
    // The list length tells how often the screen was called, and a false entry proves that the
    // call came before the screen was shown.
    void on_pre_enter() override { visible_at_pre_enter << isVisible(); }
    QList<bool> visible_at_pre_enter;
};

}  // namespace

class TestScreenManager : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void first_screen_is_current();
    void switching_tells_the_screen_first();
    void unknown_or_current_name_changes_nothing();
    void slides_data();
    void slides();
    void switch_during_a_slide_lands_it();
    void leaving_screen_gives_up_the_focus();

private:
    // The window is what cleanup() frees; the raw pointers are set anew by init() and are valid
    // only during a test.
    std::unique_ptr<QWidget> m_window;
    ScreenManager* m_manager = nullptr;
    RecordingScreen* m_a = nullptr;
    RecordingScreen* m_b = nullptr;
    RecordingScreen* m_c = nullptr;
};

// Qt Test calls this before each test function and each data row, so no slide or current screen
// carries over.
void TestScreenManager::init()
{
    m_window = gui_test::make_window();
    m_manager = new ScreenManager(m_window.get());
    m_manager->setGeometry(m_window->rect());
    m_manager->show();
    m_a = new RecordingScreen("a");
    m_b = new RecordingScreen("b");
    m_c = new RecordingScreen("c");
    // The order matters: adding "a" first makes it the current screen, which the tests take as
    // their starting point.
    for (Screen* s : {static_cast<Screen*>(m_a), static_cast<Screen*>(m_b), static_cast<Screen*>(m_c)})
        m_manager->add_widget(s);
}

void TestScreenManager::cleanup()
{
    m_window.reset();
}

void TestScreenManager::first_screen_is_current()
{
    QCOMPARE(m_manager->current(), "a");
    QCOMPARE(m_manager->screen_names(), QStringList({"a", "b", "c"}));
    QVERIFY(m_a->isVisible());
    QVERIFY(!m_b->isVisible());
    // One entry, although no test code has switched yet: adding the first screen already counts as
    // its coming in.
    QCOMPARE(m_a->visible_at_pre_enter, QList<bool>({false}));
    QCOMPARE(m_b->visible_at_pre_enter, QList<bool>());
    QCOMPARE(m_a->geometry(), m_manager->rect());
}

void TestScreenManager::switching_tells_the_screen_first()
{
    // Created after init(), so it does not count the signals of the setup.
    QSignalSpy changed(m_manager, &ScreenManager::current_changed);
    m_manager->set_transition_duration_ms(50);
    m_manager->set_current("b");
    // The name and the signal change at once, while the slide is still to run; the outgoing screen
    // is checked only after it has ended.
    QCOMPARE(m_manager->current(), "b");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_b->visible_at_pre_enter, QList<bool>({false}));
    QTRY_VERIFY(!m_manager->is_transition_running());
    QVERIFY(!m_a->isVisible());
    QCOMPARE(m_b->geometry(), m_manager->rect());

    m_manager->set_current("a");  // told again on every coming in
    QCOMPARE(m_a->visible_at_pre_enter, QList<bool>({false, false}));
}

void TestScreenManager::unknown_or_current_name_changes_nothing()
{
    QSignalSpy changed(m_manager, &ScreenManager::current_changed);
    m_manager->set_current("a");
    m_manager->set_current("nowhere");
    QCOMPARE(m_manager->current(), "a");
    QCOMPARE(changed.count(), 0);
    // The single call is the one from init(); choosing the current screen again adds none.
    QCOMPARE(m_a->visible_at_pre_enter.size(), 1);
    QVERIFY(!m_manager->is_transition_running());
}

// The direction names the way the screens move, so the new one enters from the opposite side: for
// "left" it starts one width to the right, at +1.
void TestScreenManager::slides_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPoint>("entry");  // sign of the incoming screen's start offset
    QTest::newRow("left") << int(SlideDirection::Left) << QPoint(1, 0);
    QTest::newRow("right") << int(SlideDirection::Right) << QPoint(-1, 0);
    QTest::newRow("up") << int(SlideDirection::Up) << QPoint(0, 1);
    QTest::newRow("down") << int(SlideDirection::Down) << QPoint(0, -1);
}

void TestScreenManager::slides()
{
    QFETCH(int, direction);
    QFETCH(QPoint, entry);
    const QSize size = m_manager->size();
    m_manager->set_transition(SlideDirection(direction));
    // Long enough that the slide is still under way when the positions are read.
    m_manager->set_transition_duration_ms(4000);
    m_manager->set_current("b");
    QVERIFY(m_manager->is_transition_running());
    // The incoming screen starts a whole screen away on the entry side...
    QCOMPARE(m_b->pos(), QPoint(entry.x() * size.width(), entry.y() * size.height()));
    // ...and both screens move together towards the opposite side.
    QTRY_VERIFY(m_b->pos() != QPoint(entry.x() * size.width(), entry.y() * size.height()));
    // Multiplying by the entry sign lets one set of checks serve all four directions. For "left",
    // the incoming x must not be below 0 and the outgoing x must be below 0; for "right", both
    // signs turn round. The other axis multiplies to 0, so the last sum proves that the outgoing
    // screen has really moved.
    const QPoint in = m_b->pos();
    const QPoint out = m_a->pos();
    QVERIFY(in.x() * entry.x() >= 0 && in.y() * entry.y() >= 0);
    QVERIFY(out.x() * entry.x() <= 0 && out.y() * entry.y() <= 0);
    QVERIFY(out.x() * entry.x() + out.y() * entry.y() < 0);
    QVERIFY(m_a->isVisible());
    // The slide alone takes 4 seconds, which leaves too little margin in the default limit of 5.
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->is_transition_running(), 10000);
    QCOMPARE(m_b->pos(), QPoint(0, 0));
    QVERIFY(!m_a->isVisible());
}

// No event loop runs between the two switches, so the second one surely meets the first slide
// unfinished and has to complete it itself.
void TestScreenManager::switch_during_a_slide_lands_it()
{
    m_manager->set_transition_duration_ms(4000);
    m_manager->set_current("b");
    m_manager->set_current("c");
    QCOMPARE(m_manager->current(), "c");
    QVERIFY(!m_a->isVisible());  // the first slide landed: its outgoing screen is gone
    QVERIFY(m_b->isVisible());   // and b is now the one sliding out
    // The third switch interrupts the slide from b to c, and even without a duration it must leave
    // both of them hidden.
    m_manager->set_transition_duration_ms(0);
    m_manager->set_current("a");
    QTRY_VERIFY(!m_manager->is_transition_running());
    QVERIFY(!m_b->isVisible());
    QVERIFY(!m_c->isVisible());
    QCOMPARE(m_a->geometry(), m_manager->rect());
}

void TestScreenManager::leaving_screen_gives_up_the_focus()
{
    auto* field_a = new toolkit::TextField(m_a);
    auto* field_b = new toolkit::TextField(m_b);
    // A child made after its parent was shown stays hidden until it is shown itself, and a hidden
    // field cannot hold the focus.
    field_a->show();
    field_b->show();
    field_a->setFocus();
    // Makes sure that there is a holder to lose; otherwise the final check for none would prove
    // nothing.
    QCOMPARE(toolkit::WindowKeyboard::instance()->holder(), field_a);
    m_manager->set_transition_duration_ms(30);
    m_manager->set_current("b");
    QTRY_VERIFY(!m_manager->is_transition_running());
    QVERIFY(!field_a->hasFocus());
    // Qt may pass the focus of a widget being hidden to the next one in the tab order, here the
    // field on the new screen.
    QVERIFY(!field_b->hasFocus());  // the focus did not wander onto the incoming screen
    QCOMPARE(toolkit::WindowKeyboard::instance()->holder(), nullptr);
}

QTEST_MAIN(TestScreenManager)
#include "test_screen_manager.moc"
