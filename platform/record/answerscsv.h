#pragma once

#include "platform/record/recordstore.h"

#include <QByteArray>
#include <QList>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <memory>

class QObject;

// The record's answers saved as a CSV file, on the record's thread, for a spreadsheet.
namespace platform {

// The columns a family's record has beside those every record has.
struct CsvColumns
{
    bool child = false;
    bool testKind = false;
    // Written for a child the record keeps without a name.
    QString unnamedChild;
};

// The record's answers as a CSV file a spreadsheet opens as it is: UTF-8 with a byte order
// mark, a header row, CR LF line ends and fields quoted as RFC 4180 asks. Written to a
// temporary file beside the target and renamed over it only once it is all there, so a
// failure leaves nothing behind.
class AnswersCsv
{
public:
    AnswersCsv(const QString &path, CsvColumns columns);
    ~AnswersCsv();
    AnswersCsv(const AnswersCsv &) = delete;
    AnswersCsv &operator=(const AnswersCsv &) = delete;

    // Starts the file with its mark and header row.
    bool open();
    bool add(const QList<ExportedAnswer> &answers);
    // Puts the file in place; without it, nothing is left.
    bool commit();
    qint64 rows() const { return m_rows; }
    // What went wrong, in the words of the parent's section.
    QString error() const { return m_error; }

    // A field, quoted when it holds a comma, a quote or a line break; one that begins with
    // = + - @, a tab or a CR, as a formula would, has an apostrophe put before it, inside
    // quotes.
    static QByteArray Field(const QString &text);

private:
    bool failed();
    // Its time is local with the offset from UTC, ISO 8601: "2026-12-20T18:03:05+09:00".
    void row(const ExportedAnswer &answer);

    QSaveFile m_file;
    CsvColumns m_columns;
    QByteArray m_buffer;
    bool m_opened = false;
    qint64 m_rows = 0;
    QString m_error;
    // The offset of the 15 minutes last asked about: it changes only between them.
    qint64 m_offsetSlot = -1;
    int m_offset = 0;
};

// Saves every recorded answer to path without holding up the GUI thread; done runs there
// afterwards, while context lives, with the rows written or the message saying why none were.
void SaveAnswersCsv(const QString &path, CsvColumns columns, QObject *context,
                    std::function<void(bool saved, qint64 rows, const QString &message)> done);

// Saves every answer of a school's class (ReadClassAnswers) the same way.
void SaveClassAnswersCsv(qint32 classId, const QString &path, CsvColumns columns, QObject *context,
                         std::function<void(bool saved, qint64 rows, const QString &message)> done);

} // namespace platform
