#include "toolkit/popup.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/accessibility.h"
#include "toolkit/widget_accessibility.h"

namespace toolkit {

namespace {

constexpr int kTitleHeight = 40;
constexpr int kSeparatorHeight = 2;
const QColor kDimColour(0, 0, 0, 115);
const QColor kPanelColour(255, 255, 255);
const QColor kPanelBorder(150, 158, 175);
const QColor kSeparatorColour(51, 153, 217);

// Open popups, lowest first, over whatever windows they belong to.
std::vector<QPointer<Popup>>& open_popups()
{
    static std::vector<QPointer<Popup>> stack;
    return stack;
}

// The panel: a rounded white card. The content is laid on it without a background of its own.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kPanelBorder, 1));
        painter.setBrush(kPanelColour);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// The panel as assistive technology sees it: a dialog named by its accessible name or else the
// popup's title, described by its accessible description.
class PanelAccessible : public QAccessibleWidget {
public:
    PanelAccessible(QWidget* panel, QLabel* title)
        : QAccessibleWidget(panel, QAccessible::Dialog)
        , _title(title)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && _title)
            return _title->text();
        return QAccessibleWidget::text(t);
    }

private:
    QPointer<QLabel> _title;
};

QAccessibleInterface* panel_interface_factory(const QString& class_name, QObject* object)
{
    // The panel has no class of its own: it is told by its place, the panel of a popup.
    if (class_name != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto* popup = qobject_cast<Popup*>(object->parent());
    if (!popup || object->objectName() != QLatin1String("popup_panel"))
        return nullptr;
    // The title label lies on the panel.
    return new PanelAccessible(
        static_cast<QWidget*>(object),
        object->findChild<QLabel*>(QStringLiteral("popup_title"), Qt::FindDirectChildrenOnly));
}

QWidget* default_window()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowType() == Qt::Window)
            return w;
    }
    return nullptr;
}

}  // namespace

// Keeps the focus out of widgets that lie under the topmost popup of their window: a widget there
// that is handed the focus (by code, since clicks cannot reach it) gives it back to the popup at
// once, before it has reacted to it (a text field would otherwise take the window keyboard).
class FocusGuard : public QObject {
public:
    static void ensure_installed()
    {
        static QPointer<FocusGuard> guard;
        if (!guard) {
            guard = new FocusGuard(qApp);
            qApp->installEventFilter(guard);
        }
    }

protected:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        Popup* top = Popup::top_popup(widget->window());
        if (!top || widget == top || top->isAncestorOf(widget))
            return false;
        top->focus_panel();
        return true;
    }
};

Popup::Popup(QWidget* content, SizeHint size_hint, QSizeF size)
    : _panel(new Panel(this))
    , _title(new QLabel(_panel))
    , _separator(new QWidget(_panel))
    // A dialog takes the window keyboard while it is being built, and a text field that loses the
    // keyboard gives the focus up: so the widget to return to is noted now, before that happens.
    , _focus_before(QApplication::focusWidget())
    , _size_hint(size_hint)
    , _size(size)
{
    install_interface_factory(panel_interface_factory);
    setObjectName(QStringLiteral("popup"));
    _panel->setObjectName(QStringLiteral("popup_panel"));
    // Clicking the panel's free space takes the focus from a text field in the content.
    _panel->setFocusPolicy(Qt::ClickFocus);
    _title->setObjectName(QStringLiteral("popup_title"));
    _title->setContentsMargins(12, 0, 12, 0);
    _title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont title_font;  // bold in the application's font
    title_font.setBold(true);
    _title->setFont(title_font);
    _separator->setAutoFillBackground(true);
    QPalette separator_palette = _separator->palette();
    separator_palette.setColor(QPalette::Window, kSeparatorColour);
    _separator->setPalette(separator_palette);
    _title->hide();
    _separator->hide();
    setAttribute(Qt::WA_NoMousePropagation);
    hide();
    if (content)
        set_content(content);
}

Popup::~Popup()
{
    std::erase_if(open_popups(), [this](const QPointer<Popup>& p) { return !p || p == this; });
}

void Popup::set_content(QWidget* content)
{
    if (_content == content)
        return;
    delete _content;
    _content = content;
    if (_content) {
        _content->setParent(_panel);
        _content->show();
    }
    relayout();
}

void Popup::set_size_hint(SizeHint size_hint)
{
    _size_hint = size_hint;
    relayout();
}

void Popup::set_size(QSizeF size)
{
    _size = size;
    relayout();
}

void Popup::set_focus_widget(QWidget* widget)
{
    _focus_widget = widget;
}

void Popup::set_title(const QString& title)
{
    _title->setText(title);
    _title->setVisible(!title.isEmpty());
    _separator->setVisible(!title.isEmpty());
    relayout();
}

QString Popup::title() const
{
    return _title->text();
}

void Popup::set_accessible_text(const QString& name, const QString& description)
{
    _panel->setAccessibleName(name);
    _panel->setAccessibleDescription(description);
}

bool Popup::open(QWidget* window)
{
    if (_open)
        return true;
    if (!window)
        window = default_window();
    if (!window)
        return false;
    window = window->window();
    FocusGuard::ensure_installed();
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (parentWidget() != window)
        setParent(window);
    window->installEventFilter(this);
    setGeometry(window->rect());
    if (QWidget* focused = window->focusWidget(); focused && !isAncestorOf(focused))
        _focus_before = focused;
    open_popups().push_back(this);
    _open = true;
    show();
    raise();
    relayout();
    if (_focus_widget && _panel->isAncestorOf(_focus_widget) && _focus_widget->isEnabled()
        && _focus_widget->isVisibleTo(_panel) && _focus_widget->focusPolicy() != Qt::NoFocus)
        _focus_widget->setFocus(Qt::OtherFocusReason);
    else
        focus_panel();
    QAccessibleEvent event(_panel, QAccessible::DialogStart);
    send_accessibility_event(event);
    emit opened();
    return true;
}

void Popup::dismiss()
{
    if (!_open)
        return;
    _open = false;
    std::erase_if(open_popups(), [this](const QPointer<Popup>& p) { return !p || p == this; });
    // Hand the focus on before hiding: Qt would otherwise pass it to the next widget in the
    // window's focus chain, which may be a text field under the popup.
    QWidget* focused = _window ? _window->focusWidget() : nullptr;
    if (_window && (!focused || focused == this || isAncestorOf(focused))) {
        Popup* below = top_popup(_window);
        QWidget* back = _focus_before;
        if (back && back->window() == _window && back->isEnabled() && back->isVisible()
            && (below ? below->isAncestorOf(back) : !isAncestorOf(back)))
            back->setFocus(Qt::OtherFocusReason);
        else if (below)
            below->focus_panel();
        else if (focused)
            focused->clearFocus();
    }
    QAccessibleEvent event(_panel, QAccessible::DialogEnd);
    send_accessibility_event(event);
    hide();
    if (_window)
        _window->removeEventFilter(this);
    emit dismissed();
}

QRect Popup::panel_geometry() const
{
    return _panel->geometry();
}

Popup* Popup::top_popup(const QWidget* window)
{
    const auto& stack = open_popups();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it && (*it)->_open && (*it)->_window == window)
            return *it;
    }
    return nullptr;
}

void Popup::relayout()
{
    const QSize area = size();
    const int w = _size_hint.width ? int(std::lround(area.width() * *_size_hint.width))
                                   : int(std::lround(_size.width()));
    const int h = _size_hint.height ? int(std::lround(area.height() * *_size_hint.height))
                                    : int(std::lround(_size.height()));
    _panel->setGeometry((area.width() - w) / 2, (area.height() - h) / 2, w, h);
    int top = 0;
    if (_title->isVisibleTo(this)) {
        _title->setGeometry(0, 0, w, kTitleHeight);
        _separator->setGeometry(0, kTitleHeight, w, kSeparatorHeight);
        top = kTitleHeight + kSeparatorHeight;
    }
    if (_content)
        _content->setGeometry(0, top, w, std::max(0, h - top));
}

void Popup::focus_panel()
{
    _panel->setFocus(Qt::OtherFocusReason);
}

bool Popup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _window && event->type() == QEvent::Resize)
        setGeometry(_window->rect());
    return QWidget::eventFilter(watched, event);
}

bool Popup::focusNextPrevChild(bool next)
{
    // Tab and Backtab reach here from every widget inside the popup; cycle within the panel.
    QList<QWidget*> chain;
    for (QWidget* w = _panel->nextInFocusChain(); w && w != _panel; w = w->nextInFocusChain()) {
        if (_panel->isAncestorOf(w) && w->isVisibleTo(_panel) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    if (chain.isEmpty()) {
        focus_panel();
        return true;
    }
    const qsizetype at = chain.indexOf(QApplication::focusWidget() ? QApplication::focusWidget()
                                                                   : _window->focusWidget());
    qsizetype to;
    if (at < 0)
        to = next ? 0 : chain.size() - 1;
    else
        to = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Popup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kDimColour);
}

void Popup::resizeEvent(QResizeEvent*)
{
    relayout();
}

void Popup::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void Popup::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void Popup::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void Popup::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

}  // namespace toolkit
