// Broken readings files: each either starts the program with exactly the readings it
// holds, or stops it with a message that names the file and what is wrong with it.
#include "testsupport.h"

#include "drill/tovikbas.h"
#include "platform/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

enum class Place { File, Folder, Unreadable, Missing, BesideInstalled };

QByteArray shippedBytes()
{
    return shiftJis(shippedReadings());
}

// The shipped file with one line's bytes replaced.
QByteArray withLine(int number, const QByteArray &bytes)
{
    QList<QByteArray> lines = shippedBytes().split('\n');
    lines[number - 1] = bytes + '\r';
    return lines.join('\n');
}

// Root reads any file; for the unreadable row the reading is done as nobody instead.
class WithoutRoot
{
public:
    explicit WithoutRoot(bool wanted)
    {
        if (!wanted || geteuid() != 0) {
            m_usable = true;
            return;
        }
        const passwd *nobody = getpwnam("nobody");
        m_usable = nobody && seteuid(nobody->pw_uid) == 0;
        m_dropped = m_usable;
    }
    ~WithoutRoot()
    {
        if (m_dropped && seteuid(0) != 0)
            qFatal("cannot return to root");
    }
    bool usable() const { return m_usable; }

private:
    bool m_usable = false;
    bool m_dropped = false;
};

} // namespace

Q_DECLARE_METATYPE(Place)

class ReadingsFileTest : public QObject
{
    Q_OBJECT

private slots:
    void loading_data();
    void loading();
    void programStops_data();
    void programStops();
};

void ReadingsFileTest::loading_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("bytes");
    // Empty when the program starts; otherwise words the message must hold.
    QTest::addColumn<QStringList>("problem");
    QTest::addColumn<QStringList>("readings");

    const QStringList shipped = shippedReadings();
    const QByteArray megabyte(1024 * 1024, 'a');
    const QStringList none;

    QTest::newRow("shipped file") << Place::File << shippedBytes() << none << shipped;
    QTest::newRow("empty file") << Place::File << QByteArray() << QStringList{"only 0 of the 81"}
                                << none;
    QTest::newRow("80 lines") << Place::File << shiftJis(shipped.mid(0, 80))
                              << QStringList{"only 80 of the 81"} << none;
    QTest::newRow("82 lines, the last never read")
            << Place::File << shippedBytes() + "\x85\x40\xff\r\n"
            << none << shipped;
    QTest::newRow("82 lines, the last 1 MB long")
            << Place::File << shippedBytes() + megabyte << none << shipped;
    QTest::newRow("lines without CR") << Place::File << shiftJis(shipped, "\n") << none << shipped;
    QTest::newRow("last line without its end")
            << Place::File << shippedBytes().chopped(2) << none << shipped;
    QTest::newRow("CR alone ends lines")
            << Place::File << shiftJis(shipped, "\r") << QStringList{"only 1 of the 81"} << none;
    QTest::newRow("UTF-8 instead of Shift_JIS")
            << Place::File
            << (shipped.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()
            << QStringList{"line 1", "UTF-8"} << none;
    QTest::newRow("byte that is no Shift_JIS character")
            << Place::File << withLine(5, "\xa0") << QStringList{"line 5", "Shift_JIS"} << none;
    QTest::newRow("double byte with no character") << Place::File << withLine(40, "\x85\x40")
                                                   << QStringList{"line 40", "Shift_JIS"} << none;
    QTest::newRow("lead byte cut off at the line end")
            << Place::File << withLine(81, "\x82\xa0\x82") << QStringList{"line 81", "Shift_JIS"}
            << none;
    QTest::newRow("1 MB line") << Place::File << withLine(3, megabyte)
                               << QStringList{"line 3", "too long"} << none;
    {
        QByteArray million = shippedBytes();
        const QByteArray more = shiftJis({shipped.first()});
        million.reserve(million.size() + more.size() * 1'000'000);
        for (int i = 81; i < 1'000'000; ++i)
            million += more;
        QTest::newRow("a million lines") << Place::File << million << none << shipped;
    }
    {
        QStringList blanks = shipped;
        blanks[0] += QStringLiteral("  ");
        blanks[80] = QStringLiteral("　") + blanks[80] + QStringLiteral("\t");
        QTest::newRow("blanks kept as read") << Place::File << shiftJis(blanks) << none << blanks;
    }
    QTest::newRow("81 empty lines") << Place::File << shiftJis(QStringList(81, QString())) << none
                                    << QStringList(81, QString());
    {
        // Half-width katakana whose bytes happen to form valid UTF-8 too: C3 BD, C6 B2.
        QStringList katakana = shipped;
        katakana[1] = QStringLiteral("ﾃｽ");
        katakana[2] = QStringLiteral("ﾆｲ");
        QTest::newRow("half-width katakana")
                << Place::File << shiftJis(katakana) << none << katakana;
    }
    QTest::newRow("a folder in its place")
            << Place::Folder << QByteArray() << QStringList{"folder"} << none;
    QTest::newRow("no read permission")
            << Place::Unreadable << shippedBytes() << QStringList{"cannot be read"} << none;
    QTest::newRow("missing") << Place::Missing << QByteArray() << QStringList{"missing"} << none;
    {
        // A parent's own readings in the working directory, and the installed copy too.
        QStringList own = shipped;
        own[0] = QStringLiteral("いちいちが いち");
        own[80] = QStringLiteral("くくが はちじゅういち");
        QTest::newRow("own file beside the installed one")
                << Place::BesideInstalled << shiftJis(own) << none << own;
    }
}

void ReadingsFileTest::loading()
{
    QFETCH(Place, place);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problem);
    QFETCH(QStringList, readings);

    FreshStart start(false);
    const QString path = QDir(start.workingDir()).filePath(QStringLiteral("kukuyomi.txt"));
    QString installedHere;
    const auto uninstall = qScopeGuard([&] {
        if (!installedHere.isEmpty()) {
            QFile::remove(installedHere);
            // share/tovik, each only when empty.
            const QString folder = QFileInfo(installedHere).path();
            if (QDir().rmdir(folder))
                QDir().rmdir(QFileInfo(folder).path());
        }
    });
    switch (place) {
    case Place::File:
        writeFile(path, bytes);
        break;
    case Place::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Place::Unreadable:
        writeFile(path, bytes);
        QVERIFY(QFile::setPermissions(path, {}));
        // nobody has to reach the file to be refused by it.
        QVERIFY(QFile::setPermissions(start.workingDir(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                              | QFileDevice::ExeOther));
        break;
    case Place::BesideInstalled: {
        writeFile(path, bytes);
        // Where an install puts the readings; put there for this row only when none are.
        const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                                  + QStringLiteral("/../share/tovik/kukuyomi.txt"));
        if (!QFileInfo::exists(installed)) {
            installedHere = installed;
            QVERIFY(QDir().mkpath(QFileInfo(installed).path()));
            writeFile(installed, shippedBytes());
        }
        break;
    }
    case Place::Missing:
        for (const QString &fallback : platform::DataFileCandidates(QStringLiteral("kukuyomi.txt")))
            if (fallback != path && QFileInfo::exists(fallback))
                QSKIP("a copy beside the test executable would be found instead");
        break;
    }

    QString message;
    bool started = false;
    QElapsedTimer timer;
    timer.start();
    {
        WithoutRoot unprivileged(place == Place::Unreadable);
        if (place == Place::Unreadable && !unprivileged.usable())
            QSKIP("running as root, and cannot read as another user");
        try {
            tovikbas::LoadData();
            started = true;
        } catch (const tovikbas::StartupError &error) {
            message = error.message;
        }
    }
    // Only the lines the program needs are read, however large the file is.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));

    if (problem.isEmpty()) {
        QVERIFY2(started, qPrintable(message));
        QVERIFY(tovikbas::form1Loaded());
        const auto &read = tovikbas::state().KukuYomi;
        for (int t = 1; t <= 9; ++t) {
            for (int m = 1; m <= 9; ++m)
                QCOMPARE(read[t][m], readings[(t - 1) * 9 + (m - 1)]);
        }
        return;
    }
    QVERIFY2(!started, "started from a file it should refuse");
    QVERIFY(message.contains(QLatin1String("kukuyomi.txt")));
    for (const QString &words : problem)
        QVERIFY2(message.contains(words), qPrintable(message));
    // It stops before the main window exists, with nothing half-read left behind.
    QVERIFY(!tovikbas::form1Loaded());
    QVERIFY(tovikbas::state().KukuYomi[1][1].isEmpty());
}

void ReadingsFileTest::programStops_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");

    QTest::newRow("80 lines") << shiftJis(shippedReadings().mid(0, 80)) << "only 80 of the 81";
    QTest::newRow("missing") << QByteArray() << "missing";
}

// The program itself, where no other copy of the readings can be found: it ends with
// status 1 after the opening and says why on standard error.
void ReadingsFileTest::programStops()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);

    const QString built = QDir(qEnvironmentVariable("TOVIK_DATA_DIR"))
                                  .absoluteFilePath(QStringLiteral("../tovik"));
    if (!QFileInfo::exists(built))
        QSKIP("the program is not built");
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir root(scratch.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("work"))
            && root.mkpath(QStringLiteral("config")));
    const QString program = root.filePath(QStringLiteral("bin/tovik"));
    QVERIFY(QFile::copy(built, program));
    if (!bytes.isEmpty())
        writeFile(root.filePath(QStringLiteral("work/kukuyomi.txt")), bytes);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(root.filePath(QStringLiteral("work")));
    // A session bus of its own, ended with the program: without one the toolkit would
    // start a bus that outlives the test.
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (session.isEmpty())
        process.start(program, {});
    else
        process.start(session, {QStringLiteral("--"), program});
    QVERIFY(process.waitForStarted());
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        QFAIL("the program did not end");
    }
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(errors.contains(QLatin1String("kukuyomi.txt")) && errors.contains(problem),
             qPrintable(errors));
    // A run that never started stores no settings.
    QVERIFY(QDir(root.filePath(QStringLiteral("config"))).isEmpty());
}

QTEST_MAIN(ReadingsFileTest)
#include "tst_readingsfile.moc"
