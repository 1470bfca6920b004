// The icons drawn at build time: the dialog icons as the dialogs find them (embedded, through the
// package's resource lookup) and the application's icon files on disk.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QtEndian>

#include "my_dialogs/helper.h"
#include "my_dialogs/my_dialogs.h"
#include "toolkit/resources.h"

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void resource_lookup();
    void dialog_icons_data();
    void dialog_icons();
    void application_mark();
    void favicon_holds_every_size();
};

void TestIcons::initTestCase()
{
    my_dialogs::init();
}

void TestIcons::resource_lookup()
{
    QCOMPARE(my_dialogs::get_resource_path("my_dialogs/images"), ":/my_dialogs/images");
    QVERIFY(toolkit::resource_paths().contains(":/my_dialogs/images"));
    QCOMPARE(toolkit::resource_find("question_128.png"), ":/my_dialogs/images/question_128.png");
    QCOMPARE(toolkit::resource_find("no_such_icon.png"), QString());

    // Without the embedded icons, paths resolve against the working directory.
    Q_CLEANUP_RESOURCE(my_dialogs_images);
    QCOMPARE(my_dialogs::get_resource_path("my_dialogs/images"),
             QDir::current().absoluteFilePath("my_dialogs/images"));
    my_dialogs::init();
    QCOMPARE(my_dialogs::get_resource_path("LICENSE.TXT"), ":/LICENSE.TXT");
}

void TestIcons::dialog_icons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hue_low");
    QTest::addColumn<int>("hue_high");
    QTest::addColumn<QPoint>("glyph");
    QTest::newRow("information") << "information_128.png" << 190 << 230 << QPoint(64, 80);
    QTest::newRow("warning") << "warning_128.png" << 30 << 55 << QPoint(64, 98);
    QTest::newRow("error") << "error_128.png" << -10 << 15 << QPoint(64, 64);
    QTest::newRow("question") << "question_128.png" << 165 << 200 << QPoint(64, 98);
}

void TestIcons::dialog_icons()
{
    QFETCH(QString, name);
    QFETCH(int, hue_low);
    QFETCH(int, hue_high);
    QFETCH(QPoint, glyph);
    const QImage icon(toolkit::resource_find(name));
    QCOMPARE(icon.size(), QSize(128, 128));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);  // transparent around the symbol
    // The symbol's colour family: blue for information, amber for warning, red for error,
    // teal for the question. Sampled inside the shape, away from the white glyph.
    const QColor body = icon.pixelColor(34, 92);
    QCOMPARE(body.alpha(), 255);
    int hue = body.hslHue();
    if (hue > 180 && hue_low < 0)
        hue -= 360;
    QVERIFY2(hue >= hue_low && hue <= hue_high, qPrintable(QString::number(hue)));
    // A white or dark glyph sits in the middle.
    const QColor centre = icon.pixelColor(glyph);
    QVERIFY(centre.lightness() > 230 || centre.lightness() < 60);
}

void TestIcons::application_mark()
{
    const QImage mark(QStringLiteral(ORVINDA_BINARY_DIR "/resources/images/image_256.png"));
    QCOMPARE(mark.size(), QSize(256, 256));
    QCOMPARE(mark.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(mark.pixelColor(128, 128).alpha(), 255);
}

void TestIcons::favicon_holds_every_size()
{
    QFile file(QStringLiteral(ORVINDA_BINARY_DIR "/resources/images/favicon.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    QVERIFY(ico.size() > 6);
    const auto* bytes = reinterpret_cast<const uchar*>(ico.constData());
    QCOMPARE(qFromLittleEndian<quint16>(bytes), quint16(0));
    QCOMPARE(qFromLittleEndian<quint16>(bytes + 2), quint16(1));  // an icon, not a cursor
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    QList<int> sides;
    for (int i = 0; i < count; ++i) {
        const uchar* entry = bytes + 6 + 16 * i;
        const int side = entry[0] == 0 ? 256 : entry[0];
        const quint32 size = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        QVERIFY(qint64(offset) + size <= ico.size());
        const QImage image = QImage::fromData(ico.mid(offset, size), "PNG");
        QCOMPARE(image.size(), QSize(side, side));
        sides << side;
    }
    QCOMPARE(sides, QList<int>({16, 32, 48, 256}));
}

QTEST_MAIN(TestIcons)
#include "tst_dialog_icons.moc"
