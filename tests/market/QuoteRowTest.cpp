/*
 * Checks the quote row and its parts on their own: a StockTableViewCell filled from a StockModel
 * built from JSON fields, the rise, fall or flat badge view, the QuoteText number helpers, and the
 * CascadeTableView market picker with a delegate that records calls. Each test builds its view
 * directly, with no screen or fake service, and reads labels, colours and frames back through
 * accessors. The row cases show that the sign of the leading number in the received percent picks
 * the colours and the badge, while the percent text is shown as it came.
 */
#include "frame/Style.h"
#include "market/CascadeTableView.h"
#include "market/CascadeTableViewCell.h"
#include "market/QuoteText.h"
#include "market/StockTableViewCell.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

// Builds the row as a list would: a cell from ui::makeCell, a StockModel from the fields, then
// setModel. The single event pass lets callers read filled labels at once; without it they would
// read the row before it has filled itself.
std::shared_ptr<StockTableViewCell> filledRow(const QJsonObject& fields) {
    auto cell = ui::makeCell<StockTableViewCell>();
    auto stock = JSONModel::initWithDictionary<StockModel>(fields);
    cell->setModel(stock);
    testing_support::pumpEvents();  // the row fills itself on the next turn
    return cell;
}

}  // namespace

TEST(QuoteRow, ColoursPriceAndChangeAndSetsTheBadgeBySignOfTheChange) {
    // Price and percent share one colour per case (kRiseRow, kFall or kFlat), while the badge disc
    // has its own rise, fall and flat colour, so each case lists both.
    const ui::Color red = Style::kRiseRow, green = Style::kFall;
    struct Case {
        QJsonValue percent;
        ui::Color text;
        ui::Color disc;
        QString badge;
        QString shown;
    };
    const ui::Color riseDisc = Style::kRiseBadge, fallDisc = Style::kFallBadge, flatDisc = Style::kFlatBadge,
                    black = Style::kFlat;
    // The sign of the leading number decides each case: "+2.5%" reads as 2.5 and rises, the JSON
    // number 3.25 behaves like its text, and "停牌", with no leading number, reads as 0 and stays
    // flat. The shown column is the received value as text, or empty when none came.
    const std::vector<Case> cases = {
        {"1.5", red, riseDisc, "涨", "1.5"},       {"-0.01", green, fallDisc, "跌", "-0.01"},
        {"0.00", black, flatDisc, "平", "0.00"},   {"", black, flatDisc, "平", ""},
        {QJsonValue(), black, flatDisc, "平", ""}, {"停牌", black, flatDisc, "平", "停牌"},
        {"+2.5%", red, riseDisc, "涨", "+2.5%"},   {3.25, red, riseDisc, "涨", "3.25"},
    };
    for (const Case& c : cases) {
        QJsonObject fields{{"stock_name", "丹顶鹤舞整版票"},
                           {"stock_code", "801004"},
                           {"price_curr", "74.43"},
                           {"market_name", "澄江邮币卡"}};
        // A null case leaves the key out entirely, so it tests a missing percent rather than a
        // JSON null.
        if (!c.percent.isNull()) fields.insert("percent_change", c.percent);
        auto cell = filledRow(fields);
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(cell->percentLabel()->text(), c.shown) << "as received, no percent sign added";
        EXPECT_EQ(cell->priceLabel()->textColor(), c.text);
        EXPECT_EQ(cell->percentLabel()->textColor(), c.text);
        EXPECT_EQ(cell->plusMinusView()->selectedView()->backgroundColor(), c.disc);
        EXPECT_EQ(cell->plusMinusView()->titleLbl()->text(), c.badge);
        EXPECT_EQ(cell->nameLabel()->text(), "丹顶鹤舞整版票");
        EXPECT_EQ(cell->codeLabel()->text(), "801004");
        EXPECT_EQ(cell->priceLabel()->text(), "74.43");
        EXPECT_EQ(cell->marketButton()->currentTitle(), "澄江邮币卡");
        // A plain row keeps the market button hidden; the search results in SearchTest show it on
        // every row.
        EXPECT_TRUE(cell->marketButton()->isHidden()) << "the screen shows it where it wants it";
    }
}

TEST(QuoteRow, AReusedRowKeepsNothingOfItsEarlierItemAndTheBadgeSitsAtItsPlace) {
    auto cell = ui::makeCell<StockTableViewCell>();
    // The badge sits at x 291, y 11, 20 by 20, and a corner radius of 10, half its side, makes its
    // disc round.
    EXPECT_EQ(cell->plusMinusView()->frame(), (ui::Rect{291, 11, 20, 20}));
    EXPECT_EQ(cell->backgroundColor(), Style::kPage);
    EXPECT_DOUBLE_EQ(cell->plusMinusView()->selectedView()->layer().cornerRadius(), 10);
    // The first item is a fall with a price, so any colour, text or badge that the second load,
    // which carries only a name, failed to reset would show below.
    cell->loadViewWithStockModel(JSONModel::initWithDictionary<StockModel>(QJsonObject{
        {"stock_name", "戊戌狗年纪念币"}, {"price_curr", "127.73"}, {"percent_change", "-1.20"}}));
    cell->loadViewWithStockModel(
        JSONModel::initWithDictionary<StockModel>(QJsonObject{{"stock_name", "长城小本票"}}));
    EXPECT_EQ(cell->nameLabel()->text(), "长城小本票");
    EXPECT_EQ(cell->priceLabel()->text(), "");
    EXPECT_EQ(cell->percentLabel()->text(), "");
    EXPECT_EQ(cell->priceLabel()->textColor(), Style::kFlat);
    EXPECT_EQ(cell->plusMinusView()->titleLbl()->text(), "平");
}

// Flag -1 sets the fall state; the unknown flag 2 must leave it as it was. A 16 by 16 title
// centred at (10, 10) leaves 2 points on each side of the 20-point badge.
TEST(QuoteRow, TheBadgeIgnoresAFlagItDoesNotKnow) {
    stockPlusMinusView badge(ui::Rect{0, 0, 20, 20});
    badge.setFlag(-1);
    badge.setFlag(2);
    EXPECT_EQ(badge.titleLbl()->text(), "跌");
    EXPECT_EQ(badge.selectedView()->backgroundColor(), Style::kFallBadge);
    EXPECT_EQ(badge.titleLbl()->frame().size, (ui::Size{16, 16}));
    EXPECT_EQ(badge.titleLbl()->center(), (ui::Point{10, 10}));
}

// floatValue reads the longest leading number: spaces and a sign are accepted, ".5" is 0.5, "1e2"
// is 100, the incomplete exponent of "7e" is dropped leaving 7, a second point ends the number so
// "12.50.3" is 12.5, and text with no digits gives 0. integerValue drops the fraction toward zero,
// so "-98765.4" gives -98765.
TEST(QuoteText, LeadingNumbersAndTheChangeAmount) {
    const std::vector<std::pair<QString, float>> numbers = {
        {"1.5", 1.5f}, {" -2", -2.0f}, {"+3.25元", 3.25f}, {".5", 0.5f}, {"1e2", 100.0f},
        {"7e", 7.0f},  {"abc", 0.0f},  {"", 0.0f},         {"-", 0.0f},  {"12.50.3", 12.5f}};
    for (const auto& [text, value] : numbers)
        EXPECT_FLOAT_EQ(QuoteText::floatValue(text), value) << text.toStdString();
    EXPECT_EQ(QuoteText::integerValue("123456.78"), 123456);
    EXPECT_EQ(QuoteText::integerValue(""), 0);
    EXPECT_EQ(QuoteText::integerValue("-98765.4"), -98765);

    // The change amount is percent × opening price / 100, printed to two decimals: 1.5 × 10.00 /
    // 100 = 0.15, -2 × 3.50 / 100 = -0.07, 2 × 12.00 / 100 = 0.24. direction is the sign of the
    // percent; "停牌" gives 0 and "0.00".
    struct Case {
        const char* percent;
        const char* open;
        const char* amount;
        int direction;
    };
    for (const Case& c :
         {Case{"1.5", "10.00", "0.15", 1}, Case{"-2", "3.50", "-0.07", -1}, Case{"0", "8.00", "0.00", 0},
          Case{"0.00", "8.00", "0.00", 0}, Case{"停牌", "8.00", "0.00", 0}, Case{"2", "12.00", "0.24", 1}}) {
        StockModel stock;
        stock.setPercent_change(c.percent);
        stock.setPrice_today_open(c.open);
        EXPECT_EQ(QuoteText::changeAmountText(stock), c.amount) << c.percent;
        EXPECT_EQ(QuoteText::direction(stock), c.direction) << c.percent;
    }
}

namespace {
class PickRecorder : public CascadeTableViewDelegate {
  public:
    void filterDidSelectedInRow(int row) override { picks.push_back(row); }
    void dismissCascadeTable() override { ++dismissals; }
    std::vector<int> picks;
    int dismissals = 0;
};

// Every market here has market_id "1"; counts and money go in as text so the test can see them
// shown exactly as sent.
std::shared_ptr<MarketModel> market(const QString& name, const QString& icon, const QString& num,
                                    const QString& money) {
    return JSONModel::initWithDictionary<MarketModel>(QJsonObject{
        {"market_id", "1"}, {"market_name", name}, {"icon", icon}, {"all_num", num}, {"all_money", money}});
}
}  // namespace

TEST(MarketPicker, ShowsTheMarketsAsSentAndReportsEveryTap) {
    auto picker = CascadeTableView::loadFromNib();
    auto recorder = std::make_shared<PickRecorder>();
    picker->setCasableDelegate(recorder);
    picker->setFrame({0, 0, 320, 88});
    picker->setDataArray({market("澄江邮币卡", "", "1203400", "35888120.50"),
                          market("云栖文交所", "not a web address", "0012", "1,200.5万")});
    auto table = picker->kTableView();
    EXPECT_DOUBLE_EQ(table->frame().height(), 88) << "the table takes the picker's height";
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(table->tableFooterView()) << "no separators under the last row";
    auto second = std::dynamic_pointer_cast<CascadeTableViewCell>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->nameLabel()->text(), "云栖文交所");
    // "0012" keeps its leading zeros and the money its comma and unit: the labels only prefix the
    // values.
    EXPECT_EQ(second->volumeLabel()->text(), "成交量：0012");
    EXPECT_EQ(second->totalVolumeLabel()->text(), "总成交额：1,200.5万");
    EXPECT_EQ(second->avatarImageView()->image().name(), "timeline_image_loading")
        << "an address that is no web address keeps the placeholder";
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 44);

    // Repeating row 1 is reported twice, so repeats are not filtered, and no selection stays after
    // the taps.
    table->tapRowAtIndexPath({0, 1});
    table->tapRowAtIndexPath({0, 1});
    table->tapRowAtIndexPath({0, 0});
    EXPECT_EQ(recorder->picks, (std::vector<int>{1, 1, 0}));
    EXPECT_FALSE(table->indexPathForSelectedRow()) << "no selection mark stays";

    EXPECT_TRUE(picker->footerView()->isHidden());
    picker->showTableFooterView(true);
    EXPECT_FALSE(picker->footerView()->isHidden());
    EXPECT_DOUBLE_EQ(picker->footerView()->frame().height(), 44);
    // Cancel and then OK together produce one dismissal.
    picker->cacelButtonDidClicked();
    picker->okButtonDidClicked();
    EXPECT_EQ(recorder->dismissals, 1);

    picker->setDataArray({});
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
}
