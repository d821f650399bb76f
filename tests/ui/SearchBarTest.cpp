#include "platform/ui/Keyboard.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {
class Recorder : public SearchBarDelegate {
  public:
    void searchBarTextDidBeginEditing(SearchBar&) override { calls.push_back("didBegin"); }
    void searchBarTextDidEndEditing(SearchBar&) override { calls.push_back("didEnd"); }
    void textDidChange(SearchBar&, const QString& text) override { calls.push_back("changed " + text); }
    void searchBarSearchButtonClicked(SearchBar& bar) override { calls.push_back("search " + bar.text()); }
    void searchBarCancelButtonClicked(SearchBar&) override { calls.push_back("cancel"); }
    QStringList take() { return std::exchange(calls, {}); }
    QStringList calls;
};
}  // namespace

TEST(SearchBar, ReportsEditingTypingTheSearchKeyAndCancel) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto bar = std::make_shared<SearchBar>(Rect{60, 22, 200, 40});
    window->addSubview(bar);
    auto recorder = std::make_shared<Recorder>();
    bar->setDelegate(recorder);
    bar->setPlaceholder(QStringLiteral("输入关键字"));
    EXPECT_EQ(bar->searchField().shownText(), QStringLiteral("输入关键字"));

    window->sendTouch(Touch::Phase::Began, {160, 42});
    window->sendTouch(Touch::Phase::Ended, {160, 42});
    EXPECT_TRUE(bar->isEditing());
    EXPECT_EQ(Keyboard::shared().input(), &bar->searchField());
    EXPECT_EQ(Keyboard::shared().input()->returnKeyType(), ReturnKeyType::Search);

    window->sendText("\n");  // the search key waits for text
    window->sendText(QStringLiteral("邮"));
    window->sendText(QStringLiteral("票"));
    window->sendText("\n");
    EXPECT_EQ(recorder->take(), (QStringList{"didBegin", QStringLiteral("changed 邮"),
                                             QStringLiteral("changed 邮票"), QStringLiteral("search 邮票")}));
    EXPECT_TRUE(bar->isEditing()) << "the search key leaves ending the edit to the screen";

    bar->setText(QStringLiteral("钱币"));
    EXPECT_TRUE(recorder->take().isEmpty());
    EXPECT_EQ(bar->text(), QStringLiteral("钱币"));

    bar->setShowsCancelButton(true);
    bar->layoutIfNeeded();
    window->sendTouch(Touch::Phase::Began, {60 + 200 - 30, 42});
    window->sendTouch(Touch::Phase::Ended, {60 + 200 - 30, 42});
    EXPECT_EQ(recorder->take(), (QStringList{"cancel"}));
    bar->resignFirstResponder();
    EXPECT_EQ(recorder->take(), (QStringList{"didEnd"}));
}

TEST(SearchBar, DrawsItsBackgroundImageAroundTheField) {
    SearchBar bar({0, 0, 200, 40});
    EXPECT_EQ(snapshot(bar, 1.0).pixelColor(2, 2), QColor(201, 201, 206));
    bar.setBackgroundImage(Image::filled(Color::rgb(202, 0, 11)));
    const QImage image = snapshot(bar, 1.0);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(202, 0, 11));
    EXPECT_EQ(image.pixelColor(100, 20), QColor(Qt::white)) << "the field in the middle";
}
