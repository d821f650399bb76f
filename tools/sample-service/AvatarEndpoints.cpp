// The sample users' avatar pictures, each at "/avatar/<user id>.png", as the community's rows and the
// sign-in's user record name them.
#include "tools/sample-service/SampleState.h"

namespace sample {

void addAvatarEndpoints(EndpointTable& table, SampleState& state) {
    for (const auto& [userId, picture] : state.data.avatars) {
        table[QStringLiteral("/avatar/%1.png").arg(userId)] = [picture](const ServiceRequest&) {
            return ServiceReply{200, "image/png", picture};
        };
    }
}

}  // namespace sample
