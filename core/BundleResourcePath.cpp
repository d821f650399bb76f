#include "core/BundleResourcePath.h"

#include "platform/foundation/Bundle.h"

#include <QStringList>

QString BundleResourcePath(const QString& fileName) {
    const QStringList parts = fileName.split(QLatin1Char('.'));
    const QString type = parts.size() > 1 ? parts.at(1) : QString();
    return platform::Bundle::pathForResource(parts.at(0), type);
}
