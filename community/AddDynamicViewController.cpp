/*
 * Sends a new post as the signed-in user's id and text, reports only the error to the caller, and
 * asks the delegate to reload.
 */
#include "community/AddDynamicViewController.h"

#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/Endpoints.h"

void AddDynamicViewController::send(const QString& content, Sent done) {
    APIOperation::send(
        api::dongtaiAdd, {AppCache::getUserId(), content},
        [done](const reading::Nothing&, const std::optional<RESTError>& error) { done(error); });
}

void AddDynamicViewController::tellOpener() {
    // The delegate is held weakly, so a closed feed is skipped.
    if (auto d = delegate()) d->reloadDynamicData();
}
