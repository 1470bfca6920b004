// The start-up prefetch: icons made from the images its thread decoded are the icons QIcon makes
// from the same files, size for size and pixel for pixel, and the prefetch never holds anything up.
#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "toolkit/start_up_prefetch.h"

namespace {

struct IcoEntry {
    int side;
    int bits;  // 8 (a palette of grey levels) or 32
    QRgb colour;
};

void put16(QByteArray& out, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

void put32(QByteArray& out, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// One uncompressed bitmap entry: the header, the palette (8 bits), the colour rows bottom up and
// an empty AND mask.
QByteArray ico_bitmap(const IcoEntry& e)
{
    QByteArray bmp;
    put32(bmp, 40);
    put32(bmp, quint32(e.side));
    put32(bmp, quint32(e.side * 2));
    put16(bmp, 1);
    put16(bmp, quint16(e.bits));
    for (int i = 0; i < 6; ++i)
        put32(bmp, 0);
    const int row = ((e.side * e.bits + 31) / 32) * 4;
    if (e.bits == 8) {
        for (int i = 0; i < 256; ++i)
            put32(bmp, quint32(i * 0x010101));
        for (int y = 0; y < e.side; ++y) {
            QByteArray line(row, '\0');
            for (int x = 0; x < e.side; ++x)
                line[x] = char(qGray(e.colour) ^ (x + y));
            bmp += line;
        }
    } else {
        for (int y = 0; y < e.side; ++y)
            for (int x = 0; x < e.side; ++x)
                put32(bmp, e.colour ^ quint32((x * 7 + y * 3) & 0xff));
    }
    bmp += QByteArray(((e.side + 31) / 32) * 4 * e.side, '\0');
    return bmp;
}

// The same entry stored as PNG data (a 32-bit image whose alpha follows the position).
QByteArray ico_png(const IcoEntry& e)
{
    QImage image(e.side, e.side, QImage::Format_ARGB32);
    for (int y = 0; y < e.side; ++y)
        for (int x = 0; x < e.side; ++x)
            image.setPixel(x, y,
                           ((e.colour ^ quint32((x * 7 + y * 3) & 0xff)) & 0x00ffffff)
                               | quint32((x * 16 + y) & 0xff) << 24);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

// An ICO file of the entries, each a bitmap or, where `as_png` says so, PNG data.
QByteArray ico_file(const QList<IcoEntry>& entries, const QList<bool>& as_png = {})
{
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, quint16(entries.size()));
    QList<QByteArray> bitmaps;
    for (qsizetype i = 0; i < entries.size(); ++i)
        bitmaps.append(as_png.value(i) ? ico_png(entries[i]) : ico_bitmap(entries[i]));
    quint32 offset = quint32(6 + 16 * entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        out.append(char(entries[i].side & 0xff));
        out.append(char(entries[i].side & 0xff));
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, quint16(entries[i].bits));
        put32(out, quint32(bitmaps[i].size()));
        put32(out, offset);
        offset += quint32(bitmaps[i].size());
    }
    for (const QByteArray& b : bitmaps)
        out += b;
    return out;
}

// Fails the test where the two icons differ in their sizes or in any pixel, at the file's own
// sizes and at sizes between and beyond them, enabled and disabled.
void compare_icons(const QIcon& made, const QIcon& expected)
{
    QCOMPARE(made.isNull(), expected.isNull());
    QCOMPARE(made.availableSizes(), expected.availableSizes());
    QList<QSize> sizes = expected.availableSizes();
    sizes += {QSize(20, 20), QSize(40, 40), QSize(300, 300), QSize(64, 24)};
    for (const QSize& size : sizes) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            const QImage got = made.pixmap(size, mode).toImage();
            const QImage want = expected.pixmap(size, mode).toImage();
            QVERIFY2(got == want, qPrintable(QStringLiteral("%1 x %2, mode %3")
                                                 .arg(size.width())
                                                 .arg(size.height())
                                                 .arg(int(mode))));
        }
    }
}

// Whether the image format plugin named (say "libqsvg") is loaded in this process.
bool plugin_loaded(const QString& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(("imageformats/" + name + ".so").toUtf8());
}

}  // namespace

class TestStartUpPrefetch : public QObject {
    Q_OBJECT
private slots:
    // First, while no image has been read or written here: the window icon's PNG entries are
    // decoded without loading the image plugins that QIcon asks on the way (reading PNG data with
    // the format detected loads every one of them).
    void window_icon_loads_no_other_image_plugin()
    {
#ifdef Q_OS_LINUX
        const QString others[] = {QStringLiteral("libqsvg"), QStringLiteral("libqjpeg"),
                                  QStringLiteral("libqgif")};
        for (const QString& name : others)
            QVERIFY2(!plugin_loaded(name), qPrintable(name + " was loaded before the test"));
        const QString ico = QStringLiteral(ORVINDA_BINARY_DIR "/resources/images/favicon.ico");
        {
            toolkit::StartUpPrefetch prefetch;
            prefetch.decode_icons({ico});
            QCOMPARE(toolkit::icon(ico).availableSizes().size(), 4);
        }
        for (const QString& name : others)
            QVERIFY2(!plugin_loaded(name), qPrintable(name + " was loaded"));
#else
        QSKIP("reads the process's memory map");
#endif
    }

    void initTestCase()
    {
        QVERIFY(_dir.isValid());
    }

    // The prefetch's icon of each file is QIcon's icon of it.
    void icon_is_qicons_data()
    {
        QTest::addColumn<QString>("path");
        _write_files();
        const QString images = QStringLiteral(ORVINDA_BINARY_DIR "/resources/images/");
        QTest::newRow("window icon (ICO of PNG entries)") << images + QStringLiteral("favicon.ico");
        QTest::newRow("mark (PNG)") << images + QStringLiteral("image_256.png");
        for (const char* name :
             {"deeper_last.ico", "deeper_first.ico", "equal_depth.ico", "png_and_bitmaps.ico",
              "png_cut_short.ico", "plain.png", "not_an_image.png", "missing.png"})
            QTest::newRow(name) << _dir.filePath(QString::fromUtf8(name));
    }
    void icon_is_qicons()
    {
        QFETCH(QString, path);
        const QString missing = _dir.filePath(QStringLiteral("missing.png"));
        QVERIFY(path == missing || QFile::exists(path));
        toolkit::StartUpPrefetch prefetch;
        prefetch.decode_icons({path});
        compare_icons(toolkit::icon(path), QIcon(path));
        // Asked twice (the second copy's window asks again): the same icon.
        compare_icons(toolkit::icon(path), QIcon(path));
    }

    // A file the prefetch was not given, and any file once no prefetch runs, is read as QIcon
    // reads it; a prefetch that was never given files ends at once.
    void other_files_and_no_prefetch()
    {
        _write_files();
        const QString png = _dir.filePath(QStringLiteral("plain.png"));
        const QString ico = _dir.filePath(QStringLiteral("deeper_last.ico"));
        {
            toolkit::StartUpPrefetch prefetch;
            prefetch.decode_icons({png});
            compare_icons(toolkit::icon(ico), QIcon(ico));
        }
        compare_icons(toolkit::icon(png), QIcon(png));
        {
            // Waited for, as the start waits before registering its font; then given no files.
            toolkit::StartUpPrefetch unused;
            unused.wait_for_font_configuration();
        }
        compare_icons(toolkit::icon(ico), QIcon(ico));
    }

private:
    // The crafted files, written when a test first needs them: writing images loads the image
    // plugins, which the first test must see unloaded.
    void _write_files()
    {
        if (_written)
            return;
        _written = true;
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(_dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
        };
        // Two entries of one size: the deeper one is kept, wherever it stands.
        write(QStringLiteral("deeper_last.ico"),
              ico_file({{16, 8, 0xff204080}, {16, 32, 0xff80c040}, {32, 32, 0xff102030}}));
        write(QStringLiteral("deeper_first.ico"),
              ico_file({{16, 32, 0xff80c040}, {32, 32, 0xff102030}, {16, 8, 0xff204080}}));
        // Of two entries of one size and depth, the first.
        write(QStringLiteral("equal_depth.ico"),
              ico_file({{24, 32, 0xffff0000}, {24, 32, 0xff0000ff}}));
        // PNG entries beside bitmaps, of one size (the PNG one deeper, then shallower) and of
        // their own.
        write(QStringLiteral("png_and_bitmaps.ico"), ico_file({{16, 8, 0xff204080},
                                                               {16, 32, 0xff80c040},
                                                               {48, 32, 0xff102030},
                                                               {20, 32, 0xff405060},
                                                               {20, 8, 0xff605040}},
                                                              {false, true, true, false, true}));
        // A PNG entry cut short: QIcon's reading fails, and so does the prefetch's.
        QByteArray cut = ico_file({{16, 32, 0xff80c040}, {32, 32, 0xff102030}}, {false, true});
        cut.chop(40);
        write(QStringLiteral("png_cut_short.ico"), cut);
        QImage png(48, 30, QImage::Format_ARGB32);
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                png.setPixel(x, y, qRgba(x * 5, y * 8, 128, 60 + x));
        QVERIFY(png.save(_dir.filePath(QStringLiteral("plain.png"))));
        write(QStringLiteral("not_an_image.png"), "this is text");
    }

    QTemporaryDir _dir;
    bool _written = false;
};

QTEST_MAIN(TestStartUpPrefetch)
#include "tst_start_up_prefetch.moc"
