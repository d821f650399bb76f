#include "support/Desk.h"

#include "platform/ui/Alert.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ui;
using testing_support::advance;

namespace {

struct AlertRecorder : AlertViewDelegate, ActionSheetDelegate {
    QStringList seen;
    void clickedButtonAtIndex(AlertView&, int i) override { seen << QStringLiteral("clicked %1").arg(i); }
    void willDismissWithButtonIndex(AlertView&, int i) override { seen << QStringLiteral("will %1").arg(i); }
    void didDismissWithButtonIndex(AlertView&, int i) override { seen << QStringLiteral("did %1").arg(i); }
    void clickedButtonAtIndex(ActionSheet&, int i) override {
        seen << QStringLiteral("sheet clicked %1").arg(i);
    }
    void willDismissWithButtonIndex(ActionSheet&, int) override {}
    void didDismissWithButtonIndex(ActionSheet&, int i) override {
        seen << QStringLiteral("sheet did %1").arg(i);
    }
};

std::shared_ptr<Window> keyWindow() {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    return window;
}

// The frame in the window of the button showing `title` inside `root`.
std::optional<Rect> buttonFrame(View& root, const QString& title) {
    if (root.shownText() == title) return root.convertRectTo(root.bounds(), nullptr);
    for (auto& sub : root.subviews())
        if (auto f = buttonFrame(*sub, title)) return f;
    return std::nullopt;
}

void tap(Window& window, Point p) {
    window.sendTouch(Touch::Phase::Began, p);
    window.sendTouch(Touch::Phase::Ended, p);
}

}  // namespace

TEST(Alert, ATappedButtonTellsTheDelegateThenTheAlertFadesAway) {
    auto window = keyWindow();
    auto recorder = std::make_shared<AlertRecorder>();
    auto alert = std::make_shared<AlertView>(QStringLiteral("推送消息"), QStringLiteral("新公告"), recorder,
                                             QStringLiteral("取消"), QStringList{QStringLiteral("查看")});
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    alert->show();
    ASSERT_EQ(Alert::showing().size(), 1u);
    EXPECT_EQ(Alert::topmost(), alert);

    // Two buttons side by side, cancel on the left, in a box centred over the dimmed window.
    const auto cancel = buttonFrame(*window, QStringLiteral("取消"));
    const auto look = buttonFrame(*window, QStringLiteral("查看"));
    ASSERT_TRUE(cancel && look);
    EXPECT_LT(cancel->x(), look->x());
    EXPECT_EQ(cancel->y(), look->y());
    EXPECT_NEAR(alert->frame().midX(), 160, 0.01);

    tap(*window, look->center());
    EXPECT_EQ(recorder->seen, (QStringList{"clicked 1", "will 1"}));
    EXPECT_TRUE(Alert::showing().empty()) << "no longer showing once clicked";
    advance(platform::Seconds(0.2));
    EXPECT_EQ(recorder->seen, (QStringList{"clicked 1", "will 1", "did 1"}));
    EXPECT_FALSE(alert->window()) << "gone from the window";
}

TEST(Alert, ButtonsStandInARowForTwoAndInAColumnOtherwiseWithCancelLast) {
    auto window = keyWindow();
    struct Case {
        QString cancel;
        QStringList others;
        bool row;
    };
    for (const Case& c : {Case{"确定", {}, false}, Case{"取消", {"拍照", "从相册选择"}, false},
                          Case{"", {"好", "不好"}, true}}) {
        SCOPED_TRACE(c.others.join(",").toStdString());
        auto alert = std::make_shared<AlertView>(QString(), QString(), std::weak_ptr<AlertViewDelegate>(),
                                                 c.cancel, c.others);
        alert->show();
        std::vector<Rect> frames;
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            frames.push_back(*buttonFrame(*window, alert->buttonTitleAtIndex(i)));
        if (c.row) {
            EXPECT_EQ(frames[0].y(), frames[1].y());
        } else {
            for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i].x(), frames[0].x());
            if (alert->cancelButtonIndex() >= 0 && frames.size() > 1) {
                const Rect cancel = frames[std::size_t(alert->cancelButtonIndex())];
                for (const Rect& f : frames) EXPECT_LE(f.y(), cancel.y()) << "cancel stands last";
            }
        }
        EXPECT_EQ(alert->frame().height(), c.row ? 44 : 44.0 * frames.size())
            << "no title, no message: buttons only";
        alert->dismissWithClickedButtonIndex(0, false);
    }
    EXPECT_TRUE(Alert::showing().empty());
}

// However long its title or message, the panel lays out no more than the start of each, within its
// bound, and stays inside the window with its buttons; a text it cannot show whole ends its last line
// with an ellipsis. The alert keeps the texts whole for its delegate.
TEST(Alert, ALongTextShowsItsStartAndThePanelStaysInsideTheWindow) {
    auto window = keyWindow();
    QString notice;
    while (notice.size() < 1'000'000) notice += QStringLiteral("关于交易时间调整的公告，请各位藏友注意。");
    const QString run(1'000'000, QLatin1Char('x'));  // nowhere to break a line
    struct Case {
        const char* what;
        QString title, message;
    };
    for (const Case& c :
         {Case{"a megabyte of message", "推送消息", notice},
          Case{"a megabyte with no break", "推送消息", run}, Case{"a megabyte of title", notice, "新公告"},
          Case{"short texts", "推送消息", "新公告"}}) {
        SCOPED_TRACE(c.what);
        auto alert = std::make_shared<AlertView>(c.title, c.message, std::weak_ptr<AlertViewDelegate>(),
                                                 QStringLiteral("取消"), QStringList{QStringLiteral("查看")});
        alert->show();
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        std::vector<std::shared_ptr<Label>> labels;
        for (const auto& sub : alert->subviews())
            if (auto label = std::dynamic_pointer_cast<Label>(sub)) labels.push_back(label);
        ASSERT_EQ(labels.size(), 2u);
        for (const auto& [label, text] : {std::pair{labels[0], c.title}, std::pair{labels[1], c.message}}) {
            EXPECT_LE(label->text().size(), Alert::kMostLaidOutText + 1);
            const std::vector<QString> lines =
                drawnLines(label->text(), label->textStyle(), label->bounds().size);
            ASSERT_FALSE(lines.empty());
            EXPECT_TRUE(text.startsWith(lines.front())) << lines.front().toStdString();
            if (text.size() > 100)
                EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));
            else
                EXPECT_EQ(lines.front(), text);
        }
        EXPECT_TRUE(window->bounds().intersected(alert->frame()) == alert->frame());
        for (const QString& button : {QStringLiteral("取消"), QStringLiteral("查看")}) {
            const auto frame = buttonFrame(*window, button);
            ASSERT_TRUE(frame);
            EXPECT_LE(frame->maxY(), window->bounds().maxY());
        }
        alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST(Alert, ANewerAlertCoversTheOlderUntilItIsDismissed) {
    auto window = keyWindow();
    auto first =
        std::make_shared<AlertView>("提示", "手机号不能为空", std::weak_ptr<AlertViewDelegate>(), "确定");
    auto second =
        std::make_shared<AlertView>("提示", "建议内容不能为空", std::weak_ptr<AlertViewDelegate>(), "确定");
    first->show();
    second->show();
    EXPECT_EQ(Alert::showing(), (std::vector<std::shared_ptr<Alert>>{first, second}));
    EXPECT_TRUE(first->superview()->isHidden());
    second->click(0);
    advance(platform::Seconds(0.2));
    EXPECT_FALSE(first->superview()->isHidden());
    EXPECT_EQ(Alert::topmost(), first);
}

TEST(Alert, AnAlertWithoutAWindowIsStillShownToTestsAndClicksAtOnce) {
    auto recorder = std::make_shared<AlertRecorder>();
    auto alert = std::make_shared<AlertView>("推送消息", "", recorder, "取消", QStringList{"查看"});
    alert->show();
    ASSERT_EQ(Alert::topmost(), alert);
    alert->click(5);
    EXPECT_TRUE(recorder->seen.isEmpty()) << "out of range";
    alert->click(0);
    EXPECT_EQ(recorder->seen, (QStringList{"clicked 0", "will 0", "did 0"}));
}

TEST(ActionSheet, IndicesRunDestructiveOthersCancelAndATapAboveCancels) {
    auto window = keyWindow();
    auto recorder = std::make_shared<AlertRecorder>();
    auto sheet =
        std::make_shared<ActionSheet>(QString(), recorder, QStringLiteral("取消"), QStringLiteral("删除"),
                                      QStringList{QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "从相册选择");
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    sheet->showInView(window.get());
    advance(platform::Seconds(0.3));
    EXPECT_NEAR(sheet->frame().maxY(), 568 - 8, 0.01) << "at the bottom";
    const auto cancel = buttonFrame(*window, QStringLiteral("取消"));
    const auto photo = buttonFrame(*window, QStringLiteral("拍照"));
    ASSERT_TRUE(cancel && photo);
    EXPECT_GT(cancel->y(), photo->y());

    tap(*window, photo->center());
    EXPECT_EQ(recorder->seen, (QStringList{"sheet clicked 1"}));
    advance(platform::Seconds(0.3));
    EXPECT_EQ(recorder->seen, (QStringList{"sheet clicked 1", "sheet did 1"}));

    recorder->seen.clear();
    sheet->showInView(window.get());
    tap(*window, {160, 100});
    advance(platform::Seconds(0.3));
    EXPECT_EQ(recorder->seen, (QStringList{"sheet clicked 3", "sheet did 3"}));
}

TEST(Alert, ReturnPressesTheDefaultButtonEscapeTheCancelButtonAndOtherKeysWaitForThem) {
    desk::Desk d;
    auto recorder = std::make_shared<AlertRecorder>();
    auto field = std::make_shared<TextField>(Rect{10, 100, 300, 40});
    d.window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());

    struct Case {
        QString cancel;
        QStringList others;
        Qt::Key key;
        QString clicked;  // empty: the key does nothing
    };
    const Case cases[] = {
        {"取消", {"查看"}, Qt::Key_Return, "clicked 1"},
        {"取消", {"查看"}, Qt::Key_Escape, "clicked 0"},
        {"确定", {}, Qt::Key_Enter, "clicked 0"},
        {"确定", {}, Qt::Key_Escape, "clicked 0"},
        {{}, {"好"}, Qt::Key_Escape, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.cancel + " " + c.others.join(' ')).toStdString());
        recorder->seen.clear();
        auto alert =
            std::make_shared<AlertView>(QStringLiteral("提示"), QString(), recorder, c.cancel, c.others);
        alert->show();
        // The field underneath hears nothing while the alert shows.
        d.type("a");
        d.press(QKeySequence::SelectAll);
        d.key(Qt::Key_Tab);
        d.key(c.key);
        advance(platform::Seconds(0.5));
        EXPECT_EQ(recorder->seen.value(0), c.clicked);
        EXPECT_EQ(field->text(), QString());
        EXPECT_TRUE(field->isFirstResponder());
        if (c.clicked.isEmpty()) alert->dismissWithClickedButtonIndex(0, false);
        EXPECT_TRUE(Alert::showing().empty());
    }
    d.type("a");
    EXPECT_EQ(field->text(), "a") << "the keys reach the field again";

    // An action sheet has no default button; Escape cancels it.
    auto sheet = std::make_shared<ActionSheet>(QString(), recorder, QStringLiteral("取消"), QString(),
                                               QStringList{QStringLiteral("拍照"), QStringLiteral("相册")});
    sheet->showInView(d.window.get());
    recorder->seen.clear();
    d.key(Qt::Key_Return);
    EXPECT_TRUE(recorder->seen.isEmpty());
    d.key(Qt::Key_Escape);
    EXPECT_EQ(recorder->seen.value(0), QStringLiteral("sheet clicked %1").arg(sheet->cancelButtonIndex()));
}
