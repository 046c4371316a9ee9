// A class's answers from the school's server and this computer's queue, once each.
#include "classanswersread.h"

#include "platform/record/classtable.h"
#include "platform/record/schoolrecord.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace platform {

namespace {

const QString NoId = QStringLiteral("00000000-0000-0000-0000-000000000000");

QString serverProblem(const QSqlError &error)
{
    const QString text = error.text().simplified();
    return QStringLiteral("学校のサーバーから読めませんでした（%1）。").arg(text);
}

bool earlier(qint64 atMs, const QString &id, qint64 otherMs, const QString &otherId)
{
    return atMs != otherMs ? atMs < otherMs : id < otherId;
}

} // namespace

ClassAnswersRead::Row ClassAnswersRead::answerRow(const QString &id, qint64 atMs,
                                                  const QString &run,
                                                  const std::function<QVariant(int)> &value,
                                                  const std::array<int, 5> &columns,
                                                  const QString &child)
{
    Row row;
    row.id = id;
    row.atMs = atMs;
    row.run = run;
    row.answer.atMsUtc = atMs;
    row.answer.a = qint16(value(columns[0]).toInt());
    row.answer.b = qint16(value(columns[1]).toInt());
    row.answer.typed = value(columns[2]).toString();
    row.answer.right = value(columns[3]).toInt() != 0;
    row.answer.ms = value(columns[4]).toInt();
    row.answer.child = child;
    return row;
}

bool ClassAnswersRead::next(SchoolRecord &school, int limit, QList<ExportedAnswer> &batch,
                            QString &why)
{
    if (!m_started) {
        QSqlError error;
        if (!school.onTeacherServer(
                    [this](QSqlDatabase &db, QSqlError &failure) {
                        m_children.clear();
                        return SelectClassChildren(db, m_classId, m_children, failure);
                    },
                    error)) {
            why = serverProblem(error);
            return false;
        }
        m_started = true;
    }
    qsizetype given = 0;
    while (given < limit && !m_finished) {
        if (m_child < 0
            || (m_serverDone && m_pageAt == m_page.size() && m_queuedAt == m_queued.size())) {
            ++m_child;
            if (m_child >= m_children.size()) {
                m_finished = true;
                break;
            }
            if (!startChild(school, why))
                return false;
            continue;
        }
        if (m_pageAt == m_page.size() && !m_serverDone) {
            if (!fetchPage(school, limit, why))
                return false;
            continue;
        }
        const bool fromPage = m_pageAt < m_page.size()
                && (m_queuedAt == m_queued.size()
                    || !earlier(m_queued[m_queuedAt].atMs, m_queued[m_queuedAt].id,
                                m_page[m_pageAt].atMs, m_page[m_pageAt].id));
        Row &row = fromPage ? m_page[m_pageAt++] : m_queued[m_queuedAt++];
        if (!nameTest(school, row, why))
            return false;
        batch.append(std::move(row.answer));
        ++given;
    }
    return true;
}

bool ClassAnswersRead::startChild(SchoolRecord &school, QString &why)
{
    const ClassChild &child = m_children.at(m_child);
    m_queued.clear();
    m_queuedAt = 0;
    m_queuedIds.clear();
    m_tests.clear();
    m_page.clear();
    m_pageAt = 0;
    m_serverDone = false;
    m_lastAt = QStringLiteral("-infinity");
    m_lastId = NoId;
    QList<QVariantList> answers;
    QList<QVariantList> tests;
    QSqlError error;
    if (!school.queuedRows(SentKind::Answer, child.id, answers, error)
        || !school.queuedRows(SentKind::Test, child.id, tests, error)) {
        why = QStringLiteral("この コンピューターの 送る前の答えを読めませんでした（%1）。")
                      .arg(error.text().simplified());
        return false;
    }
    for (const QVariantList &test : std::as_const(tests))
        m_tests.insert(test.at(0).toString(), {test.at(4).toString(), qint16(test.at(3).toInt())});
    m_queued.reserve(answers.size());
    for (const QVariantList &values : std::as_const(answers)) {
        Row row = answerRow(
                values.at(0).toString(),
                QDateTime::fromString(values.at(2).toString(), Qt::ISODateWithMs)
                        .toMSecsSinceEpoch(),
                values.at(9).toString(), [&values](int i) { return values.at(i); }, {3, 4, 5, 7, 8},
                child.name);
        m_queuedIds.insert(row.id);
        m_queued.append(std::move(row));
    }
    std::stable_sort(m_queued.begin(), m_queued.end(), [](const Row &a, const Row &b) {
        return earlier(a.atMs, a.id, b.atMs, b.id);
    });
    return true;
}

bool ClassAnswersRead::fetchPage(SchoolRecord &school, int limit, QString &why)
{
    const ClassChild &child = m_children.at(m_child);
    m_page.clear();
    m_pageAt = 0;
    int read = 0;
    QSqlError error;
    const bool done = school.onTeacherServer(
            [&](QSqlDatabase &db, QSqlError &failure) {
                m_page.clear();
                read = 0;
                QSqlQuery query(db);
                query.setForwardOnly(true);
                // The time's own range first, so that the child's index by time is used.
                if (!query.prepare(QStringLiteral(
                            "SELECT answer.id::text, answer.answered_at::text,"
                            " (extract(epoch FROM answer.answered_at) * 1000)::bigint,"
                            " answer.a, answer.b, answer.typed, answer.correct, answer.ms,"
                            " answer.run::text, test.kind, test.tbl"
                            " FROM answer LEFT JOIN test ON test.id = answer.run"
                            " WHERE answer.child = ? AND answer.answered_at >= ?::timestamptz"
                            " AND (answer.answered_at, answer.id) > (?::timestamptz, ?::uuid)"
                            " ORDER BY answer.answered_at, answer.id LIMIT ?"))) {
                    failure = query.lastError();
                    return false;
                }
                query.bindValue(0, child.id);
                query.bindValue(1, m_lastAt);
                query.bindValue(2, m_lastAt);
                query.bindValue(3, m_lastId);
                query.bindValue(4, limit);
                if (!query.exec()) {
                    failure = query.lastError();
                    return false;
                }
                QString lastAt = m_lastAt;
                QString lastId = m_lastId;
                while (query.next()) {
                    ++read;
                    lastId = query.value(0).toString();
                    lastAt = query.value(1).toString();
                    if (m_queuedIds.contains(lastId))
                        continue;
                    Row row = answerRow(
                            lastId, query.value(2).toLongLong(), query.value(8).toString(),
                            [&query](int i) { return query.value(i); }, {3, 4, 5, 6, 7},
                            child.name);
                    if (!query.value(9).isNull())
                        m_tests.insert(
                                row.run,
                                {query.value(9).toString(), qint16(query.value(10).toInt())});
                    m_page.append(std::move(row));
                }
                failure = query.lastError();
                if (failure.type() != QSqlError::NoError)
                    return false;
                m_lastAt = lastAt;
                m_lastId = lastId;
                return true;
            },
            error);
    if (!done) {
        why = serverProblem(error);
        return false;
    }
    m_serverDone = read < limit;
    return true;
}

bool ClassAnswersRead::nameTest(SchoolRecord &school, Row &row, QString &why)
{
    if (row.run.isEmpty())
        return true;
    auto known = m_tests.constFind(row.run);
    if (known == m_tests.cend()) {
        // A run whose answers wait here while its test is on the server already, or a lesson.
        QPair<QString, qint16> test;
        QSqlError error;
        if (!school.onTeacherServer(
                    [&](QSqlDatabase &db, QSqlError &failure) {
                        QSqlQuery query(db);
                        query.prepare(
                                QStringLiteral("SELECT kind, tbl FROM test WHERE id = ?::uuid"));
                        query.bindValue(0, row.run);
                        if (!query.exec()) {
                            failure = query.lastError();
                            return false;
                        }
                        if (query.next())
                            test = {query.value(0).toString(), qint16(query.value(1).toInt())};
                        return true;
                    },
                    error)) {
            why = serverProblem(error);
            return false;
        }
        known = m_tests.insert(row.run, test);
    }
    if (TestKind kind; KindFromKey(known->first, kind)) {
        row.answer.testKind = KindName(kind);
        row.answer.testTable = known->second;
    }
    return true;
}

} // namespace platform
