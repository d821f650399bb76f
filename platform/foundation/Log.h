// The developer console. Every line goes through maskSecrets() first, so the value of a parameter
// named "token", "password" or "passwd" never reaches the console, whoever writes the line; lines
// the code writes as fixed texts (no value of anyone's in them) skip that. Thread-safe.
#pragma once

#include <QString>

#include <functional>

namespace platform {

void log(const QString& line);
// A fixed text of the code: written as it is, without the masking pass.
void logFixed(const char* text);

// Replaces the values of "token", "password" and "passwd" parameters (query, form, JSON or
// "key: value" forms) with "***".
QString maskSecrets(const QString& line);

// Tests read what the app wrote; the sink receives masked lines. An empty function restores stderr.
void setLogSink(std::function<void(const QString&)> sink);

}  // namespace platform
