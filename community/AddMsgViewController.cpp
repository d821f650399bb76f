#include "community/AddMsgViewController.h"

#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "frame/LumoProgressHUD.h"
#include "frame/PromptAlert.h"
#include "frame/Style.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "richtext/VeskEmojHelper.h"

std::shared_ptr<AddMsgViewController> AddMsgViewController::self() {
    return std::static_pointer_cast<AddMsgViewController>(shared_from_this());
}

void AddMsgViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    setTitle(QStringLiteral("私信"));

    richEditView_ =
        RichEditView::initWithRichEditFrame({0, 0, view()->bounds().width(), kEditorHeight}, true);
    richEditView_->setDelegate(std::weak_ptr<RichEditViewDelegate>(self()));
    richEditView_->editToolBar()->setHiddenSendButton(true);
    if (contentStr_.isEmpty())
        richEditView_->setInputTextFontSize(Style::kEditorFont.pointSize(), kPlaceHolder);
    view()->addSubview(richEditView_);
    view()->addSubview(richEditView_->editToolBar());
    // The quote goes in once the bar has its line, so that the line holds it too: a face picked
    // before anything is typed then goes in beside the quote instead of replacing it. Its faces show
    // as names, as everything edited does, and go back to codes when it is sent.
    if (!contentStr_.isEmpty()) {
        const auto& textView = richEditView_->textView();
        textView->setText(VeskEmojHelper::decodeEmojCodeToChineseWithText(contentStr_));
        textView->setSelectedRange({0, 0});
    }
    richEditView_->textView()->becomeFirstResponder();

    std::weak_ptr<AddMsgViewController> weak = self();
    navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withTitle(QStringLiteral("取消"), ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto composer = weak.lock()) composer->clickedLeftBarButtonItemAction();
        }));
    configureBarbuttonItemStyle(BarButtonItemStyle::Send, [weak] {
        if (auto composer = weak.lock()) composer->addMsg();
    });
}

void AddMsgViewController::clickedLeftBarButtonItemAction() {
    view()->endEditing(true);
    dismiss(true);
}

void AddMsgViewController::addMsg() {
    // A second press while the message is on its way would send it twice.
    if (sending_.isUnderWay()) return;
    const QString text = richEditView_->textView()->text().trimmed();
    if (text.isEmpty()) {
        showPromptAlert(QStringLiteral("内容不能为空"));
        return;
    }
    if (toUserId_.isEmpty()) {
        platform::log(QStringLiteral("AddMsgViewController has no receiver; nothing is sent"));
        AppUtils::sharedAppUtilsInstance().showHint(RESTError::kGenericHint);
        return;
    }
    sending_.begin();
    LumoProgressHUD::showWithStatus(QStringLiteral("请稍候..."), LumoProgressHUDMaskType::None);
    const QString content = VeskEmojHelper::encodeEmojChineseToCodeWithText(text);
    std::weak_ptr<AddMsgViewController> weak = self();
    APIOperation::send(api::addMessage, {AppCache::getUserId(), toUserId_, content},
                       [weak](const reading::Nothing&, const std::optional<RESTError>& error) {
                           auto composer = weak.lock();
                           if (composer) composer->sending_.end();
                           LumoProgressHUD::dismiss();
                           if (error) {
                               AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
                               return;
                           }
                           // The closing screen takes its HUDs with it: the success shows after.
                           if (composer) composer->dismiss(true);
                           LumoProgressHUD::showSuccessWithStatus(QStringLiteral("发表成功"));
                       });
}
