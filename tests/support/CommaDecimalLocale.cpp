#include "CommaDecimalLocale.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <clocale>
#include <cstring>

namespace testing_support {

CommaDecimalLocale::CommaDecimalLocale() {
    const QString folder = home() + QStringLiteral("/locale");
    const QString name = QStringLiteral("de_DE.UTF-8");
    if (!QFileInfo::exists(folder + QLatin1Char('/') + name + QStringLiteral("/LC_NUMERIC"))) {
        QDir().mkpath(folder);
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"), folder + QLatin1Char('/') + name});
        if (!localedef.waitForFinished(60000))
            why_ = QStringLiteral("localedef did not run: ") + localedef.errorString();
    }
    qputenv("LOCPATH", QFile::encodeName(folder));
    if (!std::setlocale(LC_NUMERIC, name.toLatin1().constData())) {
        if (why_.isEmpty()) why_ = QStringLiteral("the locale %1 could not be made in %2").arg(name, folder);
        return;
    }
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0)
        why_ = QStringLiteral("the locale's decimal point is not a comma");
}

CommaDecimalLocale::~CommaDecimalLocale() {
    std::setlocale(LC_NUMERIC, "C");
    qunsetenv("LOCPATH");
}

}  // namespace testing_support
