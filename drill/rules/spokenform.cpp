#include "drill/rules/spokenform.h"

#include <QStringList>

namespace tovikbas {

namespace {

// The engine reads "～" as nothing, and a digit before a particle with a pause after it.
const QString DigitReadings[] = {QStringLiteral("ぜろ"), QStringLiteral("いち"),
                                 QStringLiteral("に"),   QStringLiteral("さん"),
                                 QStringLiteral("し"),   QStringLiteral("ご"),
                                 QStringLiteral("ろく"), QStringLiteral("しち"),
                                 QStringLiteral("はち"), QStringLiteral("く")};

// Words the program's texts always follow with the particle は, read 'わ'; the engine reads
// it 'は'.
const QStringList Greetings = {QStringLiteral("こんにちは"), QStringLiteral("こんばんは"),
                               QStringLiteral("きょうは "), QStringLiteral("つぎは "),
                               QStringLiteral("はんこは ")};

// The vowel a kana ends in, as the kana that lengthens it.
QChar lengthening(QChar kana)
{
    static const QString rows[] = {
            QStringLiteral("あかがさざただなはばぱまやらわぁゃアカガサザタダナハバパマヤラワァャ"),
            QStringLiteral("いきぎしじちぢにひびぴみりぃイキギシジチヂニヒビピミリィ"),
            QStringLiteral("うくぐすずつづぬふぶぷむゆるぅゅウクグスズツヅヌフブプムユルゥュヴ"),
            QStringLiteral("えけげせぜてでねへべぺめれぇエケゲセゼテデネヘベペメレェ"),
            QStringLiteral("おこごそぞとどのほぼぽもよろをぉょオコゴソゾトドノホボポモヨロヲォョ"),
    };
    static const QString vowels = QStringLiteral("あいうえお");
    for (int v = 0; v < 5; ++v) {
        if (rows[v].contains(kana))
            return vowels[v];
    }
    return {};
}

bool endsClause(QChar c)
{
    return QStringLiteral("。、！？!?…").contains(c);
}

bool isDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= u'０' && c <= u'９');
}

int digitValue(QChar c)
{
    return c.unicode() >= u'０' ? c.unicode() - u'０' : c.unicode() - u'0';
}

} // namespace

QString SpokenForm(const QString &written)
{
    QString text = written;
    for (const QString &greeting : Greetings) {
        QString spoken = greeting;
        spoken[spoken.lastIndexOf(u'は')] = u'わ';
        text.replace(greeting, spoken);
    }

    QString spoken;
    spoken.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            // A line break is a breath: a comma's pause unless the line ended a clause.
            spoken = spoken.trimmed();
            if (!spoken.isEmpty() && !endsClause(spoken.back()))
                spoken += u'、';
            spoken += u' ';
        } else if (c == u'～' || c == u'〜') {
            const QChar vowel = spoken.isEmpty() ? QChar() : lengthening(spoken.back());
            spoken += vowel.isNull() ? QChar(u'ー') : vowel;
        } else if (c == u'!' || c == u'?') {
            // Half-width marks count as clause ends only before a space.
            spoken += c == u'!' ? u'！' : u'？';
            spoken += u' ';
        } else if (isDigit(c)) {
            qsizetype end = i;
            while (end < text.size() && isDigit(text[end]))
                ++end;
            if (end - i == 1)
                spoken += DigitReadings[digitValue(c)];
            else
                spoken += text.mid(i, end - i);
            i = end - 1;
        } else {
            spoken += c;
        }
    }
    return spoken.trimmed();
}

} // namespace tovikbas
