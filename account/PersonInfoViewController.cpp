/*
 * Builds the profile screen in code and keeps it showing what PersonInfoModel tells it. setUpViews
 * lays out a scroll view holding a header and a column of rows stacked by height. The outlets are
 * held weakly and reached through accessors such as infoView and modifyIcon. prepareViewsAndData
 * then styles the rows, and for another user's profile hides the editing controls and collapses
 * rows, so the model's isOther and userId must be set before the view loads. Each appearance calls
 * the model's appear, and the observer callbacks refill the views once the view is loaded. Edits
 * go through a keyboard accessory panel, tags through a sliding CascadeView, the avatar through an
 * action sheet and picker, and sign-out through an alert.
 */
#include "account/PersonInfoViewController.h"

#include "account/ChangePwdViewController.h"
#include "account/ProfileOpeners.h"
#include "core/NumberText.h"
#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/PromptAlert.h"
#include "frame/Style.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reset.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "views/ViewAddBorder.h"
#include "views/ViewFrame.h"

#include <QImage>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

using Self = PersonInfoViewController;

const QString kModifyImage = QStringLiteral("Image_profileModify");
const QString kPasswordImage = QStringLiteral("Image_profileLock");

constexpr double kHeaderHeight = 96;
// 98 is kIconLeft 80 plus the 14-point icon plus 4, so a value starts just right of its edit mark.
constexpr double kValueLeft = 98;
constexpr double kIconLeft = 80;
constexpr double kIconSide = 14;
// The room above and below the description's two lines, within its row's separators.
constexpr double kDescMargin = 10;

// The description's lines from the top of its area: the first one level with the caption beside it
// (a one-line row's middle), at most two of them.
void fitDescription(ui::Label& label, const ui::View& area) {
    // With a 20-point line, the label starts 12 below the area's top, level with a 44-high
    // caption's text, and is at most 40 high.
    const double line = label.font().lineHeight();
    const double height = std::min(label.sizeThatFits({label.frame().width(), 0}).height, 2 * line);
    label.setFrame(
        {label.frame().x(), ViewFrame::top(area) + (44 - line) / 2, label.frame().width(), height});
}

bool isAtLeastOne(const QString& text) {
    // Text whose integer value is below 1, such as "0", counts as false.
    return NumberText::integerValue(text) >= 1;
}

std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, const ui::Font& font, ui::Color color,
                                     const QString& text = QString()) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setText(text);
    return label;
}

// A value of a row: its text on the left of the button's area.
std::shared_ptr<ui::Button> makeValueButton(ui::Rect frame, const ui::Font& font = Style::kRowTextFont) {
    auto button = std::make_shared<ui::Button>(frame);
    button->titleLabel()->setFont(font);
    button->setTitleColor(Style::kTextDark, ui::ControlStateNormal);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    return button;
}

std::shared_ptr<ui::ImageView> makeIcon(ui::Rect frame, const QString& image) {
    auto icon = std::make_shared<ui::ImageView>(frame);
    icon->setImage(ui::Image::named(image));
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    return icon;
}

// The look of a button that asks the service for something: white on red, centred.
void makeActionButton(ui::Button& button, const QString& title) {
    // This changes the given button in place, so calling it again on the same button only sets the
    // same look again.
    button.setTitleColor(Style::kTextOnColour, ui::ControlStateNormal);
    button.setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    button.layer().setCornerRadius(5);
    button.setBackgroundColor(Style::kAccent);
    button.setTitle(title, ui::ControlStateNormal);
}

}  // namespace

// --- set-up ---------------------------------------------------------------------------------------

void PersonInfoViewController::viewDidLoad() {
    // The base set-up runs first, so view() exists before the rows are built.
    CommonViewController::viewDidLoad();
    // The aliasing shared_ptr shares the controller's ownership but points at its observer part.
    // The model keeps it weakly, so it expires with the controller. shared_from_this needs the
    // controller to be owned by a shared_ptr already.
    model_->setObserver(std::shared_ptr<PersonInfoModelObserver>(
        std::static_pointer_cast<PersonInfoViewController>(shared_from_this()),
        static_cast<PersonInfoModelObserver*>(this)));
    // The observer is in place before the views exist, but the model only tells it from appear
    // onwards.
    prepareViewsAndData();
}

std::shared_ptr<ui::ImageView> PersonInfoViewController::modifyIcon(int number) const {
    // Numbers run from 1: 1 is the tags mark, 2 the contact name mark, 3 the contact phone mark, 4
    // the description mark and 5 the lock beside the password button. Anything out of range, or an
    // expired view, gives null.
    if (number < 1 || number > int(modifyIcons_.size())) return nullptr;
    return modifyIcons_[std::size_t(number - 1)].lock();
}

std::shared_ptr<ui::View> PersonInfoViewController::infoView(int number) const {
    // Numbers run from 1 over infoViews_: 1 is the account row, 2 the public choice, 3 to 5
    // address, contact name and phone, 6 the counts, 7 the posts, 8 the hint, 9 the tags and 10
    // the description. The level row is not among them.
    if (number < 1 || number > int(kRowCount)) return nullptr;
    return infoViews_[std::size_t(number - 1)].lock();
}

void PersonInfoViewController::onTap(ui::Control& control, void (PersonInfoViewController::*action)(),
                                     const QString& key) {
    // Held weakly, so a control kept by its superview does not keep the controller alive, and a
    // tap after the controller has gone does nothing.
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    control.addTarget(
        [weakSelf, action](ui::Control&) {
            if (auto self = std::static_pointer_cast<PersonInfoViewController>(weakSelf.lock()))
                ((*self).*action)();
        },
        ui::ControlEventTouchUpInside, key);
}

void PersonInfoViewController::onTap(ui::View& view, void (PersonInfoViewController::*action)()) {
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // Plain views ignore touches by default, so taps are enabled here for the recognizer.
    view.setUserInteractionEnabled(true);
    view.addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weakSelf, action](ui::GestureRecognizer& g) {
            // Only a recognized tap runs the action.
            if (g.state() != ui::GestureRecognizer::Recognized) return;
            if (auto self = std::static_pointer_cast<PersonInfoViewController>(weakSelf.lock()))
                ((*self).*action)();
        }));
}

void PersonInfoViewController::setUpViews() {
    const ui::ViewPtr& page = view();
    const double screen = ui::screenBounds().width();
    // Rows are 8 narrower than the screen and sit at x 4. A 375 screen gives 367-wide rows with 4
    // on each side.
    const double width = screen - 8;

    auto scroll = std::make_shared<ui::ScrollView>(page->bounds());
    scroll->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scroll->setAlwaysBounceVertical(true);
    page->addSubview(scroll);
    scrollView_ = scroll;

    // The header: the avatar, name and points, and the actions on the right.
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, screen, kHeaderHeight});
    scroll->addSubview(header);
    headerView_ = header;
    auto avatar = std::make_shared<ui::ImageView>(ui::Rect{12, 14, 68, 68});
    avatar->setImage(ui::Image::named(kDefaultAvatar));
    avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    avatar->setTag(kAvatarTag);
    header->addSubview(avatar);
    avatarImageView_ = avatar;
    // The width leaves room for the buttons at screen - 92 on the right.
    auto name = makeLabel({92, 18, screen - 200, 22}, Style::kUserNameFont, Style::kTextDark);
    header->addSubview(name);
    nameLabel_ = name;
    header->addSubview(
        makeLabel({92, 50, 36, 20}, Style::kCaptionFont, Style::kSecondaryText120, QStringLiteral("积分")));
    auto point = makeLabel({128, 50, 80, 20}, Style::kCaptionFont, Style::kAccent);
    header->addSubview(point);
    pointLabel_ = point;
    auto favor = std::make_shared<ui::Button>(ui::Rect{screen - 92, 18, 80, 26});
    favor->titleLabel()->setFont(Style::kButtonFont);
    favor->setTitle(QStringLiteral("+关注"), ui::ControlStateNormal);
    // Shown only on another user's profile that is not the signed-in user's.
    favor->setHidden(true);
    header->addSubview(favor);
    favorButton_ = favor;
    auto password = std::make_shared<ui::Button>(ui::Rect{screen - 92, 54, 80, 26});
    password->titleLabel()->setFont(Style::kSmallButtonFont);
    password->setTitle(QStringLiteral("修改密码"), ui::ControlStateNormal);
    password->setTitleColor(Style::kTextDark, ui::ControlStateNormal);
    password->layer().setCornerRadius(12);
    password->layer().setBorderWidth(Style::kHairline);
    password->layer().setBorderColor(Style::kLine);
    header->addSubview(password);
    changPwdButton_ = password;
    // At screen - 110 and 14 wide, it ends 4 points before the password button.
    auto lock = makeIcon({screen - 110, 60, kIconSide, kIconSide}, kPasswordImage);
    header->addSubview(lock);
    // This slot is what modifyIcon(5) returns.
    modifyIcons_[4] = lock;

    // The rows, one under the other.
    auto container = std::make_shared<ui::View>(ui::Rect{4, kHeaderHeight, width, 0});
    scroll->addSubview(container);
    infoContainerView_ = container;
    // Each addRow places its row at y and moves y down by the row's height. The container takes
    // the total at the end.
    double y = 0;
    auto addRow = [&](double height) {
        auto row = std::make_shared<ui::View>(ui::Rect{0, y, width, height});
        // A row that shuts holds nothing that shows.
        row->setClipsToBounds(true);
        container->addSubview(row);
        y += height;
        return row;
    };
    // Captions are 44 high by default, like a one-line row, at x 10 and 70 wide.
    auto caption = [&](ui::View& row, const QString& text, double x = 10, double w = 70) {
        row.addSubview(makeLabel({x, 0, w, 44}, Style::kRowTextFont, Style::kSecondaryText120, text));
    };
    // Fills a row with a caption, an edit mark at kIconLeft and a value button from kValueLeft to
    // 8 before the row's end, and fills the given outlets.
    auto editableValue = [&](ui::View& row, const QString& text, std::weak_ptr<ui::ImageView>& icon,
                             std::weak_ptr<ui::Button>& outlet) {
        caption(row, text);
        auto mark = makeIcon({kIconLeft, 15, kIconSide, kIconSide}, kModifyImage);
        row.addSubview(mark);
        icon = mark;
        auto button = makeValueButton({kValueLeft, 0, width - kValueLeft - 8, 44});
        row.addSubview(button);
        outlet = button;
    };

    auto account = addRow(44);
    infoViews_[0] = account;
    caption(*account, QStringLiteral("账号"));
    // The account has no edit mark, so its value starts at kIconLeft.
    auto accountValue = makeLabel({kIconLeft, 0, width - 90, 44}, Style::kRowTextFont, Style::kTextDark);
    account->addSubview(accountValue);
    accountLabel_ = accountValue;

    auto level = addRow(44);
    // This row is held apart from infoViews_, so the collapsing for another user's profile leaves
    // it where it is.
    levelView_ = level;
    caption(*level, QStringLiteral("会员等级"));
    auto levelValue = makeValueButton({kIconLeft, 10, 76, 24});
    level->addSubview(levelValue);
    levelButton_ = levelValue;
    caption(*level, QStringLiteral("认证"), 172, 36);
    auto verify = makeValueButton({210, 10, 76, 24});
    level->addSubview(verify);
    verifyStateButton_ = verify;

    auto publicRow = addRow(44);
    infoViews_[1] = publicRow;
    caption(*publicRow, QStringLiteral("资料公开"));
    // The hollow or filled circle follows the button's selected state, which showPublicChoice
    // sets.
    auto choice = [&](double x, const QString& text, std::weak_ptr<ui::Button>& outlet) {
        auto button = makeValueButton({x, 10, 72, 24});
        button->setTitle(QStringLiteral("○ ") + text, ui::ControlStateNormal);
        button->setTitle(QStringLiteral("● ") + text, ui::ControlStateSelected);
        button->setTitleColor(Style::kAccent, ui::ControlStateSelected);
        publicRow->addSubview(button);
        outlet = button;
    };
    choice(kIconLeft, QStringLiteral("公开"), publicButton_);
    choice(kIconLeft + 80, QStringLiteral("不公开"), privateButton_);

    auto address = addRow(44);
    infoViews_[2] = address;
    // The address mark goes to modifyIconImageView_ rather than modifyIcons_, so it is hidden
    // separately.
    editableValue(*address, QStringLiteral("地址"), modifyIconImageView_, addressButton_);
    auto contactName = addRow(44);
    infoViews_[3] = contactName;
    editableValue(*contactName, QStringLiteral("联系人"), modifyIcons_[1], contactNameButton_);
    auto contactPhone = addRow(44);
    infoViews_[4] = contactPhone;
    editableValue(*contactPhone, QStringLiteral("联系电话"), modifyIcons_[2], contactPhoneButton_);

    // The counts: the number on top, what it counts under it.
    auto counts = addRow(56);
    infoViews_[5] = counts;
    const std::pair<QString, std::weak_ptr<ui::Button>*> columns[] = {
        {QStringLiteral("自选藏品"), &selfSelectNumButton_},
        {QStringLiteral("关注"), &atNumButton_},
        {QStringLiteral("粉丝"), &fansNumButton_},
    };
    // Three equal columns: on a 367 row each is about 122.3 wide. The number sits at the top with
    // an 8 inset and its caption under it at y 32.
    const double column = width / 3;
    for (std::size_t i = 0; i < 3; ++i) {
        auto number = std::make_shared<ui::Button>(ui::Rect{column * double(i), 0, column, 56});
        number->titleLabel()->setFont(Style::kCountFont);
        number->setTitleColor(Style::kAccent, ui::ControlStateNormal);
        number->setContentVerticalAlignment(ui::ContentVerticalAlignment::Top);
        number->setContentEdgeInsets({8, 0, 0, 0});
        counts->addSubview(number);
        *columns[i].second = number;
        auto label = makeLabel({column * double(i), 32, column, 18}, Style::kRowDetailFont,
                               Style::kSecondaryText120, columns[i].first);
        label->setTextAlignment(ui::TextAlignment::Center);
        counts->addSubview(label);
    }

    auto posts = addRow(44);
    infoViews_[6] = posts;
    // The posts row is a plain view, so its tap comes through a gesture recognizer, not a control.
    posts->setTag(kPostsRowTag);
    auto postsCaption =
        makeLabel({10, 0, 200, 44}, Style::kRowTextFont, Style::kTextDark, QStringLiteral("我的动态"));
    posts->addSubview(postsCaption);
    dynamicDescLabel_ = postsCaption;
    posts->addSubview(makeLabel({width - 24, 0, 14, 44}, Style::kChevronFontProfile, Style::kSecondaryText120,
                                QStringLiteral("›")));

    auto hint = addRow(36);
    infoViews_[7] = hint;
    auto touchModify = makeValueButton({10, 0, width - 20, 36}, Style::kRowDetailFont);
    touchModify->setImage(ui::Image::named(kModifyImage), ui::ControlStateNormal);
    touchModify->setTitle(QStringLiteral(" 带有修改标记的资料，点击即可修改"), ui::ControlStateNormal);
    touchModify->setTitleColor(Style::kSecondaryText120, ui::ControlStateNormal);
    // Only an explanation, not a control: taps pass through to the row.
    touchModify->setUserInteractionEnabled(false);
    hint->addSubview(touchModify);
    touchModifyButton_ = touchModify;

    auto tags = addRow(54);
    infoViews_[8] = tags;
    caption(*tags, QStringLiteral("个人标签"));
    // Taps on the tag area open the tag picker.
    auto tagArea = std::make_shared<ui::View>(ui::Rect{kIconLeft, 0, width - kIconLeft - 8, 54});
    tagArea->setTag(kTagAreaTag);
    tags->addSubview(tagArea);
    tagOpView_ = tagArea;
    auto tagMark = makeIcon({kIconLeft, 20, kIconSide, kIconSide}, kModifyImage);
    tags->addSubview(tagMark);
    modifyIcons_[0] = tagMark;
    auto tagText =
        makeLabel({kValueLeft, 5, width - kValueLeft - 10, 44}, Style::kRowTextFont, Style::kTextDark);
    tagText->setNumberOfLines(2);
    tags->addSubview(tagText);
    tagLabel_ = tagText;

    // The description's area holds its two lines clear of the separator under it.
    const double descHeight =
        std::max(44.0, std::ceil(2 * Style::kRowTextFont.lineHeight() + 2 * kDescMargin));
    auto desc = addRow(descHeight + 64);
    infoViews_[9] = desc;
    caption(*desc, QStringLiteral("个人简介"));
    auto descArea = std::make_shared<ui::View>(ui::Rect{kIconLeft, 0, width - kIconLeft - 8, descHeight});
    descArea->setTag(kDescAreaTag);
    desc->addSubview(descArea);
    descOpView_ = descArea;
    auto descMark = makeIcon({kIconLeft, 15, kIconSide, kIconSide}, kModifyImage);
    desc->addSubview(descMark);
    modifyIcons_[3] = descMark;
    auto descText = makeLabel({kValueLeft, 0, width - kValueLeft - 10, descHeight}, Style::kRowTextFont,
                              Style::kTextDark);
    descText->setNumberOfLines(2);
    desc->addSubview(descText);
    descLabel_ = descText;
    auto logout = std::make_shared<ui::Button>(ui::Rect{20, descHeight + 12, width - 40, 40});
    logout->setTitle(QStringLiteral("退出登录"), ui::ControlStateNormal);
    logout->setTitleColor(Style::kTextOnColour, ui::ControlStateNormal);
    logout->titleLabel()->setFont(Style::kSignOutFont);
    desc->addSubview(logout);
    logoutButton_ = logout;

    // The container's height becomes the sum of the rows' heights.
    container->setFrame({4, kHeaderHeight, width, y});

    // The controls' actions.
    onTap(*favor, &Self::favorAction);
    onTap(*password, &Self::changePasswd);
    onTap(*selfSelectNumButton(), &Self::showSelfSelectVC);
    onTap(*atNumButton(), &Self::showMyAtPersons);
    onTap(*fansNumButton(), &Self::showMyFans);
    onTap(*posts, &Self::showMyActivity);
    onTap(*addressButton(), &Self::updateAddress);
    onTap(*contactNameButton(), &Self::updateContactName);
    onTap(*contactPhoneButton(), &Self::updatePhoneAction);
    onTap(*publicButton(), &Self::publicAction);
    onTap(*privateButton(), &Self::privateAction);
    onTap(*tagArea, &Self::updateTagAction);
    onTap(*descArea, &Self::updateDescAction);
    onTap(*logout, &Self::logoutAction);
    onTap(*avatar, &Self::chooseAvatar);
}

void PersonInfoViewController::prepareViewsAndData() {
    setUpViews();
    const double screen = ui::screenBounds().width();

    // 1
    setTitle(QStringLiteral("我的资料"));
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // The bar button holds the controller weakly, like the other taps.
    configureBarbuttonItemStyle(BarButtonItemStyle::Friends, [weakSelf] {
        if (auto self = std::static_pointer_cast<PersonInfoViewController>(weakSelf.lock()))
            self->showRecommendUserVC();
    });

    // 2
    hiddenTextField()->setInputAccessoryView(accessoryView());
    // A tap anywhere on the page closes the edit panel.
    onTap(*view(), &Self::resignTextView);

    // 3
    auto avatar = avatarImageView();
    avatar->setClipsToBounds(true);
    avatar->layer().setCornerRadius(8);
    scrollView()->setBackgroundColor(Style::kPageProfile);
    // The level row and the tag and description areas are not among infoViews_, so they are
    // coloured one by one.
    for (int row = 1; row <= int(kRowCount); ++row) infoView(row)->setBackgroundColor(Style::kPageProfileRow);
    levelView()->setBackgroundColor(Style::kPageProfileRow);
    tagOpView()->setBackgroundColor(Style::kPageProfileRow);
    descOpView()->setBackgroundColor(Style::kPageProfileRow);

    // 4
    for (const auto& button : {logoutButton(), favorButton()}) {
        button->layer().setCornerRadius(12);
        button->setBackgroundColor(Style::kAccent);
    }
    favorButton()->setTitleColor(Style::kGold, ui::ControlStateNormal);

    // 5
    const bool isOther = model_->isOther();
    // This runs once when the view loads, so a profile's kind cannot change afterwards.
    if (isOther) {
        setTitle(QStringLiteral("用户资料"));
        logoutButton()->setHidden(true);
        for (const auto& button : {addressButton(), contactNameButton(), contactPhoneButton()})
            button->setUserInteractionEnabled(false);
        tagOpView()->setUserInteractionEnabled(false);
        descOpView()->setUserInteractionEnabled(false);

        // Opened on the signed-in user's own record: there is no password change or messaging
        // here. Otherwise the password button becomes a message button, its lock loses its image
        // and the follow button shows.
        if (model_->showsSignedInUser()) {
            modifyIcon(5)->setHidden(true);
            changPwdButton()->setHidden(true);
        } else {
            changPwdButton()->setTitle(QStringLiteral("发私信"), ui::ControlStateNormal);
            modifyIcon(5)->setImage(ui::Image());
            favorButton()->setHidden(false);
        }

        modifyIconImageView()->setHidden(true);
        for (int icon = 1; icon <= 4; ++icon) modifyIcon(icon)->setHidden(true);
        // The value buttons move left into the place of the hidden address mark, at kIconLeft.
        const double iconLeft = ViewFrame::left(*modifyIconImageView());
        for (const auto& button : {addressButton(), contactNameButton(), contactPhoneButton()})
            ViewFrame::setLeft(*button, iconLeft);
        touchModifyButton()->setHidden(true);
        tagOpView()->setHidden(true);
        descOpView()->setHidden(true);
        // The tag and description texts move to the tags mark's left and to their areas' tops.
        const double labelLeft = ViewFrame::left(*modifyIcon(1));
        ViewFrame::setLeft(*tagLabel(), labelLeft);
        ViewFrame::setLeft(*descLabel(), labelLeft);
        ViewFrame::setTop(*tagLabel(), ViewFrame::top(*tagOpView()));
        ViewFrame::setTop(*descLabel(), ViewFrame::top(*descOpView()));

        // The public choice row shuts to zero height and hides its contents by clipping.
        ViewFrame::setHeight(*infoView(2), 0);
        // Rows 3 to 7 are stacked again from the collapsed row's bottom, so each moves up 44.
        for (int row = 3; row <= 7; ++row)
            ViewFrame::setTop(*infoView(row), ViewFrame::bottom(*infoView(row - 1)));
        // The hint row shuts, and the tags row sits straight under the posts row with the posts
        // row's height rather than 54.
        ViewFrame::setHeight(*infoView(8), 0);
        ViewFrame::setTop(*infoView(8), ViewFrame::bottom(*infoView(7)));
        ViewFrame::setTop(*infoView(9), ViewFrame::bottom(*infoView(8)));
        ViewFrame::setHeight(*infoView(9), ViewFrame::height(*infoView(7)));
        // The description keeps the height its two lines need.
        ViewFrame::setHeight(*infoView(10),
                             std::max(ViewFrame::height(*infoView(7)), ViewFrame::height(*descLabel())));

        // The values stay blank until a record is told.
        for (const auto& button : {addressButton(), contactNameButton(), contactPhoneButton()})
            button->setTitle(QString(), ui::ControlStateNormal);
        dynamicDescLabel()->setText(QStringLiteral("TA的动态"));
    }

    // 6
    ViewFrame::setTop(*infoView(10), ViewFrame::bottom(*infoView(9)));
    auto container = infoContainerView();
    ViewFrame::setWidth(*container, screen - 8);
    // The container and the scroll content end at the description row, with 20 spare at the
    // bottom.
    ViewFrame::setHeight(*container, ViewFrame::bottom(*infoView(10)));
    // The level row is second in this list, matching its place under the account row. Each row
    // gets a bottom border.
    std::vector<std::shared_ptr<ui::View>> rows{infoView(1), levelView()};
    for (int row = 2; row <= int(kRowCount); ++row) rows.push_back(infoView(row));
    for (const auto& row : rows) {
        ViewFrame::setWidth(*row, screen - 8);
        ViewAddBorder::addBottomBorderWithColor(*row, Style::kLine, Style::kHairline);
    }
    // The areas' borders are only added on the own profile, where the areas show.
    if (!isOther) {
        ViewAddBorder::addBottomBorderWithColor(*tagOpView(), Style::kLine, Style::kHairline);
        ViewAddBorder::addBottomBorderWithColor(*descOpView(), Style::kLine, Style::kHairline);
    }
    scrollView()->setContentSize({screen, ViewFrame::bottom(*container) + 20});
}

// --- appearance and the record --------------------------------------------------------------------

void PersonInfoViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    // This runs on every appearance, so the own profile re-reads the store after an edit screen
    // and another user's profile fetches again.
    model_->appear();
}

void PersonInfoViewController::recordChanged(const LocalUserInfoModelClass& record) {
    loadPersonInfoView(record);
}

void PersonInfoViewController::loadPersonInfoView(const LocalUserInfoModelClass& record) {
    // Before the view loads there are no outlets to fill. The next appearance tells the record
    // again.
    if (!isViewLoaded()) return;
    constexpr unsigned kNormal = ui::ControlStateNormal;
    const bool isOther = model_->isOther();

    auto avatar = avatarImageView();
    const ui::Image placeholder = ui::Image::named(kDefaultAvatar);
    const QUrl icon(record.user_icon());
    // An empty or invalid address shows the default picture. Otherwise the picture is loaded from
    // the address, with the default showing meanwhile.
    if (record.user_icon().isEmpty() || !icon.isValid())
        avatar->setImage(placeholder);
    else
        avatar->setImageWithURL(icon, placeholder);
    // Avatar taps only work once a record has been shown.
    avatar->setUserInteractionEnabled(true);

    nameLabel()->setText(record.nick_name());
    pointLabel()->setText(record.point());

    if (!isOther) {
        // On the own profile, a non-empty op_type hides the password button and its lock, and an
        // empty one shows them.
        const bool hidden = !record.op_type().isEmpty();
        modifyIcon(5)->setHidden(hidden);
        changPwdButton()->setHidden(hidden);
    }

    auto verify = verifyStateButton();
    // An is_check of 1 or more shows the verified title. Otherwise another user's profile shows
    // the unverified title and the own profile shows an application button.
    if (isAtLeastOne(record.is_check())) {
        verify->setTitle(QStringLiteral("已认证"), kNormal);
        verify->setTitleColor(Style::kAccent, kNormal);
    } else if (isOther) {
        verify->setTitle(QStringLiteral("未认证"), kNormal);
        verify->setTitleColor(Style::kAccent, kNormal);
    } else {
        makeActionButton(*verify, QStringLiteral("申请认证"));
        // This is wired on every record told, with the same key each time.
        onTap(*verify, &Self::applyVerifyAction, QStringLiteral("applyVerifyAction"));
    }

    auto level = levelButton();
    // On the own profile a level of integer value 0 becomes an application button. Otherwise "0"
    // reads as the ordinary member title and, for example, "3" reads as "3级".
    if (!isOther && NumberText::integerValue(record.level()) == 0) {
        makeActionButton(*level, QStringLiteral("申请会员"));
        onTap(*level, &Self::applyLevelAction, QStringLiteral("applyLevelAction"));
    } else {
        const QString value = record.level();
        level->setTitle(value == u"0" ? QStringLiteral("普通会员") : QStringLiteral("%1级").arg(value),
                        kNormal);
        level->setTitleColor(Style::kAccent, kNormal);
    }

    const auto& shown = model_->record();
    // The follow title comes from the model's record, which for another user's profile is this
    // same fetched record.
    followChanged(shown && NumberText::integerValue(shown->is_at()) != 0);

    accountLabel()->setText(record.user_account());
    selfSelectNumButton()->setTitle(record.stock_num_collect(), kNormal);
    atNumButton()->setTitle(record.at_num(), kNormal);
    fansNumButton()->setTitle(record.fans_num(), kNormal);

    // Empty values show a prompt to edit on the own profile and a not-set text on another user's.
    // The phone number has its own not-public text there.
    const QString unset = isOther ? QStringLiteral("尚未设置") : QStringLiteral("点击修改");
    const QString change = QStringLiteral("点击修改");
    auto orElse = [](const QString& value, const QString& placeholderText) {
        return value.isEmpty() ? placeholderText : value;
    };
    addressButton()->setTitle(orElse(record.address(), unset), kNormal);
    contactNameButton()->setTitle(orElse(record.contact_name(), unset), kNormal);
    contactPhoneButton()->setTitle(orElse(record.contact_tel(), isOther ? QStringLiteral("未公开") : change),
                                   kNormal);

    showPublicChoice(record.is_public());

    QStringList chosen;
    // Only tags whose state is 1 or more are listed. States "1", "0", "1" show two names joined by
    // ",".
    for (const auto& tag : record.tagList())
        if (tag && isAtLeastOne(tag->tag_state())) chosen << tag->tag_name();
    const QString tags = chosen.join(u',');
    auto tagText = tagLabel();
    if (!tags.isEmpty()) {
        tagText->setText(tags);
        tagText->setTextColor(Style::kAccent);
    } else {
        tagText->setText(isOther ? QStringLiteral("他还没有设置任何标签")
                                 : QStringLiteral("您还没有设置任何标签"));
        tagText->setTextColor(Style::kTextDark);
    }

    auto desc = descLabel();
    if (!record.user_desc().isEmpty()) {
        desc->setText(record.user_desc());
        desc->setTextColor(Style::kAccent);
    } else {
        desc->setText(isOther ? QStringLiteral("这家伙很懒,什么都没有留下")
                              : QStringLiteral("您还没有填写个人简介"));
        desc->setTextColor(Style::kTextDark);
    }
    // Fitted after the text is set, because the height follows the text.
    fitDescription(*desc, *descOpView());
}

void PersonInfoViewController::showPublicChoice(const QString& value) {
    // Exactly one of the two buttons is selected. Any value below 1 selects private.
    const bool isPublic = isAtLeastOne(value);
    publicButton()->setSelected(isPublic);
    privateButton()->setSelected(!isPublic);
}

void PersonInfoViewController::followChanged(bool follows) {
    // This is called from loadPersonInfoView too, so the title also follows every record told.
    if (!isViewLoaded()) return;
    favorButton()->setTitle(follows ? QStringLiteral("取消关注") : QStringLiteral("+关注"),
                            ui::ControlStateNormal);
}

void PersonInfoViewController::fieldChanged(api::ProfileField field, const QString& text) {
    if (!isViewLoaded()) return;
    // Only the description needs refitting, since its label height follows its text.
    switch (field) {
        case api::ProfileField::Address:
            addressButton()->setTitle(text, ui::ControlStateNormal);
            break;
        case api::ProfileField::ContactName:
            contactNameButton()->setTitle(text, ui::ControlStateNormal);
            break;
        case api::ProfileField::ContactTel:
            contactPhoneButton()->setTitle(text, ui::ControlStateNormal);
            break;
        case api::ProfileField::Desc:
            descLabel()->setText(text);
            descLabel()->setTextColor(Style::kAccent);
            fitDescription(*descLabel(), *descOpView());
            break;
    }
}

void PersonInfoViewController::publicChoiceChanged(const QString& value) {
    if (isViewLoaded()) showPublicChoice(value);
}

void PersonInfoViewController::tagsChanged(const QString& joined) {
    if (!isViewLoaded()) return;
    tagLabel()->setText(joined);
    tagLabel()->setTextColor(Style::kAccent);
}

void PersonInfoViewController::avatarChanged(const QString& icon) {
    // The default picture shows until the new one has loaded.
    if (isViewLoaded()) avatarImageView()->setImageWithURL(icon, ui::Image::named(kDefaultAvatar));
}

// --- where the profile leads ----------------------------------------------------------------------

void PersonInfoViewController::push(std::shared_ptr<ui::ViewController> screen) {
    // A null screen, or a profile outside a navigation controller, leads nowhere.
    if (!screen) return;
    if (auto navigation = navigationController()) navigation->pushViewController(std::move(screen), true);
}

void PersonInfoViewController::showRecommendUserVC() {
    // Empty until the own record has been read, so taps before then do nothing.
    const QString user = model_->shownUserId();
    if (user.isEmpty()) return;
    push(ProfileOpeners::makeRecommendUserViewController(user));
}

void PersonInfoViewController::showSelfSelectVC() {
    const QString user = model_->shownUserId();
    if (user.isEmpty()) return;
    push(ProfileOpeners::makeWatchListViewController(
        user, isOther() ? QStringLiteral("TA的自选藏品") : QStringLiteral("我的自选藏品")));
}

void PersonInfoViewController::showMyAtPersons() {
    const QString user = model_->shownUserId();
    if (user.isEmpty()) return;
    push(ProfileOpeners::makeUserListVC(
        user, ProfileOpeners::UserList::Follows,
        isOther() ? QStringLiteral("TA关注的用户") : QStringLiteral("我关注的用户")));
}

void PersonInfoViewController::showMyFans() {
    const QString user = model_->shownUserId();
    if (user.isEmpty()) return;
    push(ProfileOpeners::makeUserListVC(user, ProfileOpeners::UserList::Fans,
                                        isOther() ? QStringLiteral("TA的粉丝") : QStringLiteral("我的粉丝")));
}

void PersonInfoViewController::showMyActivity() {
    const QString user = model_->shownUserId();
    if (user.isEmpty()) return;
    push(ProfileOpeners::makeUserPostsViewController(user));
}

void PersonInfoViewController::changePasswd() {
    // On another user's profile this button sends a message instead, unless the profile is the
    // signed-in user's own.
    if (model_->isOther() && !model_->showsSignedInUser()) {
        sendMsgTo(model_->userId());
        return;
    }
    push(std::make_shared<ChangePwdViewController>());
}

void PersonInfoViewController::sendMsgTo(const QString& userId) {
    if (userId.isEmpty()) return;
    auto composer = ProfileOpeners::makeAddMsgViewController(userId);
    if (!composer) return;
    // The composer is shown modally inside its own navigation controller.
    present(std::make_shared<BaseNavigationController>(std::move(composer)), true);
}

// --- the edit panel -------------------------------------------------------------------------------

const std::shared_ptr<ui::TextField>& PersonInfoViewController::hiddenTextField() {
    // The zero-sized field is created once and added to the page, so it can take focus and bring
    // up its accessory panel.
    if (!hiddenTextField_) {
        hiddenTextField_ = std::make_shared<ui::TextField>(ui::Rect{});
        view()->addSubview(hiddenTextField_);
    }
    return hiddenTextField_;
}

const std::shared_ptr<ui::View>& PersonInfoViewController::accessoryView() {
    if (accessoryView_) return accessoryView_;
    const double screen = ui::screenBounds().width();
    constexpr double kHeight = 120;
    accessoryView_ = std::make_shared<ui::View>(ui::Rect{0, 0, screen, kHeight});
    accessoryView_->setBackgroundColor(Style::kBarSurface);
    ViewAddBorder::addTopBorderWithColor(*accessoryView_, Style::kLine, Style::kHairline);

    // The text box sits in the panel's lower part, from y 30 and 70 high, which leaves 20 below
    // it. The top 30 are for the cancel and confirm buttons.
    textContainerView_ = std::make_shared<ui::View>(ui::Rect{10, 30, screen - 20, kHeight - 50});
    textContainerView_->layer().setBorderColor(Style::kLine);
    textContainerView_->layer().setBorderWidth(Style::kHairline);
    accessoryView_->addSubview(textContainerView_);
    textContainerView_->addSubview(textView());

    auto button = [&](ui::Rect frame, const QString& title, ui::Color color) {
        auto b = std::make_shared<ui::Button>(frame);
        b->setTitle(title, ui::ControlStateNormal);
        b->setTitleColor(color, ui::ControlStateNormal);
        b->titleLabel()->setFont(Style::kSmallButtonFont);
        accessoryView_->addSubview(b);
        return b;
    };
    cancelButton_ = button({0, 0, 40, 30}, QStringLiteral("X"), Style::kAccent);
    onTap(*cancelButton_, &Self::resignTextView);
    okButton_ = button({screen - 50, 0, 50, 30}, QStringLiteral("确定"), Style::kText);
    onTap(*okButton_, &Self::okAction);
    return accessoryView_;
}

const std::shared_ptr<ui::TextView>& PersonInfoViewController::textView() {
    if (!textView_) {
        const double screen = ui::screenBounds().width();
        // This is 70 high to fill its container, and it resizes with it.
        textView_ = std::make_shared<ui::TextView>(ui::Rect{0, 0, screen - 20, 70});
        textView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        textView_->setFont(Style::kRowTextFont);
    }
    return textView_;
}

const std::shared_ptr<ui::Button>& PersonInfoViewController::okButton() {
    // Building the panel is what creates the button, so it is built first.
    accessoryView();
    return okButton_;
}

const std::shared_ptr<ui::Button>& PersonInfoViewController::cancelButton() {
    accessoryView();
    return cancelButton_;
}

void PersonInfoViewController::updateAddress() {
    openEditPanel(api::ProfileField::Address);
}

void PersonInfoViewController::updateContactName() {
    openEditPanel(api::ProfileField::ContactName);
}

void PersonInfoViewController::updatePhoneAction() {
    openEditPanel(api::ProfileField::ContactTel);
}

void PersonInfoViewController::updateDescAction() {
    openEditPanel(api::ProfileField::Desc);
}

void PersonInfoViewController::openEditPanel(api::ProfileField field) {
    const std::optional<QString> value = model_->beginEdit(field);
    // Nobody signed in: no panel opens.
    if (!value) return;
    textView()->setText(*value);
    hiddenTextField()->becomeFirstResponder();
    // The hidden field only brings the panel up: the panel's box takes the keys from the moment it
    // rises, or typing goes nowhere and "确定" sends the text unchanged.
    textView()->becomeFirstResponder();
    // editedField_ keeps the last field opened after the panel closes.
    editedField_ = field;
}

void PersonInfoViewController::resignTextView() {
    // The page's editing ends and both the field and the box are released, so neither keeps the
    // keyboard.
    view()->endEditing(true);
    if (hiddenTextField_) hiddenTextField_->resignFirstResponder();
    if (textView_) textView_->resignFirstResponder();
}

void PersonInfoViewController::okAction() {
    updateUserData();
}

void PersonInfoViewController::updateUserData() {
    const QString text = textView()->text();
    // Before any field was opened only the blank rule holds, as for the address.
    const QString refusal =
        PersonInfoModel::refusalOf(editedField_.value_or(api::ProfileField::Address), text);
    if (!refusal.isEmpty()) {
        // A refused text keeps the panel open for correction.
        showPromptAlert(refusal);
        return;
    }
    resignTextView();
    // The text is only sent when a field was opened; the model does the rest.
    if (editedField_) model_->saveField(*editedField_, text);
}

// --- the public choice, applications and follows --------------------------------------------------

void PersonInfoViewController::publicAction() {
    model_->choosePublic(true);
}

void PersonInfoViewController::privateAction() {
    model_->choosePublic(false);
}

void PersonInfoViewController::applyVerifyAction() {
    model_->applyForVerification();
}

void PersonInfoViewController::applyLevelAction() {
    model_->applyForMembership();
}

void PersonInfoViewController::favorAction() {
    if (model_->toggleFollow()) return;
    // False means nobody is signed in, so the sign-in screen is shown when the app delegate
    // exists.
    if (auto delegate = AppDelegate::shared()) delegate->showLoginVC();
}

// --- tags -----------------------------------------------------------------------------------------

const std::shared_ptr<CascadeView>& PersonInfoViewController::cascadeView() {
    if (!cascadeView_) {
        const ui::Rect screen = ui::screenBounds();
        // The panel is created once, just below the screen's bottom and a third of the screen
        // high. Its delegate is the controller through an aliasing pointer, like the observer.
        cascadeView_ = CascadeView::initWithFrame({0, screen.height(), screen.width(), screen.height() / 3});
        cascadeView_->setDelegate(std::shared_ptr<CascadeViewDelegate>(
            std::static_pointer_cast<PersonInfoViewController>(shared_from_this()),
            static_cast<CascadeViewDelegate*>(this)));
    }
    return cascadeView_;
}

const std::shared_ptr<ui::View>& PersonInfoViewController::maskView() {
    if (!maskView_) {
        const ui::Rect screen = ui::screenBounds();
        maskView_ = std::make_shared<ui::View>(ui::Rect{
            0, 0, screen.width(), screen.height() - ui::kNavigationBarHeight - ui::kStatusBarHeight});
        maskView_->setBackgroundColor(Style::kDimmer);
        maskView_->setAlpha(0.5);
        onTap(*maskView_, &Self::removeCategoryView);
    }
    return maskView_;
}

void PersonInfoViewController::updateTagAction() {
    // Nobody signed in: no picker.
    if (const auto tags = model_->tagsToChoose()) showTagSelectViewWithArray(*tags, false);
}

void PersonInfoViewController::showTagSelectViewWithArray(const Tags& tags, bool hidden) {
    const ui::ViewPtr& page = view();
    const auto& mask = maskView();
    const auto& panel = cascadeView();
    page->addSubview(mask);
    page->addSubview(panel);
    panel->setDataSource(tags);
    const double bottom = page->bounds().height();
    // Opening places the panel at the page's bottom and slides it up until its bottom meets the
    // bottom, while the mask fades in to 0.5. Otherwise the panel slides back down and the mask
    // fades out.
    if (!hidden) {
        ViewFrame::setTop(*panel, bottom);
        mask->setAlpha(0);
        ui::Animation::animate(0.3, [&] {
            ViewFrame::setBottom(*panel, bottom);
            mask->setAlpha(0.5);
        });
    } else {
        ui::Animation::animate(0.3, [&] {
            ViewFrame::setTop(*panel, bottom);
            mask->setAlpha(0);
        });
    }
}

void PersonInfoViewController::removeCategoryView() {
    // The mask goes at once, and the panel slides down over 0.2 seconds before it is removed.
    if (maskView_) maskView_->removeFromSuperview();
    if (!cascadeView_) return;
    const double bottom = view()->bounds().height();
    const std::weak_ptr<ui::View> panel = cascadeView_;
    ui::Animation::animate(
        0.2, [&] { ViewFrame::setTop(*cascadeView_, bottom); },
        [panel](bool finished) {
            // Opened again meanwhile: it stays.
            if (!finished) return;
            if (auto view = panel.lock()) view->removeFromSuperview();
        });
}

void PersonInfoViewController::cancelSelectAction() {
    removeCategoryView();
}

void PersonInfoViewController::okSelectTagAction(const Tags& chosen) {
    model_->saveTags(chosen);
}

// --- the avatar -----------------------------------------------------------------------------------

void PersonInfoViewController::chooseAvatar() {
    if (model_->isOther()) {
        showAvatar();
        return;
    }
    setHeadImage();
}

void PersonInfoViewController::setHeadImage() {
    auto sheet = std::make_shared<ui::ActionSheet>(
        QString(),
        std::shared_ptr<ui::ActionSheetDelegate>(
            std::static_pointer_cast<PersonInfoViewController>(shared_from_this()),
            static_cast<ui::ActionSheetDelegate*>(this)),
        QStringLiteral("取消"), QString(),
        QStringList{QStringLiteral("拍照"), QStringLiteral("从手机相册选择")});
    sheet->showInView(view().get());
}

void PersonInfoViewController::clickedButtonAtIndex(ui::ActionSheet&, int index) {
    // 0 takes a photo and 1 picks from the library. Any other index leaves the sheet closed with
    // nothing done.
    if (index != 0 && index != 1) return;
    auto picker = std::make_shared<VeskImagePicker>(std::shared_ptr<VeskImagePickerDelegate>(
        std::static_pointer_cast<PersonInfoViewController>(shared_from_this()),
        static_cast<VeskImagePickerDelegate*>(this)));
    if (index == 0) {
        picker->setSourceType(VeskImagePicker::kSourceTypeCamera);
    } else {
        picker->setSourceType(VeskImagePicker::kSourceTypePhotoLibrary);
        // Only one photo can be picked from the library, and either source allows editing.
        picker->setMaximumNumberOfSelection(1);
    }
    picker->setAllowEditing(true);
    picker->executeInViewController(shared_from_this());
}

void PersonInfoViewController::successed(VeskImagePicker&, const std::vector<PhotoInfo>& infos) {
    QStringList files;
    // Every picked file is passed on, so uploadAvatar removes all of them. The picture comes from
    // the first file only.
    for (const PhotoInfo& info : infos) files << info.imagePath;
    QImage image;
    // With nothing picked, or a file that does not load, the picture stays null and uploadAvatar
    // shows the generic hint.
    if (!infos.empty()) image.load(infos.front().imagePath);
    // Held weakly, so the delayed upload still runs and stores its result after the screen has
    // gone.
    std::weak_ptr<PersonInfoModel> model = model_;
    platform::dispatchAfter(platform::Seconds(kUploadDelay), platform::inThisRun([model, image, files] {
                                PersonInfoModel::uploadAvatar(model, image, files);
                            }));
}

void PersonInfoViewController::showAvatar() {
    const auto& record = model_->record();
    // With no icon address there is nothing to show, and the browser is not opened.
    if (!record || record->user_icon().isEmpty()) return;
    auto browser = std::make_shared<TaviPhotoBrowser>(std::shared_ptr<TaviPhotoBrowserDelegate>(
        std::static_pointer_cast<PersonInfoViewController>(shared_from_this()),
        static_cast<TaviPhotoBrowserDelegate*>(this)));
    browser->setDisplayActionButton(false);
    browser->setCurrentPhotoIndex(0);
    push(browser);
}

unsigned PersonInfoViewController::numberOfPhotosInPhotoBrowser(TaviPhotoBrowser&) {
    const auto& record = model_->record();
    // This agrees with showAvatar: one photo when the record has an icon, none otherwise.
    return record && !record->user_icon().isEmpty() ? 1 : 0;
}

TaviPhotoPtr PersonInfoViewController::photoAtIndex(TaviPhotoBrowser&, unsigned index) {
    const auto& record = model_->record();
    // Only index 0 exists. Without a record there is no photo.
    if (index != 0 || !record) return nullptr;
    return TaviPhoto::photoWithURL(QUrl(record->user_icon()));
}

// --- sign-out -------------------------------------------------------------------------------------

void PersonInfoViewController::logoutAction() {
    auto alert = std::make_shared<ui::AlertView>(
        QStringLiteral("提示"), QStringLiteral("您确认要退出吗？"),
        std::shared_ptr<ui::AlertViewDelegate>(
            std::static_pointer_cast<PersonInfoViewController>(shared_from_this()),
            static_cast<ui::AlertViewDelegate*>(this)),
        QStringLiteral("取消"), QStringList{QStringLiteral("确认")});
    // The buttons are cancel and then confirm, so confirm arrives as index 1.
    alert->show();
}

void PersonInfoViewController::clickedButtonAtIndex(ui::AlertView&, int index) {
    if (index != 1) return;
    model_->signOut();
    // The screen returns to the navigation root after the model has signed out.
    if (auto navigation = navigationController()) navigation->popToRootViewController(true);
}
