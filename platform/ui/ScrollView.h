// A view whose bounds origin (the content offset) moves over a larger content: dragged by its own pan
// recogniser with a rubber band past the edges, flung into an exponential deceleration that springs
// back into range, snapped to pages when paging. Its delegate and the offset and size observers hear
// every change synchronously, in the platform's order. Views are owned by their superview; main
// thread only.
#pragma once

#include "Animation.h"
#include "Gesture.h"
#include "View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Timer;
}

namespace ui {

class ScrollView;

// Classes that are scroll-view delegates and also table or collection delegates derive from this base
// virtually, so one set of scroll callbacks serves both.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The offset still shows where the finger left it; the deceleration (or spring back) starts after.
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

class ScrollView : public View {
  public:
    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    // --- content ---
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Stops a deceleration or a scroll animation in progress; inside an animation block the offset
    // moves on screen over the block's duration while the model value is final at once.
    void setContentOffset(Point offset);
    // Animated: the model value is final at once, the screen follows over 0.25 s, and the delegate hears
    // did-end-scrolling-animation when it arrives.
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    // When the offset is at rest and falls outside the new range, it moves to the nearest edge (as the
    // platform does, so that giving back an inset also scrolls the content back). Inside an animation
    // block the inset is final at once and changes on screen over the block's duration, with the offset.
    void setContentInset(EdgeInsets inset);
    // The inset the screen shows now: between where an animation of it started and where it ends. What
    // is pinned to the visible area (a list's section header) goes by this with the shown offset.
    EdgeInsets presentationContentInset() const;
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(EdgeInsets insets);
    // The smallest and largest offsets at rest.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    // --- behaviour ---
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on);
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on);

    // --- state ---
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isScrollAnimating() const { return animatingGeneration_ != 0; }
    // Whether the indicators are on screen (they show while the content moves).
    bool areScrollIndicatorsShown() const;

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }

    // --- observers: called synchronously with the new value on every change ---
    using OffsetObserver = std::function<void(ScrollView&, Point newOffset)>;
    using SizeObserver = std::function<void(ScrollView&, Size newSize)>;
    void addContentOffsetObserver(const void* owner, OffsetObserver observer);
    void addContentSizeObserver(const void* owner, SizeObserver observer);
    // Removes every observer that `owner` added.
    void removeObservers(const void* owner);

    // A tap on the status bar: scrolls to the top (animated) when allowed and the delegate agrees.
    bool scrollToTop();
    // Scrolls as little as shows `rect` (in the content's coordinates), as far as the range allows;
    // inside an animation block the content moves with the block.
    void scrollRectToVisible(Rect rect, bool animated);

    // Whether the content can move along an axis: larger than the view, or bouncing always. The pan
    // begins, and the mouse wheel scrolls, only along such an axis.
    bool canScrollVertically() const;
    bool canScrollHorizontally() const;
    // The mouse wheel: the offset moves by `delta` (positive towards larger offsets) at once, as far as
    // the range allows, stopping any other motion. A turn of the wheel is a fling the wheel steers: the
    // view decelerates while the wheel turns (the delegate hears will-begin-decelerating as it starts),
    // and when the wheel has rested a moment a paging view settles on a page (the nearer one, or the
    // next one the wheel turned towards by a fifth of a page) and the delegate hears
    // did-end-decelerating. Nothing happens while the finger drags or when scrolling is off. Returns
    // the part of `delta` the view could not take, for the scroll views around it.
    Point scrollByWheel(Point delta);
    // How long the wheel rests before its turn has ended.
    static constexpr double kWheelRestDelay = 0.15;
    // Whether a vertical turn of the wheel moves this view sideways when it scrolls only sideways (a
    // strip of tabs); off by default, so that such a turn goes on to the views around it.
    bool wheelScrollsSideways() const { return wheelSideways_; }
    void setWheelScrollsSideways(bool on) { wheelSideways_ = on; }

    // --- the finger, for the pan recogniser and for tests (both take the same path) ---
    // Finger down and the pan recognised: stops any motion, then tracking and dragging begin.
    void beginDrag();
    // The finger has moved by `translation` since beginDrag (rubber band applied past the edges).
    void dragBy(Point translation);
    // The finger moves so that the content shows `offset`, as far as the rubber band allows.
    void dragTo(Point offset);
    // The finger lifts while the offset moves at `velocity` points per second (positive towards larger
    // offsets): did-end-dragging, then the deceleration when there is one.
    void endDrag(Point velocity = {});

    // Duration of setContentOffset(animated).
    static constexpr double kScrollAnimationDuration = 0.25;

    void setBounds(const Rect& bounds) override;
    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;
    // Selection by tap for lists (below); other touches go up the responder chain.
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

  protected:
    // The area shown moved or changed size: subclasses bring in the content for it. `area` is the
    // model bounds, widened by the bounds shown on screen while an animation moves them.
    virtual void visibleAreaDidChange(const Rect& area) { (void)area; }
    // The content area to lay out for now: the bounds, plus what an animation shows on its way; for a
    // view that lays out only what shows (below), cut to what the scroll views around it show of it,
    // and empty when they show none of it.
    Rect areaToShow() const;
    // The parts of such an area that show: where it meets the bounds and, while an animation moves
    // them, where it meets the bounds shown on screen now; the area whole when those two meet. A list
    // makes its cells for these parts, so that an animated jump across a long content makes the cells
    // of the frames it shows, never those of all the rows it passes over on its way.
    std::vector<Rect> shownParts(const Rect& area) const;
    // For a list: a list as tall as its whole content inside a scroll view (a grid of switches on a
    // scrolling screen) would otherwise lay out every row at once. From now on its area to show is cut
    // by the scroll views around it (those that clip), and it hears visibleAreaDidChange whenever one
    // of them scrolls or changes its size or its content's, as it does for its own. A view moved
    // between the two without either changing tells it nothing: it looks again when it next lays out
    // (setNeedsLayout).
    void layOutOnlyWhatShows();
    // When the offset is at rest and falls outside the range, moves it to the nearest edge.
    void moveOffsetIntoRange();
    // Whether the touch in progress came down on moving content and stopped it (such a touch selects
    // nothing).
    bool touchStoppedMotion() const { return tracking_ && stoppedMotionOnTouch_; }

    // --- selection by tap, for lists ---
    // A list names the cell under a touch: the subview of this view that the finger came down in,
    // when the list would select it. The cell is highlighted while the finger stays and tapped when it
    // lifts inside it; a drag that the pan takes over, or a touch that stopped the content, selects
    // nothing.
    virtual std::shared_ptr<View> selectableCell(View& /*subview*/) { return nullptr; }
    virtual void setCellHighlighted(View& /*cell*/, bool /*highlighted*/) {}
    virtual void cellTapped(View& /*cell*/) {}

  private:
    class Pan;
    struct Observer;

    // The bounds, plus what an animation shows on its way.
    Rect ownArea() const;
    // The area shown changed: this view lays it out, then the lists inside it that lay out only what
    // shows lay out theirs.
    void shownAreaChanged();

    void touchDown();
    void touchUp();
    void panBegan();
    void panMoved(Point translation, const Point* exact = nullptr);
    void panEnded(Point velocity);

    // A drag past this view's edge goes on in the nearest scroll view around it that can move that
    // way: this view stays at its edge and the finger moves that one, as one gesture. Returns the
    // finger's offset for this view with the part handed over taken off.
    Point handOverPastEdges(Point raw);
    ScrollView* outerScrollViewAlong(bool vertical) const;
    void endHandOver(Point& velocity);
    void applyOffset(Point offset);  // moves without stopping the motion that moves it
    void stopMotion();
    void startDeceleration(Point velocity);
    void decelerationStep();
    void endDeceleration();
    void followAnimation(double duration);
    void updateIndicators();
    void wheelTurned();
    void wheelRested();
    double rubberBand(double overshoot, double dimension) const;
    double unrubberBand(double shown, double dimension) const;
    Point inRange(Point offset) const;
    Point rawFromShown(Point shown) const;
    Point shownFromRaw(Point raw) const;
    // Maps how far each axis lies past its edges through `band` (or clamps without bounce).
    Point pastEdges(Point p, double (ScrollView::*band)(double, double) const) const;
    void notifyOffset();
    void notifySize();

    struct InsetAnimation {
        EdgeInsets from;
        double start = 0, duration = 0;
        AnimationOptions options;
    };

    Size contentSize_;
    EdgeInsets contentInset_;
    std::optional<InsetAnimation> insetAnimation_;
    EdgeInsets indicatorInsets_;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool scrollEnabled_ = true;
    bool scrollsToTop_ = true;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;

    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool stoppedMotionOnTouch_ = false;
    Point dragStartRaw_;  // where the drag began, before the rubber band
    Point dragTranslation_;
    Point dragStartOffset_;
    Point velocity_;
    Point pageTarget_;
    bool toPage_ = false;
    double lastStepTime_ = 0;
    std::shared_ptr<platform::Timer> decelerationTimer_;
    std::shared_ptr<platform::Timer> followTimer_;
    double followUntil_ = 0;
    std::uint64_t animatingGeneration_ = 0;
    std::uint64_t nextAnimation_ = 0;
    bool scrollingToTop_ = false;
    bool wheelSideways_ = false;
    bool onlyWhatShows_ = false;
    // While the wheel turns: where its turn began, and the rest that ends it.
    bool wheeling_ = false;
    Point wheelStart_;
    std::shared_ptr<platform::Timer> wheelRest_;

    // The scroll view around this one that the drag went on in, along which axis, and how far past
    // this view's edge the finger is now.
    std::weak_ptr<View> outerDrag_;
    bool outerDragVertical_ = true;
    double pastEdge_ = 0;

    std::weak_ptr<View> touchedCell_;
    bool touchSelects_ = false;

    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::vector<std::shared_ptr<Observer>> observers_;
    std::shared_ptr<View> verticalIndicator_;
    std::shared_ptr<View> horizontalIndicator_;
};

// A tap on the status bar: the one scroll view on screen in `window` that has scrollsToTop scrolls to
// its top. The platform asks for exactly one: when several have it, none scrolls. False when none did.
bool scrollToTopForStatusBarTap(View& window);

}  // namespace ui
