// The developer console. Every line goes through mask() first, so the value of a parameter named
// "token" or "password" never reaches the console, whoever writes the line. Thread-safe.
#pragma once

#include <QString>

#include <functional>

namespace platform {

void log(const QString& line);

// Replaces the values of "token" and "password" parameters (query, form, JSON or "key: value" forms)
// with "***".
QString maskSecrets(const QString& line);

// Tests read what the app wrote; the sink receives masked lines. An empty function restores stderr.
void setLogSink(std::function<void(const QString&)> sink);

}  // namespace platform
