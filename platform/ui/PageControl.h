// A page control: a row of dots, one a page, the current one in its own colour. A tap left or right
// of the current dot turns one page that way and sends value-changed. Held by std::shared_ptr; main
// thread only.
#pragma once

#include "Control.h"

namespace ui {

class PageControl : public Control {
  public:
    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 9;
    static constexpr double kDefaultHeight = 37;

    explicit PageControl(Rect frame = {});

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    // Kept between 0 and the last page.
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    Color pageIndicatorTintColor() const { return dotColor_; }
    void setPageIndicatorTintColor(Color color);
    Color currentPageIndicatorTintColor() const { return currentDotColor_; }
    void setCurrentPageIndicatorTintColor(Color color);

    // The dots' row for a number of pages.
    static Size sizeForNumberOfPages(int pages);
    // Where the dot of a page is drawn, in the control's bounds.
    Rect rectForDot(int page) const;

    Size sizeThatFits(Size size) const override;
    void draw(QPainter& painter, const Rect& rect) override;

  protected:
    void endTracking(const Touch* touch) override;

  private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    Color dotColor_ = Color::white(1, 0.2);
    Color currentDotColor_ = Color::whiteColor();
};

}  // namespace ui
