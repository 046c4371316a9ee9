// The school's troubles told apart from the words of libpq and of the server, in English and
// in Japanese as the computer's and the server's locales give them; and an address shown
// without the password it should never have held.
#include "platform/record/recordplace.h"
#include "platform/record/schoolproblem.h"

#include <QtTest>

using platform::SchoolProblem;

Q_DECLARE_METATYPE(platform::SchoolProblem)

class SchoolProblemTest : public QObject
{
    Q_OBJECT

private slots:
    void connectionProblem_data();
    void connectionProblem();
    void statementProblem_data();
    void statementProblem();
    void addressShown_data();
    void addressShown();
    void wrongAddressSaysNoPassword_data();
    void wrongAddressSaysNoPassword();
};

void SchoolProblemTest::connectionProblem_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<SchoolProblem>("problem");
    QTest::newRow("a refused password") << QStringLiteral(
            "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password "
            "authentication failed for user \"pupil\"")
                                        << SchoolProblem::LoginRefused;
    QTest::newRow("a refused password, from a Japanese server") << QStringLiteral(
            "\"127.0.0.1\"、ポート5432のサーバーへの接続に失敗しました: 致命的エラー:  "
            "ユーザー\"pupil\"のパスワード認証に失敗しました") << SchoolProblem::LoginRefused;
    QTest::newRow("no password in ~/.pgpass") << QStringLiteral(
            "connection to server at \"127.0.0.1\", port 5432 failed: fe_sendauth: no password "
            "supplied") << SchoolProblem::LoginRefused;
    QTest::newRow("a user the server does not know") << QStringLiteral(
            "connection to server on socket \"/run/postgresql/.s.PGSQL.5432\" failed: FATAL:  "
            "role \"room12\" does not exist") << SchoolProblem::LoginRefused;
    QTest::newRow("a user unknown, in Japanese")
            << QStringLiteral("致命的エラー:  ロール\"room12\"は存在しません")
            << SchoolProblem::LoginRefused;
    QTest::newRow("not let in by pg_hba.conf") << QStringLiteral(
            "FATAL:  no pg_hba.conf entry for host \"10.0.0.7\", user \"room12\", database "
            "\"tovik\", no encryption") << SchoolProblem::LoginRefused;
    QTest::newRow("a database the server does not have")
            << QStringLiteral("FATAL:  database \"tovk\" does not exist")
            << SchoolProblem::UnknownDatabase;
    QTest::newRow("a database missing, in Japanese")
            << QStringLiteral("致命的エラー:  データベース\"tovk\"は存在しません")
            << SchoolProblem::UnknownDatabase;
    QTest::newRow("nothing listening") << QStringLiteral(
            "connection to server at \"127.0.0.1\", port 5432 failed: Connection refused\n\tIs "
            "the server running on that host and accepting TCP/IP connections?")
                                       << SchoolProblem::Unreachable;
    QTest::newRow("a host name unknown") << QStringLiteral(
            "could not translate host name \"school-srver\" to address: Name or service not known")
                                         << SchoolProblem::Unreachable;
    QTest::newRow("no answer in time, in Japanese")
            << QStringLiteral("タイムアウト期間が過ぎました") << SchoolProblem::Unreachable;
    QTest::newRow("a server starting up")
            << QStringLiteral("FATAL:  the database system is starting up")
            << SchoolProblem::Unreachable;
}

void SchoolProblemTest::connectionProblem()
{
    QFETCH(QString, why);
    QFETCH(SchoolProblem, problem);
    QCOMPARE(platform::ConnectionProblem(why), problem);
}

void SchoolProblemTest::statementProblem_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<SchoolProblem>("problem");
    QTest::newRow("a login without the computers' role")
            << QStringLiteral("ERROR:  permission denied for table record_version (42501)")
            << SchoolProblem::NotPermitted;
    QTest::newRow("the same from a Japanese server")
            << QStringLiteral("ERROR:  テーブル record_version へのアクセスが拒否されました")
            << SchoolProblem::NotPermitted;
    QTest::newRow("anything else keeps the kind given")
            << QStringLiteral("ERROR:  deadlock detected (40P01)") << SchoolProblem::RowsRefused;
}

void SchoolProblemTest::statementProblem()
{
    QFETCH(QString, why);
    QFETCH(SchoolProblem, problem);
    QCOMPARE(platform::StatementProblem(why, SchoolProblem::RowsRefused), problem);
}

void SchoolProblemTest::addressShown_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("shown");
    QTest::newRow("without a password, as written")
            << QStringLiteral("postgresql://room12@school:5432/tovik?sslmode=verify-full")
            << QStringLiteral("postgresql://room12@school:5432/tovik?sslmode=verify-full");
    QTest::newRow("a socket's folder and port, as written")
            << QStringLiteral("postgresql://room12@/tovik?host=/run/postgresql&port=5433")
            << QStringLiteral("postgresql://room12@/tovik?host=/run/postgresql&port=5433");
    QTest::newRow("a password after the user")
            << QStringLiteral("postgresql://room12:geheim@school:5432/tovik")
            << QStringLiteral("postgresql://room12:****@school:5432/tovik");
    QTest::newRow("a password with signs in it")
            << QStringLiteral("postgres://room12:p%40ss:w;rd@school/tovik")
            << QStringLiteral("postgres://room12:****@school/tovik");
    QTest::newRow("a password in the query")
            << QStringLiteral("postgresql://room12@school/tovik?sslmode=require&password=geheim")
            << QStringLiteral("postgresql://room12@school/tovik?sslmode=require&password=****");
    QTest::newRow("a password in an address that does not parse")
            << QStringLiteral("postgresql://room12:geheim@school:notaport/tovik")
            << QStringLiteral("postgresql://room12:****@school:notaport/tovik");
    QTest::newRow("a port without a user is no password")
            << QStringLiteral("postgresql://school:5432/tovik")
            << QStringLiteral("postgresql://school:5432/tovik");
}

void SchoolProblemTest::addressShown()
{
    QFETCH(QString, uri);
    QFETCH(QString, shown);
    QCOMPARE(platform::AddressShown(uri), shown);
    QCOMPARE(platform::AddressHoldsPassword(uri), shown != uri);
}

void SchoolProblemTest::wrongAddressSaysNoPassword_data()
{
    QTest::addColumn<QString>("uri");
    QTest::newRow("not an address") << QStringLiteral("postgresql://room12:geheim@school:x/tovik");
    QTest::newRow("another scheme") << QStringLiteral("mysql://room12:geheim@school/tovik");
}

// What is said of an address that cannot be used never repeats a password it holds.
void SchoolProblemTest::wrongAddressSaysNoPassword()
{
    QFETCH(QString, uri);
    platform::ServerAddress address;
    QString why;
    QVERIFY(!platform::ParseServerUri(uri, address, why));
    QVERIFY(!why.isEmpty());
    QVERIFY2(!why.contains(QStringLiteral("geheim")), qPrintable(why));
}

QTEST_MAIN(SchoolProblemTest)
#include "tst_schoolproblem.moc"
