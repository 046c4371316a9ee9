// The school's server made ready by its administrator.
#include "schoolsetup.h"

#include "platform/record/recordfile.h"
#include "platform/record/recordplace.h"
#include "platform/record/schoolserver.h"
#include "platform/record/serverschema.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

namespace platform {

int SetUpSchool(const QString &uri)
{
    ServerAddress address;
    QString why;
    if (!ParseServerUri(uri, address, why)) {
        RecordFile::say(why);
        return 2;
    }
    QFile file(QStringLiteral(":/school/schoolsetup.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        RecordFile::say(QStringLiteral("the roles' statements are missing from this tovik"));
        return 1;
    }
    const QString roles = QString::fromUtf8(file.readAll());
    const QString name = QStringLiteral("tovik-setup");
    int status = 0;
    {
        QSqlDatabase db;
        if (!ConnectServer(db, name, address, QStringLiteral("setup"), why)) {
            RecordFile::say(QStringLiteral("cannot reach %1 (%2)").arg(uri, why));
            return 1;
        }
        const ServerSchema schema =
                MigrateServer(db, QSysInfo::machineHostName() + QStringLiteral("/setup"), why);
        if (schema != ServerSchema::Current) {
            RecordFile::say(
                    QStringLiteral("cannot make the school's record at %1: %2").arg(uri, why));
            status = 1;
        } else {
            // One text of statements: the server splits it, the blocks' own semicolons too.
            QSqlQuery query(db);
            if (!db.transaction() || !query.exec(roles) || !db.commit()) {
                RecordFile::say(QStringLiteral("cannot make the roles at %1 (%2)")
                                        .arg(uri, query.lastError().text().simplified()));
                db.rollback();
                status = 1;
            } else {
                RecordFile::say(QStringLiteral("the school's record at %1 is ready; give the "
                                               "computers' users the role tovik_computer and the "
                                               "teachers' tovik_teacher")
                                        .arg(uri));
            }
        }
        DisconnectServer(db, name);
    }
    return status;
}

} // namespace platform
