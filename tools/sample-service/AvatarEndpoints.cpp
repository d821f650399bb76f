// The users' avatar pictures: the sample users' at "/avatar/<user id>.png", as the community's rows and
// the sign-in's user record name them, and the pictures the signed-in users upload ("/user/uploadIcon",
// a JPEG in the part "file"), each kept in a file of the avatar folder and served at an address of its
// own from then on, so that a client's image cache never shows the old picture under the new address.
#include "tools/sample-service/SampleState.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace sample {

void addAvatarEndpoints(EndpointTable& table, SampleState& state) {
    for (const auto& [userId, picture] : state.data.avatars) {
        table[QStringLiteral("/avatar/%1.png").arg(userId)] = [picture](const ServiceRequest&) {
            return ServiceReply{200, "image/png", picture};
        };
    }

    table[QStringLiteral("/user/uploadIcon")] = [&state, &table](const ServiceRequest& request) {
        auto user = state.signedInUser(request);
        if (auto* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
        Account& account = *std::get<Account*>(user);
        const platform::HttpPart* file = request.part(QStringLiteral("file"));
        if (!file || QImage::fromData(file->data, "JPEG").isNull())
            return ServiceReply::refused(texts::kBadParameter);

        const QString name = QStringLiteral("%1-%2.jpg").arg(account.userId).arg(++state.avatarUploads);
        const QString stored = state.avatarFolder + QLatin1Char('/') + name;
        QFile out(stored);
        if (!QDir().mkpath(state.avatarFolder) || !out.open(QIODevice::WriteOnly) ||
            out.write(file->data) != file->data.size() || !out.flush())
            return ServiceReply::plain(500, "cannot keep the avatar");
        const QString path = QStringLiteral("/avatar/uploaded/") + name;
        // The map keeps its entries where they are, so the table may grow while a handler runs.
        table[path] = [stored](const ServiceRequest&) {
            QFile picture(stored);
            if (!picture.open(QIODevice::ReadOnly)) return ServiceReply::plain(404, "not found");
            return ServiceReply{200, "image/jpeg", picture.readAll()};
        };
        const QString address = state.base.toString() + path;
        account.profile.insert(QStringLiteral("user_icon"), address);
        return ServiceReply::accepted(QJsonObject{{QStringLiteral("user_icon"), address}});
    };
}

}  // namespace sample
