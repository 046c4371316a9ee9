#include "windowsetup.h"

#include "windows/cardkeeper.h"
#include "windows/elements/windowfonts.h"

#include <QApplication>

namespace windowsetup {

void Prepare()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    windowfonts::InstallSubstitutions();
    CardKeeper::install();
}

} // namespace windowsetup
