/*
 * Checks several small app widgets one at a time: the padded text field and its two border looks,
 * the tip label centred in a table cell across screen widths, the wrapped-text measuring used for
 * row heights, and an alert that carries data, a tap flag, and an image view that rounds its
 * corners.
 */
#include "frame/CustomeTextField.h"
#include "frame/TipCell.h"
#include "frame/VTAlertView.h"
#include "frame/VTImageView.h"
#include "frame/VTTapGesture.h"
#include "frame/ViewControllerAddition.h"
#include "platform/foundation/Device.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <cmath>

using ViewControllerAddition::autoAjustedSizeAccordingToString;

TEST(CustomeTextField, PaddedTextAndTwoBorderLooks) {
    CustomeTextField field(ui::Rect{0, 0, 280, 44});
    // An inset of 20 points on each side and 8 at top and bottom: 280 − 40 = 240 wide and 44 − 16
    // = 28 high.
    const ui::Rect padded{20, 8, 240, 28};
    EXPECT_EQ(field.textRectForBounds(field.bounds()), padded);
    EXPECT_EQ(field.editingRectForBounds(field.bounds()), padded);

    const ui::Color grey = ui::Color::rgb(200, 199, 204), gold = ui::Color::rgb(208, 188, 145);
    // Highlighted look: no clipping, so the 5-point shadow shows outside the field.
    field.setHighlightedBorder(gold);
    EXPECT_FALSE(field.clipsToBounds()) << "the shadow shows";
    EXPECT_EQ(field.layer().shadowRadius(), 5);
    EXPECT_EQ(field.layer().borderColor(), gold);
    // Unhighlighted look: white fill, 5-point rounded corners, clipping on, and a 0.8-point grey
    // border.
    field.setUnHighlightedBorder(grey);
    EXPECT_EQ(field.backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(field.layer().cornerRadius(), 5);
    EXPECT_TRUE(field.clipsToBounds());
    EXPECT_DOUBLE_EQ(field.layer().borderWidth(), 0.8);
    EXPECT_EQ(field.layer().borderColor(), grey);
}

TEST(TipCell, TheTipSitsInTheMiddleOfTheRowOnEveryScreenWidth) {
    for (double width : {320.0, 375.0, 414.0}) {
        // Set before the cell is made, so its layout reads this width.
        platform::Device::setScreenSize({width, 667});
        auto cell = ui::makeCell<TipCell>();
        EXPECT_EQ(cell->reuseIdentifier(), "TipCell");
        ASSERT_TRUE(cell->tipLabel());
        // Centred at half the width and 22 points down, at every width.
        EXPECT_EQ(cell->tipLabel()->center(), (ui::Point{width / 2, 22})) << width;
    }
}

TEST(ViewControllerAddition, MeasuresWrappedTextForRowHeights) {
    // An empty string measures as a zero size.
    EXPECT_EQ(autoAjustedSizeAccordingToString(QString(), ui::Font::systemFont(16), {300, 1000}),
              (ui::Size{}));
    const QString text = "今日藏品行情整体上涨，邮票板块领涨，钱币与卡片板块小幅回落，成交量较昨日放大两成。";
    const ui::Size fourteen = autoAjustedSizeAccordingToString(text, ui::Font::systemFont(14), {200, 1000});
    // Leaving the font out must give the same size as the 14-point system font.
    EXPECT_EQ(autoAjustedSizeAccordingToString(text, std::nullopt, {200, 1000}), fourteen)
        << "no font measures with the 14-point system font";
    EXPECT_LE(fourteen.width, 200);
    const ui::Size oneLine = autoAjustedSizeAccordingToString("藏品", std::nullopt, {200, 1000});
    // A height of at least three single lines shows the text wrapped within the 200-point width.
    EXPECT_GE(fourteen.height, 3 * oneLine.height) << "wrapped over several lines";
    const ui::Size bigger = autoAjustedSizeAccordingToString(text, ui::Font::systemFont(20), {200, 1000});
    EXPECT_GT(bigger.height, fourteen.height);
    // The width keeps its fraction and is not rounded to whole points.
    EXPECT_NE(oneLine.width, std::floor(oneLine.width)) << "fractions kept";
}

TEST(SmallWidgets, AnAlertCarriesItsValueToTheAnswerAndAFlagLivesOnTheTap) {
    struct Listener : ui::AlertViewDelegate {
        void clickedButtonAtIndex(ui::AlertView& alert, int index) override {
            clicked = index;
            // The alert here is a VTAlertView, and its data comes back as the map set before
            // show().
            carried = static_cast<VTAlertView&>(alert).data().toMap();
        }
        int clicked = -1;
        QVariantMap carried;
    };
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto listener = std::make_shared<Listener>();
    auto alert = std::make_shared<VTAlertView>("推送消息", "新公告", listener, "取消", QStringList{"查看"});
    alert->setData(QVariantMap{{"type", "news"}, {"noticid", 12}});
    alert->show();
    testing_support::UiDriver driver;
    driver.step();
    driver.clickAlert("查看");
    // "查看", the only other button, answers with index 1.
    EXPECT_EQ(listener->clicked, 1);
    EXPECT_EQ(listener->carried.value("noticid").toInt(), 12);

    VTTapGesture tap;
    EXPECT_FALSE(tap.isSelected());
    tap.setSelected(!tap.isSelected());
    EXPECT_TRUE(tap.isSelected());

    VTImageView picture(ui::Rect{0, 0, 80, 60});
    EXPECT_FALSE(picture.clipsToBounds());
    // The clipping and the 5-point corner radius take effect only in awakeFromNib, not at
    // construction.
    picture.awakeFromNib();
    EXPECT_TRUE(picture.clipsToBounds());
    EXPECT_EQ(picture.layer().cornerRadius(), 5);
}
