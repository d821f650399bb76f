// What the photo-picking tests share: a window whose screen presents the pickers, with the app frame's
// HUD installed; photos of known pixels placed in the library's albums; and a delegate that writes
// down what it hears together with what the screen showed at that moment.
#pragma once

#include "account/VeskImagePicker.h"
#include "frame/AppFrame.h"
#include "frame/BaseNavigationController.h"
#include "frame/CommonViewController.h"
#include "frame/LumoProgressHUD.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/PhotoLibrary.h"
#include "support/TestEnvironment.h"
#include "support/TestImages.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace photo_test {

// What the picker's delegate heard, and what stood on screen then.
struct Heard {
    enum class Kind { Success, Cancel } kind;
    std::vector<PhotoInfo> infos;
    bool hudShown = false;
    bool pickerShown = false;
    bool filesWritten = false;
};

class Recorder : public VeskImagePickerDelegate {
  public:
    explicit Recorder(std::shared_ptr<ui::ViewController> presenter) : presenter_(std::move(presenter)) {}
    void successed(VeskImagePicker&, const std::vector<PhotoInfo>& infos) override {
        bool written = true;
        for (const PhotoInfo& info : infos) written = written && QFileInfo::exists(info.imagePath);
        heard.push_back({Heard::Kind::Success, infos, LumoProgressHUD::isVisible(), pickerShown(), written});
    }
    void imagePickerDidCancel(VeskImagePicker&) override {
        heard.push_back({Heard::Kind::Cancel, {}, LumoProgressHUD::isVisible(), pickerShown(), true});
    }
    bool pickerShown() const {
        const auto shown = presenter_->presentedViewController();
        return shown && !shown->isBeingDismissed();
    }
    std::vector<Heard> heard;

  private:
    std::shared_ptr<ui::ViewController> presenter_;
};

struct PhotoFrame {
    PhotoFrame() {
        AppFrame::install();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        driver.step();
    }

    // A picker of the source with the profile screen's kind of settings, presented from the screen.
    std::shared_ptr<VeskImagePicker> execute(qint64 source, bool editing = false,
                                             std::optional<qint64> maximum = std::nullopt) {
        auto picker = std::make_shared<VeskImagePicker>(recorder);
        picker->setSourceType(source);
        picker->setAllowEditing(editing);
        if (maximum) picker->setMaximumNumberOfSelection(*maximum);
        picker->executeInViewController(screen);
        testing_support::advance(platform::Seconds(1));
        return picker;
    }

    std::shared_ptr<ui::ViewController> presented() const { return navigation->presentedViewController(); }

    // Writes a JPEG of `width` × `height` stored pixels, its top-left quarter red, into the album.
    static QString placePhoto(const QString& album, const QString& name, int width, int height,
                              int exifOrientation = 1) {
        const QString folder = kits::PhotoLibrary::folder() + "/" + album;
        QDir().mkpath(folder);
        const QString path = folder + "/" + name;
        EXPECT_TRUE(testing_support::writeFile(
            path,
            testing_support::withExifOrientation(testing_support::jpegBytes(testing_support::markedImage(
                                                     width, height, std::min(width, height) / 2)),
                                                 exifOrientation)));
        return path;
    }

    // The JPEG files in tmp/PhotoUtils.
    static QStringList photoFiles() {
        return QDir(platform::Sandbox::tmp() + "/PhotoUtils").entryList(QDir::Files, QDir::Name);
    }

    // Lets every conversion and closing end: until the delegate heard `count` answers, then one second.
    bool settle(std::size_t count) {
        const bool heard = testing_support::pumpWhileWorkComes([&] {
            testing_support::advance(platform::Seconds(0.05));
            return recorder->heard.size() >= count;
        });
        testing_support::advance(platform::Seconds(1));
        return heard;
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<CommonViewController> screen = std::make_shared<CommonViewController>();
    std::shared_ptr<BaseNavigationController> navigation = std::make_shared<BaseNavigationController>(screen);
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>(navigation);
    testing_support::UiDriver driver{window.get()};
};

}  // namespace photo_test
