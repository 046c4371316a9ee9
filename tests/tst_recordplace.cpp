// Where the record is kept: the setting Record, read from the environment, the user's
// Mivalo.ini and the system's, in that order, and the server's address as the driver takes
// it; and the queue the school's answers wait in on each computer.
#include "platform/record/answerqueue.h"
#include "platform/record/recordplace.h"

#include <QSqlError>
#include <QTemporaryDir>
#include <QtTest>

using platform::RecordPlace;

namespace {

void writeIni(const QString &path, const QByteArray &record)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Tovik]\nAnkiSpeed=\" 6\"\nRecord=" + record + "\n");
}

QVariantList answerRow(const QString &id, int child, const QString &at)
{
    return {id, child, at, 3, 4, QStringLiteral("12"), 12, 1, 1500, QVariant()};
}

} // namespace

class RecordPlaceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void address_data();
    void address();
    void settingOrder_data();
    void settingOrder();
    void queueKeepsRowsUntilSent();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void RecordPlaceTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_DIRS",
            QFile::encodeName(m_dir->filePath(QStringLiteral("etc")) + ":"
                              + m_dir->filePath(QStringLiteral("etc2"))));
    qunsetenv("TOVIK_RECORD");
}

void RecordPlaceTest::cleanup()
{
    qunsetenv("TOVIK_RECORD");
    m_dir.reset();
}

void RecordPlaceTest::address_data()
{
    // A server gone silent is given up on in seconds unless the address says otherwise.
    const QString kept = QStringLiteral(
            ";keepalives_idle=10;keepalives_interval=3;keepalives_count=3;tcp_user_timeout=15000");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("options"); // or, unusable, a word of why

    QTest::newRow("host, port, user and database") << "postgresql://room12@school.lan:5433/tovik"
                                                   << true << "school.lan" << 5433 << "room12"
                                                   << "tovik"
                                                   << "connect_timeout=3" + kept;
    QTest::newRow("postgres:// as libpq takes it too")
            << "postgres://room12@10.0.0.5/tovik" << true << "10.0.0.5" << -1 << "room12"
            << "tovik"
            << "connect_timeout=3" + kept;
    QTest::newRow("TLS asked for, and a timeout of its own")
            << "postgresql://room12@school.lan/tovik?sslmode=verify-full&connect_timeout=10" << true
            << "school.lan" << -1 << "room12"
            << "tovik"
            << "sslmode=verify-full;connect_timeout=10" + kept;
    QTest::newRow("a wait of its own for a silent server")
            << "postgresql://room12@school.lan/tovik?tcp_user_timeout=5000" << true << "school.lan"
            << -1 << "room12"
            << "tovik"
            << "tcp_user_timeout=5000;connect_timeout=3;keepalives_idle=10;keepalives_interval=3;"
               "keepalives_count=3";
    QTest::newRow("a socket's folder")
            << "postgresql://room12@/tovik?host=/run/postgresql&port=5432" << true
            << "/run/postgresql" << 5432 << "room12"
            << "tovik"
            << "connect_timeout=3" + kept;
    QTest::newRow("a service file's entry alone")
            << "postgresql:///?service=school" << true << "" << -1 << ""
            << ""
            << "service=school;connect_timeout=3" + kept;
    QTest::newRow("a password in the address")
            << "postgresql://room12:secret@school.lan/tovik" << false << "" << -1 << ""
            << ""
            << "~/.pgpass";
    QTest::newRow("a password among the options")
            << "postgresql://room12@school.lan/tovik?password=secret" << false << "" << -1 << ""
            << ""
            << "~/.pgpass";
    QTest::newRow("a port that is not a number")
            << "postgresql://room12@school.lan:abc/tovik" << false << "" << -1 << ""
            << ""
            << "not an address";
    QTest::newRow("another kind of database")
            << "mysql://room12@school.lan/tovik" << false << "" << -1 << ""
            << ""
            << "postgresql://";
    QTest::newRow("a file's path") << "/srv/tovik.sqlite" << false << "" << -1 << ""
                                   << ""
                                   << "postgresql://";
    QTest::newRow("no database") << "postgresql://room12@school.lan" << false << "" << -1 << ""
                                 << ""
                                 << "names no database";
    QTest::newRow("an option smuggling another")
            << "postgresql://room12@school.lan/tovik?sslmode=disable;password%3Dx" << false << ""
            << -1 << ""
            << ""
            << "not an option";
    QTest::newRow("an option libpq has but tovik does not pass")
            << "postgresql://room12@school.lan/tovik?requiressl=0" << false << "" << -1 << ""
            << ""
            << "not an option";
}

void RecordPlaceTest::address()
{
    QFETCH(QString, uri);
    QFETCH(bool, usable);
    QFETCH(QString, options);
    platform::ServerAddress address;
    QString why;
    QCOMPARE(platform::ParseServerUri(uri, address, why), usable);
    if (!usable) {
        QVERIFY2(why.contains(options), qPrintable(why));
        return;
    }
    QTEST(address.host, "host");
    QTEST(address.port, "port");
    QTEST(address.user, "user");
    QTEST(address.database, "database");
    QCOMPARE(address.options, options);
}

void RecordPlaceTest::settingOrder_data()
{
    QTest::addColumn<QByteArray>("variable"); // "-": unset
    QTest::addColumn<QByteArray>("user");     // "-": no file
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("host");

    const QByteArray none = "-";
    QTest::newRow("nothing set: the computer's own file") << none << none << none << false << "";
    QTest::newRow("the system's file, for every user")
            << none << none << QByteArray("postgresql://c@system.lan/tovik") << true
            << "system.lan";
    QTest::newRow("the user's file before the system's")
            << none << QByteArray("postgresql://c@user.lan/tovik")
            << QByteArray("postgresql://c@system.lan/tovik") << true << "user.lan";
    QTest::newRow("the user's file without Record leaves the system's")
            << none << QByteArray("") << QByteArray("postgresql://c@system.lan/tovik") << true
            << "system.lan";
    QTest::newRow("the variable before both")
            << QByteArray("postgresql://c@variable.lan/tovik")
            << QByteArray("postgresql://c@user.lan/tovik")
            << QByteArray("postgresql://c@system.lan/tovik") << true << "variable.lan";
    QTest::newRow("the variable set empty keeps the computer's file")
            << QByteArray("") << QByteArray("postgresql://c@user.lan/tovik") << none << false << "";
    QTest::newRow("a wrong address is still the school's: its answers wait")
            << none << QByteArray("postgresql://c@user.lan:x/tovik") << none << true << "";
}

void RecordPlaceTest::settingOrder()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, system);
    QFETCH(bool, server);
    if (variable != "-")
        qputenv("TOVIK_RECORD", variable);
    if (user != "-")
        writeIni(m_dir->filePath(QStringLiteral("home/Mivalo.ini")), user);
    // The second folder of XDG_CONFIG_DIRS: the first has no file.
    if (system != "-")
        writeIni(m_dir->filePath(QStringLiteral("etc2/Mivalo.ini")), system);
    const RecordPlace place = platform::ChosenRecordPlace();
    QCOMPARE(place.kind == RecordPlace::Kind::Server, server);
    QTEST(place.address.host, "host");
    if (server && place.address.host.isEmpty())
        QVERIFY2(place.wrong.contains(QLatin1String("Mivalo.ini")), qPrintable(place.wrong));
    else
        QVERIFY2(place.wrong.isEmpty(), qPrintable(place.wrong));
}

// Rows stay, in the order they came, until taken off as sent; a second connection (the
// sender's) sees them, and a queue opened again still has them and its computer's name.
void RecordPlaceTest::queueKeepsRowsUntilSent()
{
    using platform::SentKind;
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    QString computer;
    {
        platform::AnswerQueue record(QStringLiteral("queue-record"));
        platform::AnswerQueue sender(QStringLiteral("queue-sender"));
        QString why;
        QVERIFY2(record.open(folder, why), qPrintable(why));
        QVERIFY2(sender.open(folder, why), qPrintable(why));
        QCOMPARE(sender.computer(), record.computer());
        computer = record.computer();
        QSqlError error;
        QVERIFY(record.add(SentKind::Answer, answerRow("id-1", 1, "2027-01-04T09:00:00.000Z"),
                           error));
        QVERIFY(record.add(SentKind::Answer, answerRow("id-2", 2, "2027-01-04T09:00:01.000Z"),
                           error));
        QVERIFY(record.add(SentKind::Answer, answerRow("id-3", 1, "2027-01-04T09:00:02.000Z"),
                           error));
        QVERIFY2(!record.add(SentKind::Answer, answerRow("id-1", 1, "2027-01-04T09:00:03.000Z"),
                             error),
                 "an id is queued once");
        QList<platform::QueuedRow> rows;
        QVERIFY(sender.oldest(2, rows, error));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).values.at(0).toString(), QStringLiteral("id-1"));
        QCOMPARE(rows.at(1).values.at(0).toString(), QStringLiteral("id-2"));
        QVERIFY(sender.remove(rows, error));
        QCOMPARE(record.count(), 1);
    }
    platform::AnswerQueue again(QStringLiteral("queue-again"));
    QString why;
    QVERIFY2(again.open(folder, why), qPrintable(why));
    QCOMPARE(again.computer(), computer);
    QList<QVariantList> rows;
    QSqlError error;
    QVERIFY(again.rowsOf(SentKind::Answer, 1, rows, error));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).at(0).toString(), QStringLiteral("id-3"));
}

QTEST_GUILESS_MAIN(RecordPlaceTest)
#include "tst_recordplace.moc"
