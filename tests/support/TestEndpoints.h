// Endpoints of the tests' own: a path that the test names, the parameters exactly as the test gives
// them, in their order, and the reply's payload as it came. For tests of the road itself and of the
// sample service; screens name the endpoints of core/Endpoints.h.
#pragma once

#include "core/Endpoint.h"

#include <QString>

namespace testing_support {

inline Endpoint<platform::Params, QJsonValue> endpointAt(const QString& path) {
    return {path, {param::eachPair()}, &reading::payload};
}

}  // namespace testing_support
