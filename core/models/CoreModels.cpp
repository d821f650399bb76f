#include "core/models/CoreModels.h"

#include "core/models/HistoryUserModel.h"
#include "core/models/JSONModel.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "core/models/MarketModel.h"
#include "core/models/StockModel.h"
#include "core/models/UserTagModel.h"

#include <mutex>

namespace {
template <class T>
void registerModel(const QString& name) {
    platform::KeyedArchiver::registerClass(
        name,
        [](const platform::ArchiveDecoder& coder) -> platform::CodingPtr { return T::initWithCoder(coder); });
}
}  // namespace

void registerCoreModelClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::KeyedArchiver::registerClass(QStringLiteral("JSONModel"),
                                               [](const platform::ArchiveDecoder&) -> platform::CodingPtr {
                                                   return std::make_shared<JSONModel>();
                                               });
        registerModel<LocalUserInfoModelClass>(QStringLiteral("LocalUserInfoModelClass"));
        registerModel<UserTagModel>(QStringLiteral("UserTagModel"));
        registerModel<MarketModel>(QStringLiteral("MarketModel"));
        registerModel<StockModel>(QStringLiteral("StockModel"));
        registerModel<HistoryUserModel>(QStringLiteral("HistoryUserModel"));
    });
}
