#include "recordnotice.h"

#include "drill/exercises/dailylesson.h"
#include "platform/record/recordstore.h"

#include <QDir>

RecordNotice::RecordNotice(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("lblRecordNotice"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The parent may want to copy the file's place.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setMargin(4);
    hide();
}

bool RecordNotice::tell(const platform::RecordSummary &record)
{
    const QString text = textFor(record);
    setText(text);
    setVisible(!text.isEmpty());
    return !text.isEmpty();
}

QString RecordNotice::textFor(const platform::RecordSummary &record)
{
    QString unkept;
    if (const int lessons = tovikbas::UnkeptLessons(); lessons > 0 && record.available)
        unkept = QStringLiteral("きょうの くくを%1回、記録に残せませんでした（ディスクがいっぱいかも"
                                "しれません）。その日のスタンプは押されていません。")
                         .arg(lessons);
    if (record.damagedFile.isEmpty())
        return unkept;
    const QString kept = record.answersKept > 0
            ? QStringLiteral("記録のファイルが壊れていたため、読み出せた%1件の回答を新しい記録に"
                             "移しました。")
                      .arg(record.answersKept)
            : QStringLiteral("記録のファイルが壊れていて回答を読み出せなかったため、新しい記録を"
                             "始めました。");
    return (unkept.isEmpty() ? QString() : unkept + QLatin1Char('\n')) + kept + QLatin1Char('\n')
            + QStringLiteral("壊れたファイル（残してあります）：")
            + QDir::toNativeSeparators(record.damagedFile);
}

QString RecordNotice::readFailedText(const QString &why)
{
    return QStringLiteral("記録を読み出せませんでした（%1）。回答はいつもどおり記録され、"
                          "練習もいつもどおりできます。")
            .arg(why);
}
