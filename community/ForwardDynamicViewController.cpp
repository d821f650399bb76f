/*
 * Sends the forward and tells the opener afterwards. The request carries the user's id, the
 * forwarded post's id as decimal text, its "@author:text" title and the user's words, and the
 * error, or none, goes to done.
 */
#include "community/ForwardDynamicViewController.h"

#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/Endpoints.h"

QString ForwardDynamicViewController::objectTitle(const DynamicModel& post) {
    return QLatin1Char('@') + post.nick_name() + QLatin1Char(':') + post.title();
}

void ForwardDynamicViewController::send(const QString& content, Sent done) {
    const auto forwarded = dynamicModel_ ? dynamicModel_ : std::make_shared<DynamicModel>();
    APIOperation::send(
        api::forwardAdd,
        {AppCache::getUserId(), QString::number(forwarded->hostID()), objectTitle(*forwarded), content},
        [done](const reading::Nothing&, const std::optional<RESTError>& error) { done(error); });
}

void ForwardDynamicViewController::tellOpener() {
    // The opener is held weakly; if it is gone, nothing reloads.
    if (auto d = delegate()) d->reloadDynamicData();
}
