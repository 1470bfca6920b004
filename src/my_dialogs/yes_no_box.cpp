#include "my_dialogs/yes_no_box.h"

#include <QPushButton>

#include "toolkit/image.h"

namespace my_dialogs {

namespace {

constexpr int kButtonSpacing = 20;
constexpr int kButtonPixelSize = 16;

QPushButton* make_button(const QString& text, const QString& id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(id);
    // The keys answer through the window keyboard; the buttons need no keyboard focus.
    button->setFocusPolicy(Qt::NoFocus);
    QFont font;  // the family follows the application's font
    font.setPixelSize(kButtonPixelSize);
    button->setFont(font);
    return button;
}

}  // namespace

_YesNoBoxLayout::_YesNoBoxLayout(std::function<void()> button_yes_click,
                                 std::function<void()> button_no_click, const QString& message,
                                 QWidget* parent)
    : MessageLayoutBase(message, parent)
    , _button_yes_click(std::move(button_yes_click))
    , _button_no_click(std::move(button_no_click))
    , _button_no(
          make_button(QStringLiteral("いいえ"), QStringLiteral("button_no"), button_strip()))
    , _button_yes(
          make_button(QStringLiteral("はい"), QStringLiteral("button_yes"), button_strip()))
{
    icon_image()->set_source(QStringLiteral("question_128.png"));
    connect(_button_yes, &QPushButton::clicked, this, [this] {
        detach_key_listener();
        this->button_yes_click();
    });
    connect(_button_no, &QPushButton::clicked, this, [this] {
        detach_key_listener();
        this->button_no_click();
    });
}

void _YesNoBoxLayout::button_yes_click()
{
    if (_button_yes_click)
        _button_yes_click();
}

void _YesNoBoxLayout::button_no_click()
{
    if (_button_no_click)
        _button_no_click();
}

void _YesNoBoxLayout::set_button_yes_click(std::function<void()> action)
{
    _button_yes_click = std::move(action);
}

void _YesNoBoxLayout::set_button_no_click(std::function<void()> action)
{
    _button_no_click = std::move(action);
}

bool _YesNoBoxLayout::answer_key(const QString& name)
{
    if (name == QLatin1String("y") || name == QLatin1String("enter")) {
        detach_key_listener();
        button_yes_click();
        return true;
    }
    if (name == QLatin1String("n") || name == QLatin1String("escape")) {
        detach_key_listener();
        button_no_click();
        return true;
    }
    return false;
}

void _YesNoBoxLayout::place_buttons(const QRect& strip)
{
    const int w = (strip.width() - kButtonSpacing) / 2;
    const int top = strip.height() - kButtonHeight;
    _button_no->setGeometry(0, top, w, kButtonHeight);
    _button_yes->setGeometry(strip.width() - w, top, w, kButtonHeight);
}

YesNoBox::YesNoBox(const QString& message, std::function<void()> on_yes_callback,
                   std::function<void()> on_no_callback, toolkit::SizeHint size_hint, QSizeF size)
    : PopupDialog(nullptr, size_hint, size)
    , _on_yes_callback(std::move(on_yes_callback))
    , _on_no_callback(std::move(on_no_callback))
    , _layout(new _YesNoBoxLayout([this] { _yes(); }, [this] { _no(); }, message))
{
    _view->set_content(_layout);
}

void YesNoBox::_yes()
{
    finish(_on_yes_callback);
}

void YesNoBox::_no()
{
    finish(_on_no_callback);
}

}  // namespace my_dialogs
