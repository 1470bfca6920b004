#include "toolkit/image.h"

#include "toolkit/resources.h"

#include <QPainter>

namespace toolkit {

Image::Image(QWidget* parent) : QWidget(parent) {}

Image::Image(const QString& source, QWidget* parent) : QWidget(parent)
{
    set_source(source);
}

void Image::set_source(const QString& source)
{
    if (source == m_source)
        return;
    m_source = source;
    const QString path = resource_find(source);
    m_pixmap = path.isEmpty() ? QPixmap() : QPixmap(path);
    update();
    emit source_changed(m_source);
}

QRect Image::picture_rect() const
{
    if (m_pixmap.isNull())
        return {};
    // Shrunk to fit, never blown up past the picture's own size (which would only blur it).
    QSize fitted = m_pixmap.deviceIndependentSize().toSize();
    if (fitted.width() > width() || fitted.height() > height())
        fitted = fitted.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void Image::paintEvent(QPaintEvent*)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(picture_rect(), m_pixmap);
}

}  // namespace toolkit
