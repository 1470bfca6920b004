#include "toolkit/font_follows_width.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

// Watches its parent widget's size and sets the parent's font from its width.
class WidthFont : public QObject {
public:
    WidthFont(QWidget* widget, double divisor) : QObject(widget), _widget(widget), _divisor(divisor)
    {
        widget->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _widget && event->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    void apply()
    {
        const int size = font_size_for_width(_widget->width(), _divisor);
        if (_widget->font().pixelSize() == size)
            return;
        QFont font = _widget->font();
        font.setPixelSize(size);
        _widget->setFont(font);
    }

    QWidget* _widget;
    double _divisor;
};

}  // namespace

int font_size_for_width(int width, double divisor)
{
    return std::max(1, int(std::lround(width / divisor)));
}

void font_follows_width(QWidget* widget, double divisor)
{
    new WidthFont(widget, divisor);
}

}  // namespace toolkit
