#include "app/program/WalkSteps.h"

#include "account/VeskImagePicker.h"
#include "app/program/ChatShowcase.h"
#include "app/program/ListGallery.h"
#include "app/program/RichTextGallery.h"
#include "app/program/SamplePhotos.h"
#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/PellDrawerController.h"
#include "frame/SingleData.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Responder.h"

#include <QFile>

#include <chrono>
#include <optional>

namespace {

// The drawer's slide and a presentation last under half a second; a step gives them this long to come
// to rest.
constexpr double kSlideDeadline = 2.0;
// How long the sms step waits for the code to reach the outbox.
constexpr double kSmsDeadline = 5.0;

walk::CustomStep menuStep() {
    walk::CustomStep step;
    step.check = [](const QStringList& arguments) {
        const bool fits = arguments.size() == 1 && (arguments[0] == u"open" || arguments[0] == u"close");
        return fits ? QString() : QStringLiteral("menu takes open or close");
    };
    step.run = [](const QStringList& arguments, ui::Automation& driver) {
        const auto drawer = SingleData::shared().draw();
        if (!drawer) return QStringLiteral("the app has no side drawer");
        const bool opening = arguments[0] == u"open";
        opening ? drawer->open() : drawer->close();
        const PellDrawerState rest = opening ? PellDrawerState::Open : PellDrawerState::Closed;
        for (int frame = 0; frame < int(kSlideDeadline / ui::Automation::kFrame); ++frame) {
            if (drawer->drawerState() == rest) return QString();
            driver.step();
        }
        return drawer->drawerState() == rest
                   ? QString()
                   : QStringLiteral("the side menu did not come to rest %1")
                         .arg(opening ? QStringLiteral("open") : QStringLiteral("closed"));
    };
    return step;
}

// "photos place" writes the sample pictures into the photo library; "photos album" opens the album
// picker over the screen in the drawer's centre, as a screen's pick from the library does, and returns
// once it stands.
walk::CustomStep photosStep() {
    walk::CustomStep step;
    step.check = [](const QStringList& arguments) {
        const bool fits = arguments.size() == 1 && (arguments[0] == u"place" || arguments[0] == u"album");
        return fits ? QString() : QStringLiteral("photos takes place or album");
    };
    step.run = [](const QStringList& arguments, ui::Automation& driver) {
        if (arguments[0] == u"place") return sample_photos::place();
        const auto app = AppDelegate::shared();
        const auto screen = app ? app->rootNavigationController() : nullptr;
        if (!screen) return QStringLiteral("the app has no navigation stack to open the picker from");
        auto picker = std::make_shared<VeskImagePicker>();
        picker->setSourceType(VeskImagePicker::kSourceTypePhotoLibrary);
        picker->executeInViewController(screen);
        for (int frame = 0; frame < int(kSlideDeadline / ui::Automation::kFrame); ++frame) {
            const auto shown = screen->presentedViewController();
            if (shown && !shown->isBeingPresented()) return QString();
            driver.step();
        }
        return QStringLiteral("the album picker did not come up");
    };
    return step;
}

// The gallery screens: the rich text views, the chat views with the layer effects, and the collection
// list.
QStringList galleryNames() {
    return RichTextGallery::names() + ChatShowcase::names() + ListGallery::names();
}

std::shared_ptr<ui::ViewController> galleryScreen(const QString& name) {
    if (auto screen = RichTextGallery::make(name)) return screen;
    if (auto screen = ChatShowcase::make(name)) return screen;
    return ListGallery::make(name);
}

// Presents a gallery screen in a stack of its own over what the current screen shows (the album
// picker, say); "gallery close" takes that stack away again and nothing else.
walk::CustomStep galleryStep() {
    walk::CustomStep step;
    step.check = [](const QStringList& arguments) {
        const bool fits =
            arguments.size() == 1 && (galleryNames().contains(arguments[0]) || arguments[0] == u"close");
        return fits ? QString()
                    : QStringLiteral("gallery takes close or one of: %1").arg(galleryNames().join(u", "));
    };
    step.run = [](const QStringList& arguments, ui::Automation& driver) {
        // The stack the step presented last, while it is there.
        static std::weak_ptr<ui::ViewController> shown;
        const auto app = AppDelegate::shared();
        std::shared_ptr<ui::ViewController> top = app ? app->rootNavigationController() : nullptr;
        if (!top) return QStringLiteral("the app has no navigation stack");
        while (const auto presented = top->presentedViewController()) top = presented;
        if (arguments[0] == u"close") {
            if (top != shown.lock()) return QStringLiteral("no gallery is shown");
            top->dismiss(false);
        } else {
            auto stack = std::make_shared<BaseNavigationController>(galleryScreen(arguments[0]));
            shown = stack;
            top->present(stack, false);
        }
        driver.step();
        return QString();
    };
    return step;
}

// The code of the outbox's last line for the phone; nothing when it holds none (or cannot be read).
std::optional<QString> lastSmsCode(const QString& outbox, const QString& phone) {
    QFile file(outbox);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<QString> code;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QStringList words = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 2 && words[0] == phone) code = words[1];
    }
    return code;
}

// "sms "<phone>"": the code arrives in the outbox just before the reply to its request; the step
// gives it a few seconds, then types it into the input that has the focus.
walk::CustomStep smsStep(const QString& outbox) {
    walk::CustomStep step;
    step.check = [](const QStringList& arguments) {
        return arguments.size() == 1 && !arguments[0].isEmpty()
                   ? QString()
                   : QStringLiteral("sms takes the phone number");
    };
    step.run = [outbox](const QStringList& arguments, ui::Automation& driver) {
        if (outbox.isEmpty())
            return QStringLiteral("no SMS outbox to read: the program takes it with --sms-outbox FILE");
        const QString& phone = arguments[0];
        std::optional<QString> code;
        const auto arrived = [&] { return (code = lastSmsCode(outbox, phone)).has_value(); };
        const auto realFrame = std::chrono::milliseconds(int(ui::Automation::kFrame * 1000));
        // The reply to the code's request, when still on its way, comes after the code is written.
        for (int frame = 0; !arrived() && frame < int(kSmsDeadline / ui::Automation::kFrame); ++frame)
            if (!ui::Automation::awaitOutside(arrived, realFrame)) driver.step();
        if (!code) return QStringLiteral("no SMS code for %1 in %2").arg(phone, outbox);
        if (!ui::Responder::firstResponder()) return QStringLiteral("no input has the focus");
        driver.type(*code);
        return QString();
    };
    return step;
}

}  // namespace

walk::CustomSteps appWalkSteps(const QString& smsOutbox) {
    return {{QStringLiteral("menu"), menuStep()},
            {QStringLiteral("photos"), photosStep()},
            {QStringLiteral("gallery"), galleryStep()},
            {QStringLiteral("sms"), smsStep(smsOutbox)}};
}
