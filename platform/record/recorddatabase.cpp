// The record's thread's one way in: the file's life and the tables' reads and writes joined
// for the chosen child.
#include "recorddatabase.h"

#include "platform/record/answertable.h"
#include "platform/record/childtable.h"
#include "platform/record/classanswersread.h"
#include "platform/record/classsheetread.h"
#include "platform/record/classtable.h"
#include "platform/record/exportread.h"
#include "platform/record/recordplace.h"
#include "platform/record/schoolrecord.h"
#include "platform/record/schoolserver.h"
#include "platform/record/summaryread.h"
#include "platform/record/testtable.h"

#include <QSqlError>

#include <algorithm>

namespace platform {

RecordDatabase::RecordDatabase(const QString &connectionName)
    : m_connectionName(connectionName),
      m_file(
              connectionName,
              [this](const QSqlDatabase &db, QSqlError &error) { return tablesReady(db, error); },
              [this] { tablesReleased(); })
{ }

RecordDatabase::~RecordDatabase()
{
    close();
}

bool RecordDatabase::open(const QString &folder)
{
    m_school.reset();
    const RecordPlace place = ChosenRecordPlace();
    if (place.kind == RecordPlace::Kind::File)
        return m_file.open(folder);
    m_school = std::make_unique<SchoolRecord>(m_connectionName, place);
    if (!m_school->open(folder)) {
        m_school.reset();
        return false;
    }
    m_child = m_chosen != 0 ? m_chosen : 1;
    return true;
}

SchoolStatus RecordDatabase::schoolStatus()
{
    return m_school ? m_school->status() : SchoolStatus();
}

// The chosen child goes on in the file that takes the place of a damaged one, as the windows
// still show that child; a file without that child starts with its first one.
bool RecordDatabase::tablesReady(const QSqlDatabase &db, QSqlError &error)
{
    if (!PrepareAnswerInsert(db, m_insert, error) || !PrepareTestInsert(db, m_insertTest, error))
        return false;
    bool exists = false;
    if (m_chosen != 0 && !ChildExists(db, m_chosen, exists, error))
        return false;
    m_child = m_chosen;
    return exists || SelectFirstChild(db, m_child, error);
}

void RecordDatabase::tablesReleased()
{
    m_insert = QSqlQuery();
    m_insertTest = QSqlQuery();
}

bool RecordDatabase::repairing(const std::function<bool(QSqlError &)> &work, QSqlError &error)
{
    if (!m_file.isOpen())
        return false;
    if (work(error))
        return true;
    // Damage is told from a full disk: only damage sets the file aside.
    if (!RecordFile::isDamage(error) || !m_file.recover(error.text()))
        return false;
    forgetLostAnswers();
    error = QSqlError();
    return work(error);
}

void RecordDatabase::forgetLostAnswers()
{
    QSqlQuery query(m_file.database());
    const qint64 kept = query.exec(QStringLiteral("SELECT max(id) FROM answer")) && query.next()
            ? query.value(0).toLongLong()
            : 0;
    for (QList<qint64> &ids : m_runAnswers)
        ids.removeIf([kept](qint64 id) { return id > kept; });
}

bool RecordDatabase::write(const std::function<bool(QSqlError &)> &insert)
{
    QSqlError error;
    if (repairing(insert, error))
        return true;
    if (m_file.isOpen())
        m_file.giveUp(error.text());
    return false;
}

ChildChange RecordDatabase::changeChildren(
        const QString &what, const std::function<ChildChange(QSqlDatabase &, QSqlError &)> &change)
{
    ChildChange result = ChildChange::NoRecord;
    QSqlError error;
    const bool done = repairing(
            [this, &change, &result](QSqlError &failure) {
                result = change(m_file.database(), failure);
                return result != ChildChange::NoRecord;
            },
            error);
    if (!done && m_file.isOpen())
        m_file.giveUp(what, error);
    return done ? result : ChildChange::NoRecord;
}

bool RecordDatabase::add(const AnswerRecord &answer)
{
    if (m_school)
        return m_school->addAnswer(answer, m_child);
    qint64 id = 0;
    const bool added = write([this, &answer, &id](QSqlError &error) {
        return InsertAnswer(m_file.database(), m_insert, answer, m_child, id, error);
    });
    if (added && answer.run != 0)
        m_runAnswers[answer.run].append(id);
    return added;
}

bool RecordDatabase::addLesson(const LessonRecord &lesson)
{
    if (m_school)
        return m_school->addLesson(lesson, m_child);
    const QList<qint64> answers = m_runAnswers.take(lesson.run);
    return write([this, &lesson, &answers](QSqlError &error) {
        return InsertLesson(m_file.database(), lesson, m_child, answers, error);
    });
}

QList<HistoryAnswer> RecordDatabase::history()
{
    QList<HistoryAnswer> answers;
    QSqlError error;
    if (m_school) {
        if (!m_school->readChild(
                    m_child,
                    [this, &answers](QSqlDatabase &db, QSqlError &failure) {
                        return ReadHistory(db, m_child, answers, failure);
                    },
                    error))
            answers.clear();
        return answers;
    }
    const bool read = repairing(
            [this, &answers](QSqlError &failure) {
                answers.clear();
                return ReadHistory(m_file.database(), m_child, answers, failure);
            },
            error);
    if (!read)
        answers.clear();
    return answers;
}

QList<LessonSpan> RecordDatabase::lessonSpans(const QDateTime &fromUtc, const QDateTime &toUtc)
{
    QList<LessonSpan> spans;
    QSqlError error;
    if (m_school) {
        if (!m_school->readChild(
                    m_child,
                    [this, &spans, &fromUtc, &toUtc](QSqlDatabase &db, QSqlError &failure) {
                        return ReadLessonSpans(db, m_child, fromUtc, toUtc, spans, failure);
                    },
                    error))
            spans.clear();
        return spans;
    }
    const bool read = repairing(
            [this, &spans, &fromUtc, &toUtc](QSqlError &failure) {
                spans.clear();
                return ReadLessonSpans(m_file.database(), m_child, fromUtc, toUtc, spans, failure);
            },
            error);
    if (!read)
        spans.clear();
    return spans;
}

bool RecordDatabase::addTest(const TestRecord &test)
{
    if (m_school)
        return m_school->addTest(test, m_child);
    const QList<qint64> answers = test.run != 0 ? m_runAnswers.take(test.run) : QList<qint64>();
    return write([this, &test, &answers](QSqlError &error) {
        return InsertTest(m_file.database(), m_insertTest, test, m_child, answers, error);
    });
}

RecordSummary RecordDatabase::summary(const QDate &today, int dayCount)
{
    const RecordSummary empty = EmptySummary(today, dayCount);
    RecordSummary summary = empty;
    QSqlError error;
    if (m_school) {
        summary.available = m_school->readChild(
                m_child,
                [this, &summary](QSqlDatabase &db, QSqlError &failure) {
                    return ReadSummary(db, m_child, summary, failure);
                },
                error);
        if (!summary.available) {
            summary = empty;
            summary.readError = error.text();
        }
        return summary;
    }
    const bool read = repairing(
            [this, &summary, &empty](QSqlError &failure) {
                summary = empty;
                return ReadSummary(m_file.database(), m_child, summary, failure);
            },
            error);
    if (!read) {
        // Nothing half read: the card shows all of the record or why it cannot.
        summary = empty;
        if (m_file.isOpen()) {
            summary.readError = error.text();
            if (!m_saidReadError)
                RecordFile::say(QStringLiteral("cannot read the record in %1 (%2); the answers "
                                               "are still recorded")
                                        .arg(m_file.path(), summary.readError));
            m_saidReadError = true;
        }
    }
    summary.available = read;
    summary.heldElsewhere = m_file.heldElsewhere();
    summary.damagedFile = m_file.damagedFile();
    summary.answersKept = m_file.answersKept();
    return summary;
}

bool RecordDatabase::answersAfter(qint64 afterId, int limit, QList<ExportedAnswer> &answers,
                                  qint64 &lastId)
{
    QList<ExportedAnswer> read;
    qint64 last = lastId;
    QSqlError error;
    if (m_school) {
        // The chosen child's answers, read once at the export's start.
        auto readBatch = [&](QSqlDatabase &db, QSqlError &failure) {
            read.clear();
            last = lastId;
            return ReadAnswersAfter(db, afterId, limit, read, last, failure);
        };
        const bool done = afterId == 0 ? m_school->readChild(m_child, readBatch, error)
                                       : m_school->readAgain(readBatch, error);
        if (!done)
            return false;
        answers.append(read);
        lastId = last;
        return true;
    }
    if (!repairing(
                [&](QSqlError &failure) {
                    read.clear();
                    last = lastId;
                    return ReadAnswersAfter(m_file.database(), afterId, limit, read, last, failure);
                },
                error))
        return false;
    answers.append(read);
    lastId = last;
    return true;
}

bool RecordDatabase::hasTests()
{
    bool any = false;
    QSqlError error;
    if (m_school)
        return m_school->onTeacherServer(
                       [&any](QSqlDatabase &db, QSqlError &failure) {
                           return AnyTests(db, any, failure);
                       },
                       error)
                && any;
    return repairing(
                   [this, &any](QSqlError &failure) {
                       return AnyTests(m_file.database(), any, failure);
                   },
                   error)
            && any;
}

QList<ChildRecord> RecordDatabase::children()
{
    QList<ChildRecord> children;
    QSqlError error;
    if (m_school)
        return m_school->children();
    const bool read = repairing(
            [this, &children](QSqlError &failure) {
                children.clear();
                return SelectChildren(m_file.database(), children, failure);
            },
            error);
    if (!read) {
        children.clear();
        if (m_file.isOpen())
            m_file.giveUp(QStringLiteral("read the children"), error);
    }
    return children;
}

bool RecordDatabase::choose(qint32 id)
{
    if (m_school) {
        bool fromServer = false;
        const QList<ChildRecord> children = m_school->children(&fromServer);
        const bool known = std::any_of(children.cbegin(), children.cend(),
                                       [id](const ChildRecord &child) { return child.id == id; });
        // Away from a server that this computer has not seen the child on, the child chosen
        // is taken at its word: her answers must not go to another child's card.
        m_chosen = m_child = known || (!fromServer && id != 0) ? id : children.first().id;
        return true;
    }
    qint32 chosen = 0;
    QSqlError error;
    const bool read = repairing(
            [this, id, &chosen](QSqlError &failure) {
                bool exists = false;
                if (!ChildExists(m_file.database(), id, exists, failure))
                    return false;
                chosen = id;
                return exists || SelectFirstChild(m_file.database(), chosen, failure);
            },
            error);
    if (!read) {
        if (m_file.isOpen())
            m_file.giveUp(QStringLiteral("read the children"), error);
        return false;
    }
    m_chosen = m_child = chosen;
    return true;
}

qint32 RecordDatabase::chooseChild(qint32 id)
{
    return choose(id) ? m_child : 0;
}

ChildChange RecordDatabase::addChild(const QString &name, qint32 *id)
{
    if (m_school)
        return m_school->addChild(name, id);
    return changeChildren(QStringLiteral("add a child"),
                          [&name, id](QSqlDatabase &db, QSqlError &error) {
                              return InsertChild(db, name, id, error);
                          });
}

ChildChange RecordDatabase::renameChild(qint32 id, const QString &name)
{
    if (m_school)
        return m_school->changeOnServer(QStringLiteral("rename a child"),
                                        [id, &name](QSqlDatabase &db, QSqlError &error) {
                                            return UpdateChildName(db, id, name, error);
                                        });
    return changeChildren(QStringLiteral("rename a child"),
                          [id, &name](QSqlDatabase &db, QSqlError &error) {
                              return UpdateChildName(db, id, name, error);
                          });
}

int RecordDatabase::countAnswers(qint32 id)
{
    if (m_school)
        return m_school->countAnswers(id);
    int count = -1;
    QSqlError error;
    if (!repairing(
                [this, id, &count](QSqlError &failure) {
                    return CountAnswersOf(m_file.database(), id, count, failure);
                },
                error))
        return -1;
    return count;
}

ChildChange RecordDatabase::removeChild(qint32 id)
{
    if (m_school) {
        const ChildChange change = m_school->removeChild(id);
        if (change == ChildChange::Done && m_child == id)
            choose(0);
        return change;
    }
    const ChildChange change = changeChildren(
            QStringLiteral("remove a child"),
            [id](QSqlDatabase &db, QSqlError &error) { return DeleteChild(db, id, error); });
    // The first child answers in place of one removed; choosing again picks it.
    if (change == ChildChange::Done && m_child == id)
        choose(0);
    return change;
}

std::array<qint32, 4> RecordDatabase::childLimits(qint32 id)
{
    std::array<qint32, 4> limits{};
    QSqlError error;
    if (m_school) {
        if (!m_school->onServer(
                    [id, &limits](QSqlDatabase &db, QSqlError &failure) {
                        return SelectChildLimits(db, id, limits, failure);
                    },
                    error))
            limits.fill(0);
        return limits;
    }
    // Unread, the settings' limits hold: a test is never refused for it.
    if (!repairing(
                [this, id, &limits](QSqlError &failure) {
                    return SelectChildLimits(m_file.database(), id, limits, failure);
                },
                error))
        limits.fill(0);
    return limits;
}

ChildChange RecordDatabase::setChildLimit(qint32 id, TestKind kind, qint32 ms)
{
    if (m_school)
        return m_school->changeOnServer(QStringLiteral("change a child's time limit"),
                                        [id, kind, ms](QSqlDatabase &db, QSqlError &error) {
                                            return UpdateChildLimit(db, id, kind, ms, error);
                                        });
    return changeChildren(QStringLiteral("change a child's time limit"),
                          [id, kind, ms](QSqlDatabase &db, QSqlError &error) {
                              return UpdateChildLimit(db, id, kind, ms, error);
                          });
}

QList<ClassRecord> RecordDatabase::classes()
{
    QList<ClassRecord> classes;
    QSqlError error;
    if (m_school) {
        if (!m_school->onTeacherServer(
                    [&classes](QSqlDatabase &db, QSqlError &failure) {
                        return SelectClasses(db, classes, failure);
                    },
                    error))
            classes.clear();
        return classes;
    }
    if (!repairing(
                [this, &classes](QSqlError &failure) {
                    classes.clear();
                    return SelectClasses(m_file.database(), classes, failure);
                },
                error))
        classes.clear();
    return classes;
}

QList<ClassChild> RecordDatabase::classChildren(qint32 classId)
{
    QList<ClassChild> children;
    QSqlError error;
    if (m_school) {
        if (!m_school->onTeacherServer(
                    [classId, &children](QSqlDatabase &db, QSqlError &failure) {
                        return SelectClassChildren(db, classId, children, failure);
                    },
                    error))
            children.clear();
        return children;
    }
    if (!repairing(
                [this, classId, &children](QSqlError &failure) {
                    children.clear();
                    return SelectClassChildren(m_file.database(), classId, children, failure);
                },
                error))
        children.clear();
    return children;
}

RosterChange RecordDatabase::importRoster(const QList<RosterClass> &classes)
{
    RosterChange change;
    QSqlError error;
    if (m_school) {
        // The teacher's role may; the computers' is refused, and nothing changes.
        if (!m_school->onTeacherServer(
                    [&classes, &change](QSqlDatabase &db, QSqlError &failure) {
                        return InsertRoster(db, classes, change, failure);
                    },
                    error)) {
            change = RosterChange();
            change.refused = IsRefusedByServer(error);
            change.error = change.refused
                    ? QStringLiteral("%1（サーバーの答え: %2）")
                              .arg(TeacherSignInNeeded(), error.databaseText().simplified())
                    : QStringLiteral("記録に書けませんでした（%1）。").arg(error.text());
        }
        return change;
    }
    if (!repairing(
                [this, &classes, &change](QSqlError &failure) {
                    return InsertRoster(m_file.database(), classes, change, failure);
                },
                error)) {
        change = RosterChange();
        change.error = m_file.isOpen()
                ? QStringLiteral("記録に書けませんでした（%1）。").arg(error.text())
                : QStringLiteral("記録を開けません（tovik が動いているときは、終わってから"
                                 "読み込んでください）。");
    }
    return change;
}

std::array<qint32, 4> RecordDatabase::classLimits(qint32 classId)
{
    std::array<qint32, 4> limits{};
    QSqlError error;
    if (m_school) {
        if (!m_school->onTeacherServer(
                    [classId, &limits](QSqlDatabase &db, QSqlError &failure) {
                        return SelectClassLimits(db, classId, limits, failure);
                    },
                    error))
            limits.fill(0);
        return limits;
    }
    if (!repairing(
                [this, classId, &limits](QSqlError &failure) {
                    return SelectClassLimits(m_file.database(), classId, limits, failure);
                },
                error))
        limits.fill(0);
    return limits;
}

ChildChange RecordDatabase::setClassLimit(qint32 classId, TestKind kind, qint32 ms)
{
    if (m_school)
        return m_school->changeOnServer(QStringLiteral("change a class's time limit"),
                                        [classId, kind, ms](QSqlDatabase &db, QSqlError &error) {
                                            return UpdateClassLimit(db, classId, kind, ms, error);
                                        });
    return changeChildren(QStringLiteral("change a class's time limit"),
                          [classId, kind, ms](QSqlDatabase &db, QSqlError &error) {
                              return UpdateClassLimit(db, classId, kind, ms, error);
                          });
}

ClassSheet RecordDatabase::classSheet(qint32 classId, const QDate &weekStart)
{
    ClassSheet sheet;
    QSqlError error;
    if (m_school) {
        // The class's children as the server has them.
        QList<ClassChild> children;
        sheet.available = m_school->onTeacherServer(
                [classId, &children](QSqlDatabase &db, QSqlError &failure) {
                    children.clear(); // tried again on a new connection
                    return SelectClassChildren(db, classId, children, failure);
                },
                error);
        // Figured on the server: the class's answers are too many to bring over.
        if (sheet.available)
            sheet.available = m_school->readSheet(children, weekStart, sheet, error);
        if (!sheet.available)
            sheet.rows.clear();
        return sheet;
    }
    sheet.available = repairing(
            [this, classId, &weekStart, &sheet](QSqlError &failure) {
                sheet = ClassSheet();
                return ReadSheet(m_file.database(), classId, weekStart, sheet, failure);
            },
            error);
    if (!sheet.available)
        sheet.rows.clear();
    return sheet;
}

TeacherSignIn RecordDatabase::signInTeacher(const QString &user, const QString &password)
{
    TeacherSignIn result;
    if (!m_school) {
        result.message = QStringLiteral("この記録は学校のサーバーにありません。");
        return result;
    }
    QString why;
    result.signedIn = m_school->signInTeacher(user, password, why);
    result.teacher = result.signedIn ? user : QString();
    result.message = result.signedIn
            ? QStringLiteral("先生の名前「%1」で入っています。名簿や制限時間の変更は、この名前で"
                             "サーバーに書きます。")
                      .arg(user)
            : QStringLiteral("%1 この コンピューターの 名前のままです。").arg(why);
    return result;
}

void RecordDatabase::signOutTeacher()
{
    if (m_school)
        m_school->signOutTeacher();
}

QString RecordDatabase::teacher() const
{
    return m_school ? m_school->teacher() : QString();
}

bool RecordDatabase::classAnswers(ClassAnswersRead &read, int limit, QList<ExportedAnswer> &batch,
                                  QString &why)
{
    if (!m_school) {
        why = QStringLiteral("この記録は学校のサーバーにありません。");
        return false;
    }
    return read.next(*m_school, limit, batch, why);
}

void RecordDatabase::close()
{
    m_school.reset();
    m_file.close();
}

} // namespace platform
