#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <vector>

#include "draws/ticket.h"
#include "draws/tickets_file.h"
#include "support/file_bytes.h"

Q_DECLARE_METATYPE(std::vector<Ticket>)

namespace {

Ticket ticket(std::array<int, 6> numbers, const QString& name = {})
{
    return *Ticket::make(numbers, name);
}

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kHeader = QByteArrayLiteral("name,n1,n2,n3,n4,n5,n6\n");

}  // namespace

class TestTicketsFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void round_trip_data();
    void round_trip();
    void bad_rows_data();
    void bad_rows();
    void unreadable_data();
    void unreadable();
    void missing_file();
    void a_file_in_the_way_is_kept_data();
    void a_file_in_the_way_is_kept();
    void save_fails_data();
    void save_fails();
    void an_unsaved_copy_is_always_a_new_file();

private:
    QTemporaryDir _dir;
    QString path() const { return _dir.filePath(QString::fromLatin1(tickets_file::kFileName)); }
};

void TestTicketsFile::init()
{
    QVERIFY(_dir.isValid());
    QFile::remove(path());
}

void TestTicketsFile::round_trip_data()
{
    QTest::addColumn<std::vector<Ticket>>("tickets");
    QTest::addColumn<QByteArray>("body");  // the file after the byte-order mark and the header

    QTest::newRow("none") << std::vector<Ticket>{} << QByteArray();
    QTest::newRow("unnamed, sorted") << std::vector<Ticket>{ticket({41, 3, 33, 12, 27, 19})}
                                     << QByteArray(",3,12,19,27,33,41\n");
    QTest::newRow("Japanese name")
        << std::vector<Ticket>{ticket({1, 2, 3, 4, 5, 43}, QStringLiteral("いつもの数字"))}
        << QStringLiteral("いつもの数字,1,2,3,4,5,43\n").toUtf8();
    QTest::newRow("comma, quote and line break quoted")
        << std::vector<Ticket>{ticket({1, 2, 3, 4, 5, 6}, QStringLiteral("a,b")),
                               ticket({7, 8, 9, 10, 11, 12}, QStringLiteral("say \"hi\"")),
                               ticket({13, 14, 15, 16, 17, 18}, QStringLiteral("two\nlines"))}
        << QByteArray("\"a,b\",1,2,3,4,5,6\n\"say \"\"hi\"\"\",7,8,9,10,11,12\n"
                      "\"two\nlines\",13,14,15,16,17,18\n");
    std::vector<Ticket> hundred;
    QByteArray lines;
    for (int i = 0; i < Ticket::kMaxTickets; ++i) {
        hundred.push_back(ticket({1 + i % 38, 39, 40, 41, 42, 43}, QString::number(i)));
        lines += QByteArray::number(i) + ',' + QByteArray::number(1 + i % 38) + ",39,40,41,42,43\n";
    }
    QTest::newRow("a hundred") << hundred << lines;
}

void TestTicketsFile::round_trip()
{
    QFETCH(std::vector<Ticket>, tickets);
    QFETCH(QByteArray, body);

    tickets_file::FileState state;
    QVERIFY(tickets_file::save(path(), tickets, state).has_value());
    QCOMPARE(file_bytes::read(path()), kBom + kHeader + body);
    const auto loaded = tickets_file::load(path());
    QVERIFY(loaded.has_value());
    QVERIFY(loaded->tickets == tickets);
    QCOMPARE(loaded->skipped_rows, 0);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(_dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QString::fromLatin1(tickets_file::kFileName)});
}

void TestTicketsFile::bad_rows_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");  // of the tickets read, in order
    QTest::addColumn<int>("skipped");

    const QByteArray head = kBom + kHeader;
    QTest::newRow("good rows, CR LF, blank line, full-width digits, no mark")
        << QByteArray("name,n1,n2,n3,n4,n5,n6\r\na,1,2,3,4,5,6\r\n\r\nb, 7 ,+8,09,10,11,12\n")
               + QStringLiteral("c,１,２,３,４,５,４３\n").toUtf8()
        << QStringList{"a", "b", "c"} << 0;
    QTest::newRow("a cell missing") << head + "a,1,2,3,4,5\nb,1,2,3,4,5,6\n"
                                    << QStringList{"b"} << 1;
    QTest::newRow("a cell too many") << head + "a,1,2,3,4,5,6,7\n" << QStringList{} << 1;
    QTest::newRow("0 and 44") << head + "a,0,2,3,4,5,6\nb,1,2,3,4,5,44\nc,1,2,3,4,5,6\n"
                              << QStringList{"c"} << 2;
    QTest::newRow("repeated number") << head + "a,1,2,3,4,5,5\n" << QStringList{} << 1;
    QTest::newRow("not a number") << head + "a,1,2,x,4,5,6\nb,1,2,,4,5,6\n" << QStringList{} << 2;
    QTest::newRow("name of 21 characters")
        << head + QByteArray(21, 'n') + ",1,2,3,4,5,6\n" + QByteArray(20, 'm') + ",1,2,3,4,5,6\n"
        << QStringList{QString(20, u'm')} << 1;
    QTest::newRow("unclosed quote") << head + "a,1,2,3,4,5,6\n\"b,1,2,3,4,5,6\n"
                                    << QStringList{"a"} << 1;
    QByteArray many = head;
    QStringList hundred;
    for (int i = 0; i < 103; ++i) {
        many += QByteArray::number(i) + ",1,2,3,4,5,6\n";
        if (i < Ticket::kMaxTickets)
            hundred << QString::number(i);
    }
    QTest::newRow("beyond a hundred") << many << hundred << 3;
}

void TestTicketsFile::bad_rows()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QFETCH(int, skipped);

    file_bytes::write(path(), file);
    const auto loaded = tickets_file::load(path());
    QVERIFY(loaded.has_value());
    QStringList got;
    for (const Ticket& t : loaded->tickets)
        got << t.name;
    QCOMPARE(got, names);
    QCOMPARE(loaded->skipped_rows, skipped);
}

void TestTicketsFile::unreadable_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("folder");

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("another header") << kBom + "times,n1,n2,n3,n4,n5,n6\n" << false;
    QTest::newRow("header without n6") << QByteArray("name,n1,n2,n3,n4,n5\n") << false;
    QTest::newRow("Shift_JIS") << QByteArray("name,n1,n2,n3,n4,n5,n6\n\x82\xa0,1,2,3,4,5,6\n")
                               << false;
    QTest::newRow("too large") << kBom + kHeader + QByteArray(tickets_file::kMaxFileBytes, '\n')
                               << false;
    QTest::newRow("a folder") << QByteArray() << true;
}

void TestTicketsFile::unreadable()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, folder);

    if (folder)
        QVERIFY(QDir().mkpath(path()));
    else
        file_bytes::write(path(), file);
    const auto loaded = tickets_file::load(path());
    QVERIFY(!loaded.has_value());
    QCOMPARE(loaded.error().kind, ErrorKind::UnreadableFile);
    QVERIFY2(loaded.error().detail.contains(path()), qPrintable(loaded.error().detail));
    if (folder)
        QDir(path()).removeRecursively();
}

void TestTicketsFile::missing_file()
{
    const auto loaded = tickets_file::load(path());
    QVERIFY(!loaded.has_value());
    QCOMPARE(loaded.error().kind, ErrorKind::MissingFile);
}

void TestTicketsFile::a_file_in_the_way_is_kept_data()
{
    QTest::addColumn<QByteArray>("at_load");  // the file when it is loaded; empty for none
    QTest::addColumn<QByteArray>("at_save");  // the file when the tickets are saved
    QTest::addColumn<QString>("kept");        // the tag of the name it is kept under, or nothing

    const QByteArray good = kBom + kHeader + ",1,2,3,4,5,6\n";
    QTest::newRow("read and left alone") << good << good << "";
    QTest::newRow("not a tickets file") << QByteArray("junk") << QByteArray("junk") << "unreadable";
    QTest::newRow("rows skipped") << good + "a,1,2,3,4,5,5\n"
                                  << good + "a,1,2,3,4,5,5\n"
                                  << "unreadable";
    QTest::newRow("replaced by another program since it was read")
        << good << good + "b,7,8,9,10,11,12\n"
        << "changed-outside";
    QTest::newRow("made by another program after none was found")
        << QByteArray() << good << "changed-outside";
}

void TestTicketsFile::a_file_in_the_way_is_kept()
{
    QFETCH(QByteArray, at_load);
    QFETCH(QByteArray, at_save);
    QFETCH(QString, kept);

    if (!at_load.isEmpty())
        file_bytes::write(path(), at_load);
    tickets_file::FileState state;
    (void)tickets_file::load(path(), &state);
    if (at_save != at_load)
        file_bytes::write(path(), at_save);

    const std::vector<Ticket> tickets{ticket({7, 8, 9, 10, 11, 12}, QStringLiteral("new"))};
    const auto saved = tickets_file::save(path(), tickets, state);
    QVERIFY(saved.has_value());
    QCOMPARE(tickets_file::load(path())->tickets, tickets);
    const QStringList aside =
        QDir(_dir.path()).entryList({QStringLiteral("loto6_tickets.csv.*-*")});
    const QString moved = saved->moved_aside_to + saved->changed_outside_kept_as;
    if (kept.isEmpty()) {
        QVERIFY(moved.isEmpty());
        QVERIFY(aside.isEmpty());
    } else {
        QCOMPARE(aside.size(), 1);
        QVERIFY2(aside.first().startsWith("loto6_tickets.csv." + kept + "-"),
                 qPrintable(aside.first()));
        QCOMPARE(moved, _dir.filePath(aside.first()));
        QCOMPARE(file_bytes::read(moved), at_save);
    }
    // The file written is this run's own: the next save replaces it in place.
    const auto again = tickets_file::save(path(), {}, state);
    QVERIFY(again.has_value());
    QVERIFY(again->moved_aside_to.isEmpty() && again->changed_outside_kept_as.isEmpty());
    QCOMPARE(QDir(_dir.path()).entryList({QStringLiteral("loto6_tickets.csv.*-*")}), aside);
    for (const QString& name : aside)
        QFile::remove(_dir.filePath(name));
}

void TestTicketsFile::save_fails_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("path through a regular file") << "plain.txt/loto6_tickets.csv";
    QTest::newRow("missing folder") << "missing/loto6_tickets.csv";
    QTest::newRow("name too long") << QString(300, u'n') + ".csv";
    QTest::newRow("a folder in the way") << "in_the_way";
}

void TestTicketsFile::save_fails()
{
    QFETCH(QString, relative);

    file_bytes::write(_dir.filePath(QStringLiteral("plain.txt")), "text");
    QVERIFY(QDir(_dir.path()).mkpath(QStringLiteral("in_the_way")));
    tickets_file::FileState state;
    const auto saved =
        tickets_file::save(_dir.filePath(relative), {ticket({1, 2, 3, 4, 5, 6})}, state);
    QVERIFY(!saved.has_value());
    QCOMPARE(saved.error().kind, ErrorKind::WriteFailed);
    QCOMPARE(file_bytes::read(_dir.filePath(QStringLiteral("plain.txt"))), QByteArray("text"));
}

void TestTicketsFile::an_unsaved_copy_is_always_a_new_file()
{
    const std::vector<Ticket> tickets{ticket({1, 2, 3, 4, 5, 6}, QStringLiteral("一"))};
    const QString name = QString::fromLatin1(tickets_file::kFileName);
    const auto first = tickets_file::save_unsaved_copy(_dir.path(), name, tickets);
    QVERIFY(first.has_value());
    QVERIFY2(QFileInfo(*first).fileName().startsWith(name + ".unsaved-"), qPrintable(*first));
    const auto again = tickets_file::save_unsaved_copy(_dir.path(), name, {});
    QVERIFY(again.has_value());
    // Within the same second the stamped name is taken: the copy takes another, the first stays.
    if (QFileInfo(*again).fileName().size() == QFileInfo(*first).fileName().size())
        QVERIFY(*again != *first);
    else
        QCOMPARE(*again, *first + "-2");
    const auto kept = tickets_file::load(*first);
    QVERIFY(kept.has_value());
    QCOMPARE(kept->tickets, tickets);

    // A folder that is not there, or a file where the folder should be: the reason, no file.
    file_bytes::write(_dir.filePath(QStringLiteral("plain.txt")), "text");
    for (const QString& folder :
         {_dir.filePath(QStringLiteral("gone")), _dir.filePath(QStringLiteral("plain.txt"))}) {
        const auto failed = tickets_file::save_unsaved_copy(folder, name, tickets);
        QVERIFY(!failed.has_value());
        QCOMPARE(failed.error().kind, ErrorKind::WriteFailed);
        QVERIFY2(failed.error().detail.startsWith("Could not save '" + folder),
                 qPrintable(failed.error().detail));
    }
    QCOMPARE(file_bytes::read(_dir.filePath(QStringLiteral("plain.txt"))), QByteArray("text"));
}

QTEST_APPLESS_MAIN(TestTicketsFile)
#include "tst_tickets_file.moc"
