/*
 * Builds the post detail screen: a header filled from one loaded post, a paged list of its
 * comments under it, and a comment input bar docked beneath the table. viewDidLoad leads to
 * prepareViewsAndData, which builds the empty header and requests the post. postArrived then
 * stores the post, configures the list with the post's host id, lays out the table and the bar,
 * fills the header and loads the first page of comments. The bar's callbacks send comments, one
 * request at a time through sending_, and comment rows call back for replies and deletes, each
 * comment id guarded by deleting_. Replies from the service reach the screen only through weak
 * references and stop when it has gone, though their hints still show.
 */
#include "community/DynamicDetailViewController.h"

#include "community/DynamicCell.h"
#include "community/ObjectReference.h"
#include "community/RowTextLabel.h"
#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/NumberText.h"
#include "frame/LumoProgressHUD.h"
#include "frame/PromptAlert.h"
#include "frame/Style.h"
#include "list/LTConfigModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "richtext/VeskEmojHelper.h"
#include "views/ViewAddBorder.h"
#include "views/ViewFrame.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The placeholder image handed to the avatar's URL load.
const QString kDefaultAvatar = Style::kDefaultAvatarImage;
// The list id given to the list configuration through setLid.
const QString kListId = QStringLiteral("DynamicDetailViewController");

constexpr double kAvatarSize = Style::kAvatarSide;
constexpr double kTextLeft = DynamicCell::kTextLeft;
// These match DynamicCell's extents (text 38 from the top, one line of 21, a bar of 29), and
// kTextLeft is taken from it, so the header's text lines up with the rows' text at 52. kNameTop
// and kNameHeight put the name and the date on the same line.
constexpr double kTextTop = 38;
constexpr double kNameTop = 8;
constexpr double kNameHeight = 20;
constexpr double kMinTextHeight = 21;
constexpr double kCountsHeight = 29;
// The header as its layout gives it before a post fills it: the height the list's overlays start
// below.
constexpr double kHeaderHeight = 130;

// A text that holds nothing but blanks, line breaks and ideographic spaces.
bool isBlank(const QString& text) {
    // On an empty text all_of returns true, so an empty comment counts as blank and is refused.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

std::shared_ptr<DynamicDetailViewController> DynamicDetailViewController::self() {
    // Needs the controller to be held by a shared_ptr, as shared_from_this does; every weak handle
    // and delegate cast in this file starts here.
    return std::static_pointer_cast<DynamicDetailViewController>(shared_from_this());
}

void DynamicDetailViewController::viewDidLoad() {
    CoreLTVC::viewDidLoad();
    prepareViewsAndData();
}

void DynamicDetailViewController::viewDidAppear(bool animated) {
    // Not the list's appearance: the comments load once the post has loaded.
    CommonViewController::viewDidAppear(animated);
    // editToolBar_ is null until the post has arrived, so an appearance before that does nothing
    // here.
    if (editToolBar_) view()->bringSubviewToFront(editToolBar_.get());
}

// --- the steps ---------------------------------------------------------------------------------------

void DynamicDetailViewController::prepareViewsAndData() {
    setTitle(kTitle);
    // The header must exist before the post can arrive: config reads its height and fillHeader
    // fills its views.
    setUpHeaderViews();
    getDynamicData();
    std::weak_ptr<DynamicDetailViewController> weak = self();
    // Captured weakly because the view that keeps the recognizer belongs to this screen; only a
    // recognized tap folds the keyboards.
    auto fold = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureRecognizer::Recognized) return;
        if (auto me = weak.lock()) me->resignEditTextView();
    });
    // The fold leaves the rows' own touches to them.
    fold->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(fold);
    // The share button is live at once, but shareAction does nothing until the post is loaded.
    configureBarbuttonItemStyle(BarButtonItemStyle::Share, [weak] {
        if (auto me = weak.lock()) me->shareAction();
    });
}

void DynamicDetailViewController::getDynamicData() {
    std::weak_ptr<DynamicDetailViewController> weak = self();
    // The only argument is dynamicId_. The hand-off to postArrived goes through dispatchMain; the
    // error hints are shown straight from the callback.
    APIOperation::send(
        api::getTopicInfo, {dynamicId_},
        [weak](const std::shared_ptr<DynamicModel>& post, const std::optional<RESTError>& error) {
            if (error) {
                AppUtils::sharedAppUtilsInstance().showHint(error->hintText());
                return;
            }
            // A reply with no error but no post shows the hint of a default RESTError.
            if (!post) {
                AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(RESTError{}));
                return;
            }
            platform::dispatchMain([weak, post] {
                if (auto me = weak.lock()) me->postArrived(post);
            });
        });
}

void DynamicDetailViewController::postArrived(const std::shared_ptr<DynamicModel>& post) {
    // The post is loaded once per screen.
    if (dynamicModel_) return;
    dynamicModel_ = post;
    // setUpSubViews must come before loadCurrentPage: it installs the configuration that names the
    // comment source with the post's host id.
    setUpSubViews();
    listModel()->loadCurrentPage();
}

void DynamicDetailViewController::setUpSubViews() {
    // config reads dynamicModel_->hostID(), so it runs only once the post is stored.
    config();
    const ui::Rect screen = ui::screenBounds();
    // For a screen 667 high and, say, 20, 44 and 49 for the three bars, the table is 554 high and
    // the input bar starts at y 554.
    const double tableHeight =
        screen.height() - ui::kStatusBarHeight - ui::kNavigationBarHeight - MessageInputBar::defaultHeight();
    tableView()->setFrame({0, 0, screen.width(), tableHeight});

    editToolBar_ = RichEditToolBar::initWithFrame(
        {0, tableHeight, screen.width(), MessageInputBar::defaultHeight()}, false);
    ViewFrame::setTop(*editToolBar_, ViewFrame::bottom(*tableView()));
    editToolBar_->setUserInteractionEnabled(true);
    // Flexible left and top margins keep the bar pinned to the bottom edge as the view resizes.
    editToolBar_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleTopMargin);
    // The bar's send, editing and frame callbacks come back to this screen.
    editToolBar_->setDelegate(std::static_pointer_cast<FennMessageToolBarDelegate>(self()));
    view()->addSubview(editToolBar_);
    // The bar builds its row as it joins the view.
    if (const auto& line = editToolBar_->inputTextView()) line->setPlaceHolder(kPlaceholder);

    // The header is filled last, after the table's frame is set.
    fillHeader();
}

void DynamicDetailViewController::config() {
    auto c = std::make_shared<LTConfigModel>();
    // The comment source takes the post's host id as text, not dynamicId_: a host id of 42 becomes
    // "42".
    c->setSource(api::getPostCommentList, {QString::number(dynamicModel_ ? dynamicModel_->hostID() : 0)});
    c->setHttpMethod(ListHttpMethod::Get);
    c->setViewForCellClass(CellClass::of<CommentCell>());
    c->setLid(kListId);
    // Ten comments a page; 67 is also the height used for a row that is not a comment.
    c->setServicePaging(kPageSize);
    c->setRowHeight(kDefaultRowHeight);
    // config runs before fillHeader, so the network-status offset is the header's starting height
    // of 130, not its final height.
    c->setCoreViewNetWorkStausManagerOffsetY(ViewFrame::height(*tableHeaderView_));
    c->setHiddenNetWorkStausManager(true);
    c->setRemoveBackToTopBtn(true);
    // FooterOnly: more comments load at the bottom, with no refresh from the top.
    c->setRefreshControlType(RefreshControls::FooterOnly);
    setConfigModel(c);
}

// --- the header ----------------------------------------------------------------------------------------

void DynamicDetailViewController::setUpHeaderViews() {
    const double width = ui::screenBounds().width();
    // The header starts at 130 high; fillHeader gives it its real height.
    tableHeaderView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeaderHeight});
    tableHeaderView_->setBackgroundColor(Style::kSurface);

    avartarImageView_ = std::make_shared<HeadImageView>(ui::Rect{8, 10, kAvatarSize, kAvatarSize});
    avartarImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    // The avatar's one-time set-up is run by hand here.
    avartarImageView_->awakeFromNib();
    tableHeaderView_->addSubview(avartarImageView_);

    nameLabel_ = std::make_shared<ui::Label>(ui::Rect{kTextLeft, kNameTop, 120, kNameHeight});
    nameLabel_->setFont(Style::kAuthorFont);
    nameLabel_->setTextColor(Style::kAccent);
    nameLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    tableHeaderView_->addSubview(nameLabel_);
    // The mark's x stays 0 until fillHeader places it 8 right of the name.
    userCheckedView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 10.5, 15, 15});
    userCheckedView_->setImage(ui::Image::named(QStringLiteral("Image_userChecked")));
    userCheckedView_->setHidden(true);
    tableHeaderView_->addSubview(userCheckedView_);

    titleLabel_ = std::make_shared<RovaEmojiLabel>(ui::Rect{kTextLeft, kTextTop, width - 60, kMinTextHeight});
    tableHeaderView_->addSubview(titleLabel_);

    // The box and the counts row start at y 0; fillHeader stacks them under the text.
    objView_ = std::make_shared<ui::View>(ui::Rect{10, 0, width - 20, 37});
    objView_->setBackgroundColor(Style::kQuoteBoxDetail);
    tableHeaderView_->addSubview(objView_);
    // Inset 8 on each side of the box: the box is width - 20 wide, and 8 + (width - 36) leaves 8
    // at its right.
    objTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{8, 8, width - 36, kMinTextHeight});
    objTitleLabel_->setFont(Style::kPostTextFont);
    objTitleLabel_->setTextColor(Style::kQuotedTitle);
    objTitleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    objView_->addSubview(objTitleLabel_);

    menuContainerView_ = std::make_shared<ui::View>(ui::Rect{10, 0, width - 20, kCountsHeight});
    ViewAddBorder::addTopBorderWithColor(*menuContainerView_, Style::kLineDetail, Style::kHairline);
    tableHeaderView_->addSubview(menuContainerView_);
    // The three cells are made 80 wide at x 0; fillHeader gives each a third of the row and places
    // them side by side.
    forwardView_ = makeCountCell(QStringLiteral("Image_forwardIcon"), &forwardLabel_);
    commentView_ = makeCountCell(QStringLiteral("Image_commentIcon"), &commentNumLabel_);
    upView_ = makeCountCell(QStringLiteral("Image_upIcon"), &upNumLabel_);

    // Right-aligned on the name's line, ending 8 from the screen's right edge (width - 150 + 142).
    dateLabel_ = std::make_shared<ui::Label>(ui::Rect{width - 150, kNameTop, 142, kNameHeight});
    dateLabel_->setFont(Style::kRowMetaFont);
    dateLabel_->setTextColor(Style::kSecondaryText136);
    dateLabel_->setTextAlignment(ui::TextAlignment::Right);
    tableHeaderView_->addSubview(dateLabel_);
}

// A cell of the counts row: its icon and its number. It only shows the number.
std::shared_ptr<ui::View> DynamicDetailViewController::makeCountCell(const QString& image,
                                                                     std::shared_ptr<ui::Label>* count) {
    auto cell = std::make_shared<ui::View>(ui::Rect{0, 0, 80, kCountsHeight});
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{20, 6.5, 16, 16});
    icon->setImage(ui::Image::named(image));
    cell->addSubview(icon);
    *count = std::make_shared<ui::Label>(ui::Rect{40, 0, 40, kCountsHeight});
    (*count)->setFont(Style::kRowMetaFont);
    (*count)->setTextColor(Style::kSecondaryText136);
    cell->addSubview(*count);
    menuContainerView_->addSubview(cell);
    return cell;
}

void DynamicDetailViewController::fillHeader() {
    // Only reached from setUpSubViews after postArrived has stored the post.
    const DynamicModel& p = *dynamicModel_;
    const double width = ui::screenBounds().width();

    objView_->layer().setCornerRadius(3);
    ViewFrame::setWidth(*menuContainerView_, width - 20);
    ViewFrame::setWidth(*objView_, width - 20);
    // On a 375 screen the row is 355 wide, so each third is 118.33: forward at 0, comment at
    // 118.33 and like at 236.67.
    const double third = ViewFrame::width(*menuContainerView_) / 3;
    ViewFrame::setWidth(*forwardView_, third);
    ViewFrame::setWidth(*commentView_, third);
    ViewFrame::setWidth(*upView_, third);
    ViewFrame::setLeft(*commentView_, ViewFrame::right(*forwardView_));
    ViewFrame::setLeft(*upView_, ViewFrame::right(*commentView_));

    avartarImageView_->setUserInteractionEnabled(true);
    avartarImageView_->setUserId(p.user_id());
    avartarImageView_->setImageWithURL(QUrl(p.user_icon()), ui::Image::named(kDefaultAvatar));
    nameLabel_->setText(p.nick_name());
    RowTextLabel::setUp(*titleLabel_);
    titleLabel_->setEmojiText(p.content());
    objTitleLabel_->setText(p.obj_title());
    commentNumLabel_->setText(p.comment_num());
    upNumLabel_->setText(p.love_num());
    dateLabel_->setText(p.create_time());
    forwardLabel_->setText(p.forward_num());

    // Equals width - 60, the header's starting text width: 315 on a 375 screen.
    const double textWidth = width - ViewFrame::left(*titleLabel_) - 8;
    // A height of 0 asks for the height the text needs at that width, kept at one line of 21 at
    // least.
    const double fitted = titleLabel_->sizeThatFits({textWidth, 0}).height;
    titleLabel_->setFrame({ViewFrame::left(*titleLabel_), ViewFrame::top(*titleLabel_), textWidth,
                           std::max(kMinTextHeight, fitted)});
    // At least one line, so a shown box is 8 + 21 + 8 = 37 high.
    ViewFrame::setHeight(*objTitleLabel_, std::max(kMinTextHeight, ViewFrame::height(*objTitleLabel_)));
    if (!p.obj_title().isEmpty()) {
        objView_->setHidden(false);
        ViewFrame::setHeight(*objView_, ViewFrame::bottom(*objTitleLabel_) + 8);
    } else {
        // With no quoted title the box is hidden and made 0 high, so the counts row moves up to
        // sit just under the text.
        objView_->setHidden(true);
        ViewFrame::setHeight(*objView_, 0);
    }
    std::weak_ptr<DynamicDetailViewController> weak = self();
    objView_->setUserInteractionEnabled(true);
    // Added here once per screen, since postArrived ignores any post after the first.
    objView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            if (g.state() != ui::GestureRecognizer::Recognized) return;
            if (auto me = weak.lock()) me->showDetailAction();
        }));
    // A one-line post: text 38 to 59, box 64 to 101, counts 107 to 136, header 144. Without the
    // box: box at 64, 0 high, counts 70 to 99, header 107. These match DynamicCell's 136 and 99.
    ViewFrame::setTop(*objView_, ViewFrame::bottom(*titleLabel_) + 5);
    ViewFrame::setTop(*menuContainerView_, ViewFrame::bottom(*objView_) + 6);

    // The name keeps its fitted width but is capped at width - 135 - 52 (188 on a 375 screen),
    // which leaves room for the mark and the date.
    nameLabel_->sizeToFit();
    ViewFrame::setHeight(*nameLabel_, kNameHeight);
    const double nameLeft = ViewFrame::left(*nameLabel_);
    ViewFrame::setWidth(*nameLabel_, std::min(ViewFrame::width(*nameLabel_), width - 135 - nameLeft));
    // Any user_check below 1 hides the mark.
    if (NumberText::integerValue(p.user_check()) >= 1) {
        userCheckedView_->setHidden(false);
        ViewFrame::setLeft(*userCheckedView_, ViewFrame::right(*nameLabel_) + 8);
    } else {
        userCheckedView_->setHidden(true);
    }

    ViewFrame::setHeight(*tableHeaderView_, ViewFrame::bottom(*menuContainerView_) + 8);
    // Set only after the header's height is final, so the table takes the full header.
    tableView()->setTableHeaderView(tableHeaderView_);
}

// --- the table -----------------------------------------------------------------------------------------

std::shared_ptr<CommentModel> DynamicDetailViewController::commentAt(const ui::IndexPath& path) const {
    const auto& rows = listModel()->rows();
    // A negative or out-of-range row, or a row that is not a CommentModel, gives null, and its
    // height falls back to 67.
    if (path.row < 0 || std::size_t(path.row) >= rows.size()) return nullptr;
    return std::dynamic_pointer_cast<CommentModel>(rows[std::size_t(path.row)]);
}

std::shared_ptr<ui::TableViewCell> DynamicDetailViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // Comment cells get their index path and this screen as the delegate for replies and deletes.
    auto cell = CoreLTVC::cellForRowAtIndexPath(table, path);
    if (auto commentCell = std::dynamic_pointer_cast<CommentCell>(cell)) {
        commentCell->setIndexPath(path);
        commentCell->setDelegate(std::static_pointer_cast<CommentCellDelegate>(self()));
    }
    return cell;
}

double DynamicDetailViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    const auto comment = commentAt(path);
    return comment ? CommentCell::heightForCellWithObject(*comment) : kDefaultRowHeight;
}

void DynamicDetailViewController::reloadData() {
    CoreLTVC::reloadData();
    // Dismisses the HUD that deleteComment shows, which a finished delete's reloadData also
    // reaches.
    LumoProgressHUD::dismiss();
}

void DynamicDetailViewController::showAppendedRows(std::size_t count) {
    CoreLTVC::showAppendedRows(count);
    LumoProgressHUD::dismiss();
}

void DynamicDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    CoreLTVC::scrollViewDidScroll(scrollView);
    // Only a scroll the user makes: the table moving with the bar must not fold the keyboard it
    // follows.
    if (scrollView.isDragging()) resignEditTextView();
}

// --- the bar -------------------------------------------------------------------------------------------

void DynamicDetailViewController::putLine(const QString& text) {
    if (!editToolBar_) return;
    // The caret goes at position text.size() with length 0: for "abc", at 3.
    editToolBar_->replaceLineText(text, {int(text.size()), 0});
}

void DynamicDetailViewController::didSendText(const QString& text) {
    // Reset on each send, so the line scrolls as usual afterwards.
    isReply_ = false;
    // The bar has emptied its line; the text stays in it until the service has the comment.
    const QString shown = VeskEmojHelper::decodeEmojCodeToChineseWithText(text);
    // The line is filled before the checks, so a refused or repeated send leaves the text where
    // the user sees it.
    putLine(shown);
    if (sending_.isUnderWay()) return;
    // Checked on the raw text.
    if (isBlank(text)) {
        showPromptAlert(kEmptyComment);
        return;
    }
    if (!dynamicModel_) return;
    // Begun before the request and ended in its callback, so only one comment request runs at a
    // time.
    sending_.begin();
    std::weak_ptr<DynamicDetailViewController> weak = self();
    const DynamicModel& p = *dynamicModel_;
    // The post's host id, its title, the current user's id and the raw text.
    APIOperation::send(api::commentAddOnPost,
                       {QString::number(p.hostID()), p.title(), AppCache::getUserId(), text},
                       [weak, shown](const reading::Nothing&, const std::optional<RESTError>& error) {
                           auto me = weak.lock();
                           // Ended before the error check, so a failed send can be tried again
                           // with the text still in the line.
                           if (me) me->sending_.end();
                           if (error) {
                               AppUtils::sharedAppUtilsInstance().showHint(error->hintText());
                               return;
                           }
                           if (!me) return;
                           // What the user typed meanwhile stays.
                           if (me->editToolBar_ && me->editToolBar_->inputTextView()->text() == shown)
                               me->putLine(QString());
                           // The comments from the first page again; a page still on its way
                           // for the rows shown before is dropped, so none shows twice.
                           me->listModel()->reloadFromFirstPage();
                       });
}

void DynamicDetailViewController::isInputViewEditing(bool editing, const KeyboardInfo&) {
    if (!editToolBar_) return;
    // For a reply, the text scrolls only while not editing; otherwise it always scrolls.
    editToolBar_->inputTextView()->setScrollEnabled(isReply_ ? !editing : true);
}

void DynamicDetailViewController::didChangeFrameToHeight(double height, const KeyboardInfo& keyboardInfo) {
    std::weak_ptr<DynamicDetailViewController> weak = self();
    animateAlongKeyboard(keyboardInfo, [weak, height] {
        auto me = weak.lock();
        if (!me) return;
        const ui::Rect old = me->tableView()->frame();
        // `height` is taken off the view's height: a view 603 high and a height of 300 leave the
        // table 303 high.
        me->tableView()->setFrame({old.x(), old.y(), old.width(), me->view()->bounds().height() - height});
    });
}

// --- the comment rows ----------------------------------------------------------------------------------

void DynamicDetailViewController::replyComment(const QString& text) {
    if (!editToolBar_) return;
    isReply_ = true;
    // Focus first, then the quote goes in with the caret at 0.
    editToolBar_->inputTextView()->becomeFirstResponder();
    // The caret before the quote: the user's words go in front of it.
    editToolBar_->replaceLineText(text, {0, 0});
}

void DynamicDetailViewController::deleteComment(const QString& commentId, const ui::IndexPath&) {
    // A comment confirmed again while its delete is on its way is not asked for twice.
    if (!deleting_.begin(commentId)) return;
    LumoProgressHUD::showWithStatus(QStringLiteral("请稍候..."), LumoProgressHUDMaskType::None);
    std::weak_ptr<DynamicDetailViewController> weak = self();
    APIOperation::send(api::topicDel, {AppCache::getUserId(), commentId},
                       [weak, commentId](const reading::Nothing&, const std::optional<RESTError>& error) {
                           auto me = weak.lock();
                           // Ended before the error check, so a failed delete can be asked for
                           // again.
                           if (me) me->deleting_.end(commentId);
                           LumoProgressHUD::dismiss();
                           if (error) {
                               AppUtils::sharedAppUtilsInstance().showHint(error->hintText());
                               return;
                           }
                           if (!me) return;
                           // The row is found by the comment's id now: the rows may have changed
                           // since the confirmation was asked for.
                           const auto index = me->listModel()->removeRow([&](const CoreListCommonModel& row) {
                               return dynamic_cast<const CommentModel*>(&row) &&
                                      QString::number(row.hostID()) == commentId;
                           });
                           if (!index) return;
                           // Comments are in section 0; reloadData then refreshes the rows and
                           // dismisses the HUD.
                           me->tableView()->deleteRowsAtIndexPaths({ui::IndexPath{0, int(*index)}},
                                                                   ui::TableViewRowAnimation::Automatic);
                           me->reloadData();
                       });
}

// --- touches -------------------------------------------------------------------------------------------

void DynamicDetailViewController::showDetailAction() {
    // Nothing opens before the post has loaded.
    if (dynamicModel_) ObjectReference::open(*dynamicModel_, navigationController());
}

void DynamicDetailViewController::shareAction() {
    // Only a loaded post has the texts a share carries.
    if (!dynamicModel_) return;
    // The link is built from dynamicId_ and the title from the loaded post; the screen both
    // presents the share and is its delegate.
    AppShare::present(self(),
                      AppShare::titled(api::shareTopic.url({dynamicId_}).toString(), dynamicModel_->title()),
                      std::static_pointer_cast<kits::ShareKitDelegate>(self()));
}

void DynamicDetailViewController::resignEditTextView() {
    // Ending editing with force folds the keyboard of the line even while it is editing.
    if (editToolBar_) editToolBar_->endEditing(true);
}
