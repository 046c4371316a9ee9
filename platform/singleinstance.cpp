#include "singleinstance.h"

#include "programend.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString ServiceName = QStringLiteral("org.mivalo.Tovik");
const QString ObjectPath = QStringLiteral("/org/mivalo/Tovik");
const QString InterfaceName = QStringLiteral("org.mivalo.Tovik");
// "present", then the launcher's startup id of the start that asks, if it has one.
const QByteArray PresentRequest = QByteArrayLiteral("present");
const QByteArray ShownReply = QByteArrayLiteral("shown\n");
const QByteArray EndingReply = QByteArrayLiteral("ending\n");

// A copy saying goodbye ends within about two seconds; one that takes longer than this
// is not waited for.
constexpr int WaitForEndingMs = 5000;
constexpr int AnswerMs = 1000;
constexpr int RetryMs = 50;

std::function<bool(const QByteArray &)> g_present;
std::optional<uid_t> g_trustedPeer;

uid_t trustedPeer()
{
    return g_trustedPeer.value_or(::geteuid());
}

// The other end of a connection is believed only when it runs as this user: another user
// could answer in this user's name, and would read the launcher's startup ids.
bool peerIsThisUser(const QLocalSocket &socket)
{
    const int fd = int(socket.socketDescriptor());
    ucred peer{};
    socklen_t size = sizeof peer;
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
            && size == sizeof peer && peer.uid == trustedPeer();
}

bool present(const QByteArray &startupId)
{
    bool shown = false;
    RunHandler([&shown, &startupId] { shown = g_present && g_present(startupId); });
    return shown;
}

// The running copy's side on the session bus.
class BusPresenter : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mivalo.Tovik")

public:
    using QObject::QObject;

public slots:
    Q_SCRIPTABLE bool Present(const QString &startupId) { return present(startupId.toUtf8()); }
    // As a start of an earlier version asks.
    Q_SCRIPTABLE bool Present() { return present({}); }
};

// This user's alone: nobody else may enter it, put a socket or a lock in it or take one
// away.
bool isPrivateFolder(const struct stat &info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0
            && (info.st_mode & 0700) == 0700;
}

// The session's runtime folder, as the desktop made it for this user.
QString runtimeFolder()
{
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    struct stat info;
    if (!folder.startsWith('/') || ::stat(folder.constData(), &info) != 0 || !isPrivateFolder(info))
        return {};
    return QFile::decodeName(folder);
}

// Made for this user where none is; one that is there already is taken only when it is
// this user's alone, never when somebody else made it first (to listen in, say), nor a
// link to somewhere else.
QString ownFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // A mask that takes the owner's own rights away is undone on the folder just made.
    if (::mkdir(name.constData(), 0700) == 0)
        ::chmod(name.constData(), 0700);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0 || !isPrivateFolder(info))
        return {};
    return path;
}

QString socketPath()
{
    const QString folder = InstanceFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("tovik.instance"));
}

// Held for the process's life by the copy that owns the socket: only its holder removes a
// socket left behind and binds its own, so that two starts that both find a killed copy's
// socket cannot each take it over. The kernel lets go of it when its holder dies.
class SocketLock
{
public:
    explicit SocketLock(const QString &socketPath)
    {
        const QByteArray lock = QFile::encodeName(socketPath + QStringLiteral(".lock"));
        m_fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // A lock file made read-only still locks: locking writes nothing.
        if (m_fd < 0)
            m_fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
        // One that cannot be opened at all: the folder itself, which is this user's alone.
        if (m_fd < 0)
            m_fd = ::open(QFile::encodeName(QFileInfo(socketPath).path()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~SocketLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketLock(const SocketLock &) = delete;
    SocketLock &operator=(const SocketLock &) = delete;

    bool take() { return m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0; }

private:
    int m_fd;
};

// What a running copy holds for as long as it runs: its name on the bus, or its socket and
// the socket's lock. The socket goes first: closed, it removes its file by name, which
// would be the next copy's once the lock were free.
struct Claim
{
    std::unique_ptr<BusPresenter> presenter;
    std::unique_ptr<SocketLock> lock;
    std::unique_ptr<QLocalServer> server;
};
Claim *g_claim = nullptr;

void releaseClaim()
{
    // Run as the application object goes, after the record is closed: a start waiting for
    // this copy to end then finds the record free.
    delete g_claim;
    g_claim = nullptr;
}

void keep(Claim *claim)
{
    g_claim = claim;
    qAddPostRoutine(releaseClaim);
}

// Stranger: another user answers there, who is no copy of this user's.
enum class Answer { Shown, Ending, Nobody, Stranger };

Answer answerOf(const QByteArray &reply)
{
    if (reply == ShownReply)
        return Answer::Shown;
    if (reply == EndingReply)
        return Answer::Ending;
    return Answer::Nobody;
}

// The bus's own answer to a name taken: the name then goes with the connection, at exit.
bool claimOnBus(QDBusConnection &bus)
{
    auto presenter = std::make_unique<BusPresenter>();
    if (!bus.registerObject(ObjectPath, presenter.get(), QDBusConnection::ExportScriptableSlots))
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            bus.interface()->registerService(ServiceName,
                                             QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(ObjectPath);
        return false;
    }
    keep(new Claim{std::move(presenter), nullptr, nullptr});
    return true;
}

Answer askOnBus(QDBusConnection &bus, const QByteArray &startupId)
{
    // The session bus is the user's own; the name's owner on a bus shared with another user
    // is asked nothing.
    const QDBusReply<uint> owner = bus.interface()->serviceUid(ServiceName);
    if (owner.isValid() && owner.value() != trustedPeer())
        return Answer::Stranger;
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, InterfaceName,
                                                       QStringLiteral("Present"));
    call << QString::fromUtf8(startupId);
    QDBusMessage reply = bus.call(call, QDBus::Block, AnswerMs);
    // A copy of an earlier version knows the request without the id only.
    if (reply.type() == QDBusMessage::ErrorMessage
        && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        reply = bus.call(QDBusMessage::createMethodCall(ServiceName, ObjectPath, InterfaceName,
                                                        QStringLiteral("Present")),
                         QDBus::Block, AnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return Answer::Nobody;
    return reply.arguments().constFirst().toBool() ? Answer::Shown : Answer::Ending;
}

void answerOnSocket(QLocalSocket *socket)
{
    if (!socket->canReadLine())
        return;
    if (!peerIsThisUser(*socket)) {
        socket->disconnectFromServer();
        return;
    }
    const QByteArray request = socket->readLine().trimmed();
    if (request == PresentRequest || request.startsWith(PresentRequest + ' '))
        socket->write(present(request.mid(PresentRequest.size()).trimmed()) ? ShownReply
                                                                            : EndingReply);
    socket->disconnectFromServer();
}

Answer askOnSocket(const QString &path, const QByteArray &startupId)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(AnswerMs))
        return Answer::Nobody;
    // Told nothing, not even this start's id.
    if (!peerIsThisUser(socket)) {
        socket.abort();
        return Answer::Stranger;
    }
    socket.write(startupId.isEmpty() ? PresentRequest + '\n'
                                     : PresentRequest + ' ' + startupId + '\n');
    if (!socket.waitForBytesWritten(AnswerMs))
        return Answer::Nobody;
    QElapsedTimer waited;
    waited.start();
    while (!socket.canReadLine() && waited.elapsed() < AnswerMs) {
        if (!socket.waitForReadyRead(int(AnswerMs - waited.elapsed())))
            break;
    }
    return socket.canReadLine() ? answerOf(socket.readLine()) : Answer::Nobody;
}

bool listenOnSocket(const QString &path)
{
    auto lock = std::make_unique<SocketLock>(path);
    if (!lock->take())
        return false;
    // A socket this user answers on is a copy of an earlier version, which holds no lock;
    // any other was left by a copy that was killed, or is another user's, and goes. The
    // folder is the user's own.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(AnswerMs) && peerIsThisUser(probe))
        return false;
    probe.abort();
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    // The copy runs on unseen: a later start waits for it a moment, then runs without the
    // record, and says so.
    if (!server->listen(path))
        qWarning("tovik: cannot listen on %s: %s; a later start cannot find this copy",
                 qPrintable(path), qPrintable(server->errorString()));
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(),
                     [raw = server.get()] {
                         while (QLocalSocket *socket = raw->nextPendingConnection()) {
                             QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                              &QObject::deleteLater);
                             QObject::connect(socket, &QLocalSocket::readyRead, socket,
                                              [socket] { answerOnSocket(socket); });
                         }
                     });
    keep(new Claim{nullptr, std::move(lock), std::move(server)});
    return true;
}

} // namespace

bool HandOverToRunningCopy(const QByteArray &startupId)
{
    // An id is one line of text; the socket's requests are lines.
    const QByteArray id = startupId.simplified();
    QDBusConnection bus = QDBusConnection::sessionBus();
    const bool onBus = bus.isConnected();
    const QString path = onBus ? QString() : socketPath();
    if (!onBus && path.isEmpty()) {
        qWarning("tovik: no folder of this user's own for tovik.instance; a later start cannot "
                 "find this copy");
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (onBus ? claimOnBus(bus) : listenOnSocket(path))
            return false;
        const Answer answer = onBus ? askOnBus(bus, id) : askOnSocket(path, id);
        if (answer == Answer::Shown)
            return true;
        // Not a copy of this user's: nothing to wait for.
        if (answer == Answer::Stranger)
            return false;
        // Ending, or between its end and the name's release: a moment more.
        if (waited.elapsed() >= WaitForEndingMs)
            return false;
        QThread::msleep(RetryMs);
    }
}

void OnPresentRequest(std::function<bool(const QByteArray &startupId)> presentHandler)
{
    g_present = std::move(presentHandler);
}

QString InstanceFolder()
{
    if (const QString runtime = runtimeFolder(); !runtime.isEmpty())
        return runtime;
    // Never the shared temporary folder as it is: a folder of this user's in it.
    const QString temporary =
            ownFolder(QDir(QDir::tempPath()).filePath(QStringLiteral("tovik-%1").arg(::geteuid())));
    if (!temporary.isEmpty())
        return temporary;
    // Its name taken by another user: one in the home folder.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return {};
    return ownFolder(QDir(cache).filePath(QStringLiteral("tovik")));
}

void TrustPeerUser(std::optional<uint> uid)
{
    g_trustedPeer = uid ? std::optional<uid_t>(uid_t(*uid)) : std::nullopt;
}

} // namespace platform

#include "singleinstance.moc"
