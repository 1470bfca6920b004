/*
 * Carries out user actions on widgets and inspects the pictures grabbed from them. Choosing an
 * entry and replacing text both start with a real click on the widget and go on with events to the
 * list or the field. The picture checks build on each other: any_pixel() scans an area,
 * has_hue_in() gives it a colour test, and message_box_picture_fault() combines these with
 * is_dimmed() to describe the first thing wrong with an open box.
 */
#include "support/gui_test.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "my_dialogs/message_label.h"
#include "toolkit/image.h"
#include "toolkit/resources.h"
#include "toolkit/spinner.h"

namespace gui_test {

void use_application_font(std::optional<int> point_size)
{
    // The size is changed only once the font has been set, because the code below copies the
    // current application font and would otherwise resize a different one.
    if (!toolkit::set_default_font(QStringLiteral(ORVINDA_FONT_FILE)) || !point_size)
        return;
    QFont font = QApplication::font();
    font.setPointSize(*point_size);
    QApplication::setFont(font);
}

bool choose_entry(toolkit::Spinner* spinner, int row)
{
    click(spinner);
    QAbstractItemView* list = spinner->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return false;
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QWidget* viewport = list->viewport();
    // The spinner's centre, where click() opened the list, in the viewport's coordinates; it can
    // lie outside the viewport.
    const QPoint opened_at =
        viewport->mapFromGlobal(spinner->mapToGlobal(spinner->rect().center()));
    // Picks the corner opposite the opening point, so that the pointer clearly travels before it
    // reaches the entry. In a viewport of 200 x 100, an opening point of (50, 20) gives (198, 98),
    // and (150, 80) gives (1, 1).
    const QPoint far_corner(opened_at.x() < viewport->width() / 2 ? viewport->width() - 2 : 1,
                            opened_at.y() < viewport->height() / 2 ? viewport->height() - 2 : 1);
    QTest::mouseMove(viewport, far_corner);
    // Read after scrollTo(), since scrolling moves the entry's rectangle.
    const QPoint at = list->visualRect(index).center();
    QTest::mouseMove(viewport, at);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    return QTest::qWaitFor([list] { return !list->isVisible(); });
}

void replace_text(QLineEdit* field, const QString& text)
{
    click(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Typing replaces the selection with its first character, but an empty text types nothing, so
    // the selection has to be deleted explicitly.
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
        return;
    }
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool any_pixel(const QImage& image, QRect area, const std::function<bool(const QColor&)>& test)
{
    // Clipping keeps pixelColor() within the image. An area wholly outside leaves an empty
    // rectangle, the loops do not run and the answer is false.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (test(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

bool has_hue_in(const QImage& image, QRect area, int low, int high)
{
    return any_pixel(image, area, [low, high](const QColor& c) {
        // Greys and very dark or light pixels carry no useful hue. Qt reports -1 for a colour
        // without hue, which a range with a negative `low` would otherwise accept.
        if (c.hslSaturation() < 100 || c.lightness() < 40 || c.lightness() > 220)
            return false;
        int hue = c.hslHue();
        // With a range of -20 to 20, a hue of 350 becomes -10 and matches, while 200 becomes -160
        // and does not.
        if (low < 0 && hue > 180)
            hue -= 360;
        return hue >= low && hue <= high;
    });
}

bool is_dimmed(const QImage& before, const QImage& after, QPoint at)
{
    const int was = before.pixelColor(at).lightness();
    const int now = after.pixelColor(at).lightness();
    // Dimmed means below 80 % of the earlier lightness: from 200, 159 counts and 160 does not. A
    // pixel that was black can get no darker, so it never counts.
    return was > 0 && now * 10 < was * 8;
}

QString screenshot_path(const QString& name)
{
    const QString folder = QStringLiteral(ORVINDA_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

QPoint anchor_point(const QLabel* label, const QString& href)
{
    const auto* doc = label->findChild<QTextDocument*>();
    if (!doc)
        return {-1, -1};
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            const QTextLayout* layout = block.layout();
            // The text layout counts from the start of its block, the fragment from the start of
            // the document. A fragment of length 8 at 30 in a block at 20 gives 10 + 4 = 14, its
            // middle character.
            const int at = fragment.position() - block.position() + fragment.length() / 2;
            const QTextLine line = layout->lineForTextPosition(at);
            const QPointF in_doc =
                layout->position() + QPointF(line.cursorToX(at) + 1, line.y() + line.height() / 2);
            // Asks the document itself whether the computed point hits the link, so that a wrong
            // position is reported as not found.
            if (doc->documentLayout()->anchorAt(in_doc) != href)
                return {-1, -1};
            return label->contentsRect().topLeft() + QPoint(label->margin(), label->margin())
                   + in_doc.toPoint();
        }
    }
    return {-1, -1};
}

// Both images must show `window` from its top left corner at one pixel per unit, as widget
// coordinates are used directly as pixel positions. `content` must contain an Image and a
// MessageLabel.
QString message_box_picture_fault(const QImage& before, const QImage& image, QWidget* window,
                                  QRect panel, QWidget* content, int hue_low, int hue_high)
{
    const QSize size = window->size();
    for (const QPoint at : {QPoint(5, 5), QPoint(size.width() - 5, size.height() - 5),
                            QPoint(panel.left() - 5, size.height() / 2)}) {
        if (!is_dimmed(before, image, at))
            return QStringLiteral("the window is not dimmed at (%1, %2)").arg(at.x()).arg(at.y());
    }
    if (is_dimmed(before, image, panel.topLeft() + QPoint(10, 10)))
        return QStringLiteral("the panel is dimmed");
    auto* picture = content->findChild<toolkit::Image*>();
    // picture_rect() is relative to the image widget, so its corner is mapped to the window before
    // the pixels are looked up.
    const QRect icon_area(picture->mapTo(window, picture->picture_rect().topLeft()),
                          picture->picture_rect().size());
    if (!has_hue_in(image, icon_area, hue_low, hue_high))
        return QStringLiteral("the icon shows no hue from %1 to %2").arg(hue_low).arg(hue_high);
    auto* label = content->findChild<my_dialogs::MessageLabel*>();
    const QRect text_area(label->mapTo(window, QPoint(0, 0)), label->size());
    if (has_hue_in(image, text_area, hue_low, hue_high))
        return QStringLiteral("the message shows the icon's hue");
    if (!any_pixel(image, text_area, [](const QColor& c) { return c.lightness() < 80; }))
        return QStringLiteral("the message has no dark text");
    return {};
}

}  // namespace gui_test
