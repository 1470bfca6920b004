#include "toolkit/image.h"

#include <QPainter>

#include "toolkit/resources.h"
#include "toolkit/widget_accessibility.h"

namespace toolkit {

Image::Image(QWidget* parent) : QWidget(parent)
{
    install_widget_accessibility();
}

Image::Image(const QString& source, QWidget* parent) : Image(parent)
{
    set_source(source);
}

void Image::set_source(const QString& source)
{
    if (source == _source)
        return;
    _source = source;
    const QString path = resource_find(source);
    _pixmap = path.isEmpty() ? QPixmap() : QPixmap(path);
    update();
    emit source_changed(_source);
}

void Image::set_allow_stretch(bool allow_stretch)
{
    if (allow_stretch == _allow_stretch)
        return;
    _allow_stretch = allow_stretch;
    update();
}

QRect Image::picture_rect() const
{
    if (_pixmap.isNull())
        return {};
    // Shrunk to fit; blown up past the picture's own size (which blurs it) only when allowed.
    QSize fitted = _pixmap.deviceIndependentSize().toSize();
    if (_allow_stretch || fitted.width() > width() || fitted.height() > height())
        fitted = fitted.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void Image::paintEvent(QPaintEvent*)
{
    if (_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(picture_rect(), _pixmap);
}

}  // namespace toolkit
