#pragma once

#include <QCoreApplication>
#include <QPointer>

namespace platform {

// The real implementation of a platform service, made on first use and owned by the
// application (so it goes before the systems it uses), unless a test put its own in place.
template<typename Real, typename Interface>
Interface &RealUnlessReplaced(Interface *replacement)
{
    if (replacement)
        return *replacement;
    static QPointer<Real> real;
    if (!real)
        real = new Real(QCoreApplication::instance());
    return *real;
}

} // namespace platform
