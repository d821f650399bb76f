#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class Recorder : public TextFieldDelegate {
  public:
    explicit Recorder(TextField& field) {
        platform::NotificationCenter::defaultCenter().addObserver(
            this, kTextFieldTextDidChangeNotification,
            [this](const platform::Notification&) { calls.push_back("notification"); }, &field);
        field.addTarget(
            [this](Control& f) { calls.push_back("changed " + static_cast<TextField&>(f).text()); },
            ControlEventEditingChanged);
        field.addTarget([this](Control&) { calls.push_back("event begin"); }, ControlEventEditingDidBegin);
        field.addTarget([this](Control&) { calls.push_back("event end"); }, ControlEventEditingDidEnd);
    }
    ~Recorder() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    bool textFieldShouldBeginEditing(TextField&) override {
        calls.push_back("shouldBegin");
        return true;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    bool shouldChangeCharactersInRange(TextField&, TextRange range, const QString& replacement) override {
        calls.push_back(
            QStringLiteral("should %1,%2 \"%3\"").arg(range.location).arg(range.length).arg(replacement));
        return replacement != QLatin1String("!");
    }
    bool textFieldShouldReturn(TextField&) override {
        calls.push_back("shouldReturn");
        return true;
    }
    QStringList take() { return std::exchange(calls, {}); }
    QStringList calls;
};

// The darkest grey level the field draws: text ink is near black, the placeholder stays light.
int darkest(TextField& field) {
    const QImage image = snapshot(field, 2.0);
    int level = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) level = std::min(level, qGray(image.pixel(x, y)));
    return level;
}

// A field that keeps its text 20 points from the sides and 8 from top and bottom.
class PaddedField : public TextField {
  public:
    using TextField::TextField;
    Rect textRectForBounds(const Rect& b) const override {
        return {b.x() + 20, b.y() + 8, b.width() - 40, b.height() - 16};
    }
    Rect editingRectForBounds(const Rect& b) const override { return textRectForBounds(b); }
};

}  // namespace

TEST(TextField, TapTypeAndReturnGoThroughTheDelegateAndTheEditingEvents) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto field = std::make_shared<TextField>(Rect{10, 100, 300, 40});
    window->addSubview(field);
    auto recorder = std::make_shared<Recorder>(*field);
    field->setDelegate(recorder);

    window->sendTouch(Touch::Phase::Began, {50, 120});
    window->sendTouch(Touch::Phase::Ended, {50, 120});
    ASSERT_TRUE(field->isEditing());
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_EQ(recorder->take(), (QStringList{"shouldBegin", "didBegin", "event begin"}));

    window->sendText("a");
    window->sendText("!");
    window->sendText(QStringLiteral("😀"));
    EXPECT_EQ(field->text(), QStringLiteral("a😀"));
    EXPECT_EQ(field->selectedRange(), (TextRange{3, 0}));
    EXPECT_EQ(recorder->take(), (QStringList{"should 0,0 \"a\"", "changed a", "notification",
                                             "should 1,0 \"!\"", QStringLiteral("should 1,0 \"😀\""),
                                             QStringLiteral("changed a😀"), "notification"}));
    window->sendBackspace();
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(recorder->take(), (QStringList{"should 1,2 \"\"", "changed a", "notification"}));

    // Return asks the delegate; without targets for the end-on-exit event the field keeps editing.
    window->sendText("\n");
    EXPECT_EQ(recorder->take(), (QStringList{"shouldReturn"}));
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(field->text(), "a");
    field->addTarget([](Control&) {}, ControlEventEditingDidEndOnExit);
    window->sendText("\n");
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(recorder->take(), (QStringList{"shouldReturn", "didEnd", "event end"}));

    // From code: no delegate, no event, no notification.
    field->setText(QStringLiteral("13800138000"));
    EXPECT_TRUE(recorder->take().isEmpty());
    EXPECT_EQ(field->shownText(), "13800138000");
}

TEST(TextField, ShowsThePlaceholderInGreyAndSecureTextAsDots) {
    TextField field({0, 0, 200, 30});
    field.setFont(Font(16));
    field.setPlaceholder(QStringLiteral("请输入手机号"));
    EXPECT_EQ(field.shownText(), QStringLiteral("请输入手机号"));
    EXPECT_GT(darkest(field), 150) << "the placeholder is light grey";

    field.setText(QStringLiteral("密码"));
    EXPECT_EQ(field.shownText(), QStringLiteral("密码"));
    EXPECT_LT(darkest(field), 60);

    field.setSecureTextEntry(true);
    field.setText(QStringLiteral("ab😀"));
    EXPECT_EQ(field.shownText(), QString(3, QChar(0x25CF))) << "one dot for each character seen";
    field.setText(QString());
    EXPECT_EQ(field.shownText(), QStringLiteral("请输入手机号"));
}

TEST(TextField, LeftViewAndOverriddenRectsPlaceTheText) {
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 40});
    auto pad = std::make_shared<View>(Rect{0, 0, 12, 40});
    field->setLeftView(pad);
    const Rect b{0, 0, 200, 40};
    EXPECT_TRUE(pad->isHidden()) << "the default mode never shows it";
    EXPECT_EQ(field->textRectForBounds(b), b);
    field->setLeftViewMode(TextFieldViewMode::Always);
    EXPECT_FALSE(pad->isHidden());
    EXPECT_EQ(field->textRectForBounds(b), (Rect{12, 0, 188, 40}));
    field->setLeftViewMode(TextFieldViewMode::WhileEditing);
    EXPECT_TRUE(pad->isHidden());
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(pad->isHidden());
    EXPECT_EQ(field->editingRectForBounds(b), (Rect{12, 0, 188, 40}));
    field->resignFirstResponder();

    PaddedField padded({0, 0, 200, 40});
    padded.setText(QStringLiteral("涨停"));
    const QImage image = snapshot(padded, 1.0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    EXPECT_LT(darkest(padded), 60);
}

TEST(TextField, ReturnWaitsForTextWhenItIsEnabledAutomatically) {
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 40});
    auto recorder = std::make_shared<Recorder>(*field);
    field->setDelegate(recorder);
    field->setReturnKeyType(ReturnKeyType::Search);
    field->setEnablesReturnKeyAutomatically(true);
    ASSERT_TRUE(field->becomeFirstResponder());
    recorder->take();
    field->insertText("\n");
    EXPECT_TRUE(recorder->take().isEmpty());
    field->insertText("x");
    field->insertText("\n");
    EXPECT_EQ(recorder->take().last(), "shouldReturn");
    EXPECT_EQ(Keyboard::shared().input(), field.get());
}

TEST(TextField, IsAControlWhoseTargetsHearTheEditingEventsAndWhichStopsEditingWhenDisabled) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto field = std::make_shared<TextField>(Rect{10, 100, 300, 40});
    window->addSubview(field);
    QStringList heard;
    const std::pair<unsigned, const char*> events[] = {{ControlEventTouchUpInside, "up inside"},
                                                       {ControlEventEditingDidBegin, "begin"},
                                                       {ControlEventEditingChanged, "changed"},
                                                       {ControlEventEditingDidEnd, "end"},
                                                       {ControlEventEditingDidEndOnExit, "end on exit"}};
    for (const auto& [event, name] : events)
        field->addTarget([&heard, name = QString(name)](Control&) { heard.push_back(name); }, event, name);

    window->sendTouch(Touch::Phase::Began, {50, 120});
    window->sendTouch(Touch::Phase::Ended, {50, 120});
    ASSERT_TRUE(field->isEditing());
    EXPECT_TRUE(heard.contains("begin") && heard.contains("up inside")) << heard.join(", ").toStdString();
    heard.clear();
    window->sendText("x");
    window->sendText("\n");
    EXPECT_EQ(heard, (QStringList{"changed", "end on exit", "end"}));
    EXPECT_FALSE(field->isEditing()) << "a target for end-on-exit makes Return end editing";

    ASSERT_TRUE(field->becomeFirstResponder());
    heard.clear();
    field->setEnabled(false);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(heard, (QStringList{"end"}));
    EXPECT_FALSE(field->becomeFirstResponder());
}
