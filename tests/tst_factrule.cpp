// When a fact of the tables counts as known, to be practised again, or not yet asked.
#include "drill/rules/factrule.h"

#include <QtTest>

using tovikbas::Attempt;
using tovikbas::FactState;

Q_DECLARE_METATYPE(FactState)

namespace {

// 'r' right, 'w' wrong, each with its time in seconds: "r2 r3 w1", newest first.
QList<Attempt> answers(const char *spelled)
{
    QList<Attempt> list;
    for (const QString &word :
         QString::fromLatin1(spelled).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        list << Attempt{word.front() == QLatin1Char('r'), qint32(word.mid(1).toDouble() * 1000)};
    return list;
}

} // namespace

class FactRuleTest : public QObject
{
    Q_OBJECT

private slots:
    void stateOfFact_data();
    void stateOfFact();
};

void FactRuleTest::stateOfFact_data()
{
    QTest::addColumn<QString>("newestFirst");
    QTest::addColumn<FactState>("state");

    QTest::newRow("never asked") << "" << FactState::NotYet;
    QTest::newRow("one right") << "r1" << FactState::Practising;
    QTest::newRow("two right") << "r1 r1" << FactState::Practising;
    QTest::newRow("three right and quick") << "r1 r2 r4" << FactState::Known;
    QTest::newRow("exactly five seconds still counts") << "r5 r5 r5" << FactState::Known;
    QTest::newRow("one of three too slow") << "r1 r5.001 r1" << FactState::Practising;
    QTest::newRow("a wrong one among the last three") << "r1 r1 w1" << FactState::Practising;
    QTest::newRow("older answers do not matter") << "r1 r1 r1 w1 w1" << FactState::Known;
    QTest::newRow("last one wrong") << "w1" << FactState::Again;
    QTest::newRow("last one wrong after many right") << "w2 r1 r1 r1" << FactState::Again;
    QTest::newRow("right once after a wrong one") << "r1 w1" << FactState::Practising;
}

void FactRuleTest::stateOfFact()
{
    QFETCH(QString, newestFirst);
    QFETCH(FactState, state);
    QCOMPARE(tovikbas::StateOfFact(answers(newestFirst.toLatin1().constData())), state);
}

QTEST_APPLESS_MAIN(FactRuleTest)
#include "tst_factrule.moc"
