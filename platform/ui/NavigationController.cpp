/*
 * Runs a stack of screens with a bar across the top: the bar shows the top screen's title, bar
 * buttons and a way back, and the controller slides screens in and out as the stack changes. Every
 * push, pop or replacement goes through show(), which first gives the bar the whole list of items,
 * then inserts the new top view, starts appearance calls, and either finishes at once or animates
 * with a Slide whose finish runs exactly once. Each change first calls finishTransition, so the
 * previous slide's clean-up has run before the stack moves again. The bar rebuilds its subviews
 * from the top item whenever its items or looks change; each look comes from its own setting, then
 * from the shared appearance it took, then from a default. While a slide runs, NavigationView
 * takes the touches itself, so neither screen can be tapped.
 */
#include "NavigationController.h"

#include "Animation.h"
#include "Button.h"
#include "Label.h"
#include "Window.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace ui {

namespace {

// The time the bar takes to slide in or out in setNavigationBarHidden.
constexpr double kBarHideDuration = 0.2;
constexpr double kItemSpacing = 8;
constexpr double kBackIndicatorX = 8;
constexpr double kBackIndicatorWidth = 13;
constexpr double kBackTitleGap = 6;

// Bars narrower than 400 points keep their items 16 points from the edges; wider bars keep them
// 20.
double edgeMargin(double barWidth) {
    return barWidth < 400 ? 16 : 20;
}

// The image's shape (its alpha) in one colour, as bars show their item images.
Image tinted(const Image& image, Color color) {
    // A null image comes back unchanged.
    if (image.isNull()) return image;
    // Turned upright first, so the image's orientation is not lost in the tinted copy.
    QImage mask = uprightPixels(image.pixels(), image.orientation())
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage pixels(mask.size(), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(color.toQt());
    QPainter p(&pixels);
    // DestinationIn keeps the colour fill only where the mask has alpha, scaled by it: a
    // half-transparent pixel comes out as the colour at half alpha, and the image's own colours
    // are dropped.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, mask);
    p.end();
    return Image::fromQImage(std::move(pixels), image.scale());
}

// The platform's back chevron, for bars without a back indicator image of their own. Drawn once:
// bars tint it to their own colour.
Image drawBackChevron() {
    constexpr double scale = 2, height = 22;
    // 13 by 22 points at scale 2 makes a 26 by 44 pixel image.
    QImage pixels(int(kBackIndicatorWidth * scale), int(height * scale), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter p(&pixels);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // Only the stroke's alpha is used, because tinted() replaces the colour.
    QPen pen(Qt::black, 3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath path;
    path.moveTo(11, height / 2 - 9.5);
    path.lineTo(1.5, height / 2);
    path.lineTo(11, height / 2 + 9.5);
    p.drawPath(path);
    p.end();
    return Image::fromQImage(std::move(pixels), scale);
}

const Image& backChevron() {
    // Built on the first call and shared by every bar from then on.
    static const Image chevron = drawBackChevron();
    return chevron;
}

TextStyle backTitleStyle() {
    TextStyle style;
    style.font = Font(17);
    return style;
}

// What a bar's button shows when pressed: its tint, faded.
Color pressed(Color tint) {
    // The tint at a fifth of its own alpha: a fully opaque tint becomes 0.2.
    return tint.withAlpha(tint.a * 0.2);
}

// The bar's background, reaching up behind the status bar.
class BarBackground : public View {
  public:
    // Takes no touches, so hits on the background go to the bar.
    BarBackground() { setUserInteractionEnabled(false); }
    void draw(QPainter& painter, const Rect& rect) override {
        const auto* bar = dynamic_cast<const NavigationBar*>(superview());
        if (!bar) return;
        const auto image = bar->backgroundImage();
        const auto colour = bar->barBackgroundColor();
        const Color chrome = Color::chromeColor();
        // A set background colour wins. With neither a colour nor an image, the chrome colour is
        // used, made fully opaque when the bar is not translucent. An image is drawn over any
        // colour fill.
        if (colour)
            painter.fillRect(rect.toQt(), colour->toQt());
        else if (!image || image->isNull())
            painter.fillRect(rect.toQt(), (bar->isTranslucent() ? chrome : chrome.withAlpha(1)).toQt());
        if (image && !image->isNull()) {
            image->draw(painter, rect);
        } else {
            // The hairline under a plain bar.
            painter.fillRect(QRectF(rect.x(), rect.maxY() - kHairline, rect.width(), kHairline),
                             QColor(0, 0, 0, 77));
        }
    }
};

// The button the bar makes for a title or image item (custom view items are shown as they are): the
// item's title, or its image as a shape, in the tint; faded while pressed and grey while disabled. A tap
// on it is the item's tap.
class BarItemView : public Button {
  public:
    BarItemView(const BarButtonItemPtr& item, Color barTint) {
        // The item's own tint wins over the bar's.
        const Color tint = item->tintColor().value_or(barTint);
        const Color disabled = Color::white(0.5, 0.35);
        setAdjustsImageWhenHighlighted(false);
        setAdjustsImageWhenDisabled(false);
        // An item with an image shows only the image; its title is not used.
        if (!item->image().isNull()) {
            setImage(tinted(item->image(), tint));
            setImage(tinted(item->image(), pressed(tint)), ControlStateHighlighted);
            setImage(tinted(item->image(), disabled), ControlStateDisabled);
        } else {
            setTitle(item->title());
            titleLabel()->setFont(Font(17, item->style() == BarButtonItemStyle::Done));
            titleLabel()->setLineBreakMode(LineBreakMode::TruncateTail);
            setTitleColor(tint);
            setTitleColor(pressed(tint), ControlStateHighlighted);
            setTitleColor(disabled, ControlStateDisabled);
        }
        setEnabled(item->isEnabled());
        width_ = item->width();
        // Held weakly, so the button does not keep the item alive; a tap after the item is gone
        // does nothing.
        std::weak_ptr<BarButtonItem> weak = item;
        addTarget(
            [weak](Control&) {
                if (auto i = weak.lock()) i->tap();
            },
            ControlEventTouchUpInside);
    }

    // What the item shows, or its fixed width, in whole points.
    Size contentSize() const {
        Size s = sizeThatFits({});
        // A positive fixed width replaces the measured width, while the height is still measured.
        // Both are rounded up: 40.2 by 21.3 becomes 41 by 22.
        if (width_ > 0) s.width = width_;
        return {std::ceil(s.width), std::ceil(s.height)};
    }

    // Fingers are wider than the drawing: the whole bar height and a margin either side count.
    bool pointInside(Point p) const override {
        const Rect b = bounds();
        // A button of height b in a bar of height H gains (H − b) / 2 above and below, and 10
        // points each side; a button taller than the bar gains nothing in height.
        const double dy = std::max(0.0, (kNavigationBarHeight - b.height()) / 2);
        return Rect{b.x() - 10, b.y() - dy, b.width() + 20, b.height() + 2 * dy}.contains(p);
    }

  private:
    double width_ = 0;
};

Size viewSize(View& v) {
    Size s = v.bounds().size;
    // A view that has no size yet is measured instead.
    if (s.width <= 0 || s.height <= 0) s = v.sizeThatFits({0, 0});
    return s;
}

}  // namespace

// --- NavigationBar ----------------------------------------------------------------------------------

NavigationBarAppearance& NavigationBar::appearance() {
    // One appearance object shared by every bar.
    static NavigationBarAppearance shared;
    // A static's initialiser runs once, so the reset that restores the default appearance is
    // registered only on the first call.
    static const bool registered = (platform::registerReset([] { shared = {}; }), true);
    (void)registered;
    return shared;
}

// Starts just under the status bar, as wide as the screen, and follows its superview's width.
NavigationBar::NavigationBar()
    : View(Rect{0, kStatusBarHeight, screenBounds().width(), kNavigationBarHeight}),
      titleLabel_(std::make_shared<Label>()) {
    setAutoresizingMask(FlexibleWidth);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    background_ = std::make_shared<BarBackground>();
    addSubview(background_);
    // The shared look is taken at construction and again each time the bar goes into a window.
    takeAppearance();
}

NavigationBar::~NavigationBar() {
    // The items stop calling back into this bar.
    for (auto& item : items_) item->setChangeHandler({});
}

void NavigationBar::takeAppearance() {
    // A copy of the shared look as it is now: later changes to the shared appearance reach this
    // bar only at its next takeAppearance.
    taken_ = appearance();
    restyle();
}

void NavigationBar::willMoveToWindow(Window* window) {
    // As on the platform, a bar takes the shared look when it goes on screen.
    if (window) takeAppearance();
}

void NavigationBar::restyle() {
    // The tint is set before the rebuild so the new buttons are made in it.
    setTintColor(barTintColor());
    background_->setNeedsDisplay();
    rebuild(false);
}

void NavigationBar::setTitleTextAttributes(std::optional<Color> color, std::optional<Font> font) {
    own_.titleColor = color;
    own_.titleFont = font;
    restyle();
}
void NavigationBar::setBarTintColor(std::optional<Color> color) {
    own_.tintColor = color;
    restyle();
}
void NavigationBar::setBarBackgroundColor(std::optional<Color> color) {
    own_.backgroundColor = color;
    restyle();
}
void NavigationBar::setBackgroundImage(std::optional<Image> image) {
    own_.backgroundImage = std::move(image);
    restyle();
}
void NavigationBar::setBackIndicatorImage(std::optional<Image> image) {
    own_.backIndicatorImage = std::move(image);
    restyle();
}
void NavigationBar::setBackIndicatorTransitionMaskImage(std::optional<Image> image) {
    own_.backIndicatorTransitionMaskImage = std::move(image);
    restyle();
}
void NavigationBar::setTranslucent(bool translucent) {
    // Translucency only redraws the background; the controller also reads it when it places its
    // content.
    translucent_ = translucent;
    background_->setNeedsDisplay();
}

Color NavigationBar::titleColor() const {
    // Resolved each time it is read: the bar's own setting, then the taken appearance, then the
    // default.
    return own_.titleColor.value_or(taken_.titleColor.value_or(Color::blackColor()));
}
Font NavigationBar::titleFont() const {
    return own_.titleFont.value_or(taken_.titleFont.value_or(Font(17, true)));
}
Color NavigationBar::barTintColor() const {
    return own_.tintColor.value_or(taken_.tintColor.value_or(Color::defaultTintColor()));
}
std::optional<Color> NavigationBar::barBackgroundColor() const {
    // These looks have no default: empty when neither the bar nor the taken appearance sets one.
    return own_.backgroundColor ? own_.backgroundColor : taken_.backgroundColor;
}
std::optional<Image> NavigationBar::backgroundImage() const {
    return own_.backgroundImage ? own_.backgroundImage : taken_.backgroundImage;
}
std::optional<Image> NavigationBar::backIndicatorImage() const {
    return own_.backIndicatorImage ? own_.backIndicatorImage : taken_.backIndicatorImage;
}
std::optional<Image> NavigationBar::backIndicatorTransitionMaskImage() const {
    return own_.backIndicatorTransitionMaskImage ? own_.backIndicatorTransitionMaskImage
                                                 : taken_.backIndicatorTransitionMaskImage;
}

Size NavigationBar::sizeThatFits(Size size) const {
    // Only the width can change; the height is always the bar's height.
    return {size.width > 0 ? size.width : bounds().width(), kNavigationBarHeight};
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated) {
    // Items that are no longer listed stop calling back; the ones that stay get the handler again
    // below.
    for (auto& old : items_)
        if (std::find(items.begin(), items.end(), old) == items.end()) old->setChangeHandler({});
    const auto oldTop = topItem();
    // A push brings an item that was not shown; a pop goes back to one that was.
    const bool forward =
        items.empty() || std::find(items_.begin(), items_.end(), items.back()) == items_.end();
    items_ = std::move(items);
    for (auto& item : items_) item->setChangeHandler(rebuilder());
    // A slide needs animation, a window and a change of top between two items.
    const bool slides = animated && window() && oldTop && topItem() && oldTop != topItem();
    // Taken before the rebuild, which would otherwise remove the old views from the bar outright.
    const Leaving leaving = slides ? takeLeavingContent() : Leaving{};
    rebuild(false);
    if (leaving.content) slideContent(leaving, forward);
}

NavigationBar::Leaving NavigationBar::takeLeavingContent() {
    // Leaving content still on screen from an earlier slide goes at once, so no more than one is
    // ever shown.
    if (leaving_) leaving_->removeFromSuperview();
    auto leaving = std::make_shared<View>(Rect{{0, 0}, bounds().size});
    leaving->setUserInteractionEnabled(false);
    for (auto* list : {&leftViews_, &rightViews_})
        for (auto& v : *list) leaving->addSubview(v);
    if (backButton_) leaving->addSubview(backButton_);
    ViewPtr title = titleShown_;
    if (title == titleLabel_) {
        // The title label serves the new title, if the new item has none of its own view: what leaves
        // is a copy of it, and the label itself leaves the bar until the new content shows it again.
        titleLabel_->removeFromSuperview();
        // The copy keeps the label's frame, text, font, colour and alignment, so what leaves looks
        // the same as what was shown.
        auto copy = std::make_shared<Label>(titleLabel_->frame());
        copy->setText(titleLabel_->text());
        copy->setFont(titleLabel_->font());
        copy->setTextColor(titleLabel_->textColor());
        copy->setTextAlignment(titleLabel_->textAlignment());
        title = copy;
    }
    if (title) leaving->addSubview(title);
    // Emptied so the rebuild that follows does not remove views that now belong to the leaving
    // container.
    leftViews_.clear();
    rightViews_.clear();
    backButton_.reset();
    titleShown_.reset();
    return {leaving, title};
}

void NavigationBar::slideContent(const Leaving& old, bool forward) {
    const ViewPtr& leaving = old.content;
    const ViewPtr& leavingTitle = old.title;
    // Above the background, below the new content, which the rebuild has already added.
    insertSubviewAbove(leaving, background_.get());
    leaving_ = leaving;
    // Titles move a third of the bar: out to the left and in from the right on a push, the other way
    // on a pop. Buttons only fade.
    const double shift = bounds().width() / 3 * (forward ? 1 : -1);
    std::vector<std::pair<ViewPtr, double>> coming;
    for (auto* list : {&leftViews_, &rightViews_})
        for (auto& v : *list) coming.emplace_back(v, v->alpha());
    if (backButton_) coming.emplace_back(backButton_, backButton_->alpha());
    if (titleShown_) coming.emplace_back(titleShown_, titleShown_->alpha());
    const ViewPtr title = titleShown_;
    const Rect titleFrame = title ? title->frame() : Rect{};
    Animation::performWithoutAnimation([&] {
        // Set without animation, so the animation below runs from hidden and offset to each view's
        // own alpha and frame.
        for (auto& [v, alpha] : coming) v->setAlpha(0);
        if (title) title->setFrame(titleFrame.offsetBy(shift, 0));
    });
    std::weak_ptr<View> weakBar = weak_from_this();
    Animation::animate(
        kTransitionDuration,
        [&] {
            for (auto& [v, alpha] : coming) v->setAlpha(alpha);
            if (title) title->setFrame(titleFrame);
            leaving->setAlpha(0);
            if (leavingTitle) leavingTitle->setFrame(leavingTitle->frame().offsetBy(-shift, 0));
        },
        [weakBar, weakLeaving = std::weak_ptr<View>(leaving)](bool) {
            auto bar = std::static_pointer_cast<NavigationBar>(weakBar.lock());
            auto gone = weakLeaving.lock();
            // Nothing to do when the leaving content is already gone.
            if (!gone) return;
            // Views of the leaving content that a newer change shows again are the bar's by now.
            gone->removeFromSuperview();
            // Cleared only when no newer slide has replaced it.
            if (bar && bar->leaving_ == gone) bar->leaving_.reset();
        });
}

QString NavigationBar::backButtonTitle() const {
    auto below = backItem();
    if (!below) return {};
    // The back item of the screen below gives the title; without one, its title does.
    QString title = below->backBarButtonItem() ? below->backBarButtonItem()->title() : below->title();
    const double room = bounds().width() / 3;
    // An empty title, or one wider than a third of the bar, gives way to the fixed short title.
    if (title.isEmpty() || measureText(title, backTitleStyle(), {}).width > room)
        title = QStringLiteral("返回");
    return title;
}

void NavigationBar::rebuild(bool) {
    // Every view from the last build leaves the bar before the new ones are made.
    for (auto* list : {&leftViews_, &rightViews_})
        for (auto& v : *list) v->removeFromSuperview();
    leftViews_.clear();
    rightViews_.clear();
    if (backButton_) backButton_->removeFromSuperview();
    if (titleShown_) titleShown_->removeFromSuperview();
    backButton_.reset();
    titleShown_.reset();

    auto top = topItem();
    if (!top) return;
    const Color tint = barTintColor();
    auto makeView = [&](const BarButtonItemPtr& item) -> ViewPtr {
        // Each item calls back to this bar, so a change to it rebuilds the bar.
        item->setChangeHandler(rebuilder());
        // A custom view is shown itself, not wrapped in a button.
        if (item->customView()) return item->customView();
        return std::make_shared<BarItemView>(item, tint);
    };
    for (const auto& item : top->leftBarButtonItems()) leftViews_.push_back(makeView(item));
    for (const auto& item : top->rightBarButtonItems()) rightViews_.push_back(makeView(item));
    // A back button only when the top item has no left items, there is an item below and the top
    // item does not hide the button.
    if (leftViews_.empty() && backItem() && !top->hidesBackButton()) {
        // The back item below also rebuilds the bar when it changes, since its title is shown
        // here.
        if (backItem()->backBarButtonItem()) backItem()->backBarButtonItem()->setChangeHandler(rebuilder());
        backButton_ = makeBackButton(tint);
    }
    if (top->titleView()) {
        titleShown_ = top->titleView();
    } else {
        // The one title label is reused for each item without a title view of its own.
        titleLabel_->setText(top->title());
        titleLabel_->setFont(titleFont());
        titleLabel_->setTextColor(titleColor());
        titleShown_ = titleLabel_;
    }
    for (auto* list : {&leftViews_, &rightViews_})
        for (auto& v : *list) addSubview(v);
    if (backButton_) addSubview(backButton_);
    addSubview(titleShown_);
    // Laid out at once, so frames are in place before slideContent reads them.
    setNeedsLayout();
    layoutIfNeeded();
}

std::function<void()> NavigationBar::rebuilder() {
    // Held weakly, so items do not keep the bar alive; once the bar is gone the handler does
    // nothing.
    std::weak_ptr<View> weak = weak_from_this();
    return [weak] {
        if (auto bar = std::static_pointer_cast<NavigationBar>(weak.lock())) bar->rebuild(false);
    };
}

// The back indicator and the title of the screen below, in the tint; a tap goes to the back action.
std::shared_ptr<Button> NavigationBar::makeBackButton(Color tint) {
    auto back = std::make_shared<Button>();
    const auto own = backIndicatorImage();
    // The bar's own indicator, unless it is null, else the shared chevron; either way it is
    // tinted.
    const Image indicator = own && !own->isNull() ? *own : backChevron();
    back->setAdjustsImageWhenHighlighted(false);
    back->setImage(tinted(indicator, tint));
    back->setImage(tinted(indicator, pressed(tint)), ControlStateHighlighted);
    back->setTitle(backButtonTitle());
    back->titleLabel()->setFont(backTitleStyle().font);
    back->titleLabel()->setLineBreakMode(backTitleStyle().lineBreak);
    back->setTitleColor(tint);
    back->setTitleColor(pressed(tint), ControlStateHighlighted);
    back->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    back->setContentEdgeInsets({0, kBackIndicatorX, 0, 4});
    back->setTitleEdgeInsets({0, kBackTitleGap, 0, 0});
    std::weak_ptr<View> weak = weak_from_this();
    back->addTarget(
        [weak](Control&) {
            auto bar = std::static_pointer_cast<NavigationBar>(weak.lock());
            if (!bar || !bar->backAction_) return;
            // Copied before the call, so the action stays alive even if it replaces the bar's back
            // action while running.
            auto action = bar->backAction_;
            action();
        },
        ControlEventTouchUpInside);
    return back;
}

void NavigationBar::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    // The background reaches up behind the status bar.
    background_->setFrame({0, -kStatusBarHeight, w, h + kStatusBarHeight});
    const double edge = edgeMargin(w);
    Size titleSize;
    if (titleShown_) {
        titleSize = titleShown_->bounds().size;
        // The title label is always measured again, since its text changes; other views keep their
        // size unless they have none yet.
        if (titleShown_ == titleLabel_ || titleSize.width <= 0 || titleSize.height <= 0) {
            titleSize = titleShown_->sizeThatFits({0, 0});
            titleSize = {std::ceil(titleSize.width), std::ceil(titleSize.height)};
        }
        titleSize.height = std::min(titleSize.height, h);
    }
    double leftEnd = 0;
    if (backButton_) {
        // The title stays centred: a back title that would reach under it gives way to "返回" (which
        // stays, so that the way back keeps its name). The title's own insets move it without widening
        // the button, so its gap is added here.
        const double room = (w - titleSize.width) / 2 - kItemSpacing;
        double preferred = 0;
        for (const QString& title : {backButtonTitle(), QStringLiteral("返回")}) {
            if (backButton_->currentTitle() != title) backButton_->setTitle(title);
            preferred = std::ceil(backButton_->sizeThatFits({}).width) + kBackTitleGap;
            if (preferred <= room) break;
        }
        // Never wider than half the bar.
        const double bw = std::min(preferred, w / 2);
        backButton_->setFrame({0, 0, bw, h});
        leftEnd = bw;
    } else {
        double x = edge;
        for (auto& v : leftViews_) {
            Size s = dynamic_cast<BarItemView*>(v.get()) ? static_cast<BarItemView&>(*v).contentSize()
                                                         : viewSize(*v);
            s.height = std::min(s.height, h);
            v->setFrame({x, (h - s.height) / 2, s.width, s.height});
            x += s.width + kItemSpacing;
            // leftEnd is the right edge of the last left item.
            leftEnd = x - kItemSpacing;
        }
    }
    double rightStart = w;
    {
        double x = w - edge;
        for (auto& v : rightViews_) {
            Size s = dynamic_cast<BarItemView*>(v.get()) ? static_cast<BarItemView&>(*v).contentSize()
                                                         : viewSize(*v);
            s.height = std::min(s.height, h);
            // Right items are placed from the right edge inward, so the first in the list is the
            // rightmost.
            x -= s.width;
            v->setFrame({x, (h - s.height) / 2, s.width, s.height});
            rightStart = x;
            x -= kItemSpacing;
        }
    }
    if (titleShown_) {
        const Size s = titleSize;
        const double lo = leftEnd + kItemSpacing, hi = rightStart - kItemSpacing;
        // The title shrinks to the space between the side items, but never below zero.
        const double width = std::max(0.0, std::min(s.width, hi - lo));
        double x = (w - width) / 2;  // centred on the bar when it fits there
        // Pushed right of the left items, then left of the right ones. With w = 375, a title 200
        // wide and left items ending at 100: centred x 87.5 is below lo = 108, so x becomes 108.
        if (x < lo) x = lo;
        if (x + width > hi) x = hi - width;
        titleShown_->setFrame({x, (h - s.height) / 2, width, s.height});
    }
}

// --- NavigationController ---------------------------------------------------------------------------

// The stack's view: lays out the bar and the top screen, and takes the touches while a slide runs.
class NavigationView : public View {
  public:
    NavigationView(Rect frame, std::weak_ptr<ViewController> owner) : View(frame), owner_(std::move(owner)) {}
    void layoutSubviews() override {
        // Layout is left to the controller; once it is gone, nothing is laid out.
        if (auto nav = std::static_pointer_cast<NavigationController>(owner_.lock())) nav->layoutContent();
    }
    View* hitTest(Point p) override {
        View* hit = View::hitTest(p);
        auto nav = std::static_pointer_cast<NavigationController>(owner_.lock());
        // During a slide, a touch that lands anywhere goes to this view, which keeps it from both
        // screens and the bar; a touch outside still finds nothing.
        if (hit && nav && nav->isTransitioning()) return this;
        return hit;
    }

  private:
    std::weak_ptr<ViewController> owner_;
};

// A push or pop on its way: `finish` runs once, when the slide ends or a newer change needs it done.
struct NavigationController::Slide {
    // Set when finish has run, so finishTransition and the animation's completion never both run
    // it.
    bool done = false;
    std::function<void()> finish;
};

NavigationController::NavigationController() : bar_(std::make_shared<NavigationBar>()) {}

// The root joins as a child and is told at once that it moved in; its bar item is set without
// animation.
NavigationController::NavigationController(ControllerPtr root) : NavigationController() {
    if (!root) return;
    addChildViewController(root);
    stack_.push_back(root);
    root->didMoveToParentViewController(this);
    syncBarItems(false);
}

NavigationController::~NavigationController() = default;

void NavigationController::loadView() {
    auto v = std::make_shared<NavigationView>(screenBounds(), weak_from_this());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    v->setBackgroundColor(Color::whiteColor());
    // Screens slide within the stack's own area: a screen on its way out (and what it holds above
    // its top, such as a drop-down waiting out of sight) never shows beside the stack or under the
    // status bar.
    v->setClipsToBounds(true);
    setView(v);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The back button pops with animation; held weakly, so the bar's action does not keep the
    // controller alive.
    bar_->setBackAction([weak] {
        if (auto nav = std::static_pointer_cast<NavigationController>(weak.lock()))
            nav->popViewController(true);
    });
    v->addSubview(bar_);
    // The top screen goes under the bar.
    if (auto top = topViewController()) v->insertSubviewBelow(top->view(), bar_.get());
    layoutContent();
}

NavigationController::ControllerPtr NavigationController::visibleViewController() const {
    // A presented controller counts before the top of the stack.
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

Rect NavigationController::contentFrameFor(const ViewController& controller) const {
    const Rect b =
        isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds() : screenBounds();
    // Content starts at the top when the bar is hidden, or when the screen extends under a
    // translucent bar; otherwise it starts below the status bar and the navigation bar.
    const bool under =
        barHidden_ || ((controller.edgesForExtendedLayout() & RectEdgeTop) && bar_->isTranslucent());
    const double top = under ? 0 : kStatusBarHeight + kNavigationBarHeight;
    return {0, top, b.width(), std::max(0.0, b.height() - top)};
}

void NavigationController::layoutContent() {
    if (!isViewLoaded()) return;
    const Rect b = view()->bounds();
    // A hidden bar sits its own height above the view's top, so showing or hiding moves it in or
    // out.
    const double barY = barHidden_ ? -kNavigationBarHeight : kStatusBarHeight;
    bar_->setFrame({0, barY, b.width(), kNavigationBarHeight});
    // During a slide the top view's frame is the animation's to set.
    if (transition_) return;
    if (auto top = topViewController();
        top && top->isViewLoaded() && top->view()->superview() == view().get())
        top->view()->setFrame(contentFrameFor(*top));
}

void NavigationController::syncBarItems(bool animated) {
    std::vector<std::shared_ptr<NavigationItem>> items;
    items.reserve(stack_.size());
    // One item per screen in stack order, so the bar's top item is always the top screen's.
    for (auto& c : stack_) items.push_back(c->sharedNavigationItem());
    bar_->setItems(std::move(items), animated);
}

void NavigationController::finishTransition() {
    // Held locally so the slide lives on after transition_ is cleared; done is set first, so a
    // change made from inside finish returns here at once.
    auto slide = transition_;
    if (!slide || slide->done) return;
    slide->done = true;
    transition_.reset();
    auto finish = std::move(slide->finish);
    if (finish) finish();
}

void NavigationController::pushViewController(ControllerPtr controller, bool animated) {
    if (!controller) return;
    finishTransition();
    // A screen that already has a parent, is presented, or is this controller is refused with a
    // log line and left as it was.
    if (controller->parentViewController() || controller->presentingViewController() ||
        controller.get() == this) {
        platform::log(
            QStringLiteral("Warning: pushing %1, which is already shown elsewhere, is not supported")
                .arg(controller->className()));
        return;
    }
    auto from = topViewController();
    addChildViewController(controller);
    stack_.push_back(controller);
    // Nothing leaves on a push, and the new screen hears that it moved in only when the slide is
    // done.
    show(from, controller, {}, Direction::Push, animated, true);
}

NavigationController::ControllerPtr NavigationController::popViewController(bool animated) {
    finishTransition();
    // The root is never popped: with fewer than two screens nothing happens and null comes back.
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    // The popped screen hears it will leave now, and is removed as a child when the slide ends.
    popped->willMoveToParentViewController(nullptr);
    show(popped, stack_.back(), {popped}, Direction::Pop, animated, false);
    return popped;
}

std::vector<NavigationController::ControllerPtr> NavigationController::popToViewController(
    const ViewController* target, bool animated) {
    finishTransition();
    auto it = std::find_if(stack_.begin(), stack_.end(),
                           [target](const ControllerPtr& c) { return c.get() == target; });
    // A target that is not in the stack, or is already on top, pops nothing.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    std::vector<ControllerPtr> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    for (auto& c : popped) c->willMoveToParentViewController(nullptr);
    show(from, stack_.back(), popped, Direction::Pop, animated, false);
    return popped;
}

std::vector<NavigationController::ControllerPtr> NavigationController::popToRootViewController(
    bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<ControllerPtr> controllers, bool animated) {
    finishTransition();
    std::vector<ControllerPtr> list;
    for (auto& c : controllers) {
        // Null entries, this controller, duplicates and screens held by another parent are
        // dropped; the rest keep their order.
        if (!c || c.get() == this || std::find(list.begin(), list.end(), c) != list.end()) continue;
        if (c->parentViewController() && c->parentViewController() != this) continue;
        list.push_back(c);
    }
    auto from = topViewController();
    std::vector<ControllerPtr> leaving, joining;
    for (auto& c : stack_)
        if (std::find(list.begin(), list.end(), c) == list.end()) leaving.push_back(c);
    for (auto& c : list)
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) joining.push_back(c);
    // Leaving screens hear they will leave now and go once the change is done. Joining screens
    // become children now; each except the new top hears at once that it moved in, and the top
    // hears it after the slide.
    for (auto& c : leaving) c->willMoveToParentViewController(nullptr);
    for (auto& c : joining) addChildViewController(c);
    stack_ = list;
    auto to = topViewController();
    // Push when the new top is new to the stack, pop otherwise: [A, B] to [A, C] pushes, [A, B, C]
    // to [A, B] pops.
    const bool toJoins = to && std::find(joining.begin(), joining.end(), to) != joining.end();
    for (auto& c : joining)
        if (c != to) c->didMoveToParentViewController(this);
    // The same top, or an empty stack, needs no slide. When the stack empties, the old top's view
    // goes with its appearance calls, without animation.
    if (from == to || !to) {
        syncBarItems(false);
        if (!to && from && from->isViewLoaded()) {
            from->beginAppearance(false, false);
            from->view()->removeFromSuperview();
            from->endAppearance(false);
        }
        for (auto& c : leaving) c->removeFromParentViewController();
        return;
    }
    show(from, to, leaving, toJoins ? Direction::Push : Direction::Pop, animated, toJoins);
}

void NavigationController::show(const ControllerPtr& from, const ControllerPtr& to,
                                std::vector<ControllerPtr> leaving, Direction direction, bool animated,
                                bool toJoins) {
    syncBarItems(animated);
    // With no view yet there is nothing to show, only the child bookkeeping to finish.
    if (!isViewLoaded()) {
        for (auto& c : leaving) c->removeFromParentViewController();
        if (toJoins) to->didMoveToParentViewController(this);
        return;
    }
    const bool shown = isVisible();
    // While the stack itself is appearing, the new top joins that appearance and ends with it.
    const bool joinsAppearance = isAppearing();
    // A stack that is not visible changes without animation.
    if (!shown) animated = false;  // nothing to watch
    if (auto d = delegate()) d->willShowViewController(*this, *to, animated);
    const ViewPtr toView = to->view();  // loaded before anyone hears of the change
    const ViewPtr fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    // Editing ends as the old screen starts to leave, so the keyboard goes down with the slide rather
    // than staying up over the new screen until the old one is gone.
    if (fromView && from != to) fromView->endEditing(true);
    // Appearance calls start only when the stack is visible or appearing.
    if ((shown || joinsAppearance) && from) from->beginAppearance(false, animated);
    if (shown || joinsAppearance) to->beginAppearance(true, animated);
    const Rect final = contentFrameFor(*to);
    // On a pop the new screen goes under the old one so the old slides off over it; otherwise it
    // goes just under the bar, over the old screen.
    if (direction == Direction::Pop && fromView && fromView->superview() == view().get())
        view()->insertSubviewBelow(toView, fromView.get());
    else
        view()->insertSubviewBelow(toView, bar_.get());

    auto slide = std::make_shared<Slide>();
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The clean-up holds the screens and the flags by value and the controller weakly, so it can
    // still finish a slide after the controller is gone.
    slide->finish = [weakSelf, from, to, fromView, leaving = std::move(leaving), animated, shown,
                     joinsAppearance, toJoins] {
        auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
        // The old view is removed only if it is still in this controller's view.
        if (fromView && from != to && self && fromView->superview() == self->view().get())
            fromView->removeFromSuperview();
        if (from && (shown || joinsAppearance)) from->endAppearance(animated);
        if (shown) to->endAppearance(animated);
        for (auto& c : leaving) c->removeFromParentViewController();
        // Without the controller, only the screens' own clean-up runs.
        if (!self) return;
        if (toJoins) to->didMoveToParentViewController(self.get());
        if (auto d = self->delegate()) d->didShowViewController(*self, *to, animated);
        self->layoutContent();
        self->setNeedsStatusBarAppearanceUpdate();
    };

    // Without animation the new view is placed and the clean-up runs at once; no slide is stored
    // in transition_.
    if (!animated) {
        Animation::performWithoutAnimation([&] { toView->setFrame(final); });
        auto finish = std::move(slide->finish);
        slide->done = true;
        finish();
        return;
    }
    const double w = view()->bounds().width();
    const bool push = direction == Direction::Push;
    // With w = 375, a push starts the new screen at x 375 and moves the old one to −112.5; a pop
    // starts the new one at −112.5 and moves the old one out to 375.
    Animation::performWithoutAnimation([&] { toView->setFrame(final.offsetBy(push ? w : -w * 0.3, 0)); });
    transition_ = slide;
    Animation::animate(
        kTransitionDuration,
        [&] {
            toView->setFrame(final);
            if (fromView) fromView->setFrame(fromView->frame().offsetBy(push ? -w * 0.3 : w, 0));
        },
        [weakSelf, slide](bool) {
            // Skipped when finishTransition already ran the clean-up; transition_ is cleared only
            // while it still holds this slide.
            if (slide->done) return;
            slide->done = true;
            if (auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
                self && self->transition_ == slide)
                self->transition_.reset();
            auto finish = std::move(slide->finish);
            if (finish) finish();
        });
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (hidden == barHidden_) return;
    barHidden_ = hidden;
    // Each change takes a new number: a hide's completion hides the bar only if no newer change
    // came and the bar is still meant to be hidden.
    const auto generation = ++barGeneration_;
    // Shown before any layout, so the bar can be seen as it slides in.
    if (!hidden) bar_->setHidden(false);
    if (!isViewLoaded() || !animated) {
        if (isViewLoaded()) Animation::performWithoutAnimation([&] { layoutContent(); });
        bar_->setHidden(hidden);
        return;
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    Animation::animate(
        kBarHideDuration, [this] { layoutContent(); },
        [weak, generation](bool) {
            auto self = std::static_pointer_cast<NavigationController>(weak.lock());
            if (self && self->barGeneration_ == generation && self->barHidden_) self->bar_->setHidden(true);
        });
}

}  // namespace ui
