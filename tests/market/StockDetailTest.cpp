/*
 * Drives the item detail screen against the fake service: the quote request and the figures,
 * colours and layout it produces, the two chart pages, scrolling between a chart and the page, the
 * watch-list toggle through service and cache, the sign-in redirect, the discussion preview with
 * its composer and likes, and the share. DetailFixture answers every path the screen calls,
 * building quote replies from the mutable quote object, so a test edits quote before opening the
 * screen. signIn caches the user whose token keys the Triple-DES sealing that decrypt reverses;
 * tests without it run signed out. Held and never-answered replies let a test look at the screen
 * while a request is on its way.
 */
#include "MarketFixture.h"
#include "community/CommentLst.h"
#include "community/DynamicCell.h"
#include "frame/TipCell.h"
#include "market/AddCommentOnStockViewController.h"
#include "platform/kits/ShareKit.h"

#include "core/_Des.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "frame/LumoProgressHUD.h"
#include "frame/Style.h"
#include "market/StockDetailViewController.h"
#include "market/StockTableViewCell.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Snapshot.h"
#include "support/CommaDecimalLocale.h"

using market_test::FakeReply;
using market_test::MarketFixture;
using market_test::RecordedRequest;
using Items = std::vector<std::pair<QString, QString>>;

namespace {

// The signed-in user's token; AppUtils derives the cipher key and IV from it, so decrypt only
// works with this same value.
const QString kToken = QStringLiteral("TOKEN-7/+=");

// Caches user 7 with the token under kUserInfoKey; the tests that skip this call see the screen
// act as signed out.
void signIn() {
    LocalUserInfoModelClass record;
    record.setUser_id(QStringLiteral("7"));
    record.setToken(kToken);
    AppCache::cacheObject(record, AppCache::kUserInfoKey);
}

// Triple-DES decryption with the key and IV AppUtils derives from kToken, reversing the sealing of
// fields in the watch-list and composer requests.
QString decrypt(const QString& text) {
    return _Des::TripleDES(text, _Des::kDecrypt, AppUtils::defaultDESKEYForMaterial(kToken),
                           AppUtils::defaultDESIVForMaterial(kToken));
}

// A cached watch-list row; a null flag leaves is_collect unset, a case tested alongside "0".
std::shared_ptr<StockModel> watched(const QString& market, const QString& code, const QString& flag) {
    auto s = std::make_shared<StockModel>();
    s->setMarket_id(market);
    s->setStock_code(code);
    if (!flag.isNull()) s->setIs_collect(flag);
    return s;
}

// A sign-in screen as the account screens register it.
class LoginViewController : public CommonViewController {};

// The market fixture plus quote, watch-list, discussion and chart routes, with helpers that open
// the screen and wait on it.
struct DetailFixture : MarketFixture {
    // The quote the service returns; each reply is built from it when the request comes, so tests
    // change fields here before the screen asks.
    QJsonObject quote{{"id", 21004},
                      {"market_id", "21"},
                      {"market_name", "澄江邮币卡"},
                      {"stock_code", "801004"},
                      {"stock_name", "丹顶鹤舞整版票"},
                      {"price_today_open", "10.00"},
                      {"price_today_close", "9.80"},
                      {"price_min", "9.75"},
                      {"price_max", "10.32"},
                      {"price_curr", "10.15"},
                      {"all_num", "20318"},
                      {"all_money", "123456.78"},
                      {"percent_change", "1.5"},
                      {"data_time", "2026-03-02 14:35:00"}};

    // UDID-7 is cached as the server device id, so every request carrying udid can be checked
    // against it.
    void SetUp() override {
        MarketFixture::SetUp();
        AppCache::setServerUDID(QStringLiteral("UDID-7"));
        service.on("/market/stockPrice", [this](const RecordedRequest&) {
            return FakeReply::envelope(QJsonObject{{"market_price", quote}});
        });
        // Both watch-list calls succeed with an empty body unless a test routes them again.
        service.on("/user/collectStockAdd", FakeReply::envelope(QJsonObject{}));
        service.on("/user/collectStockDel", FakeReply::envelope(QJsonObject{}));
        // The item's discussion under the quote: none yet.
        service.on("/topic/getCommentList",
                   FakeReply::envelope(QJsonObject{{"data_news_list", QJsonArray{}}}));
        // The post count answers 0 to match the empty list; tests with posts route both paths
        // again.
        service.on("/topic/getCommentNum", FakeReply::envelope(QJsonObject{{"num", "0"}}));
        // Each chart path answers with an HTML page naming its chart, so a test can wait for the
        // web view to show that text.
        for (const char* path : {"/market/kLineM", "/market/kLineD"}) {
            // A path ending in M is the minute chart, the other the day chart.
            const QString title = QString(path).endsWith('M') ? "分时走势" : "日K走势";
            service.on(path, [title](const RecordedRequest&) {
                FakeReply reply = FakeReply::json(
                    QStringLiteral("<html><body><p>%1</p></body></html>").arg(title).toUtf8());
                reply.contentType = "text/html; charset=utf-8";
                return reply;
            });
        }
        // Sign-in screens come from this factory, so a redirect shows up as LoginViewController in
        // the navigation stack.
        AppDelegate::setLoginViewControllerFactory([] { return std::make_shared<LoginViewController>(); });
    }

    // A detail opened as a post opens it: market, code and name only.
    std::shared_ptr<StockDetailViewController> openDetail(
        const QString& name = QStringLiteral("丹顶鹤舞整版票")) {
        // The opener goes into the drawer first, so the stack reads CommonViewController then
        // StockDetailViewController; the detail gets only market 21, code 801004 and the name, and
        // fetches the rest itself.
        auto opener = std::make_shared<CommonViewController>();
        installInDrawer(opener);
        auto stock = std::make_shared<StockModel>();
        stock->setMarket_id("21");
        stock->setStock_code("801004");
        stock->setStock_name(name);
        auto detail = std::make_shared<StockDetailViewController>();
        detail->setStock(stock);
        centre->pushViewController(detail, true);
        // Waits out the push animation before handing the screen back.
        idle(ui::kTransitionDuration);
        return detail;
    }
    bool quoteShown(StockDetailViewController& d) {
        // The watch-list button is enabled and the HUD gone only once a quote has arrived, so this
        // is the tests' signal that the panel is filled.
        return runUntil([&] { return d.selfSelectButton()->isEnabled() && !LumoProgressHUD::isVisible(); });
    }
    // Taps the menu's watch-list button and waits for the answer.
    bool toggle(StockDetailViewController& d, std::size_t requestsBefore) {
        // False if the tap finds no button; otherwise waits until a new add or remove was sent and
        // the HUD is either gone or showing success.
        if (!driver.tap(*d.menuButton3())) return false;
        return runUntil([&] {
            const auto& hud = LumoProgressHUD::sharedView();
            return collectRequests() > requestsBefore &&
                   (!hud.isVisible() || hud.content() == ProgressHUDView::Content::Success);
        });
    }
    // The add answers when the test lets it go (service.release), so that what happens meanwhile
    // can be seen.
    void holdAdds() {
        service.on("/user/collectStockAdd", FakeReply::held(FakeReply::envelope(QJsonObject{})));
    }
    // The quote answers when the test lets it go.
    void holdQuote() {
        service.on("/market/stockPrice", [this](const RecordedRequest&) {
            return FakeReply::held(FakeReply::envelope(QJsonObject{{"market_price", quote}}));
        });
    }
    // Adds and removes together, so toggle can wait for either.
    std::size_t collectRequests() const {
        return service.countTo("/user/collectStockAdd") + service.countTo("/user/collectStockDel");
    }
};

}  // namespace

TEST_F(DetailFixture, ARowOfTheBoardOpensItsDetailWithTheQuotePanelAndBothCharts) {
    // The quote is held so the state before it arrives can be checked.
    holdQuote();
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, {"牡丹富贵小版张", "戊戌狗年纪念币", "熊猫嬉竹明信片", "丹顶鹤舞整版票",
                                   "二十四节气纪念币"}));
    idle(1.5);
    ASSERT_TRUE(driver.tapShown("丹顶鹤舞整版票"));
    ASSERT_TRUE(runUntil([&] { return driver.navigationStack().size() == 2; }));
    idle(ui::kTransitionDuration);
    // Tapping the board row pushes the detail onto the board's own stack.
    EXPECT_EQ(driver.navigationStack(), (QStringList{"BoardViewController", "StockDetailViewController"}));
    auto detail = std::dynamic_pointer_cast<StockDetailViewController>(driver.topViewController());
    ASSERT_TRUE(detail);
    // Opened from the board, the detail has the board as its delegate.
    EXPECT_EQ(detail->delegate(), board);
    EXPECT_EQ(detail->stock()->stock_code(), "801004");
    EXPECT_FALSE(detail->selfSelectButton()->isEnabled()) << "until the quote arrives";

    ASSERT_TRUE(service.release("/market/stockPrice"));
    ASSERT_TRUE(quoteShown(*detail));
    ASSERT_EQ(service.countTo("/market/stockPrice"), 1u);
    // The quote is asked by market and code, with the device id cached in SetUp.
    EXPECT_EQ(service.requestsTo("/market/stockPrice")[0].query,
              (Items{{"market_id", "21"}, {"stock_code", "801004"}, {"udid", "UDID-7"}}));
    EXPECT_TRUE(driver.viewWithText("丹顶鹤舞整版票")) << "titled with the row's name";
    const QStringList shown = {detail->currPriceLabel()->text(),      detail->dateInfoLabel()->text(),
                               detail->priceChangedLabel()->text(),   detail->percentChangedLabel()->text(),
                               detail->priceTodayOpenLabel()->text(), detail->priceYesterdayLabel()->text(),
                               detail->priceMaxLabel()->text(),       detail->priceMinLabel()->text(),
                               detail->allNumLabel()->text(),         detail->allMoneyLabel()->text()};
    // The change is 1.5 × 10.00 / 100 = 0.15, the percent gets a full-width percent sign, and the
    // money shows only the integer part of 123456.78.
    EXPECT_EQ(shown, (QStringList{"10.15", "2026-03-02 14:35:00", "0.15", "1.5％", "10.00", "9.80", "10.32",
                                  "9.75", "20318", "123456"}));
    const ui::Color red = Style::kRiseDetail;
    EXPECT_EQ(detail->currPriceLabel()->textColor(), red);
    EXPECT_EQ(detail->priceChangedLabel()->textColor(), red);
    EXPECT_EQ(detail->percentChangedLabel()->textColor(), red);
    EXPECT_EQ(detail->selfSelectButton()->currentTitle(), "＋自选");
    EXPECT_EQ(detail->menuButton3()->currentTitle(), "自选");
    EXPECT_EQ(detail->menuButton3()->currentImage().name(), "Image_selfSelect");

    // Each chart's page is read back as shown text, proving the HTML reply was rendered and not
    // only requested.
    ASSERT_TRUE(runUntil([&] {
        return detail->kLineMinuteWebView()->shownText().contains("分时走势") &&
               detail->kLineDayWebView()->shownText().contains("日K走势");
    }));
    for (const char* path : {"/market/kLineM", "/market/kLineD"}) {
        ASSERT_EQ(service.countTo(path), 1u) << path;
        // The charts ask with the code first, unlike the quote's market-first order.
        EXPECT_EQ(service.requestsTo(path)[0].query,
                  (Items{{"stock_code", "801004"}, {"market_id", "21"}, {"udid", "UDID-7"}}))
            << path;
    }
}

// The board's title is a view of its own (the market picker): coming back from an item shows it alone,
// with nothing of the item's title left drawn in the bar.
TEST_F(DetailFixture, BackFromAnItemTheBarShowsTheBoardsTitleAsBefore) {
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, {"牡丹富贵小版张", "戊戌狗年纪念币", "熊猫嬉竹明信片", "丹顶鹤舞整版票",
                                   "二十四节气纪念币"}));
    idle(1.5);
    ui::NavigationBar& bar = centre->navigationBar();
    // A picture of the bar under the board's picker title, compared pixel by pixel after coming
    // back.
    const QImage before = ui::snapshot(bar);

    ASSERT_TRUE(driver.tapShown("丹顶鹤舞整版票"));
    ASSERT_TRUE(runUntil([&] { return driver.navigationStack().size() == 2; }));
    idle(ui::kTransitionDuration);
    ASSERT_TRUE(driver.tap(*bar.backButtonView()));
    idle(1);
    ASSERT_EQ(driver.navigationStack(), QStringList{"BoardViewController"});
    // The item's name must be gone from the bar's texts, not just covered.
    EXPECT_FALSE(driver.textsIn(bar).contains("丹顶鹤舞整版票"))
        << driver.textsIn(bar).join(" | ").toStdString();
    EXPECT_TRUE(ui::snapshot(bar) == before) << "the bar looks as it did before the item opened";
}

// A user whose locale writes decimal commas sees the service's numbers as the service wrote them.
TEST_F(DetailFixture, UnderACommaDecimalLocaleTheBoardAndTheDetailReadTheServicesNumbers) {
    // The locale lasts for the test; if it cannot be switched on, why() says what went wrong.
    testing_support::CommaDecimalLocale locale;
    ASSERT_TRUE(locale.active()) << locale.why().toStdString();
    // The board's fourth row is the same item, given a small rise so the row's badge is checked
    // under the comma locale too.
    exchanges[0].items[3].percent = "0.35";
    quote["percent_change"] = "0.35";
    quote["price_today_open"] = "74.43";
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, {"牡丹富贵小版张", "戊戌狗年纪念币", "熊猫嬉竹明信片", "丹顶鹤舞整版票",
                                   "二十四节气纪念币"}));
    // Row 3 of the board is the edited item.
    auto row =
        std::dynamic_pointer_cast<StockTableViewCell>(board->tableView()->cellForRowAtIndexPath({0, 3}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->plusMinusView()->titleLbl()->text(), "涨") << "a small rise is a rise";
    EXPECT_EQ(row->percentLabel()->textColor(), Style::kRiseRow);
    idle(1.5);
    ASSERT_TRUE(driver.tapShown("丹顶鹤舞整版票"));
    ASSERT_TRUE(runUntil([&] { return driver.navigationStack().size() == 2; }));
    idle(ui::kTransitionDuration);
    auto detail = std::dynamic_pointer_cast<StockDetailViewController>(driver.topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(quoteShown(*detail));
    EXPECT_EQ(detail->priceChangedLabel()->text(), "0.26") << "0.35 × 74.43 / 100";
    EXPECT_EQ(detail->percentChangedLabel()->text(), "0.35％");
    EXPECT_EQ(detail->priceChangedLabel()->textColor(), Style::kRiseDetail);
}

// The item's values stay values in the chart address: a code carrying query syntax adds no item and
// changes none.
TEST_F(DetailFixture, TheChartPagesCarryTheItemsValuesAsTheyAre) {
    // A code with query syntax and a market id with a space must come back as exactly three items,
    // values unchanged and udid untouched.
    quote["stock_code"] = "801004&udid=forged#x";
    quote["market_id"] = "21 22";
    auto detail = openDetail();
    ASSERT_TRUE(quoteShown(*detail));
    ASSERT_TRUE(runUntil([&] { return service.countTo("/market/kLineM") == 1; }));
    EXPECT_EQ(service.requestsTo("/market/kLineM")[0].query,
              (Items{{"stock_code", "801004&udid=forged#x"}, {"market_id", "21 22"}, {"udid", "UDID-7"}}));
}

TEST_F(DetailFixture, TheChangeAmountComesFromTheOpeningPriceAndTheSignColoursTheHeading) {
    struct Case {
        QString percent, open, money;
        QString amount, percentText, moneyText;
        ui::Color colour;
    };
    const ui::Color red = Style::kRiseDetail, green = Style::kFall, black = Style::kFlat;
    // Per case: amount from percent × open / 100 (-2 × 3.50 / 100 = -0.07), the percent as
    // received plus a full-width sign, the money's integer part with empty or non-numeric money
    // shown as "0", and one colour by the sign of the percent.
    const std::vector<Case> cases = {
        {"1.5", "10.00", "123456.78", "0.15", "1.5％", "123456", red},
        {"-2", "3.50", "", "-0.07", "-2％", "0", green},
        {"0", "8.00", "98765.4", "0.00", "0％", "98765", black},
        {"0.00", "8.00", "5", "0.00", "0.00％", "5", black},
        {"停牌", "8.00", "abc", "0.00", "停牌％", "0", black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent.toStdString());
        quote["percent_change"] = c.percent;
        quote["price_today_open"] = c.open;
        quote["all_money"] = c.money;
        auto detail = openDetail();
        ASSERT_TRUE(quoteShown(*detail));
        EXPECT_EQ(detail->priceChangedLabel()->text(), c.amount);
        EXPECT_EQ(detail->percentChangedLabel()->text(), c.percentText);
        EXPECT_EQ(detail->allMoneyLabel()->text(), c.moneyText);
        EXPECT_EQ(detail->currPriceLabel()->textColor(), c.colour);
        EXPECT_EQ(detail->priceChangedLabel()->textColor(), c.colour);
        EXPECT_EQ(detail->percentChangedLabel()->textColor(), c.colour);
        EXPECT_EQ(detail->priceMaxLabel()->textColor(), Style::kTextDarkMarket)
            << "the grid keeps its colours";
        // Clearing the window's root drops the screen before the next case opens a new one.
        delegate->window()->setRootViewController(nullptr);
    }
}

TEST_F(DetailFixture, EveryFigureOfTheGridShowsWholeAndApartFromItsCaption) {
    // Turnovers of seven to ten digits, and as many items traded.
    for (const QString figure : {"123456.78", "1234567", "35888120.50", "98765432", "1234567890"}) {
        // Each figure is used for both count and money, from 6 to 10 integer digits.
        SCOPED_TRACE(figure.toStdString());
        quote["all_money"] = figure;
        quote["all_num"] = figure;
        auto detail = openDetail();
        ASSERT_TRUE(quoteShown(*detail));
        for (const auto* label :
             {&detail->priceTodayOpenLabel(), &detail->priceMaxLabel(), &detail->allNumLabel(),
              &detail->priceYesterdayLabel(), &detail->priceMinLabel(), &detail->allMoneyLabel()}) {
            const ui::Label& value = **label;
            const ui::View& cell = *value.superview();
            // The caption is the first subview of the figure's grid cell.
            const auto* caption = dynamic_cast<const ui::Label*>(cell.subviews().front().get());
            ASSERT_TRUE(caption && caption != &value);
            SCOPED_TRACE(caption->text().toStdString());
            // Right-aligned: the figure's text ends where its label ends.
            const double textWidth = value.sizeThatFits({}).width;
            // With the text right-aligned, its start is the label's right edge less its text
            // width; that start must clear the caption's text end by 3 points.
            const double textLeft = value.frame().maxX() - textWidth;
            const double captionRight = caption->frame().x() + caption->sizeThatFits({}).width;
            EXPECT_GE(textLeft - captionRight, 3) << value.text().toStdString();
            EXPECT_LE(textWidth, value.frame().width()) << "shown whole";
            // The label keeps 4 points inside its cell, and the font may shrink to fit but not
            // below 8 points.
            EXPECT_LE(value.frame().maxX(), cell.frame().width() - 4);
            EXPECT_GE(value.font().pointSize(), 8);
        }
        delegate->window()->setRootViewController(nullptr);
    }
}

TEST_F(DetailFixture, TheSetUpLaysTheQuoteAreaOverTheTableAndTheMenuAtTheBottom) {
    // Opened with a name already joining market and item, as a post passes it.
    auto detail = openDetail(QStringLiteral("澄江邮币卡-丹顶鹤舞整版票"));
    ASSERT_TRUE(quoteShown(*detail));
    EXPECT_EQ(detail->title(), "澄江邮币卡-丹顶鹤舞整版票") << "a post's title stays after the quote";
    // On the 320 by 568 screen the table is 568 less 20, 44 and 44, i.e. 460 points.
    EXPECT_DOUBLE_EQ(detail->tableView()->frame().height(), 568 - 20 - 44 - 44);
    EXPECT_EQ(detail->tableView()->tableHeaderView(), detail->tableHeaderView());
    // The grid is 320 less 16 = 304 wide in three columns of about 101.33 points; the max column
    // starts one column in, the count and money columns two.
    const double cell = (320.0 - 16) / 3;
    EXPECT_DOUBLE_EQ(detail->priceInfoContainerView()->frame().width(), 304);
    EXPECT_DOUBLE_EQ(detail->priceMaxContainerView()->frame().x(), cell);
    EXPECT_DOUBLE_EQ(detail->allNumContainerView()->frame().x(), 2 * cell);
    EXPECT_DOUBLE_EQ(detail->allMoneyContainerView()->frame().x(), 2 * cell);
    EXPECT_DOUBLE_EQ(detail->allMoneyContainerView()->frame().width(), cell);
    EXPECT_EQ(detail->priceInfoContainerView()->layer().sublayers().size(), 3u) << "three hairlines";
    std::vector<double> xs;
    for (const auto* b :
         {&detail->menuButton1(), &detail->menuButton2(), &detail->menuButton3(), &detail->menuButton4()}) {
        xs.push_back((*b)->frame().x());
        EXPECT_DOUBLE_EQ((*b)->frame().width(), 69);
        EXPECT_DOUBLE_EQ((*b)->layer().cornerRadius(), 3);
        EXPECT_DOUBLE_EQ((*b)->layer().borderWidth(), 0.5);
    }
    // 69-point buttons 8 points apart: 10, 10 + 77 = 87, 164 and 241.
    EXPECT_EQ(xs, (std::vector<double>{10, 87, 164, 241}));
    const double gridBottom = detail->priceInfoContainerView()->frame().maxY();
    // The minute chart sits 10 below the grid and is 200 high, the day chart follows after another
    // 10 and is 300 high, so the header ends 10 + 200 + 10 + 300 = 520 below the grid.
    EXPECT_EQ(detail->kLineMinuteWebView()->frame(), (ui::Rect{8, gridBottom + 10, 304, 200}));
    EXPECT_EQ(detail->kLineDayWebView()->frame(), (ui::Rect{8, gridBottom + 220, 304, 300}));
    EXPECT_DOUBLE_EQ(detail->tableHeaderView()->frame().height(), gridBottom + 520);
    // The menu takes the bottom 44 points of the 504-point view, right under the 460-point table.
    EXPECT_EQ(detail->menuContainerView()->frame(), (ui::Rect{0, 504 - 44, 320, 44}));
    const auto& subviews = detail->view()->subviews();
    // Index in the view's subviews; a later index is drawn in front.
    const auto at = [&](const ui::View* v) {
        return std::find_if(subviews.begin(), subviews.end(), [&](const auto& s) { return s.get() == v; }) -
               subviews.begin();
    };
    EXPECT_GT(at(detail->menuContainerView().get()), at(detail->tableView().get()))
        << "in front of the table";
    // No right bar item; the share sits on the menu's fourth button.
    EXPECT_FALSE(detail->navigationItem().rightBarButtonItem());
    EXPECT_TRUE(driver.isVisible(*detail->menuButton4()));
}

TEST_F(DetailFixture, ADragOnAChartScrollsTheChartAloneThenTheWholePageAtTheChartsEnd) {
    // A minute chart page taller than its 200 points.
    service.on("/market/kLineM", [](const RecordedRequest&) {
        FakeReply reply = FakeReply::json(QStringLiteral("<html><body>%1</body></html>")
                                              .arg(QStringLiteral("<p>分时走势</p>").repeated(40))
                                              .toUtf8());
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    });
    auto detail = openDetail();
    ASSERT_TRUE(quoteShown(*detail));
    ui::ScrollView& chart = detail->kLineMinuteWebView()->scrollView();
    // Waits until the page is past twice the chart's 200 points, so the chart has room to scroll
    // on its own.
    ASSERT_TRUE(runUntil([&] { return chart.contentSize().height > 400; }));
    auto& page = *detail->tableView();
    const double chartEnd = chart.maximumContentOffset().y;

    // The finger moves 10 points a frame; the drag begins once it has moved more than 10.
    const ui::Rect shown = driver.visibleRect(*detail->kLineMinuteWebView());
    const ui::Point from{shown.midX(), shown.maxY() - 5};
    // Ten 10-point steps: the first 20 points pass before the drag begins, so the chart scrolls
    // 80.
    driver.drag(from, {from.x, from.y - 100}, 10);
    EXPECT_DOUBLE_EQ(chart.contentOffset().y, 80) << "the chart follows the finger";
    EXPECT_DOUBLE_EQ(page.contentOffset().y, 0) << "the page stays";

    // On past the chart's end the page takes over, and the content still keeps to the finger.
    const double left = chartEnd - 80;
    // steps leaves at least 60 for the page after the chart's end: with chartEnd 300, left is 220,
    // steps = 2 + ceil(280 / 10) = 30, so of the 300-point move 20 start the drag, 220 reach the
    // chart's end and 60 go to the page.
    const int steps = 2 + int(std::ceil((left + 60) / 10));
    driver.drag(from, {from.x, from.y - 10.0 * steps}, steps);
    EXPECT_DOUBLE_EQ(chart.contentOffset().y, chartEnd);
    EXPECT_NEAR(page.contentOffset().y, 10.0 * steps - 20 - left, 1e-9);
    EXPECT_GE(page.contentOffset().y, 60);
}

TEST_F(DetailFixture, AFailedQuoteShowsWhyAndLeavesThePanelAsItWas) {
    // A refusal carrying a service message and no quote.
    service.on("/market/stockPrice", FakeReply::envelope(QJsonValue(), "1", QStringLiteral("藏品不存在")));
    signIn();
    auto detail = openDetail();
    ASSERT_TRUE(runUntil([&] { return toasts().contains("藏品不存在"); }));
    idle(1);
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    // The panel keeps its placeholder price and the watch-list button stays disabled.
    EXPECT_EQ(detail->currPriceLabel()->text(), "--");
    EXPECT_FALSE(detail->selfSelectButton()->isEnabled());
    // Neither chart page is asked for without a quote.
    EXPECT_EQ(service.countTo("/market/kLineM") + service.countTo("/market/kLineD"), 0u);
    EXPECT_EQ(service.countTo("/market/stockPrice"), 1u) << "not repeated";
    // The menu's watch-list button still works with the opener's item.
    ASSERT_TRUE(toggle(*detail, 0));
    ASSERT_EQ(service.countTo("/user/collectStockAdd"), 1u);
    const RecordedRequest add = service.requestsTo("/user/collectStockAdd")[0];
    EXPECT_EQ(decrypt(add.queryValue("market_id").value_or("")), "21");
    EXPECT_EQ(decrypt(add.queryValue("code").value_or("")), "801004");
}

TEST_F(DetailFixture, AQuoteReplyWithoutAQuoteKeepsTheOpenedItem) {
    // A successful reply without a market_price key.
    service.on("/market/stockPrice", FakeReply::envelope(QJsonObject{}));
    signIn();
    auto detail = openDetail();
    ASSERT_TRUE(quoteShown(*detail));
    EXPECT_EQ(detail->stock()->stock_code(), "801004");
    EXPECT_EQ(detail->stock()->market_id(), "21");
    // With no quote the change reads 0.00 and the colours fall back to flat.
    EXPECT_EQ(detail->priceChangedLabel()->text(), "0.00");
    EXPECT_EQ(detail->currPriceLabel()->textColor(), Style::kFlat);
    // The charts still load with the opener's code.
    ASSERT_TRUE(runUntil([&] { return service.countTo("/market/kLineD") == 1; }));
    EXPECT_EQ(service.requestsTo("/market/kLineD")[0].queryValue("stock_code"), "801004");
    ASSERT_TRUE(toggle(*detail, 0));
    const RecordedRequest add = service.requestsTo("/user/collectStockAdd").at(0);
    EXPECT_EQ(decrypt(add.queryValue("code").value_or("")), "801004");
}

TEST_F(DetailFixture, TheWatchListToggleAddsAndRemovesThroughTheServiceAndTheCache) {
    signIn();
    holdAdds();
    auto detail = openDetail();
    ASSERT_TRUE(quoteShown(*detail));
    ASSERT_TRUE(driver.tap(*detail->selfSelectButton()));
    // The held add keeps the waiting HUD up, without a mask, until released.
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "请稍候...");
    EXPECT_EQ(LumoProgressHUD::sharedView().maskType(), LumoProgressHUDMaskType::None);
    ASSERT_TRUE(service.release("/user/collectStockAdd")) << "the add comes while the HUD shows";
    ASSERT_TRUE(runUntil([&] { return LumoProgressHUD::sharedView().text() == "添加自选成功"; }));
    ASSERT_EQ(service.countTo("/user/collectStockAdd"), 1u);
    const RecordedRequest add = service.requestsTo("/user/collectStockAdd")[0];
    // Exactly these keys in this order; user_id goes plain while market_id and code are sealed, so
    // the plain "21" must not appear.
    EXPECT_EQ(add.queryKeys(), (std::vector<QString>{"user_id", "market_id", "code", "udid", "token"}));
    EXPECT_EQ(add.queryValue("user_id"), "7") << "the acting user in plain text";
    EXPECT_NE(add.queryValue("market_id"), "21");
    EXPECT_EQ(decrypt(add.queryValue("market_id").value_or("")), "21");
    EXPECT_EQ(decrypt(add.queryValue("code").value_or("")), "801004");
    EXPECT_EQ(detail->selfSelectButton()->currentTitle(), "取消自选");
    EXPECT_EQ(detail->menuButton3()->currentTitle(), "取消");
    EXPECT_EQ(detail->menuButton3()->currentImage().name(), "Image_selfSelectdel");
    EXPECT_TRUE(AppCache::isStockUserCollect("801004", "21"));
    auto cached = AppCache::getCachedUserCollectStockItems();
    ASSERT_TRUE(cached);
    ASSERT_EQ(cached->size(), 1u);
    EXPECT_EQ(cached->front()->stock_name(), "丹顶鹤舞整版票") << "the fresh quote is cached";

    ASSERT_TRUE(toggle(*detail, 1));
    ASSERT_TRUE(runUntil([&] { return LumoProgressHUD::sharedView().text() == "取消自选成功"; }));
    ASSERT_EQ(service.countTo("/user/collectStockDel"), 1u);
    EXPECT_EQ(detail->selfSelectButton()->currentTitle(), "＋自选");
    EXPECT_EQ(detail->menuButton3()->currentTitle(), "自选");
    EXPECT_FALSE(AppCache::isStockUserCollect("801004", "21"));
    // After the remove the cache holds an empty list rather than nothing.
    EXPECT_TRUE(AppCache::getCachedUserCollectStockItems()->empty());
}

TEST_F(DetailFixture, TheCachedWatchListDecidesWhatATapDoes) {
    struct Case {
        const char* title;
        std::vector<std::shared_ptr<StockModel>> cached;
        const char* path;
        QString button;
    };
    // Only a cached row with flag "1" for the same market and code counts as watched and makes the
    // tap a remove; a missing flag, "0" or another market all lead to an add.
    const std::vector<Case> cases = {
        {"watched", {watched("21", "801004", "1")}, "/user/collectStockDel", "取消自选"},
        {"cached without the flag", {watched("21", "801004", QString())}, "/user/collectStockAdd", "＋自选"},
        {"flag 0", {watched("21", "801004", "0")}, "/user/collectStockAdd", "＋自选"},
        {"other market", {watched("22", "801004", "1")}, "/user/collectStockAdd", "＋自选"},
    };
    signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        AppCache::cacheUserCollectStockItems(c.cached);
        service.clearRequests();
        auto detail = openDetail();
        ASSERT_TRUE(quoteShown(*detail));
        EXPECT_EQ(detail->selfSelectButton()->currentTitle(), c.button);
        // toggle counts from zero because each case cleared the request log first.
        ASSERT_TRUE(toggle(*detail, 0));
        EXPECT_EQ(service.countTo(c.path), 1u);
        // After a confirmed add the item reads as watched, whatever its cached row carried.
        EXPECT_EQ(AppCache::isStockUserCollect("801004", "21"), QString(c.path).endsWith("Add"));
        // Closing the screen with a second of idle keeps one case's screen from answering into the
        // next.
        delegate->window()->setRootViewController(nullptr);
        idle(1);
    }
}

TEST_F(DetailFixture, TheCacheDecidesEvenBeforeTheQuoteTitlesTheButtons) {
    signIn();
    AppCache::cacheUserCollectStockItems({watched("21", "801004", "1")});
    holdQuote();  // never let go: everything below happens before the quote
    auto detail = openDetail();
    // The title has not yet been set from the cache, but the menu's tap already reads the cache
    // and sends a remove.
    EXPECT_EQ(detail->selfSelectButton()->currentTitle(), "＋自选") << "as laid out";
    EXPECT_FALSE(detail->selfSelectButton()->isEnabled());
    ASSERT_TRUE(driver.tap(*detail->menuButton3())) << "the menu's button is not disabled";
    ASSERT_TRUE(runUntil([&] { return collectRequests() == 1; }));
    EXPECT_EQ(service.countTo("/user/collectStockDel"), 1u);
}

TEST_F(DetailFixture, TwoQuickTapsSendTwiceAndTheCacheHoldsTheItemOnce) {
    signIn();
    // The second tap comes while the first add is still on its way.
    holdAdds();
    auto detail = openDetail();
    ASSERT_TRUE(quoteShown(*detail));
    ASSERT_TRUE(driver.tap(*detail->menuButton3()));
    ASSERT_TRUE(driver.tap(*detail->menuButton3()));
    ASSERT_TRUE(service.release("/user/collectStockAdd", 2)) << "both adds answer after the second tap";
    ASSERT_TRUE(runUntil(
        [&] { return collectRequests() == 2 && LumoProgressHUD::sharedView().text() == "添加自选成功"; }));
    idle(1);
    EXPECT_EQ(service.countTo("/user/collectStockAdd"), 2u);
    // Two confirmed adds of the same item leave one cached row.
    ASSERT_EQ(AppCache::getCachedUserCollectStockItems()->size(), 1u);
}

TEST_F(DetailFixture, AFailedToggleChangesNothing) {
    signIn();
    service.on("/user/collectStockAdd", FakeReply::envelope(QJsonValue(), "1", QStringLiteral("藏品不存在")));
    auto detail = openDetail();
    ASSERT_TRUE(quoteShown(*detail));
    ASSERT_TRUE(toggle(*detail, 0));
    ASSERT_TRUE(runUntil([&] { return toasts().contains("藏品不存在"); }));
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    EXPECT_EQ(detail->selfSelectButton()->currentTitle(), "＋自选");
    EXPECT_EQ(detail->menuButton3()->currentTitle(), "自选");
    // has_value is false: the failed add did not even write an empty watch list.
    EXPECT_FALSE(AppCache::getCachedUserCollectStockItems().has_value());
}

TEST_F(DetailFixture, SignedOutTheToggleOpensTheSignInOnTheScreensOwnStack) {
    auto detail = openDetail();
    ASSERT_TRUE(quoteShown(*detail));
    ASSERT_TRUE(driver.tap(*detail->selfSelectButton()));
    idle(1);
    // Signed out, the sign-in screen is pushed on the detail's own stack and nothing is sent.
    EXPECT_EQ(driver.navigationStack(),
              (QStringList{"CommonViewController", "StockDetailViewController", "LoginViewController"}));
    EXPECT_EQ(collectRequests(), 0u);
}

TEST_F(DetailFixture, LeavingTheScreenTakesTheWaitingHUDAwayAndLateAnswersStillLand) {
    signIn();
    auto detail = openDetail();
    ASSERT_TRUE(quoteShown(*detail));
    holdAdds();
    ASSERT_TRUE(driver.tap(*detail->menuButton3()));
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "请稍候...");
    std::weak_ptr<StockDetailViewController> weak = detail;
    // Dropping the test's own reference lets weak show what else keeps the screen alive.
    detail.reset();
    centre->popViewController(true);
    // One step after the pop is enough for the HUD to go.
    driver.step();
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    // The add answers once the screen has left the stack and its slide has ended.
    idle(1);
    EXPECT_EQ(driver.navigationStack(), QStringList{"CommonViewController"});
    EXPECT_FALSE(weak.expired()) << "the waiting add keeps the screen";
    ASSERT_TRUE(service.release("/user/collectStockAdd"));
    ASSERT_TRUE(runUntil([&] { return weak.expired(); })) << "released once the answer has landed";
    EXPECT_TRUE(AppCache::isStockUserCollect("801004", "21")) << "the late success still updates the cache";
    // The success text is set on the shared HUD even though its screen has gone.
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "添加自选成功");
}

// --- the item's discussion, its composer and its share ---------------------------------------------

namespace {

// A post about this item: obj_id joins market and code with a hyphen, and obj_sort_id is "1".
QJsonObject itemPost(qint64 id, const QString& title) {
    return QJsonObject{
        {"id", id},           {"title", title},        {"content", title},       {"user_id", "1003"},
        {"obj_sort_id", "1"}, {"obj_id", "21-801004"}, {"nick_name", "卡友阿明"}};
}

// Only tip cells on screen, so callers scroll to the tip row first.
QStringList tipTexts(StockDetailViewController& d) {
    QStringList texts;
    for (const auto& cell : d.tableView()->visibleCells())
        if (auto tip = std::dynamic_pointer_cast<TipCell>(cell)) texts << tip->tipLabel()->text();
    return texts;
}

}  // namespace

TEST_F(DetailFixture, ThePreviewListsAPageOfTheItemsPostsAndATipRowThatLeadsToTheRest) {
    // With no posts the tip row leads nowhere; with a full page of 10 it opens CommentLst for the
    // item.
    const struct {
        const char* why;
        int posts;
        QString tip;
        QStringList stackAfterTip;
    } cases[] = {
        {"no posts", 0, "暂时无讨论", {"CommonViewController", "StockDetailViewController"}},
        {"a page of posts",
         10,
         "点击查看更多讨论",
         {"CommonViewController", "StockDetailViewController", "CommentLst"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QJsonArray rows;
        for (int i = 0; i < c.posts; ++i)
            rows.append(itemPost(8000 + i, QStringLiteral("第%1条讨论").arg(i)));
        service.on("/topic/getCommentList", FakeReply::envelope(QJsonObject{{"data_news_list", rows}}));
        // The count is posts + 15, apart from the list's length, so the menu's number is seen to
        // come from getCommentNum alone.
        service.on("/topic/getCommentNum",
                   FakeReply::envelope(QJsonObject{{"num", QString::number(c.posts + 15)}}));
        service.clearRequests();
        auto detail = openDetail();
        // Waits for both the preview request and the quote, since either may land first.
        ASSERT_TRUE(
            runUntil([&] { return service.countTo("/topic/getCommentList") == 1 && quoteShown(*detail); }));
        idle(1);
        const auto page = service.requestsTo("/topic/getCommentList").front();
        EXPECT_EQ(page.queryValue("obj_id"), "21-801004");
        EXPECT_EQ(page.queryValue("obj_sort_id"), "1");
        EXPECT_EQ(page.queryValue("req_num"), "10");
        EXPECT_EQ(detail->menuButton2()->currentTitle(), QString::number(c.posts + 15));
        // Rows are the posts plus one tip row at index posts, 44 points high.
        EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), c.posts + 1);
        const ui::IndexPath tipRow{0, c.posts};
        EXPECT_EQ(detail->heightForRowAtIndexPath(*detail->tableView(), tipRow), 44);
        detail->tableView()->scrollToRowAtIndexPath(tipRow, ui::TableViewScrollPosition::Bottom, false);
        idle(0.5);
        EXPECT_EQ(tipTexts(*detail), QStringList{c.tip});
        // Selected through the table delegate method rather than by a tap.
        detail->didSelectRowAtIndexPath(*detail->tableView(), tipRow);
        idle(ui::kTransitionDuration + 0.2);
        EXPECT_EQ(driver.navigationStack(), c.stackAfterTip);
        if (auto list = std::dynamic_pointer_cast<CommentLst>(driver.topViewController())) {
            // The full list is titled with the item's name.
            EXPECT_EQ(list->title(), "丹顶鹤舞整版票");
        }
    }
}

// The preview's post row reports the like's tap, and the item detail sends it: each tap one like.
// The preview fails: scrolled to the end, the screen shows under the quote area that the load failed,
// over the tip row, and a tap asks again; the posts then take that place.
TEST_F(DetailFixture, AFailedPreviewSaysSoUnderTheQuoteAndATapAsksAgain) {
    // No reply to the preview request, so the screen shows its network failure.
    service.on("/topic/getCommentList", FakeReply::drop());
    auto detail = openDetail();
    ASSERT_TRUE(
        runUntil([&] { return service.countTo("/topic/getCommentList") == 1 && quoteShown(*detail); }));
    idle(1);
    auto table = detail->tableView();
    table->setContentOffset({0, table->maximumContentOffset().y});
    idle(0.5);
    auto text = driver.viewWithText("当前网络出错，请点击屏幕重新加载。");
    ASSERT_TRUE(text) << "the failure is in sight at the end of the page";
    EXPECT_TRUE(driver.viewWithText("网络错误"));
    ui::View& failure = *text->superview();
    // It takes the place of the posts, right under the quote area, down to the menu bar.
    const ui::Rect inTable = failure.convertRectTo(failure.bounds(), table.get());
    EXPECT_DOUBLE_EQ(inTable.y(), detail->tableHeaderView()->frame().height());
    // Its visible part is exactly the table's visible part, down to the menu bar.
    EXPECT_EQ(driver.visibleRect(failure), driver.visibleRect(*table));
    const ui::Rect tipRow = table->rectForRowAtIndexPath({0, 0});
    EXPECT_TRUE(inTable.y() <= tipRow.y() && inTable.maxY() >= tipRow.maxY())
        << "over the tip row, whose text is not what the screen says";

    service.on(
        "/topic/getCommentList",
        FakeReply::envelope(QJsonObject{
            {"data_news_list", QJsonArray{itemPost(8000, "第一条讨论"), itemPost(8001, "第二条讨论")}}}));
    // The retry's reply holds two posts, so the tip moves to row 2.
    ASSERT_TRUE(driver.tap(failure));
    ASSERT_TRUE(runUntil([&] { return detail->listModel()->rows().size() == 2; }));
    idle(1);
    EXPECT_EQ(service.countTo("/topic/getCommentList"), 2u);
    EXPECT_FALSE(driver.viewWithText("网络错误"));
    table->setContentOffset({0, table->maximumContentOffset().y});
    idle(0.5);
    EXPECT_EQ(tipTexts(*detail), QStringList{StockDetailViewController::kMoreDiscussion});
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 2}).maxY(), table->contentSize().height)
        << "the room the failure took is given back";
}

TEST_F(DetailFixture, ALikeInThePreviewIsSentForItsPostAndTheRowCountsIt) {
    QJsonObject post = itemPost(8000, QStringLiteral("第一条讨论"));
    // The post starts at 4 likes, so two taps must read 6.
    post.insert("love_num", "4");
    service.on("/topic/getCommentList",
               FakeReply::envelope(QJsonObject{{"data_news_list", QJsonArray{post}}}));
    service.on("/user/loveTopicAdd", FakeReply::envelope(QJsonObject{}));
    auto detail = openDetail();
    ASSERT_TRUE(
        runUntil([&] { return service.countTo("/topic/getCommentList") == 1 && quoteShown(*detail); }));
    idle(1);
    detail->tableView()->scrollToRowAtIndexPath({0, 1}, ui::TableViewScrollPosition::Bottom, false);
    std::shared_ptr<DynamicCell> row;
    ASSERT_TRUE(runUntil([&] {
        // The post row is found among the visible cells once its row has been scrolled into view.
        for (const auto& cell : detail->tableView()->visibleCells())
            if (auto shown = std::dynamic_pointer_cast<DynamicCell>(cell)) row = shown;
        return row && row->upNumLabel()->text() == "4";
    }));
    ASSERT_TRUE(driver.tap(*row->upView()));
    ASSERT_TRUE(driver.tap(*row->upView()));
    ASSERT_TRUE(runUntil([&] { return row->upNumLabel()->text() == "6"; }));
    ASSERT_EQ(service.countTo("/user/loveTopicAdd"), 2u);
    // Each tap sends its own request, both for topic 8000.
    EXPECT_EQ(service.requestsTo("/user/loveTopicAdd")[0].queryValue("topic_id"), "8000");
}

TEST_F(DetailFixture, ThePostComposerSendsTheItemsFourSealedFieldsAndThePreviewReloads) {
    signIn();
    service.on("/topic/commentAdd", FakeReply::envelope(QJsonObject{}));
    auto detail = openDetail();
    ASSERT_TRUE(
        runUntil([&] { return quoteShown(*detail) && service.countTo("/topic/getCommentList") == 1; }));
    idle(1);
    ASSERT_TRUE(driver.tap(*detail->menuButton1()));
    idle(ui::kTransitionDuration + 0.2);
    auto composer = std::dynamic_pointer_cast<AddCommentOnStockViewController>(driver.topViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->title(), "发起讨论");
    // A leading space, a trailing newline and one face written by its name.
    composer->richEditView()->textView()->setText(" 看涨[微笑]\n");
    // Two direct calls stand for two quick touches; only one post may go out.
    composer->addComment();
    composer->addComment();
    ASSERT_TRUE(runUntil([&] { return service.countTo("/topic/getCommentList") >= 2; }));
    ASSERT_EQ(service.countTo("/topic/commentAdd"), 1u) << "one post for two touches";
    const auto sent = service.requestsTo("/topic/commentAdd").front();
    EXPECT_EQ(decrypt(sent.queryValue("obj_id").value_or("")), "21-801004");
    EXPECT_EQ(decrypt(sent.queryValue("obj_sort_id").value_or("")), "1");
    // The market name, a hyphen and the item name; the market name comes only from the quote.
    EXPECT_EQ(decrypt(sent.queryValue("obj_title").value_or("")), "澄江邮币卡-丹顶鹤舞整版票");
    // The content arrives trimmed, with the face name replaced by its code.
    EXPECT_EQ(decrypt(sent.queryValue("content").value_or("")), "看涨[#&1]");
    EXPECT_EQ(sent.queryValue("user_id"), "7");
    EXPECT_EQ(driver.topViewController(), detail) << "the composer closed before the preview reloaded";
    EXPECT_EQ(service.requestsTo("/topic/getCommentList").back().queryValue("page_flag"), "1");
    EXPECT_EQ(service.countTo("/topic/getCommentNum"), 1u) << "the count is asked for once";
}

// Behind the drawn keyboard, and behind the thin bar that stands in its place while the desktop's
// keyboard types, the composer's bar stays in sight: its face button adds a face while typing.
TEST_F(DetailFixture, TheItemComposersBarStandsAboveTheKeyboardSoFacesCanBeAddedWhileTyping) {
    signIn();
    auto detail = openDetail();
    ASSERT_TRUE(runUntil([&] { return quoteShown(*detail); }));
    // The composer is opened once for each keyboard kind and closed at the end of each pass.
    for (const bool desktopKeys : {false, true}) {
        SCOPED_TRACE(desktopKeys ? "the desktop's keyboard" : "the drawn keyboard");
        ASSERT_TRUE(driver.tap(*detail->menuButton1()));
        idle(ui::kTransitionDuration + 0.2);
        auto composer =
            std::dynamic_pointer_cast<AddCommentOnStockViewController>(driver.topViewController());
        ASSERT_TRUE(composer);
        ui::Keyboard& keyboard = ui::Keyboard::shared();
        ASSERT_TRUE(keyboard.isVisible()) << "the keyboard is up when the composer opens";
        driver.type("看涨");
        // The second pass reports a hardware key before the bar's place is measured.
        if (desktopKeys) keyboard.hardwareKeyTyped();
        idle(0.5);
        const auto& bar = composer->richEditView()->editToolBar();
        EXPECT_NEAR(ui::Automation::shownRect(*bar->toolbarView()).maxY(), keyboard.frame().y(), 0.01)
            << "the bar's row stands on what covers the window's bottom";
        ASSERT_TRUE(driver.tap(*bar->faceButton())) << "the face button is in sight";
        idle(0.5);
        ui::View* face = nullptr;
        // The first image view tagged 1 inside the face keyboard is the face tapped; it adds the
        // same face name the composer test sends.
        for (ui::View* v : driver.findByClass(QStringLiteral("ImageView")))
            if (!face && v->tag() == 1 && v->isDescendantOf(bar->faceView().get())) face = v;
        ASSERT_TRUE(face) << "the face keyboard shows";
        ASSERT_TRUE(driver.tap(*face));
        EXPECT_EQ(composer->richEditView()->textView()->text(), "看涨[微笑]");
        // Leaves through the left bar button so the next pass opens a fresh composer.
        composer->clickedLeftBarButtonItemAction();
        idle(ui::kTransitionDuration + 0.2);
    }
}

TEST_F(DetailFixture, SignedOutTheCommentButtonOpensTheSignIn) {
    auto detail = openDetail();
    ASSERT_TRUE(runUntil([&] { return quoteShown(*detail); }));
    ASSERT_TRUE(driver.tap(*detail->menuButton1()));
    idle(ui::kTransitionDuration + 0.2);
    EXPECT_EQ(driver.navigationStack(),
              (QStringList{"CommonViewController", "StockDetailViewController", "LoginViewController"}));
}

TEST_F(DetailFixture, AShareBeforeTheQuoteSaysItIsLoadingAndAfterAFailedQuoteAsksAgain) {
    // A reply that never comes, and a refusal: the share waits for the first and asks for the
    // quote again after the second.
    const struct {
        const char* name;
        FakeReply reply;
        std::size_t asked;
    } cases[] = {
        {"the quote on its way", FakeReply::never(), 1},
        {"the quote refused", FakeReply::envelope(QJsonValue(), "1", "暂无行情"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        service.on("/market/stockPrice", c.reply);
        auto detail = openDetail();
        ASSERT_TRUE(runUntil([&] { return service.countTo("/market/stockPrice") == 1; }));
        // After the refusal the route is switched to a good quote, so the share's new request
        // succeeds.
        if (c.asked == 2) {
            ASSERT_TRUE(runUntil([&] { return toasts().contains("暂无行情"); }));
            service.on("/market/stockPrice", FakeReply::envelope(QJsonObject{{"market_price", quote}}));
        }
        idle(3);
        ASSERT_TRUE(driver.tap(*detail->menuButton4()));
        EXPECT_TRUE(toasts().contains("数据加载中，请稍候"));
        EXPECT_TRUE(kits::ShareKit::shared().sheets().empty());
        idle(0.5);
        EXPECT_EQ(service.countTo("/market/stockPrice"), c.asked)
            << "a quote on its way is waited for; a failed one is asked for again";
        if (c.asked == 2) {
            ASSERT_TRUE(quoteShown(*detail));
            ASSERT_TRUE(driver.tap(*detail->menuButton4()));
            idle(0.5);
            EXPECT_EQ(kits::ShareKit::shared().sheets().size(), 1u) << "once the quote came, the share opens";
        }
        idle(3);
    }
}

TEST_F(DetailFixture, TheShareLinksTheItemsPageAndLabelsTheChangePercentage) {
    quote.insert("price_curr", "12.50");
    quote.insert("percent_change", "2");
    quote.insert("price_today_open", "12.00");
    quote.insert("all_money", "98765.4");
    // The quote never answers, so the first share has nothing to show.
    service.on("/market/stockPrice", FakeReply::never());
    auto detail = openDetail();
    detail->shareAction();
    EXPECT_TRUE(kits::ShareKit::shared().sheets().empty()) << "nothing to share before the quote";
    service.on("/market/stockPrice", FakeReply::envelope(QJsonObject{{"market_price", quote}}));
    // Asks again directly, now on the good route.
    detail->fetchDataFromServer();
    ASSERT_TRUE(runUntil([&] { return quoteShown(*detail); }));
    ASSERT_TRUE(driver.tap(*detail->menuButton4()));
    idle(0.5);
    const auto& kit = kits::ShareKit::shared();
    // The service base plus the share path, with market and code joined by a hyphen.
    const QString link = service.baseUrl().toString() + "/share/stock?market_stock_code=21-801004";
    EXPECT_EQ(kit.defaultData().wechatSession.url, link);
    EXPECT_EQ(kit.defaultData().wechatTimeline.url, link);
    // Price, percent with a plain percent sign, and the money's integer part, 98765 of 98765.4,
    // then the link.
    EXPECT_EQ(kit.defaultData().sina.text, "最新价：12.50 涨跌幅：2% 成交额：98765 " + link);
    ASSERT_EQ(kit.sheets().size(), 1u);
    // The market name in brackets followed by the item name.
    EXPECT_EQ(kit.sheets()[0].text, "[澄江邮币卡]丹顶鹤舞整版票");
    EXPECT_EQ(kit.sheets()[0].platformNames, (QStringList{"wxsession", "wxtimeline", "sina"}));
}
