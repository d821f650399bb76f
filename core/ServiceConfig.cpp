#include "core/ServiceConfig.h"

#include "platform/foundation/Reset.h"

#include <BuildConfig.h>

#include <mutex>

namespace {
struct State {
    std::mutex mutex;
    QString override;
};
State& state() {
    static State s;
    static const bool registered = (platform::registerReset([] {
                                        std::lock_guard lock(s.mutex);
                                        s.override.clear();
                                    }),
                                    true);
    (void)registered;
    return s;
}

QString withoutTrailingSlash(QString url) {
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}
}  // namespace

QString ServiceConfig::baseUrl() {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.override.isEmpty()) return withoutTrailingSlash(s.override);
    }
    const QString fromEnv = qEnvironmentVariable("VANTOREL_BASE_URL");
    if (!fromEnv.isEmpty()) return withoutTrailingSlash(fromEnv);
    return withoutTrailingSlash(QString::fromUtf8(buildconfig::kBaseUrl));
}

void ServiceConfig::setBaseUrl(const QString& url) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.override = url;
}
