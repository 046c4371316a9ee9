// Telling the school's troubles apart.
#include "schoolproblem.h"

#include <QRegularExpression>

namespace platform {

namespace {

// Asked only when something failed: compiled each time.
bool saysAny(const QString &why, std::initializer_list<const char *> patterns)
{
    for (const char *pattern : patterns) {
        const QRegularExpression said(QString::fromUtf8(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
        if (said.match(why).hasMatch())
            return true;
    }
    return false;
}

const QString Hidden = QStringLiteral("****");

// By the text rather than QUrl: an address that does not parse may hold one too.
const QRegularExpression &userPassword()
{
    static const QRegularExpression pattern(QStringLiteral("(://[^/?#@]*?):[^@/?#]*@"));
    return pattern;
}

const QRegularExpression &queryPassword()
{
    static const QRegularExpression pattern(QStringLiteral("([?&]password=)[^&#]*"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

SchoolProblem ConnectionProblem(const QString &why)
{
    // The server's own words come in its language, libpq's in the computer's.
    if (saysAny(why,
                {"authentication failed", "認証に失敗しました", "no password supplied",
                 "pg_hba\\.conf", "role \"[^\"]*\" does not exist",
                 "ロール\"[^\"]*\"は存在しません"}))
        return SchoolProblem::LoginRefused;
    if (saysAny(why,
                {"database \"[^\"]*\" does not exist", "データベース\"[^\"]*\"は存在しません"}))
        return SchoolProblem::UnknownDatabase;
    return SchoolProblem::Unreachable;
}

SchoolProblem StatementProblem(const QString &why, SchoolProblem otherwise)
{
    if (saysAny(why, {"permission denied", "アクセスが拒否されました", "権限がありません"}))
        return SchoolProblem::NotPermitted;
    return otherwise;
}

bool AddressHoldsPassword(const QString &uri)
{
    return userPassword().match(uri).hasMatch() || queryPassword().match(uri).hasMatch();
}

QString AddressShown(const QString &uri)
{
    QString shown = uri;
    shown.replace(userPassword(), QStringLiteral("\\1:") + Hidden + QStringLiteral("@"));
    shown.replace(queryPassword(), QStringLiteral("\\1") + Hidden);
    return shown;
}

} // namespace platform
