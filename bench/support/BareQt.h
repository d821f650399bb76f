// A bare Qt GET: the baseline that the app's requests are measured against.
#pragma once

#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace bench_support {

// One GET of `url` with QNetworkAccessManager, to the end of its body.
inline void bareQtGet(QNetworkAccessManager& nam, const QUrl& url) {
    bool done = false;
    QNetworkReply* reply = nam.get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        benchmark::DoNotOptimize(reply->readAll().size());
        reply->deleteLater();
        done = true;
    });
    testing_support::pumpUntil([&] { return done; });
}

}  // namespace bench_support
