#pragma once

#include "platform/record/lessontable.h"
#include "platform/record/recordfile.h"
#include "platform/record/recordschema.h"
#include "platform/record/recordstore.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QSqlError;

namespace platform {

class ClassAnswersRead;
class SchoolRecord;

// The record as its own thread uses it, one chosen child's at a time. The file's life is
// RecordFile's and each table's reads and writes are in files of their own; this joins them:
// damage a read or write finds sets the file aside, and the read or write is tried once more
// on the record that takes its place.
class RecordDatabase
{
public:
    // The schema this program writes; each version has one step from the one before.
    static constexpr int SchemaVersion = RecordSchemaVersion;
    // migrationSteps()[i] takes a file from version i to i + 1.
    static const QList<QStringList> &migrationSteps() { return RecordMigrationSteps(); }

    explicit RecordDatabase(const QString &connectionName);
    ~RecordDatabase();
    RecordDatabase(const RecordDatabase &) = delete;
    RecordDatabase &operator=(const RecordDatabase &) = delete;

    // Opens folder/tovik.sqlite; false, with one line on standard error, when this run
    // keeps no record. A damaged file, found then or at any later use, is set aside after
    // the answers it still holds are copied into a new record.
    // With the setting Record naming a school's server, the record is the server's and
    // folder keeps only the queue of what is still to be sent.
    bool open(const QString &folder);
    // What the school's record is doing; school false for the file.
    SchoolStatus schoolStatus();
    bool isOpen() const { return m_file.isOpen(); }
    bool heldElsewhere() const { return m_file.heldElsewhere(); }
    // One transaction; false (said once on standard error) ends the record for this run.
    // Damage that any read or write below meets takes the same way: the file is set aside,
    // a new record begins with what could be read, and the read or write goes on there.
    bool add(const AnswerRecord &answer);
    bool addTest(const TestRecord &test);
    // Links the answers given under its run number to it.
    bool addLesson(const LessonRecord &lesson);
    // Of the chosen child; empty when it cannot be read.
    QList<HistoryAnswer> history();
    QList<LessonSpan> lessonSpans(const QDateTime &fromUtc, const QDateTime &toUtc);
    // Of the chosen child. A read that fails for another reason than damage says why in the
    // summary, and once on standard error.
    RecordSummary summary(const QDate &today, int dayCount);
    // Up to limit answers after the one with afterId, oldest first; lastId becomes the last
    // one's. False when no record is open or it cannot be read.
    bool answersAfter(qint64 afterId, int limit, QList<ExportedAnswer> &answers, qint64 &lastId);
    void close();

    QList<ChildRecord> children();
    // Any child's.
    bool hasTests();
    // The child whose answers are added and read from now on; see ChooseRecordChild.
    qint32 chooseChild(qint32 id);
    qint32 chosenChild() const { return m_child; }
    ChildChange addChild(const QString &name, qint32 *id);
    ChildChange renameChild(qint32 id, const QString &name);
    int countAnswers(qint32 id);
    ChildChange removeChild(qint32 id);
    std::array<qint32, 4> childLimits(qint32 id);
    ChildChange setChildLimit(qint32 id, TestKind kind, qint32 ms);

    QList<ClassRecord> classes();
    QList<ClassChild> classChildren(qint32 classId);
    RosterChange importRoster(const QList<RosterClass> &classes);
    std::array<qint32, 4> classLimits(qint32 classId);
    ChildChange setClassLimit(qint32 classId, TestKind kind, qint32 ms);
    ClassSheet classSheet(qint32 classId, const QDate &weekStart);

    // A school's teacher's own login beside the computers' (nothing in the file's record).
    TeacherSignIn signInTeacher(const QString &user, const QString &password);
    void signOutTeacher();
    QString teacher() const;
    bool onSchoolServer() const { return m_school != nullptr; }
    // The class's next answers for the CSV file; false with why, and always for the file.
    bool classAnswers(ClassAnswersRead &read, int limit, QList<ExportedAnswer> &batch,
                      QString &why);

    static QString fileName() { return RecordFile::fileName(); }

private:
    bool tablesReady(const QSqlDatabase &db, QSqlError &error);
    void tablesReleased();
    // Every read and write of the record: damage it meets sets the file aside, and the work is
    // done once more on the record that takes its place. False when the work failed, with its
    // error, or when no record is open any more (said then).
    bool repairing(const std::function<bool(QSqlError &)> &work, QSqlError &error);
    // A failure other than damage ends the record for this run.
    bool write(const std::function<bool(QSqlError &)> &insert);
    ChildChange changeChildren(
            const QString &what,
            const std::function<ChildChange(QSqlDatabase &, QSqlError &)> &change);
    // id's child, or the first one when the record does not know it.
    bool choose(qint32 id);

    // Forgets the answers of runs that a salvage did not keep: the new record would give
    // their ids to the next answers.
    void forgetLostAnswers();

    QString m_connectionName;
    QSqlQuery m_insert;
    QSqlQuery m_insertTest;
    // The ids of the answers of each test under way, by their run number, linked to the test
    // when it is written.
    QHash<quint32, QList<qint64>> m_runAnswers;
    // The child of this file whose answers are added and read.
    qint32 m_child = 0;
    // The child chosen last, whom every file opened goes on with while it has that child: the
    // salvage's new one too, which the windows cannot tell from the old.
    qint32 m_chosen = 0;
    bool m_saidReadError = false;
    // Last: it lets go of the statements above as it closes.
    RecordFile m_file;
    // The school's server in place of the file, when the setting names one.
    std::unique_ptr<SchoolRecord> m_school;
};

} // namespace platform
