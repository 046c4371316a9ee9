// One copy a session without a session bus: where the socket and its lock may be, and whom
// a start believes to be the running copy.
#include "platform/singleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int modeOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                    : -1;
}

void makeFolder(const QString &path, int mode)
{
    QVERIFY(QDir().mkpath(path));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

// Something listening on a socket the way a running copy does, answering every request with
// "shown" and keeping the lines it was sent: another user's, for the start that meets it.
class FakeCopy
{
public:
    explicit FakeCopy(const QString &path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_fd, 8) != 0)
            qFatal("cannot listen on %s", name.constData());
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeCopy()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    QList<QByteArray> lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    int connections() const { return m_connections; }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            ++m_connections;
            QByteArray line;
            char c = 0;
            pollfd reading{client, POLLIN, 0};
            while (::poll(&reading, 1, 500) > 0 && ::read(client, &c, 1) == 1 && c != '\n')
                line += c;
            if (!line.isEmpty()) {
                std::lock_guard lock(m_mutex);
                m_lines << line;
            }
            const char shown[] = "shown\n";
            // A probe that went already is no reason to end the test.
            [[maybe_unused]] const ssize_t sent =
                    ::send(client, shown, sizeof shown - 1, MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int m_fd = -1;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_connections = 0;
    std::mutex m_mutex;
    QList<QByteArray> m_lines;
    std::thread m_thread;
};

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void folderOfTheUsersOwn_data();
    void folderOfTheUsersOwn();
    void onlyTheSameUserIsBelieved();

private:
    QTemporaryDir m_root;
};

void SingleInstanceTest::initTestCase()
{
    // No session bus: the socket is the way to the running copy.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QVERIFY(m_root.isValid());
    // Others may pass through, as through a temporary folder.
    QVERIFY(::chmod(QFile::encodeName(m_root.path()).constData(), 0755) == 0);
}

void SingleInstanceTest::folderOfTheUsersOwn_data()
{
    QTest::addColumn<QString>("runtime");   // none, private, open, relative, missing
    QTest::addColumn<QString>("temporary"); // none, private, open, link, foreign, file
    QTest::addColumn<bool>("mask");         // made under a mask that takes the owner's rights
    QTest::addColumn<QString>("expected");  // runtime, temporary, cache

    QTest::newRow("the runtime folder, the user's alone") << "private"
                                                          << "none" << false << "runtime";
    QTest::newRow("no runtime folder: one made in the temporary folder")
            << "none"
            << "none" << false << "temporary";
    QTest::newRow("made so under a mask of 777") << "none"
                                                 << "none" << true << "temporary";
    QTest::newRow("the runtime folder open to others") << "open"
                                                       << "none" << false << "temporary";
    QTest::newRow("a runtime folder named relatively") << "relative"
                                                       << "none" << false << "temporary";
    QTest::newRow("a runtime folder that is not there") << "missing"
                                                        << "none" << false << "temporary";
    QTest::newRow("the user's own from before") << "none"
                                                << "private" << false << "temporary";
    QTest::newRow("the temporary name open to others") << "none"
                                                       << "open" << false << "cache";
    QTest::newRow("the temporary name a link to a folder of the user's")
            << "none"
            << "link" << false << "cache";
    QTest::newRow("the temporary name a file") << "none"
                                               << "file" << false << "cache";
    QTest::newRow("the temporary name another user's, made to listen in")
            << "none"
            << "foreign" << false << "cache";
}

// Never the shared temporary folder as it is: the socket and its lock go only where nobody
// else may put a socket that answers, or take the lock.
void SingleInstanceTest::folderOfTheUsersOwn()
{
    QFETCH(QString, runtime);
    QFETCH(QString, temporary);
    QFETCH(bool, mask);
    QFETCH(QString, expected);

    QTemporaryDir place(m_root.filePath(QStringLiteral("case-XXXXXX")));
    QVERIFY(::chmod(QFile::encodeName(place.path()).constData(), 0755) == 0);
    const QString shared = place.filePath(QStringLiteral("tmp"));
    makeFolder(shared, 01777);
    const QString cache = place.filePath(QStringLiteral("cache"));
    qputenv("TMPDIR", QFile::encodeName(shared));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));

    const QString runtimeFolder = place.filePath(QStringLiteral("runtime"));
    if (runtime == QLatin1String("none"))
        qunsetenv("XDG_RUNTIME_DIR");
    else if (runtime == QLatin1String("relative"))
        qputenv("XDG_RUNTIME_DIR", "runtime");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
    if (runtime == QLatin1String("private"))
        makeFolder(runtimeFolder, 0700);
    else if (runtime == QLatin1String("open"))
        makeFolder(runtimeFolder, 0755);

    const QString named = QDir(shared).filePath(QStringLiteral("tovik-%1").arg(::geteuid()));
    if (temporary == QLatin1String("private")) {
        makeFolder(named, 0700);
    } else if (temporary == QLatin1String("open")) {
        makeFolder(named, 0777);
    } else if (temporary == QLatin1String("link")) {
        const QString mine = place.filePath(QStringLiteral("mine"));
        makeFolder(mine, 0700);
        QVERIFY(QFile::link(mine, named));
    } else if (temporary == QLatin1String("file")) {
        QFile file(named);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (temporary == QLatin1String("foreign")) {
        const passwd *nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody)
            QSKIP("only root can make a folder another user's");
        makeFolder(named, 0700);
        QVERIFY(::chown(QFile::encodeName(named).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    }

    const mode_t was = ::umask(mask ? 0777 : 022);
    const QString folder = platform::InstanceFolder();
    ::umask(was);

    const QString wanted = expected == QLatin1String("runtime") ? runtimeFolder
            : expected == QLatin1String("temporary")
            ? named
            : QDir(cache).filePath(QStringLiteral("tovik"));
    QCOMPARE(folder, wanted);
    QCOMPARE(modeOf(folder), 0700);
    QVERIFY(folder != shared);
    qunsetenv("XDG_RUNTIME_DIR");
}

// Another user who listens where the running copy would is not believed and is told nothing:
// the start runs as the running copy itself, at once, and takes the socket's place. The same
// listener, this user's, is the running copy a start hands over to.
void SingleInstanceTest::onlyTheSameUserIsBelieved()
{
    const QString runtime = m_root.filePath(QStringLiteral("believed"));
    makeFolder(runtime, 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString path = QDir(runtime).filePath(QStringLiteral("tovik.instance"));
    FakeCopy listener(path);

    QVERIFY(platform::HandOverToRunningCopy("launcher-1_TIME1"));
    QCOMPARE(listener.lines(), QList<QByteArray>{"present launcher-1_TIME1"});

    // Now as if it ran as another user: this process's own user plus one.
    platform::TrustPeerUser(uint(::geteuid()) + 1);
    QElapsedTimer took;
    took.start();
    QVERIFY(!platform::HandOverToRunningCopy("launcher-2_TIME2"));
    QVERIFY2(took.elapsed() < 2500, qPrintable(QString::number(took.elapsed())));
    QCOMPARE(listener.lines(), QList<QByteArray>{"present launcher-1_TIME1"});
    // The socket is this copy's now: a later start reaches it, not the stranger.
    const int before = listener.connections();
    QLocalSocket later;
    later.connectToServer(path);
    QVERIFY(later.waitForConnected(1000));
    QCOMPARE(listener.connections(), before);
    platform::TrustPeerUser(std::nullopt);
}

QTEST_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
