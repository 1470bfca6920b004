#include "my_dialogs/message_label.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace my_dialogs {

MessageLabel::MessageLabel(QWidget* parent) : QWidget(parent)
{
    m_document.setDocumentMargin(0);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document.setDefaultTextOption(option);
    rebuild();
}

void MessageLabel::set_text(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    rebuild();
}

void MessageLabel::rebuild()
{
    m_document.clear();
    m_document.setDefaultFont(font());
    QTextCursor cursor(&m_document);
    QTextBlockFormat format;
    format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(format);
    QString text = m_text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor.insertText(text);  // each line break starts a block with the same format
    m_document.setTextWidth(width());
    update();
}

int MessageLabel::line_count() const
{
    m_document.documentLayout()->documentSize();  // lays the whole text out
    int lines = 0;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 0;
    return lines;
}

qreal MessageLabel::text_height() const
{
    return m_document.size().height();
}

void MessageLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal top = std::max<qreal>(0, (height() - text_height()) / 2);
    painter.translate(0, top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    context.clip = QRectF(0, -top, width(), height());
    m_document.documentLayout()->draw(&painter, context);
}

void MessageLabel::resizeEvent(QResizeEvent*)
{
    m_document.setTextWidth(width());
}

void MessageLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        rebuild();
    QWidget::changeEvent(event);
}

}  // namespace my_dialogs
