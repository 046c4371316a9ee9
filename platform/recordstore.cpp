#include "recordstore.h"

#include "platform/recorddatabase.h"
#include "platform/recordwriter.h"

#include <QDir>
#include <QStandardPaths>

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

RecordWriter &started()
{
    if (!writer())
        writer() = std::make_unique<RecordWriter>(recordFolder());
    return *writer();
}

} // namespace

void RecordAnswer(const AnswerRecord &answer)
{
    started().add(answer);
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
