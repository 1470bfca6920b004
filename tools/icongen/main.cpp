// Draws the application's icons at build time, so that no binary image lives in the source tree:
//   <dialog_dir>/information_128.png, warning_128.png, error_128.png, question_128.png
//   <app_dir>/favicon.ico (16, 32, 48 and 256 px PNG entries) and image_256.png
//   with a theme folder and an icon name, the desktop's icon theme entries:
//   <theme_dir>/<n>x<n>/apps/<icon_name>.png for the usual sizes, and
//   <theme_dir>/scalable/apps/<icon_name>.svg drawn by the same painter code
// Usage: orvinda_icongen <dialog_dir> <app_dir> [<theme_dir> <icon_name>]

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <QtEndian>

#include <cstdio>
#include <functional>

namespace {

using Painter = std::function<void(QPainter&)>;

// Renders a drawing made on a 128 x 128 canvas at `size` pixels.
QImage render(int size, const Painter& draw, double canvas = 128.0)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / canvas, size / canvas);
    draw(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A round badge with a soft top-to-bottom gradient and a thin darker rim.
void badge(QPainter& p, QColor light, QColor dark)
{
    QLinearGradient fill(0, 6, 0, 122);
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    p.setPen(QPen(dark.darker(120), 2));
    p.setBrush(fill);
    p.drawEllipse(QPointF(64, 64), 58, 58);
}

QPen stroke(QColor colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void draw_information(QPainter& p)
{
    badge(p, QColor(74, 160, 240), QColor(22, 96, 196));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(64, 35), 9, 9);
    p.drawRoundedRect(QRectF(55.5, 52, 17, 48), 5, 5);
}

void draw_warning(QPainter& p)
{
    // A rounded triangle: the outline stroked with round joins over its own fill.
    QPainterPath triangle;
    triangle.moveTo(64, 12);
    triangle.lineTo(118, 110);
    triangle.lineTo(10, 110);
    triangle.closeSubpath();
    QLinearGradient fill(0, 12, 0, 110);
    fill.setColorAt(0, QColor(255, 214, 74));
    fill.setColorAt(1, QColor(242, 166, 20));
    p.setPen(QPen(QColor(242, 176, 30), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(52, 40, 20));
    QPainterPath bar;
    bar.moveTo(57, 44);
    bar.lineTo(71, 44);
    bar.lineTo(67.5, 84);
    bar.lineTo(60.5, 84);
    bar.closeSubpath();
    p.setPen(stroke(QColor(52, 40, 20), 4));
    p.drawPath(bar);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(64, 98), 7.5, 7.5);
}

void draw_error(QPainter& p)
{
    badge(p, QColor(240, 84, 72), QColor(190, 30, 30));
    p.setPen(stroke(Qt::white, 15));
    p.drawLine(QPointF(43, 43), QPointF(85, 85));
    p.drawLine(QPointF(85, 43), QPointF(43, 85));
}

void draw_question(QPainter& p)
{
    badge(p, QColor(64, 184, 170), QColor(18, 120, 128));
    QPainterPath hook;
    // The hook of the question mark: an arc over the top, turning down into a short stem.
    hook.arcMoveTo(QRectF(44, 26, 40, 38), 165);
    hook.arcTo(QRectF(44, 26, 40, 38), 165, -255);
    hook.lineTo(64, 76);
    p.setPen(stroke(Qt::white, 14));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(64, 98), 8.5, 8.5);
}

// The product mark on a 256 canvas: a rounded square in deep blue to violet, holding a white
// lottery ball whose face carries a bold coloured ring, the "O" of the name.
void draw_mark(QPainter& p)
{
    QLinearGradient back(0, 0, 256, 256);
    back.setColorAt(0, QColor(40, 96, 220));
    back.setColorAt(1, QColor(118, 58, 210));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);

    // The ball, lit from the upper left, with a soft shadow below it.
    p.setBrush(QColor(0, 0, 40, 60));
    p.drawEllipse(QPointF(132, 140), 92, 92);
    QRadialGradient ball(QPointF(100, 92), 150);
    ball.setColorAt(0, QColor(255, 255, 255));
    ball.setColorAt(0.7, QColor(236, 240, 250));
    ball.setColorAt(1, QColor(196, 204, 228));
    p.setBrush(ball);
    p.drawEllipse(QPointF(128, 132), 92, 92);

    QLinearGradient ring(80, 80, 176, 184);
    ring.setColorAt(0, QColor(255, 150, 40));
    ring.setColorAt(1, QColor(234, 60, 90));
    p.setPen(QPen(QBrush(ring), 26));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(128, 132), 44, 44);

    // A highlight on the ball's shoulder.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(84, 86), 16, 11);
}

QByteArray png_bytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An ICO file whose entries are PNG images: a 6-byte header, one 16-byte directory entry per
// image, then the images.
QByteArray ico_bytes(const QList<QImage>& images)
{
    QByteArray out;
    auto put16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    auto put32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    QList<QByteArray> pngs;
    for (const QImage& image : images)
        pngs.append(png_bytes(image));
    put16(0);
    put16(1);
    put16(quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int side = images[i].width();
        out.append(char(side >= 256 ? 0 : side));  // 0 stands for 256
        out.append(char(side >= 256 ? 0 : images[i].height()));
        out.append(char(0));  // no palette
        out.append(char(0));
        put16(1);   // colour planes
        put16(32);  // bits per pixel
        put32(quint32(pngs[i].size()));
        put32(offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        out.append(png);
    return out;
}

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The same drawing as an SVG document: the painter calls become vector paths and gradients.
bool write_svg(const QString& path, const Painter& draw, int canvas)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(canvas, canvas));
    svg.setViewBox(QRect(0, 0, canvas, canvas));
    svg.setTitle(QStringLiteral("Orvinda"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(path));
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return painter.end();
}

// The application icon in a freedesktop icon theme folder (hicolor).
bool write_theme_icons(const QString& theme_dir, const QString& icon_name)
{
    bool ok = true;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(theme_dir).arg(side);
        ok &= QDir().mkpath(dir);
        ok &= write_file(dir + "/" + icon_name + ".png", png_bytes(render(side, draw_mark, 256.0)));
    }
    const QString scalable = theme_dir + "/scalable/apps";
    ok &= QDir().mkpath(scalable);
    ok &= write_svg(scalable + "/" + icon_name + ".svg", draw_mark, 256);
    return ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s <dialog_dir> <app_dir> [<theme_dir> <icon_name>]\n",
                     argv[0]);
        return 2;
    }
    const QString dialog_dir = QString::fromLocal8Bit(argv[1]);
    const QString app_dir = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(dialog_dir) || !QDir().mkpath(app_dir)) {
        std::fprintf(stderr, "icongen: cannot create the output folders\n");
        return 1;
    }

    const struct {
        const char* name;
        void (*draw)(QPainter&);
    } dialog_icons[] = {
        {"information_128.png", draw_information},
        {"warning_128.png", draw_warning},
        {"error_128.png", draw_error},
        {"question_128.png", draw_question},
    };
    bool ok = true;
    for (const auto& icon : dialog_icons)
        ok &= write_file(dialog_dir + "/" + icon.name, png_bytes(render(128, icon.draw)));

    QList<QImage> sizes;
    for (int side : {16, 32, 48, 256})
        sizes.append(render(side, draw_mark, 256.0));
    ok &= write_file(app_dir + "/favicon.ico", ico_bytes(sizes));
    ok &= write_file(app_dir + "/image_256.png", png_bytes(render(256, draw_mark, 256.0)));
    if (argc == 5)
        ok &= write_theme_icons(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    return ok ? 0 : 1;
}
