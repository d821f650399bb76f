/*
 * Checks the view helpers for frame edges and sizes, border lines and finding a view's controller;
 * each test builds plain views and reads their frames, sublayers or controller links back.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "views/ViewAddBorder.h"
#include "views/ViewAddition.h"
#include "views/ViewFrame.h"

#include <gtest/gtest.h>

using ui::Color;
using ui::Rect;
using ui::View;

// The edge setters shift the origin by the size and keep the size, as setRight 100 gives x = 100 -
// 30 = 70 and setBottom 100 gives y = 100 - 40 = 60, while the size setters leave x and y alone.
TEST(ViewFrame, EdgesMoveTheViewAndSizesKeepItsOrigin) {
    struct Case {
        const char* name;
        void (*apply)(View&, double);
        double value;
        Rect frame;
    } cases[] = {
        {"setLeft", ViewFrame::setLeft, 5, {5, 20, 30, 40}},
        {"setTop", ViewFrame::setTop, 7, {10, 7, 30, 40}},
        {"setRight", ViewFrame::setRight, 100, {70, 20, 30, 40}},
        {"setBottom", ViewFrame::setBottom, 100, {10, 60, 30, 40}},
        {"setWidth", ViewFrame::setWidth, 50, {10, 20, 50, 40}},
        {"setHeight", ViewFrame::setHeight, 8, {10, 20, 30, 8}},
    };
    for (const Case& c : cases) {
        // A fresh view per case keeps one setter's result from feeding into the next case.
        View view(Rect{10, 20, 30, 40});
        c.apply(view, c.value);
        EXPECT_EQ(view.frame(), c.frame) << c.name;
    }

    View view(Rect{10, 20, 30, 40});
    EXPECT_EQ(ViewFrame::left(view), 10);
    EXPECT_EQ(ViewFrame::top(view), 20);
    EXPECT_EQ(ViewFrame::width(view), 30);
    EXPECT_EQ(ViewFrame::height(view), 40);
    // right and bottom are origin plus size: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(ViewFrame::right(view), 40);
    EXPECT_EQ(ViewFrame::bottom(view), 60);
    ViewFrame::setRight(view, 100);
    EXPECT_EQ(ViewFrame::right(view), 100);

    View flat(Rect{0, 5, 320, 0});
    // With zero height, setBottom subtracts nothing from 44.
    ViewFrame::setBottom(flat, 44);
    EXPECT_EQ(ViewFrame::top(flat), 44) << "no height: the origin is the value";
}

TEST(ViewFrame, SetsTheFrameWithoutAnimatingEvenInsideAnAnimation) {
    View view(Rect{0, 0, 30, 40});
    ui::Animation::animate(0.3, [&] { ViewFrame::setLeft(view, 50); });
    EXPECT_EQ(ViewFrame::left(view), 50) << "the model value is final at once";
}

// Each call adds one sublayer in call order; a bottom line sits at height minus thickness (44 - 1
// = 43, and after the resize 60 - 1 = 59) across the full width the view has at the time of the
// call, and a top line sits at y 0.
TEST(ViewAddBorder, LinesSizedFromTheViewAtTheCallStackedInOrder) {
    const Color grey = Color::rgb(200, 199, 204);
    View view(Rect{0, 0, 320, 44});
    ViewAddBorder::addBottomBorderWithColor(view, grey, 1);
    ViewAddBorder::addTopBorderWithColor(view, Color::redColor(), 0.5);
    ViewAddBorder::addBorderWithFrame(view, {15, 10, 0.5, 24}, Color::blueColor(), 9);
    view.setFrame({0, 0, 200, 60});  // a later size change leaves the lines as they are
    ViewAddBorder::addBottomBorderWithColor(view, grey, 1);

    const auto& lines = view.layer().sublayers();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->frame(), (Rect{0, 43, 320, 1}));
    EXPECT_EQ(lines[0]->backgroundColor(), grey);
    EXPECT_EQ(lines[1]->frame(), (Rect{0, 0, 320, 0.5}));
    EXPECT_EQ(lines[1]->backgroundColor(), Color::redColor());
    EXPECT_EQ(lines[2]->frame(), (Rect{15, 10, 0.5, 24})) << "the frame alone gives the thickness";
    EXPECT_EQ(lines[2]->backgroundColor(), Color::blueColor());
    EXPECT_EQ(lines[3]->frame(), (Rect{0, 59, 200, 1}));
}

// The chain is outer's view, box, inner's view, leaf; the lookup starts at the view's superview
// and returns the first controller whose view it meets, so leaf resolves to inner and box to
// outer.
TEST(ViewAddition, TheControllerOfTheNearestEnclosingScreenView) {
    auto outer = std::make_shared<ui::ViewController>();
    auto inner = std::make_shared<ui::ViewController>();
    auto box = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto leaf = std::make_shared<View>(Rect{0, 0, 10, 10});
    outer->view()->addSubview(box);
    box->addSubview(inner->view());
    inner->view()->addSubview(leaf);

    EXPECT_EQ(ViewAddition::viewController(*leaf), inner);
    EXPECT_EQ(ViewAddition::viewController(*box), outer);
    EXPECT_EQ(ViewAddition::viewController(*inner->view()), outer) << "its own controller is not looked at";
    EXPECT_EQ(ViewAddition::viewController(*outer->view()), nullptr) << "a root view with no superview";
    // A default-built view has no superview, so the walk finds nothing.
    EXPECT_EQ(ViewAddition::viewController(View()), nullptr);
}
