#include "community/ComposeViewController.h"

#include "core/AppUtils.h"
#include "frame/LumoProgressHUD.h"
#include "frame/PromptAlert.h"
#include "frame/Style.h"
#include "platform/ui/BarButtonItem.h"
#include "richtext/VeskEmojHelper.h"

void ComposeViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    prepareViewsAndData();
}

void ComposeViewController::prepareViewsAndData() {
    setTitle(kTitle);
    const double width = ui::screenBounds().width();
    richEditView_ = RichEditView::initWithRichEditFrame({0, 0, width, kEditorHeight}, true);
    richEditView_->setInputTextFontSize(Style::kEditorFont.pointSize(), kPlaceholder);
    // "发表" sends; a send button on the face keyboard would send nothing.
    richEditView_->editToolBar()->setHiddenSendButton(true);
    view()->addSubview(richEditView_);
    view()->addSubview(richEditView_->editToolBar());
    richEditView_->textView()->becomeFirstResponder();

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withTitle(QStringLiteral("取消"), ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto me = std::dynamic_pointer_cast<ComposeViewController>(weak.lock()))
                me->clickedLeftBarButtonItemAction();
        }));
    configureBarbuttonItemStyle(BarButtonItemStyle::Publish, [weak] {
        if (auto me = std::dynamic_pointer_cast<ComposeViewController>(weak.lock())) me->publish();
    });
}

void ComposeViewController::clickedLeftBarButtonItemAction() {
    view()->endEditing(true);
    dismiss(true);
}

void ComposeViewController::publish() {
    // One request at a time: a touch while one is under way would send the same text twice.
    if (sending_.isUnderWay()) return;
    const QString text = richEditView_->textView()->text().trimmed();
    if (text.isEmpty()) {
        showPromptAlert(kEmptyMessage);
        return;
    }
    sending_.begin();
    LumoProgressHUD::showWithStatus(kWaitText, LumoProgressHUDMaskType::None);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    const QString success = successText();
    send(VeskEmojHelper::encodeEmojChineseToCodeWithText(text),
         [weak, success](const std::optional<RESTError>& error) {
             LumoProgressHUD::dismiss();
             auto me = std::dynamic_pointer_cast<ComposeViewController>(weak.lock());
             if (error) {
                 AppUtils::sharedAppUtilsInstance().showHint(error->hintText());
                 if (me) me->sending_.end();
                 return;
             }
             if (me) {
                 std::weak_ptr<ui::ViewController> closing = me;
                 me->view()->endEditing(true);
                 me->dismiss(true, [closing] {
                     if (auto closed = std::dynamic_pointer_cast<ComposeViewController>(closing.lock()))
                         closed->tellOpener();
                 });
             }
             // Shown as the composer starts to close, since a screen takes the HUD away as it leaves; a
             // composer cancelled meanwhile is gone, and the post it sent is made all the same.
             LumoProgressHUD::showSuccessWithStatus(success);
         });
}
