// The record's public face on the GUI thread: everything is handed to the record's thread.
#include "recordstore.h"

#include "platform/record/recorddatabase.h"
#include "platform/record/recordwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// Used from the GUI thread only.
std::unique_ptr<RecordWriter> &writer()
{
    static std::unique_ptr<RecordWriter> current;
    return current;
}

QString recordFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("Mivalo"));
}

// The child chosen last: a record opened again goes on with that child.
qint32 g_chosen = 0;

RecordWriter &started()
{
    if (!writer()) {
        writer() = std::make_unique<RecordWriter>(recordFolder());
        if (g_chosen != 0)
            writer()->chooseChild(g_chosen);
    }
    return *writer();
}

} // namespace

void RecordAnswer(const AnswerRecord &answer)
{
    started().add(answer);
}

void RecordTest(const TestRecord &test)
{
    started().addTest(test);
}

void RecordLesson(const LessonRecord &lesson)
{
    started().addLesson(lesson);
}

QList<HistoryAnswer> ReadChildHistory()
{
    return started().ask<QList<HistoryAnswer>>(
            [](RecordDatabase &database) { return database.history(); });
}

LessonMonth ReadLessonMonth(const QDate &month)
{
    LessonMonth read;
    read.first = QDate(month.year(), month.month(), 1);
    const QDate next = read.first.addMonths(1);
    read.finishedDays = QList<int>(read.first.daysTo(next), 0);
    const QDateTime from = read.first.startOfDay().toUTC();
    const QDateTime to = next.startOfDay().toUTC();
    const QList<LessonSpan> spans = started().ask<QList<LessonSpan>>(
            [&from, &to](RecordDatabase &database) { return database.lessonSpans(from, to); });
    qint64 ms = 0;
    for (const LessonSpan &span : spans) {
        ms += std::max<qint64>(0, span.endMsUtc - span.startMsUtc);
        if (!span.finished)
            continue;
        // The day is the child's, where the lesson began.
        const QDate day = QDateTime::fromMSecsSinceEpoch(span.startMsUtc).date();
        const qint64 index = read.first.daysTo(day);
        if (index >= 0 && index < read.finishedDays.size())
            ++read.finishedDays[index];
    }
    read.minutes = int((ms + 30000) / 60000);
    return read;
}

RecordSummary ReadRecordSummary(const QDate &today, int dayCount)
{
    return started().summary(today, dayCount);
}

void ReadAllAnswers(std::function<bool(const QList<ExportedAnswer> &)> take,
                    std::function<void(bool readable)> end)
{
    started().readAnswers(std::move(take), std::move(end));
}

bool RecordHeldElsewhere()
{
    return started().ask<bool>([](RecordDatabase &database) { return database.heldElsewhere(); });
}

QList<ChildRecord> ReadChildren()
{
    return started().ask<QList<ChildRecord>>(
            [](RecordDatabase &database) { return database.children(); });
}

bool RecordHasTests()
{
    return started().ask<bool>([](RecordDatabase &database) { return database.hasTests(); });
}

qint32 ChooseRecordChild(qint32 id)
{
    g_chosen = started().ask<qint32>(
            [id](RecordDatabase &database) { return database.chooseChild(id); });
    return g_chosen;
}

ChildChange AddChild(const QString &name, qint32 *id)
{
    qint32 added = 0;
    const ChildChange change = started().ask<ChildChange>(
            [&name, &added](RecordDatabase &database) { return database.addChild(name, &added); });
    if (id)
        *id = added;
    return change;
}

ChildChange RenameChild(qint32 id, const QString &name)
{
    return started().ask<ChildChange>(
            [id, &name](RecordDatabase &database) { return database.renameChild(id, name); });
}

int CountChildAnswers(qint32 id)
{
    return started().ask<int>([id](RecordDatabase &database) { return database.countAnswers(id); });
}

ChildChange RemoveChild(qint32 id)
{
    return started().ask<ChildChange>(
            [id](RecordDatabase &database) { return database.removeChild(id); });
}

std::array<qint32, 4> ReadChildLimits(qint32 id)
{
    return started().ask<std::array<qint32, 4>>(
            [id](RecordDatabase &database) { return database.childLimits(id); });
}

ChildChange StoreChildLimit(qint32 id, TestKind kind, qint32 ms)
{
    return started().ask<ChildChange>([id, kind, ms](RecordDatabase &database) {
        return database.setChildLimit(id, kind, ms);
    });
}

SchoolStatus ReadSchoolStatus()
{
    return started().ask<SchoolStatus>(
            [](RecordDatabase &database) { return database.schoolStatus(); });
}

bool RecordOnSchoolServer()
{
    return started().ask<bool>([](RecordDatabase &database) { return database.onSchoolServer(); });
}

void SignInTeacher(const QString &user, const QString &password, QObject *context,
                   std::function<void(const TeacherSignIn &)> done)
{
    QPointer<QObject> guard(context);
    started().later([user, password, guard, done](RecordDatabase &database) {
        const TeacherSignIn result = database.signInTeacher(user, password);
        QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, done, result] {
                    if (guard)
                        done(result);
                },
                Qt::QueuedConnection);
    });
}

void SignOutTeacher()
{
    // Not started for it: without a record there is no one to sign out.
    if (writer())
        writer()->later([](RecordDatabase &database) { database.signOutTeacher(); });
}

QString SignedInTeacher()
{
    return started().ask<QString>([](RecordDatabase &database) { return database.teacher(); });
}

QString TeacherSignInNeeded()
{
    return QStringLiteral("先生の なまえで はいってください（この コンピューターの 名前では、"
                          "学校のサーバーの 名簿・子ども・制限時間を 変えられません）。");
}

void ReadClassAnswers(qint32 classId, std::function<bool(const QList<ExportedAnswer> &)> take,
                      std::function<void(bool readable, const QString &why)> end)
{
    started().readClassAnswers(classId, std::move(take), std::move(end));
}

QList<ClassRecord> ReadClasses()
{
    return started().ask<QList<ClassRecord>>(
            [](RecordDatabase &database) { return database.classes(); });
}

QList<ClassChild> ReadClassChildren(qint32 classId)
{
    return started().ask<QList<ClassChild>>(
            [classId](RecordDatabase &database) { return database.classChildren(classId); });
}

RosterChange ImportRoster(const QList<RosterClass> &classes)
{
    return started().ask<RosterChange>(
            [&classes](RecordDatabase &database) { return database.importRoster(classes); });
}

std::array<qint32, 4> ReadClassLimits(qint32 classId)
{
    return started().ask<std::array<qint32, 4>>(
            [classId](RecordDatabase &database) { return database.classLimits(classId); });
}

ChildChange StoreClassLimit(qint32 classId, TestKind kind, qint32 ms)
{
    return started().ask<ChildChange>([classId, kind, ms](RecordDatabase &database) {
        return database.setClassLimit(classId, kind, ms);
    });
}

ClassSheet ReadClassSheet(qint32 classId, const QDate &weekStart)
{
    return started().ask<ClassSheet>([classId, &weekStart](RecordDatabase &database) {
        return database.classSheet(classId, weekStart);
    });
}

QString RecordFilePath()
{
    return QDir(recordFolder()).filePath(RecordDatabase::fileName());
}

void StartRecordStore()
{
    started();
}

void CloseRecordStore()
{
    writer().reset();
}

} // namespace platform
