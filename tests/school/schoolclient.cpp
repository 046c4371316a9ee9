// A computer of a school's room without its windows: it records answers through the
// program's own record, as a child answering would, and reads the card and the link's state.
//
//   tovik_schoolclient answer COUNT PACE_MS TAG   COUNT answers, one every PACE_MS, typed
//                                                 TAG-1, TAG-2...; the facts go round 1×1..9×9
//   tovik_schoolclient lesson COUNT TAG           COUNT answers in a lesson, then the lesson
//   tovik_schoolclient test TABLE TAG             あがり of TABLE, all right and passed
//   tovik_schoolclient card                       the chosen child's card: its answers, the
//                                                 lesson's history and the tests passed
//   tovik_schoolclient drain SECONDS              waits until nothing is left to send
//   tovik_schoolclient children                   the class: id and name, one a line
//   tovik_schoolclient add-child NAME             adds a child, as the parent's page does
//   tovik_schoolclient rename-child ID NAME       renames one
//   tovik_schoolclient limit ID MS                sets the child's あがり limit
//   tovik_schoolclient remove-child ID            removes one with everything of theirs
//   tovik_schoolclient status                     the link's state, one line, the kind of
//                                                 trouble first (kind=login-refused)
//
// The record is the one the environment names (TOVIK_RECORD, HOME, XDG_DATA_HOME); the
// child is TOVIK_CLIENT_CHILD's id, the first one without it.
#include "platform/record/recordstore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: tovik_schoolclient answer COUNT PACE_MS TAG | lesson COUNT TAG "
                 "| test TABLE TAG | card | drain SECONDS | status | children | add-child NAME "
                         "| rename-child ID NAME | limit ID MS | remove-child ID\n");
    return 2;
}

platform::AnswerRecord answerNumber(int i, const QString &tag, quint32 run)
{
    platform::AnswerRecord answer;
    answer.atUtc = QDateTime::currentDateTimeUtc();
    answer.a = qint16(i % 81 / 9 + 1);
    answer.b = qint16(i % 9 + 1);
    answer.typed = QStringLiteral("%1-%2").arg(tag).arg(i + 1);
    answer.value = qint16(answer.a * answer.b);
    answer.right = i % 5 != 0;
    answer.ms = 1000 + i % 3000;
    answer.run = run;
    return answer;
}

const char *changeName(platform::ChildChange change)
{
    switch (change) {
    case platform::ChildChange::Done:
        return "done";
    case platform::ChildChange::Duplicate:
        return "duplicate";
    case platform::ChildChange::NotFound:
        return "not-found";
    case platform::ChildChange::LastChild:
        return "last-child";
    case platform::ChildChange::Refused:
        return "refused";
    case platform::ChildChange::NoRecord:
        break;
    }
    return "no-record";
}

// The trouble's kind as the teacher's page tells it apart.
const char *problemName(platform::SchoolProblem problem)
{
    switch (problem) {
    case platform::SchoolProblem::None:
        return "none";
    case platform::SchoolProblem::WrongAddress:
        return "wrong-address";
    case platform::SchoolProblem::PasswordInAddress:
        return "password-in-address";
    case platform::SchoolProblem::NoDriver:
        return "no-driver";
    case platform::SchoolProblem::Unreachable:
        return "unreachable";
    case platform::SchoolProblem::UnknownDatabase:
        return "unknown-database";
    case platform::SchoolProblem::LoginRefused:
        return "login-refused";
    case platform::SchoolProblem::NewerServer:
        return "newer-server";
    case platform::SchoolProblem::NotPermitted:
        return "not-permitted";
    case platform::SchoolProblem::SchemaFailed:
        return "schema-failed";
    case platform::SchoolProblem::Lost:
        return "lost";
    case platform::SchoolProblem::RowsRefused:
        return "rows-refused";
    case platform::SchoolProblem::QueueTrouble:
        return "queue-trouble";
    }
    return "?";
}

void printStatus(const platform::SchoolStatus &status)
{
    std::printf("kind=%s ", problemName(status.problemKind));
    std::printf("school=%d reachable=%d waiting=%d computers=%lld problem=%s\n", int(status.school),
                int(status.reachable), status.waiting, qlonglong(status.computers.size()),
                qPrintable(status.problem));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.first();
    platform::StartRecordStore();
    platform::ChooseRecordChild(qEnvironmentVariableIsSet("TOVIK_CLIENT_CHILD")
                                        ? qEnvironmentVariableIntValue("TOVIK_CLIENT_CHILD")
                                        : 1);
    int status = 0;
    if (command == QLatin1String("answer") && args.size() == 4) {
        const int count = args.at(1).toInt();
        const int pace = args.at(2).toInt();
        qint64 slowestNs = 0;
        for (int i = 0; i < count; ++i) {
            QElapsedTimer handing;
            handing.start();
            platform::RecordAnswer(answerNumber(i, args.at(3), 0));
            slowestNs = std::max(slowestNs, handing.nsecsElapsed());
            if (pace > 0)
                QThread::msleep(pace);
        }
        std::printf("answered %d, slowest hand-over %.3f ms\n", count, slowestNs / 1e6);
    } else if (command == QLatin1String("lesson") && args.size() == 3) {
        const int count = args.at(1).toInt();
        platform::LessonRecord lesson;
        lesson.startUtc = QDateTime::currentDateTimeUtc();
        lesson.run = 1;
        for (int i = 0; i < count; ++i) {
            platform::RecordAnswer(answerNumber(i, args.at(2), 1));
            lesson.right += i % 5 != 0 ? 1 : 0;
        }
        lesson.asked = qint16(count);
        lesson.endUtc = QDateTime::currentDateTimeUtc();
        lesson.finished = true;
        platform::RecordLesson(lesson);
        std::printf("lesson of %d\n", count);
    } else if (command == QLatin1String("test") && args.size() == 3) {
        const int table = args.at(1).toInt();
        platform::TestRecord test;
        test.run = 2;
        for (int b = 1; b <= 9; ++b) {
            platform::AnswerRecord answer = answerNumber((table - 1) * 9 + b - 1, args.at(2), 2);
            answer.right = true;
            platform::RecordAnswer(answer);
        }
        test.atUtc = QDateTime::currentDateTimeUtc();
        test.table = qint16(table);
        test.kind = platform::TestKind::Agari;
        test.ms = 21000;
        test.right = 9;
        test.asked = 9;
        test.finished = true;
        test.passed = true;
        test.limitMs = 30000;
        platform::RecordTest(test);
        std::printf("test of table %d\n", table);
    } else if (command == QLatin1String("card") && args.size() == 1) {
        const platform::RecordSummary summary =
                platform::ReadRecordSummary(QDateTime::currentDateTimeUtc().toLocalTime().date());
        int asked = 0;
        for (const platform::FactRecord &fact : summary.facts)
            asked += fact.asked;
        int days = 0;
        for (const platform::DayRecord &day : summary.days)
            days += day.answers;
        int passed = 0;
        for (const platform::TestBest &test : summary.tests)
            passed += test.passed ? 1 : 0;
        const qsizetype history = platform::ReadChildHistory().size();
        std::printf("available=%d asked=%d today=%d history=%lld passed=%d error=%s\n",
                    int(summary.available), asked, days, qlonglong(history), passed,
                    qPrintable(summary.readError));
    } else if (command == QLatin1String("drain") && args.size() == 2) {
        QElapsedTimer waited;
        waited.start();
        platform::SchoolStatus link = platform::ReadSchoolStatus();
        while (!(link.reachable && link.waiting == 0)
               && waited.elapsed() < args.at(1).toInt() * 1000) {
            QThread::msleep(200);
            link = platform::ReadSchoolStatus();
        }
        printStatus(link);
        status = link.reachable && link.waiting == 0 ? 0 : 1;
    } else if (command == QLatin1String("children") && args.size() == 1) {
        for (const platform::ChildRecord &child : platform::ReadChildren())
            std::printf("%d %s\n", child.id, qPrintable(child.name));
    } else if (command == QLatin1String("add-child") && args.size() == 2) {
        qint32 id = 0;
        const platform::ChildChange change = platform::AddChild(args.at(1), &id);
        std::printf("%s %d\n", changeName(change), id);
    } else if (command == QLatin1String("rename-child") && args.size() == 3) {
        std::printf("%s\n", changeName(platform::RenameChild(args.at(1).toInt(), args.at(2))));
    } else if (command == QLatin1String("limit") && args.size() == 3) {
        const qint32 id = args.at(1).toInt();
        const platform::ChildChange change =
                platform::StoreChildLimit(id, platform::TestKind::Agari, args.at(2).toInt());
        std::printf("%s %d\n", changeName(change),
                    platform::ReadChildLimits(id)[size_t(platform::TestKind::Agari)]);
    } else if (command == QLatin1String("remove-child") && args.size() == 2) {
        std::printf("%s\n", changeName(platform::RemoveChild(args.at(1).toInt())));
    } else if (command == QLatin1String("status") && args.size() == 1) {
        // The sender has had its first try.
        QThread::msleep(1500);
        printStatus(platform::ReadSchoolStatus());
    } else {
        status = usage();
    }
    platform::CloseRecordStore();
    return status;
}
