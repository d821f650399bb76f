// The market screens against the sample service, in-process: the board with the sample exchanges,
// its sort and picker, an item's detail with its chart pages, and the watch-list toggle of a signed-in
// sample account, read back from the service.
#include "MarketFixture.h"

#include "frame/LumoProgressHUD.h"
#include "core/APIOperation.h"
#include "core/_Des.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "market/StockDetailViewController.h"
#include "tools/sample-service/SampleService.h"

#include <QJsonDocument>

namespace {

struct SampleBoard : market_test::MarketFixture {
    sample::SampleService sample;

    void SetUp() override {
        MarketFixture::SetUp();
        ASSERT_TRUE(sample.listen()) << sample.errorString().toStdString();
        ServiceConfig::setBaseUrl(sample.baseUrl().toString());
    }

    QJsonValue get(const QString& path, const platform::Params& params,
                   std::optional<RESTError>* failure = nullptr) {
        std::optional<QJsonValue> result;
        APIOperation::GET(path, params,
                          [&](const QJsonValue& payload, const std::optional<RESTError>& error) {
                              if (failure) *failure = error;
                              result = payload;
                          });
        EXPECT_TRUE(testing_support::pumpUntil([&] { return result.has_value(); })) << path.toStdString();
        return result.value_or(QJsonValue());
    }

    // Signs the sample account in as the login screen does: the fields under the key of the moment,
    // the record from "user_info" with the reply's token.
    void signIn(const QString& phone, const QString& password) {
        auto& utils = AppUtils::sharedAppUtilsInstance();
        auto E = [&](const QString& text) {
            return _Des::TripleDES(text, _Des::kEncrypt, utils.calculateDefaultDESKEY(),
                                   utils.calculateDefaultDESIV());
        };
        std::optional<RESTError> error;
        const QJsonObject data =
            get("/user/login", {{"mobile", E(phone)}, {"passwd", E(password)}}, &error).toObject();
        ASSERT_FALSE(error) << error->hintText().toStdString();
        const auto text =
            _Des::TripleDESResult(data.value("user_info").toString(), _Des::kDecrypt,
                                  utils.calculateDefaultDESKEY(), utils.calculateDefaultDESIV());
        ASSERT_TRUE(text);
        auto record = JSONModel::initWithDictionary<LocalUserInfoModelClass>(
            QJsonDocument::fromJson(text->toUtf8()).object());
        record->setToken(data.value("token").toString());
        AppCache::cacheObject(*record, AppCache::kUserInfoKey);
    }

    static QList<double> shownPrices(BoardViewController& board) {
        QList<double> prices;
        for (const auto& m : board.dataList())
            prices << std::static_pointer_cast<StockModel>(m)->price_curr().toDouble();
        return prices;
    }
};

}  // namespace

TEST_F(SampleBoard, BrowseSortPickOpenAnItemAndWatchIt) {
    auto board = showBoard();
    ASSERT_TRUE(runUntil([&] {
        return board->dataList().size() == 20 && shownNames(*board).size() == 20 &&
               !shownNames(*board).front().isEmpty();
    }));
    EXPECT_TRUE(driver.viewWithText("澄江邮币卡交易中心"));
    EXPECT_EQ(shownNames(*board).front(), "牡丹富贵小版张");
    EXPECT_FALSE(board->alreadySetupFooterRefreshControl()) << "one page of 20 of the market's 32 items";

    idle(1.5);
    ASSERT_TRUE(driver.tapShown("最新价"));
    ASSERT_TRUE(runUntil([&] {
        const auto prices = shownPrices(*board);
        return prices.size() == 20 && std::is_sorted(prices.rbegin(), prices.rend()) &&
               board->priceLabel()->text() == "最新价↓";
    }));
    idle(1.5);

    ASSERT_TRUE(driver.tap(*board->naviTitleView()));
    idle(0.4);
    EXPECT_DOUBLE_EQ(board->cascadeTableView()->frame().height(), 4 * 44);
    ASSERT_TRUE(driver.tapShown("云栖文化艺术品交易所"));
    ASSERT_TRUE(runUntil([&] {
        return board->dataList().size() == 20 &&
               std::static_pointer_cast<StockModel>(board->dataList().front())->market_name() ==
                   "云栖文化艺术品交易所";
    }));
    const auto prices = shownPrices(*board);
    EXPECT_TRUE(std::is_sorted(prices.rbegin(), prices.rend())) << "the pick kept the order";
    idle(1.5);

    signIn("13900000003", "card2026");
    auto first = std::static_pointer_cast<StockModel>(board->dataList().front());
    ASSERT_TRUE(runUntil([&] { return shownNames(*board).front() == first->stock_name(); }));
    ASSERT_TRUE(driver.tapShown(first->stock_name()));
    ASSERT_TRUE(runUntil([&] { return driver.navigationStack().size() == 2; }));
    idle(ui::kTransitionDuration);
    auto detail = std::dynamic_pointer_cast<StockDetailViewController>(driver.topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(runUntil([&] {
        return detail->selfSelectButton()->isEnabled() && !detail->kLineMinuteWebView()->isLoading() &&
               !detail->kLineDayWebView()->isLoading() && !detail->kLineDayWebView()->shownText().isEmpty();
    }));
    EXPECT_EQ(detail->stock()->stock_code(), first->stock_code());
    EXPECT_NE(detail->currPriceLabel()->text(), "--");
    EXPECT_FALSE(detail->kLineMinuteWebView()->shownText().isEmpty());
    EXPECT_EQ(detail->selfSelectButton()->currentTitle(), "＋自选");

    ASSERT_TRUE(driver.tap(*detail->selfSelectButton()));
    ASSERT_TRUE(runUntil([&] { return LumoProgressHUD::sharedView().text() == "添加自选成功"; }));
    EXPECT_EQ(detail->selfSelectButton()->currentTitle(), "取消自选");
    EXPECT_TRUE(AppCache::isStockUserCollect(first->stock_code(), first->market_id()));

    // The service lists the item on the account's watch-list now.
    const QJsonObject list = get("/user/collectStockList", {{"user_id_query", AppCache::getUserId()},
                                                            {"sort_str", "stockCode"},
                                                            {"orderby", "ASC"},
                                                            {"page_flag", "1"},
                                                            {"req_num", "20"}})
                                 .toObject();
    ASSERT_EQ(list.value("list").toArray().size(), 1);
    EXPECT_EQ(list.value("list").toArray()[0].toObject().value("stock_code").toString(), first->stock_code());
}
