#include "tools/sample-service/SampleState.h"

namespace sample {

namespace {
std::optional<int> wholeNumber(const std::optional<QString>& text, int fallback) {
    if (!text) return fallback;
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok || value < 1) return std::nullopt;
    return value;
}
}  // namespace

std::optional<Paging> Paging::of(const ServiceRequest& request, int defaultSize) {
    const auto page = wholeNumber(request.value(QStringLiteral("page_flag")), 1);
    const auto size = wholeNumber(request.value(QStringLiteral("req_num")), defaultSize);
    if (!page || !size) return std::nullopt;
    return Paging{*page, std::min(*size, kMaxPageSize)};
}

SampleState::SampleState(SampleData sampleData, std::shared_ptr<const ServiceKeyPair> keyPair, double now)
    : data(std::move(sampleData)),
      quotes(data.markets, now),
      accounts(data.accounts, now),
      keys(std::move(keyPair)) {}

std::variant<Account*, ServiceReply> SampleState::signedInUser(const ServiceRequest& request) {
    const QString token = request.text(QStringLiteral("token"));
    if (token.isEmpty()) return ServiceReply::refused(texts::kTokenMissing);
    Account* account = accounts.byToken(token);
    if (!account) return ServiceReply::refused(texts::kTokenWrong);
    const QString userId = request.text(QStringLiteral("user_id"));
    if (userId.isEmpty()) return ServiceReply::refused(texts::kUserIdMissing);
    // A token speaks for its own user only.
    if (userId != account->userId) return ServiceReply::refused(texts::kTokenWrong);
    return account;
}

void SampleState::setBaseUrl(const QUrl& url) {
    base = url;
    for (const auto& [userId, picture] : data.avatars) {
        Account* account = accounts.byId(userId);
        if (account && account->profile.value(QLatin1String("user_icon")).toString().isEmpty())
            account->profile.insert(QStringLiteral("user_icon"), avatarUrl(userId));
    }
}

QString SampleState::avatarUrl(const QString& userId) const {
    if (!base.isValid() || !data.avatars.contains(userId)) return QString();
    return base.toString() + QStringLiteral("/avatar/%1.png").arg(userId);
}

QJsonObject SampleState::itemRow(const Quote& quote, const Account* viewer) const {
    QJsonObject row = ItemQuotes::row(quote);
    if (viewer) {
        row.insert(QStringLiteral("user_id"), viewer->userId);
        if (viewer->watches(quote.key())) row.insert(QStringLiteral("is_collect"), QStringLiteral("1"));
    }
    return row;
}

}  // namespace sample
