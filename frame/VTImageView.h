// The picture view of article and announcement rows and pages: made as its interface file makes it,
// it clips to rounded corners of radius 5. Held by its superview; main thread only.
#pragma once

#include "platform/ui/ImageView.h"

class VTImageView : public ui::ImageView {
  public:
    using ui::ImageView::ImageView;

    // The interface file's awake step; a view made in code without it keeps square corners.
    void awakeFromNib() {
        setClipsToBounds(true);
        layer().setCornerRadius(5);
    }
};
