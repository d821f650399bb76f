// Reads a multipart/form-data body back into its parts, as the loopback services that stand in for
// the community's service see what the client uploads. Plain functions; any thread.
#pragma once

#include "platform/foundation/Http.h"

#include <QByteArray>

#include <vector>

namespace multipart {

// The parts of a multipart body sent with `contentType` ("multipart/form-data; boundary=..."), in
// order; none when the type names no boundary. A part cut off before its closing boundary is left out.
std::vector<platform::HttpPart> readParts(const QByteArray& body, const QByteArray& contentType);

}  // namespace multipart
