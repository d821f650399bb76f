// Where the service lives: the base URL of every request and server page (scheme and host, no
// path). The build's setting, unless the environment variable VANTOREL_BASE_URL names another (for
// running against a local service); tests set it directly. Thread-safe.
#pragma once

#include <QString>

class ServiceConfig {
  public:
    // Without a trailing "/", so that a path starting with "/" joins it.
    static QString baseUrl();
    // Overrides the base URL until the next reset; an empty text returns to the build's setting.
    static void setBaseUrl(const QString& url);
};
