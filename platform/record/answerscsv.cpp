// The record's answers written out as a CSV file.
#include "answerscsv.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// Written out once this much has gathered: few system calls, little memory.
constexpr qsizetype FlushAt = 256 * 1024;
constexpr qint64 SlotMs = 15 * 60 * 1000;

void appendTwo(QString &text, int value)
{
    text += QLatin1Char(char('0' + value / 10));
    text += QLatin1Char(char('0' + value % 10));
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

AnswersCsv::AnswersCsv(const QString &path, CsvColumns columns) : m_file(path), m_columns(columns)
{ }

// An unfinished file is dropped with the object.
AnswersCsv::~AnswersCsv() = default;

QByteArray AnswersCsv::Field(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // A spreadsheet runs a cell that starts like a formula (a name from a roster, say, or a
    // pasted answer); an apostrophe before it keeps it text, and is not shown.
    static const QByteArray formulaStarts("=+-@\t\r");
    const bool formula = !bytes.isEmpty() && formulaStarts.contains(bytes.front());
    if (formula || bytes.contains(',') || bytes.contains('"') || bytes.contains('\n')
        || bytes.contains('\r')) {
        bytes.replace('"', "\"\"");
        if (formula)
            bytes.prepend('\'');
        bytes.prepend('"');
        bytes.append('"');
    }
    return bytes;
}

bool AnswersCsv::open()
{
    if (!m_file.open(QIODevice::WriteOnly))
        return failed();
    m_opened = true;
    m_buffer = QByteArray("\xEF\xBB\xBF");
    // The first time exact with its offset from UTC, the second as a Japanese spreadsheet
    // reads a date and time of day.
    QStringList header{QStringLiteral("日時"), QStringLiteral("日付と時刻")};
    if (m_columns.child)
        header << QStringLiteral("子ども");
    header << QStringLiteral("九九") << QStringLiteral("入力") << QStringLiteral("正誤")
           << QStringLiteral("時間(ミリ秒)") << QStringLiteral("時間(秒)");
    if (m_columns.testKind)
        header << QStringLiteral("テスト");
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (i > 0)
            m_buffer += ',';
        m_buffer += Field(header.at(i));
    }
    m_buffer += "\r\n";
    return true;
}

void AnswersCsv::row(const ExportedAnswer &answer)
{
    // The offset is looked up once a quarter hour of answers, not for each: every change of
    // a clock falls on a quarter hour.
    const qint64 slot = answer.atMsUtc / SlotMs - (answer.atMsUtc % SlotMs < 0 ? 1 : 0);
    if (slot != m_offsetSlot) {
        m_offset = QDateTime::fromMSecsSinceEpoch(answer.atMsUtc, Qt::UTC)
                           .toLocalTime()
                           .offsetFromUtc();
        m_offsetSlot = slot;
    }
    const QDateTime local =
            QDateTime::fromMSecsSinceEpoch(answer.atMsUtc + qint64(m_offset) * 1000, Qt::UTC);
    const QDate date = local.date();
    const QTime time = local.time();
    QString when;
    when.reserve(25);
    when += QString::number(date.year());
    when += QLatin1Char('-');
    appendTwo(when, date.month());
    when += QLatin1Char('-');
    appendTwo(when, date.day());
    when += QLatin1Char('T');
    appendTwo(when, time.hour());
    when += QLatin1Char(':');
    appendTwo(when, time.minute());
    when += QLatin1Char(':');
    appendTwo(when, time.second());
    when += QLatin1Char(m_offset < 0 ? '-' : '+');
    appendTwo(when, std::abs(m_offset) / 3600);
    when += QLatin1Char(':');
    appendTwo(when, std::abs(m_offset) / 60 % 60);

    m_buffer += when.toLatin1();
    QString sheet;
    sheet.reserve(19);
    sheet += QString::number(date.year());
    sheet += QLatin1Char('/');
    appendTwo(sheet, date.month());
    sheet += QLatin1Char('/');
    appendTwo(sheet, date.day());
    sheet += QLatin1Char(' ');
    appendTwo(sheet, time.hour());
    sheet += QLatin1Char(':');
    appendTwo(sheet, time.minute());
    sheet += QLatin1Char(':');
    appendTwo(sheet, time.second());
    m_buffer += ',';
    m_buffer += sheet.toLatin1();
    if (m_columns.child) {
        m_buffer += ',';
        m_buffer += Field(answer.child.isEmpty() ? m_columns.unnamedChild : answer.child);
    }
    m_buffer += ',';
    m_buffer += QByteArray::number(answer.a);
    m_buffer += "\xC3\x97"; // ×
    m_buffer += QByteArray::number(answer.b);
    m_buffer += ',';
    m_buffer += Field(answer.typed);
    m_buffer += answer.right ? ",\xE2\x97\x8B," : ",\xC3\x97,"; // ○ or ×
    m_buffer += QByteArray::number(answer.ms);
    // Tenths, rounded: what the stopwatch shows.
    const qint32 tenths = (answer.ms + 50) / 100;
    m_buffer += ',';
    m_buffer += QByteArray::number(tenths / 10);
    m_buffer += '.';
    m_buffer += QByteArray::number(tenths % 10);
    if (m_columns.testKind) {
        m_buffer += ',';
        if (!answer.testKind.isEmpty()) {
            m_buffer += Field(answer.testTable > 0 ? QStringLiteral("%1のだん %2")
                                                             .arg(answer.testTable)
                                                             .arg(answer.testKind)
                                                   : QStringLiteral("くく ") + answer.testKind);
        }
    }
    m_buffer += "\r\n";
}

bool AnswersCsv::add(const QList<ExportedAnswer> &answers)
{
    if (!m_error.isEmpty())
        return false;
    for (const ExportedAnswer &answer : answers) {
        row(answer);
        ++m_rows;
        if (m_buffer.size() >= FlushAt) {
            if (m_file.write(m_buffer) != m_buffer.size())
                return failed();
            m_buffer.clear();
        }
    }
    return true;
}

bool AnswersCsv::commit()
{
    if (!m_error.isEmpty())
        return false;
    if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
        return failed();
    m_buffer.clear();
    if (!m_file.commit())
        return failed();
    return true;
}

bool AnswersCsv::failed()
{
    if (m_error.isEmpty()) {
        // The file device tells the system's reason only as text.
        const QString text = m_file.errorString();
        auto is = [&text](std::initializer_list<int> codes) {
            return std::any_of(codes.begin(), codes.end(),
                               [&text](int code) { return text == qt_error_string(code); });
        };
        QString why = text;
        if (m_file.error() == QFileDevice::PermissionsError || is({EACCES, EPERM, EROFS}))
            why = QStringLiteral("書き込めないフォルダです");
        else if (is({ENOENT, ENOTDIR}))
            why = QStringLiteral("そのフォルダが見つかりません");
        else if (is({ENOSPC, EDQUOT, EFBIG}))
            why = QStringLiteral("ディスクの空きが足りません");
        // A write cut short says no more than that.
        else if (m_opened)
            why = QStringLiteral("途中で書けなくなりました。ディスクの空きを確かめてください");
        m_error = QStringLiteral("「%1」を保存できませんでした（%2）。別の場所を選んでください。")
                          .arg(fileName(m_file.fileName()), why);
    }
    m_file.cancelWriting();
    return false;
}

namespace {

using AnswerReader =
        std::function<void(std::function<bool(const QList<ExportedAnswer> &)> take,
                           std::function<void(bool readable, const QString &why)> end)>;

void saveAnswers(const QString &path, CsvColumns columns, QObject *context,
                 std::function<void(bool saved, qint64 rows, const QString &message)> done,
                 const AnswerReader &read)
{
    // Made, written and put in place on the record's thread, then told back here.
    auto csv = std::make_shared<std::unique_ptr<AnswersCsv>>();
    auto started = [csv, path, columns] {
        if (!*csv) {
            *csv = std::make_unique<AnswersCsv>(path, columns);
            (*csv)->open();
        }
        return csv->get();
    };
    QPointer<QObject> guard(context);
    read([started](const QList<ExportedAnswer> &answers) { return started()->add(answers); },
         [started, csv, guard, done, path](bool readable, const QString &why) {
             bool saved = false;
             qint64 rows = 0;
             QString message;
             if (!readable) {
                 message = why.isEmpty()
                         ? QStringLiteral("記録が読めないため、保存できませんでした。")
                         : QStringLiteral("%1 保存できませんでした。").arg(why);
             } else if (AnswersCsv *file = started(); file->commit()) {
                 saved = true;
                 rows = file->rows();
                 message = QStringLiteral("「%1」に %2件の答えを保存しました。")
                                   .arg(fileName(path))
                                   .arg(rows);
             } else {
                 message = file->error();
             }
             csv->reset();
             QMetaObject::invokeMethod(
                     QCoreApplication::instance(),
                     [guard, done, saved, rows, message] {
                         if (guard)
                             done(saved, rows, message);
                     },
                     Qt::QueuedConnection);
         });
}

} // namespace

void SaveAnswersCsv(const QString &path, CsvColumns columns, QObject *context,
                    std::function<void(bool saved, qint64 rows, const QString &message)> done)
{
    saveAnswers(path, columns, context, std::move(done), [](auto take, auto end) {
        ReadAllAnswers(std::move(take),
                       [end = std::move(end)](bool readable) { end(readable, QString()); });
    });
}

void SaveClassAnswersCsv(qint32 classId, const QString &path, CsvColumns columns, QObject *context,
                         std::function<void(bool saved, qint64 rows, const QString &message)> done)
{
    saveAnswers(path, columns, context, std::move(done), [classId](auto take, auto end) {
        ReadClassAnswers(classId, std::move(take), std::move(end));
    });
}

} // namespace platform
