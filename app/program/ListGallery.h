// A screen only the program's walks show, so that ./dev shot can picture the collection flavour of the
// paged list before an app screen uses it: an exchange's items as a grid of cards, paged from the
// service like the board's list. Presented by the walk step "gallery". Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace ui {
class ViewController;
}

namespace ListGallery {

// The names the step takes.
QStringList names();
// The screen of that name, or null.
std::shared_ptr<ui::ViewController> make(const QString& name);

}  // namespace ListGallery
