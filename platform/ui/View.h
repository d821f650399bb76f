// The view tree of the toolkit. A view has a frame in its superview's points, bounds, a layer for
// corners, borders and shadow, ordered subviews (last on top) and gesture recognisers. The host
// window paints the tree with QPainter; a snapshot paints any view without a window.
// Views are held by std::shared_ptr: a superview owns its subviews. Main thread only.
#pragma once

#include "Color.h"
#include "Geometry.h"
#include "Image.h"
#include "Responder.h"
#include "Transform3D.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

class QImage;
class QPainter;

namespace platform {
class Timer;
}

namespace ui {

class GestureRecognizer;
class Layer;
struct LayerAnimation;
struct TransitionMoment;
class View;
class Window;
using ViewPtr = std::shared_ptr<View>;

enum Autoresizing : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right
};

// The drawing properties of a view (its own layer) or of a layer added to it (a sublayer): a filled
// rectangle, as the border helpers add, or a picture, a gradient, a turned or masked layer with
// layers of its own. A layer runs animations on a time of its own.
class Layer {
  public:
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { set(cornerRadius_, r); }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) { set(masksToBounds_, m); }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { set(borderWidth_, w); }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color c) { set(borderColor_, c); }
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(Color c) { set(shadowColor_, c); }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o) { set(shadowOpacity_, o); }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { set(shadowOffset_, s); }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { set(shadowRadius_, r); }
    std::optional<Rect> shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<Rect> r) { set(shadowPath_, r); }
    // Paints the view with everything in it into one picture while none of it changes or moves
    // inside, and shows that picture until something does (table cells do this).
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool on) { set(shouldRasterize_, on); }

    // For sublayers: frame in the owner's bounds, fill colour, opacity and visibility. (A view's own
    // layer follows the view for these.)
    Rect frame() const { return frame_; }
    void setFrame(Rect r) { set(frame_, r); }
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color c) { set(backgroundColor_, c); }
    double opacity() const { return opacity_; }
    void setOpacity(double o) { set(opacity_, o); }
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { set(hidden_, h); }

    void addSublayer(std::shared_ptr<Layer> layer);
    void removeFromSuperlayer();
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }

    View* view() const;  // the view this layer draws for, through its superlayers

    // --- pictures, masks, turns in depth, timing and animations (LayerContents.cpp, LayerTiming.cpp) ---
    virtual ~Layer();
    // The picture the layer shows, stretched over its bounds.
    Image contents() const { return contents_; }
    void setContents(const Image& image) { set(contents_, image); }
    // Applied about the layer's centre. A view's own layer adds it to the view's transform.
    Transform3D transform() const { return transform_; }
    void setTransform(const Transform3D& t) { set(transform_, t); }
    // A layer whose alpha cuts out what this one shows, laid out in this layer's bounds.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask) { set(mask_, mask); }
    double rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(double scale) { set(rasterizationScale_, scale); }
    // The layer's own content, drawn in its bounds under its sublayers; plain layers draw none.
    virtual void drawInContext(QPainter& /*painter*/, const Rect& /*bounds*/) const {}

    // The layer's time: (its parent's time - beginTime) × speed + timeOffset. A sublayer's parent is
    // its superlayer, a view's own layer the layer of the view's superview; the top one's parent
    // time is the media time (currentMediaTime()).
    double speed() const { return speed_; }
    void setSpeed(double speed);
    double timeOffset() const { return timeOffset_; }
    void setTimeOffset(double offset);
    double beginTime() const { return beginTime_; }
    void setBeginTime(double time);
    // A time of `fromLayer` (null: the media time) in this layer's time.
    double convertTime(double time, const Layer* fromLayer) const;

    // Animations run on the layer's time; a copy of each is kept. An animation with a key replaces
    // the one under that key; keyless ones are added beside the others. One that is removed on
    // completion leaves the layer once its layer's time passes its end.
    void addAnimation(const LayerAnimation& animation, const QString& key = QString());
    std::shared_ptr<const LayerAnimation> animationForKey(const QString& key) const;
    void removeAnimationForKey(const QString& key);
    void removeAllAnimations();
    std::vector<QString> animationKeys() const;
    // Every animation the layer carries, keyless ones too, in the order they were added.
    std::vector<std::shared_ptr<const LayerAnimation>> animations() const;

    // What the layer shows now with its animations: its transform, its opacity, and the transition
    // in play (none for a type the toolkit does not know).
    Transform3D presentationTransform() const;
    double presentationOpacity() const;
    std::optional<TransitionMoment> transitionInPlay() const;

    // Drawing. A view draws its own layer's animated transform, opacity and transition through
    // applyPresentation (the painter at the layer's centre); a sublayer that shows more than a
    // filled rectangle draws itself in its superlayer's coordinates.
    void applyPresentation(QPainter& painter, Size size) const;
    // Neither a transform nor an animation changes where or how the layer shows its view.
    bool showsAsModel() const;
    bool drawsMoreThanFill() const;
    void renderInSuperlayer(QPainter& painter) const;

  protected:
    friend class View;
    template <class T>
    void set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        changed();
    }
    void changed();

  private:
    View* view_ = nullptr;
    Layer* superlayer_ = nullptr;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    double borderWidth_ = 0;
    Color borderColor_ = Color::blackColor();
    Color shadowColor_ = Color::blackColor();
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::optional<Rect> shadowPath_;
    bool shouldRasterize_ = false;
    Rect frame_;
    Color backgroundColor_ = Color::clear();
    double opacity_ = 1;
    bool hidden_ = false;
    std::vector<std::shared_ptr<Layer>> sublayers_;

    struct AnimationEntry {
        QString key;
        std::shared_ptr<const LayerAnimation> animation;
    };
    Layer* parentLayer() const;
    double localTime(double mediaTime) const;
    double mediaTimeOf(double localTime) const;
    void timingChanged();
    // Drops the animations that ended and leave on completion.
    void pruneAnimations() const;
    Image contents_;
    Transform3D transform_;
    std::shared_ptr<Layer> mask_;
    double rasterizationScale_ = 1;
    double speed_ = 1;
    double timeOffset_ = 0;
    double beginTime_ = 0;
    mutable std::vector<AnimationEntry> animations_;
    std::shared_ptr<platform::Timer> frameTimer_;
};

// The name of a class as the type system knows it, without its namespace.
QString classNameOf(const std::type_info& type);

class View : public Responder, public std::enable_shared_from_this<View> {
  public:
    explicit View(Rect frame = {});
    ~View() override;

    // The class name without namespace, as the automation driver and walk scripts name views.
    QString className() const;

    // --- geometry ---
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& t);
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // --- appearance ---
    Color backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(Color color);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    Layer& layer() const { return *layer_; }
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);

    // --- identity and interaction ---
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool on) { userInteractionEnabled_ = on; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool on) { multipleTouchEnabled_ = on; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool on) { exclusiveTouch_ = on; }
    QString accessibilityLabel() const { return accessibilityLabel_; }
    // The text this view shows itself (a label's text, a button's current title, a field's text or
    // placeholder), for the automation driver; empty for views that show none.
    virtual QString shownText() const { return QString(); }
    void setAccessibilityLabel(const QString& label) { accessibilityLabel_ = label; }

    // --- hierarchy ---
    View* superview() const { return superview_; }
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    void addSubview(const ViewPtr& view);
    void insertSubview(const ViewPtr& view, std::size_t index);
    // Inserts distinct views at `index`, in their order, with one move of the subviews above them (a
    // list placing the cells of a screen at once); those already subviews of this one stay where they
    // are.
    void insertSubviews(const std::vector<ViewPtr>& views, std::size_t index);
    void insertSubviewBelow(const ViewPtr& view, const View* sibling);
    void insertSubviewAbove(const ViewPtr& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviews(std::size_t a, std::size_t b);
    bool isDescendantOf(const View* view) const;
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);
    Window* window() const;
    ViewPtr sharedFromThis() { return shared_from_this(); }

    // --- hooks of moves ---
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}

    // --- layout ---
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return needsLayout_; }
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    virtual Size intrinsicContentSize() const { return {-1, -1}; }

    // --- drawing ---
    // Marks the content dirty: draw() runs again before the next paint, and only then.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    int drawCount() const { return drawCount_; }
    // The view's own content in its bounds; the default draws nothing.
    virtual void draw(QPainter& painter, const Rect& rect);
    // Paints this view and its subviews; the painter is in this view's superview's coordinates.
    void render(QPainter& painter);
    // Tells the window that this view's area must be painted again (content unchanged).
    void setNeedsRepaint();

    // --- coordinates ---
    Point convertPointTo(Point p, const View* view) const;    // null view: the window
    Point convertPointFrom(Point p, const View* view) const;  // null view: the window
    Rect convertRectTo(const Rect& r, const View* view) const;
    Rect convertRectFrom(const Rect& r, const View* view) const;
    Point convertPointToWindow(Point p) const;
    Point convertPointFromWindow(Point p) const;

    // --- touches ---
    virtual View* hitTest(Point p);
    virtual bool pointInside(Point p) const;
    Responder* nextResponder() const override;
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }
    // Asked of the views under the finger, up to the recogniser's own view, before a recogniser
    // leaves its possible state; false makes it fail (a control keeps its taps this way).
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
    // Resigns the first responder if it is this view or inside it.
    bool endEditing(bool force);

    // The controller whose root view this is (set by the controller).
    Responder* owningController() const;
    void setOwningController(std::weak_ptr<Responder> controller) { controller_ = std::move(controller); }

    // --- animation ---
    // Values that the screen shows now: the model value, or the value between where an animation
    // started and where it ends.
    Rect presentationFrame() const;
    double presentationAlpha() const;
    Rect presentationBounds() const;
    bool isAnimating() const { return !animations_.empty(); }
    // Which animation generation last touched this view; a completion of an older one is stale.
    std::uint64_t animationGeneration() const { return animationGeneration_; }

    static std::size_t liveCount();

  private:
    friend class Animation;
    friend class Layer;
    enum class Property { Center, Bounds, Alpha, Transform, BackgroundColor };
    struct PropertyAnimation {
        Property property;
        Rect fromRect, toRect;
        double fromValue = 0, toValue = 0;
        AffineTransform fromTransform, toTransform;
        Color fromColor, toColor;
        double start = 0, duration = 0;
        int curve = 0;
        bool spring = false;
        double damping = 1;
    };
    void noteAnimatable(Property p, const PropertyAnimation& from);
    double progressOf(const PropertyAnimation& a, double now) const;
    void pruneAnimations(double now) const;
    void resizeSubviews(Size oldSize);
    void setSuperview(View* superview);
    void moveToWindow(Window* oldWindow, Window* newWindow);
    // --- painting, in the view's own coordinates (its bounds' top left at the origin) ---
    AffineTransform presentationTransform() const;
    Color presentationBackgroundColor() const;
    // Whether the view's own painting leaves no pixel of its bounds showing what lies beneath: an
    // opaque square background, or a subview that covers it so. Its own alpha and transform aside.
    bool paintsOpaquely() const;
    // The same, as it stands in its superview: shown, fully opaque and not turned.
    bool coversItself() const;
    bool subtreeIsStill() const;
    void renderShadow(QPainter& painter, const Rect& local) const;
    // The shadow's picture for the painter's pixel grid, made again when its look or its place
    // between pixels changed; null when it would be too large to keep.
    const QImage* shadowPicture(const QTransform& device, const Rect& shape, const QRect& extent) const;
    // Background, content, sublayers, subviews and border: everything but the shadow.
    void renderLayers(QPainter& painter, const Rect& shownBounds);
    bool renderRasterized(QPainter& painter, const Rect& shownBounds);
    // Draws the content's picture (made again when marked or resized); false when there is none.
    bool renderContent(QPainter& painter, const Rect& shownBounds, Color background);
    // Whether a picture of `pixels` may be made; draws too large for one go straight to the painter.
    static bool fitsAPicture(QSize pixels);
    // The content drawn onto the painter without a picture, over `background` when it is not clear.
    bool drawUncached(QPainter& painter, const Rect& shownBounds, const Rect& local, Color background);
    void renderBorder(QPainter& painter, const Rect& local) const;
    // Whether draw() draws anything, found without a picture of the view's size.
    bool drawsAnything();
    Rect frameFor(Point center, const Rect& bounds) const;

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    Color backgroundColor_ = Color::clear();
    double alpha_ = 1;
    bool hidden_ = false;
    bool opaque_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<Color> tintColor_;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    QString accessibilityLabel_;
    std::unique_ptr<Layer> layer_;
    View* superview_ = nullptr;
    std::vector<ViewPtr> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
    std::weak_ptr<Responder> controller_;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    bool drawsContent_ = true;  // false once draw() is seen to be the empty default
    int drawCount_ = 0;
    std::unique_ptr<QImage> contentCache_;
    Color contentCacheBackground_;  // the opaque background the content picture was filled with
    QPointF contentCacheScale_;
    std::unique_ptr<QImage> rasterCache_;
    QPointF rasterCacheScale_;
    // The shadow as last drawn: a picture of its pixels and what it was drawn for.
    struct ShadowPicture;
    mutable std::unique_ptr<ShadowPicture> shadowCache_;
    bool rasterDirty_ = true;
    mutable std::vector<PropertyAnimation> animations_;
    std::uint64_t animationGeneration_ = 0;
};

}  // namespace ui
