// A segmented control: a row of equal segments with titles (or images), one of them selected, drawn
// in the tint colour. Lifting the finger on another segment selects it and sends value-changed;
// setting the index in code sends nothing. Held by std::shared_ptr; main thread only.
#pragma once

#include "Control.h"
#include "Font.h"
#include "Image.h"

#include <QStringList>

#include <vector>

namespace ui {

class SegmentedControl : public Control {
  public:
    static constexpr int kNoSegment = -1;
    static constexpr double kDefaultHeight = 29;

    explicit SegmentedControl(const QStringList& items = {}, Rect frame = {});

    int numberOfSegments() const { return int(segments_.size()); }
    void insertSegment(const QString& title, int index);
    void insertSegment(const Image& image, int index);
    void removeSegment(int index);
    void removeAllSegments();
    QString titleForSegment(int index) const;
    void setTitle(const QString& title, int index);
    Image imageForSegment(int index) const;
    void setImage(const Image& image, int index);
    bool isEnabledForSegment(int index) const;
    void setEnabled(bool enabled, int index);
    using Control::setEnabled;

    // kNoSegment when none is selected.
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);

    // The segment's area in the control's bounds, and the segment under a point (or kNoSegment).
    Rect rectForSegment(int index) const;
    int segmentAtPoint(Point p) const;

    Size sizeThatFits(Size size) const override;
    // Every title, one a line, for the automation driver.
    QString shownText() const override;
    void draw(QPainter& painter, const Rect& rect) override;

  protected:
    bool beginTracking(const Touch& touch) override;
    bool continueTracking(const Touch& touch) override;
    void endTracking(const Touch* touch) override;
    void cancelTracking() override;

  private:
    struct Segment {
        QString title;
        Image image;
        bool enabled = true;
    };
    void insert(Segment segment, int index);
    bool valid(int index) const { return index >= 0 && index < numberOfSegments(); }

    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    int pressed_ = kNoSegment;
    Font font_ = Font::systemFont(13);
};

}  // namespace ui
