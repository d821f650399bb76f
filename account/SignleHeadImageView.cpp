/*
 * Makes the holder on its first call and registers a reset with the platform.
 */
#include "account/SignleHeadImageView.h"

#include "platform/foundation/Reset.h"

SignleHeadImageView& SignleHeadImageView::SingleMyselfHeadImage() {
    static SignleHeadImageView* instance = [] {
        static SignleHeadImageView holder;
        // The reset only empties the held view; the holder itself lives on.
        platform::registerReset([] { holder.myselfHeadImageView_.reset(); });
        return &holder;
    }();
    return *instance;
}
