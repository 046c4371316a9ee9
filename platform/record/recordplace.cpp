// The setting that says where the record is kept.
#include "recordplace.h"

#include "platform/record/schoolproblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace platform {

namespace {

const QString Group = QStringLiteral("Tovik");
const QString Key = QStringLiteral("Record");

QString readIni(const QString &path)
{
    // A family's file, which has no such key, is left to the settings store alone.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.readAll().contains("Record"))
        return {};
    file.close();
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(Group);
    const QVariant value = settings.value(Key);
    // An unquoted comma makes the INI reader split the text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString().trimmed();
}

// Where the settings store keeps the user's file, as the environment says now: the toolkit
// settles it once for the whole run, while the record is opened anew after each close.
QString userIni()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty())
        folder = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(folder).filePath(QStringLiteral("Mivalo.ini"));
}

// The first system folder that has the file: an administrator sets it once for every user.
QString systemIni()
{
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString path = QDir(dir).filePath(QStringLiteral("Mivalo.ini"));
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// libpq's keywords that may follow the address; a password is not among them.
bool allowedOption(const QString &key)
{
    static const QStringList keys{QStringLiteral("sslmode"),
                                  QStringLiteral("sslrootcert"),
                                  QStringLiteral("sslcert"),
                                  QStringLiteral("sslkey"),
                                  QStringLiteral("sslcrl"),
                                  QStringLiteral("service"),
                                  QStringLiteral("connect_timeout"),
                                  QStringLiteral("application_name"),
                                  QStringLiteral("target_session_attrs"),
                                  QStringLiteral("passfile"),
                                  QStringLiteral("gssencmode"),
                                  QStringLiteral("krbsrvname"),
                                  QStringLiteral("keepalives_idle"),
                                  QStringLiteral("keepalives_interval"),
                                  QStringLiteral("keepalives_count"),
                                  QStringLiteral("tcp_user_timeout"),
                                  QStringLiteral("options")};
    return keys.contains(key);
}

} // namespace

bool ParseServerUri(const QString &uri, ServerAddress &address, QString &why)
{
    address = ServerAddress();
    // What is said of an address that does not do never shows a password it holds.
    const QString shown = AddressShown(uri);
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid()) {
        why = QStringLiteral("%1 is not an address (%2)")
                      .arg(shown, AddressShown(url.errorString()));
        return false;
    }
    if (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres")) {
        why = QStringLiteral("%1 is not a postgresql:// address").arg(shown);
        return false;
    }
    if (!url.password().isEmpty()) {
        why = QStringLiteral("the address holds a password, which the settings must not keep; "
                             "put it in ~/.pgpass (mode 0600) and take it out of the address");
        return false;
    }
    address.user = url.userName();
    address.host = url.host();
    address.port = url.port(-1);
    address.database = url.path().mid(1);
    if (address.database.contains(QLatin1Char('/'))) {
        why = QStringLiteral("%1 names more than one database").arg(shown);
        return false;
    }
    QStringList options;
    QStringList given;
    bool timeout = false;
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host")) {
            address.host = value;
            continue;
        }
        if (key == QLatin1String("port")) {
            bool ok = false;
            address.port = value.toInt(&ok);
            if (!ok) {
                why = QStringLiteral("the port %1 of %2 is not a number").arg(value, shown);
                return false;
            }
            continue;
        }
        if (key == QLatin1String("password")) {
            why = QStringLiteral("the address holds a password, which the settings must not "
                                 "keep; put it in ~/.pgpass (mode 0600) and take it out of the "
                                 "address");
            return false;
        }
        if (!allowedOption(key) || value.contains(QLatin1Char(';'))) {
            why = QStringLiteral("%1 is not an option tovik passes to the server").arg(key);
            return false;
        }
        timeout = timeout || key == QLatin1String("connect_timeout");
        given << key;
        options << QStringLiteral("%1=%2").arg(key, value);
    }
    if (address.database.isEmpty()
        && !options.join(QLatin1Char(';')).contains(QLatin1String("service="))) {
        why = QStringLiteral("%1 names no database (postgresql://USER@HOST:PORT/DB)").arg(shown);
        return false;
    }
    // A server that does not answer is given up on soon: the answers wait on the computer.
    if (!timeout)
        options << QStringLiteral("connect_timeout=3");
    // A server gone without a word (a cable pulled) is found out in seconds, not the system's
    // two hours: a read or a send waiting on it would hold the record's thread.
    for (const char *keep : {"keepalives_idle=10", "keepalives_interval=3", "keepalives_count=3",
                             "tcp_user_timeout=15000"}) {
        const QString option = QString::fromLatin1(keep);
        if (!given.contains(option.section(QLatin1Char('='), 0, 0)))
            options << option;
    }
    address.options = options.join(QLatin1Char(';'));
    return true;
}

RecordPlace ChosenRecordPlace()
{
    RecordPlace place;
    if (qEnvironmentVariableIsSet("TOVIK_RECORD")) {
        place.uri = qEnvironmentVariable("TOVIK_RECORD").trimmed();
        place.source = QStringLiteral("TOVIK_RECORD");
    }
    if (place.source.isEmpty()) {
        const QString user = userIni();
        place.uri = readIni(user);
        if (!place.uri.isEmpty())
            place.source = user;
    }
    if (place.source.isEmpty()) {
        const QString system = systemIni();
        if (!system.isEmpty()) {
            place.uri = readIni(system);
            if (!place.uri.isEmpty())
                place.source = system;
        }
    }
    // TOVIK_RECORD= (empty) keeps the record on the computer whatever the files say.
    if (place.uri.isEmpty())
        return {};
    place.kind = RecordPlace::Kind::Server;
    if (!ParseServerUri(place.uri, place.address, place.wrong))
        place.wrong =
                QStringLiteral("the record's address in %1: %2").arg(place.source, place.wrong);
    return place;
}

} // namespace platform
