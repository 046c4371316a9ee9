#include "classroom.h"

#include "classturn.h"

#include "platform/record/recordstore.h"
#include "platform/settingsstore.h"
#include "windows/main/form1.h"

#include <algorithm>
#include <memory>

namespace classroom {

namespace {

const QString Application = platform::ProgramApplication();
const QString Section = platform::ProgramSection();

int storedNumber(const QString &key)
{
    bool ok = false;
    const int value = platform::GetSetting(Application, Section, key).trimmed().toInt(&ok);
    return ok ? value : 0;
}

void store(const QString &key, int value)
{
    // Signed, with its blank, as the program's other numbers are stored.
    platform::SaveSettings(Application, Section,
                           {{key,
                             (value < 0 ? QStringLiteral("-") : QStringLiteral(" "))
                                     + QString::number(std::abs(value))}});
}

} // namespace

qint32 ChosenClass()
{
    const QList<platform::ClassRecord> classes = platform::ReadClasses();
    if (classes.isEmpty())
        return 0;
    const int stored = storedNumber(QStringLiteral("Class"));
    const bool known =
            std::any_of(classes.cbegin(), classes.cend(),
                        [stored](const platform::ClassRecord &c) { return c.id == stored; });
    return known ? stored : classes.first().id;
}

void ChooseClass(qint32 id)
{
    store(QStringLiteral("Class"), id);
}

int HandOverMinutes()
{
    return std::clamp(storedNumber(QStringLiteral("ClassTimeout")), 0, LongestHandOverMinutes);
}

void StoreHandOverMinutes(int minutes)
{
    store(QStringLiteral("ClassTimeout"), std::clamp(minutes, 0, LongestHandOverMinutes));
}

void Start(Form1 &main)
{
    if (ChosenClass() == 0)
        return;
    // A class finds its names on the name screen; だれが やる？ is the family's.
    main.offerChildMenu(false);
    auto *turn = main.companion<ClassTurn>();
    if (!turn) {
        auto made = std::make_unique<ClassTurn>(main);
        turn = made.get();
        main.addCompanion(std::move(made));
    }
    turn->handOver();
}

} // namespace classroom
