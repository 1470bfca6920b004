// The bracket markup of labels: what the label shows, in which colours and decorations, which
// references it links, and that a click on a reference reports the reference's value.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QVBoxLayout>
#include <QtTest>

#include "support/gui_test.h"
#include "toolkit/markup_label.h"

using toolkit::MarkupLabel;

namespace {

// Set as the label's WindowText colour in shown_text_and_formats and used to build the colour
// expected for references without a colour tag. 242 is 0xf2, so it reads "#fff2f2f2" in the runs.
const QColor kTextColor(242, 242, 242);

// The label's shown text as runs of equal format: "text|ref|color|u", where ref is the value of
// the reference the run links to, color the run's own colour (#aarrggbb, empty without one) and u
// marks underlined text.
QStringList shown_runs(const MarkupLabel& label)
{
    // The document is reached as a child object of the label. A label without one gives an empty
    // list.
    const auto* doc = label.findChild<QTextDocument*>();
    QStringList runs;
    if (!doc)
        return runs;
    // Kept outside the block loop, so equal runs merge across blocks too, with nothing added at
    // the boundary: "a" and "b" in two blocks would read "ab". A row that expects "\n" therefore
    // needs the break inside one block.
    QString last_key;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QString ref;
            if (format.isAnchor()) {
                // The href carries the reference's index in refs(), not its value, so the value's
                // quotes or brackets never reach the href. An index past the end of the list shows
                // as "?", which fails the comparison.
                const int index = format.anchorHref().toInt();
                ref = label.refs().value(index, QStringLiteral("?"));
            }
            // Without a brush, color() would still return black. The empty string keeps text that
            // inherits its colour apart from text that is explicitly black.
            const QString color = format.foreground().style() == Qt::NoBrush
                                      ? QString()
                                      : format.foreground().color().name(QColor::HexArgb);
            const QString key = ref + u'|' + color + u'|'
                                + (format.fontUnderline() ? QStringLiteral("u") : QString());
            // A line break inside a block is stored as the Unicode line separator, so it is turned
            // back into "\n" to match the markup.
            QString text = fragment.text();
            text.replace(QChar::LineSeparator, u'\n');
            // Neighbouring fragments can differ in details the key leaves out, so equal keys are
            // joined. The text goes in before the first '|' of the last entry: "b" after
            // "a||#ffff0000|" gives "ab||#ffff0000|". Shown text in the rows must therefore hold
            // no '|' itself.
            if (!runs.isEmpty() && key == last_key)
                runs.last().insert(runs.last().indexOf(u'|'), text);
            else
                runs.append(text + u'|' + key);
            last_key = key;
        }
    }
    return runs;
}

}  // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row with a fresh label.
class TestMarkupLabel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void shown_text_and_formats_data();
    void shown_text_and_formats();
    void line_height_and_wrapping();
    void click_on_a_reference_reports_its_value_data();
    void click_on_a_reference_reports_its_value();
    void keys_reach_references_data();
    void keys_reach_references();
};

void TestMarkupLabel::initTestCase()
{
    gui_test::use_application_font();
}

void TestMarkupLabel::shown_text_and_formats_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QStringList>("refs");

    // The tags write six digits, b8a0ff, while HexArgb names put the alpha first, hence the
    // leading ff.
    const QString violet = QStringLiteral("#ffb8a0ff");
    const QString plain_ref_color = kTextColor.name(QColor::HexArgb);

    QTest::newRow("plain text") << "Licence text" << QStringList{"Licence text|||"}
                                << QStringList{};
    QTest::newRow("empty") << "" << QStringList{} << QStringList{};
    // The text must reach the document as plain text: "&amp;" stays five characters and <b> makes
    // nothing bold.
    QTest::newRow("HTML tags and entities are shown as written")
        << "<b>bold</b> &amp; a < b > c \"q\" 'a'"
        << QStringList{"<b>bold</b> &amp; a < b > c \"q\" 'a'|||"} << QStringList{};
    QTest::newRow("a link as the licence screen writes it")
        << "see [ref=https://a.example/x][color=b8a0ff][u]https://a.example/x[/u][/color][/ref]"
        << QStringList{"see |||", "https://a.example/x|https://a.example/x|" + violet + "|u"}
        << QStringList{"https://a.example/x"};
    // The reference's colour is set explicitly from the palette, so its run has a colour, while "
    // on" after the closing tag has none.
    QTest::newRow("a reference without colour takes the text colour, not underlined")
        << "[ref=r1]go[/ref] on" << QStringList{"go|r1|" + plain_ref_color + "|", " on|||"}
        << QStringList{"r1"};
    // The first ']' is followed by "x" and the second by "[color=", so the value ends at the
    // second. In the row above no such ']' exists and the value "r1" ends at the first one.
    QTest::newRow("a reference value keeps a ']' when a tag follows it")
        << "[ref=https://a/]x][color=b8a0ff][u]https://a/]x[/u][/color][/ref]"
        << QStringList{"https://a/]x|https://a/]x|" + violet + "|u"} << QStringList{"https://a/]x"};
    // The two blanks before the ']' belong to the value, so it must not be trimmed.
    QTest::newRow("a reference value with quotes, ampersand, angle brackets and end blanks")
        << "[ref=https://a/?x=1&y=\"<2>\"  ][u]t[/u][/ref]"
        << QStringList{"t|https://a/?x=1&y=\"<2>\"  |" + plain_ref_color + "|u"}
        << QStringList{"https://a/?x=1&y=\"<2>\"  "};
    QTest::newRow("two references")
        << "[ref=a]1[/ref] [ref=b]2[/ref]"
        << QStringList{"1|a|" + plain_ref_color + "|", " |||", "2|b|" + plain_ref_color + "|"}
        << QStringList{"a", "b"};
    QTest::newRow("closing tags without an opening are text")
        << "a[/u]b[/color]c[/ref]" << QStringList{"a[/u]b[/color]c[/ref]|||"} << QStringList{};
    QTest::newRow("other bracket words are text")
        << "[b]x[/b] [i] [ref] [color] [" << QStringList{"[b]x[/b] [i] [ref] [color] [|||"}
        << QStringList{};
    // "r" is no hexadecimal digit, so the opening tag stays text, and its closing tag then has
    // nothing to close and stays text as well.
    QTest::newRow("a colour that is not hexadecimal is text")
        << "[color=red]x[/color]" << QStringList{"[color=red]x[/color]|||"} << QStringList{};
    QTest::newRow("a reference tag without its end is text")
        << "[ref=https://a" << QStringList{"[ref=https://a|||"} << QStringList{};
    // A complete opening tag needs no closing tag, unlike the row above, where the tag itself
    // lacks its ']'.
    QTest::newRow("an open underline runs to the end")
        << "a[u]bc" << QStringList{"a|||", "bc|||u"} << QStringList{};
    // Colours stack: closing the inner one brings back ff0000 for "c", and closing the outer one
    // leaves "d" without a colour. The '#' is optional.
    QTest::newRow("nested colours")
        << "[color=ff0000]a[color=#00ff00]b[/color]c[/color]d"
        << QStringList{"a||#ffff0000|", "b||#ff00ff00|", "c||#ffff0000|", "d|||"} << QStringList{};
    // The markup puts the alpha last and Qt's name puts it first, so 11223380 becomes #80112233.
    QTest::newRow("colour with alpha")
        << "[color=11223380]x[/color]" << QStringList{"x||#80112233|"} << QStringList{};
    QTest::newRow("line breaks and runs of blanks are kept")
        << "a   b\n\n  c" << QStringList{"a   b\n\n  c|||"} << QStringList{};
    QTest::newRow("tags may span lines")
        << "[u]a\nb[/u]" << QStringList{"a\nb|||u"} << QStringList{};
}

void TestMarkupLabel::shown_text_and_formats()
{
    QFETCH(QString, markup);
    QFETCH(QStringList, runs);
    QFETCH(QStringList, refs);

    MarkupLabel label;
    // Fixing WindowText here keeps the expected reference colour independent of the platform's
    // palette.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, kTextColor);
    label.setPalette(palette);
    label.set_markup(markup);
    // The label is never shown and sits in no layout, so nothing else would give it a size.
    label.resize(600, label.heightForWidth(600));  // lays the text out
    QCOMPARE(label.markup(), markup);
    QCOMPARE(label.refs(), refs);
    QCOMPARE(shown_runs(label), runs);
}

void TestMarkupLabel::line_height_and_wrapping()
{
    auto window = gui_test::make_window(QSize(400, 300));
    auto* box = new QVBoxLayout(window.get());
    auto* label = new MarkupLabel;
    // Aligned to the top, the label keeps the height it asks for; without the flag the layout
    // could stretch it over the whole window.
    box->addWidget(label, 0, Qt::AlignTop);
    // 200 words make 999 characters once the last blank is trimmed, far more than one line of a
    // 400 pixel window holds.
    label->set_markup(QString("word ").repeated(200).trimmed());
    QTRY_VERIFY(label->height() > 0);

    // Wrapped at the label's width, and exactly as high as the wrapped text.
    QVERIFY(label->hasHeightForWidth());
    // Height at the default line height. The check for more than five font heights proves that the
    // text wrapped, so the ratio below is measured over many lines.
    const int single = label->heightForWidth(label->width());
    QVERIFY(single > 5 * label->fontMetrics().height());
    label->set_line_height(1.5);
    const int taller = label->heightForWidth(label->width());
    // The margin around 1.5 leaves room for rounding: a height of 200 would have to grow to
    // between 280 and 320.
    QVERIFY2(taller > single * 1.4 && taller < single * 1.6,
             qPrintable(QString("%1 vs %2").arg(taller).arg(single)));
}

void TestMarkupLabel::click_on_a_reference_reports_its_value_data()
{
    QTest::addColumn<QString>("markup");
    // The reference's index as text, as the document's hrefs hold it; empty means a click beside
    // the references.
    QTest::addColumn<QString>("href");
    QTest::addColumn<QStringList>("reported");

    // The values hold a blank and "<&>", which must come back unchanged in the report. The second
    // value also differs from its link text, so reporting the text instead would fail.
    const QString two = "first [ref=https://one.example/a b][u]https://one.example/a b[/u][/ref]\n"
                        "second [ref=https://two.example/?q=<&>][u]link[/u][/ref] after";
    QTest::newRow("first reference") << two << "0" << QStringList{"https://one.example/a b"};
    QTest::newRow("second reference") << two << "1" << QStringList{"https://two.example/?q=<&>"};
    QTest::newRow("text beside a reference") << two << "" << QStringList{};
}

void TestMarkupLabel::click_on_a_reference_reports_its_value()
{
    QFETCH(QString, markup);
    QFETCH(QString, href);
    QFETCH(QStringList, reported);

    auto window = gui_test::make_window(QSize(500, 300));
    auto* box = new QVBoxLayout(window.get());
    auto* label = new MarkupLabel;
    box->addWidget(label);
    label->set_markup(markup);
    QSignalSpy spy(label, &MarkupLabel::ref_press);
    // The anchor points depend on the layout, so the test waits until the label has its real
    // width.
    QTRY_VERIFY(label->isVisible() && label->width() > 100);

    // Without a reference, click the word "first" at the start of the first line.
    const QPoint first_link = gui_test::anchor_point(label, "0");
    // The first link shares its line with the word "first", so its y, with an x just inside the
    // left edge, hits that word.
    const QPoint at = href.isEmpty() ? QPoint(label->contentsRect().left() + 8, first_link.y())
                                     : gui_test::anchor_point(label, href);
    // In the row without a reference, a click that misses the label would also report nothing, so
    // the point is checked first.
    QVERIFY(at.x() >= 0 && at.y() >= 0);
    gui_test::click(label, at);
    QCoreApplication::processEvents();
    // Collecting every report also catches a click that is reported twice.
    QStringList values;
    for (const QList<QVariant>& call : spy)
        values << call.at(0).toString();
    QCOMPARE(values, reported);
}

// Tab and Shift+Tab reach the references from the keyboard, Enter reports the focused one as a
// click does; a label without references is no stop for Tab.
void TestMarkupLabel::keys_reach_references_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("keys");  // pressed in order: T Tab, B Shift+Tab, E Enter
    QTest::addColumn<int>("focused");   // the focused reference's place, -1: the label lacks focus
    QTest::addColumn<QStringList>("reported");

    const QString two = "first [ref=https://one.example/][u]https://one.example/[/u][/ref]\n"
                        "second [ref=https://two.example/][u]link[/u][/ref] after";
    QTest::newRow("Tab lands on the first")
        << two << "TE" << 0 << QStringList{"https://one.example/"};
    QTest::newRow("Tab again on the second")
        << two << "TTE" << 1 << QStringList{"https://two.example/"};
    // The field comes first in the focus chain, so Shift+Tab wraps to its end, which is the label,
    // and enters it from the back at index 1.
    QTest::newRow("Shift+Tab lands on the last")
        << two << "BE" << 1 << QStringList{"https://two.example/"};
    // The focus goes 0, 1, then back to 0, all inside the label.
    QTest::newRow("Shift+Tab back to the first")
        << two << "TTBE" << 0 << QStringList{"https://one.example/"};
    // Tab passes the label by, so Enter goes elsewhere and focused_span() stays at -1.
    QTest::newRow("no references, no stop") << "plain [u]words[/u] only"
                                            << "TE" << -1 << QStringList{};
}

void TestMarkupLabel::keys_reach_references()
{
    QFETCH(QString, markup);
    QFETCH(QString, keys);
    QFETCH(int, focused);
    QFETCH(QStringList, reported);

    // A field before the label holds the focus first.
    auto window = gui_test::make_window(QSize(500, 300));
    auto* box = new QVBoxLayout(window.get());
    auto* field = new QLineEdit;
    box->addWidget(field);
    auto* label = new MarkupLabel;
    box->addWidget(label);
    label->set_markup(markup);
    QTRY_VERIFY(label->isVisible() && label->width() > 100);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QSignalSpy spy(label, &MarkupLabel::ref_press);

    // Keys are sent to the window, so the focus decides who gets them. Qt delivers Shift+Tab as
    // Key_Backtab, which is why 'B' is not sent as Key_Tab with Shift.
    for (const QChar key : keys) {
        if (key == u'T')
            gui_test::press(window.get(), Qt::Key_Tab);
        else if (key == u'B')
            gui_test::press(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            gui_test::press(window.get(), Qt::Key_Return);
    }
    QCOMPARE(label->hasFocus(), focused >= 0);
    QCOMPARE(label->focused_span(), focused);
    QStringList values;
    for (const QList<QVariant>& call : spy)
        values << call.at(0).toString();
    QCOMPARE(values, reported);
    // Each reference lies in the shown text where its link text is.
    const QList<MarkupLabel::RefSpan> spans = label->ref_spans();
    // One span for each reference; without references both lists are empty and the loop does not
    // run.
    QCOMPARE(spans.size(), label->refs().size());
    // A span covers start up to but not including end, and span.ref indexes refs(). The first link
    // shows its own value and the second shows "link", so either text is accepted.
    for (const MarkupLabel::RefSpan& span : spans) {
        const QString shown = label->shown_text().mid(span.start, span.end - span.start);
        QVERIFY2(shown == u"link" || shown == label->refs().value(span.ref), qPrintable(shown));
    }
}

// Supplies main() with a QApplication. The .moc include below is needed because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_MAIN(TestMarkupLabel)
#include "tst_markup_label.moc"
