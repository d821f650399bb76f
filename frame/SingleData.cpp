/*
 * One instance, made on first call; a reset drops the drawer but keeps the instance.
 */
#include "frame/SingleData.h"

#include "platform/foundation/Reset.h"

SingleData& SingleData::shared() {
    static SingleData* instance = [] {
        static SingleData data;
        platform::registerReset([] { data.draw_.reset(); });
        return &data;
    }();
    return *instance;
}
