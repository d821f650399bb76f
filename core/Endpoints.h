// Every path of the service that the app uses, each described once: the path, the parameters in wire
// order (which are sealed with the field key of the moment the request leaves) and the reading of the
// reply's payload into the app's records. Screens and lists name these constants; no path text or
// reply key stands anywhere else.
//
// To add an endpoint: declare its arguments (a struct of texts named as the service's keys) unless an
// earlier one serves, and one constant: an Endpoint for a request with a reply (sent with
// APIOperation::send), a ListEndpoint for a paged list (LTConfigModel::setSource) or a PageEndpoint
// for a page a web view shows. Parameters are param::text, param::sealed, param::serviceSealed (the
// service's RSA key), param::fixed and param::deviceId; readers are reading::records, reading::record,
// reading::text and reading::nothing, or a function of the reply's own (declared here, written in
// Endpoints.cpp). A list's rows are read with reading::rowsUnder or reading::rowsInText, and what a
// page carries besides its rows by a function of the list's own (readTopRecord).
#pragma once

#include "core/Endpoint.h"
#include "core/models/ContentModels.h"
#include "core/models/DynamicModel.h"
#include "core/models/HelpModel.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "core/models/MarketModel.h"
#include "core/models/MsgModel.h"
#include "core/models/PushSortModel.h"
#include "core/models/StockModel.h"
#include "core/models/UserModel.h"

#include <QString>

#include <memory>
#include <optional>

namespace api {

// --- device registration ----------------------------------------------------------------------------

struct DeviceDescription {
    QString device_type, device_id, mac, os, app_version, openudid, uuid, udid_log, resolution;
};
// What the registration hands out: the server device id, and the service's RSA public key opened with
// the key the request left under (`rsakeySent` says whether the reply had one; the text is null when
// it does not open).
struct Registration {
    QString udid;
    bool rsakeySent = false;
    QString rsakey;
};
Registration readRegistration(const Payload& payload);

inline const Endpoint<DeviceDescription, Registration> appInit{
    "/app/init",
    {param::text("device_type", &DeviceDescription::device_type),
     param::text("device_id", &DeviceDescription::device_id), param::text("mac", &DeviceDescription::mac),
     param::fixed("imei", "0.0"), param::text("os", &DeviceDescription::os),
     param::text("app_version", &DeviceDescription::app_version), param::fixed("bro_kernel", ""),
     param::text("openudid", &DeviceDescription::openudid), param::text("uuid", &DeviceDescription::uuid),
     param::text("udid_log", &DeviceDescription::udid_log), param::fixed("blue_tooth", ""),
     param::text("resolution", &DeviceDescription::resolution)},
    &readRegistration};

// --- markets and quotes -------------------------------------------------------------------------------

inline const Endpoint<NoArguments, reading::Records<MarketModel>> allMarketPrice{
    "/market/allMarketPrice", {param::deviceId("udid")}, reading::records<MarketModel>("all_market_price")};

// The rows of every list of items: a market's and the search's come under "market_price", the
// watch-list's under "list".
inline const PageReader::Rows itemRows = reading::rowsUnder({"market_price", "list"});

struct MarketItems {
    QString market_id, sort_str, orderby;
};
inline const ListEndpoint<MarketItems, StockModel> marketStockPrice{
    "/market/marketStockPrice",
    {param::text("market_id", &MarketItems::market_id), param::text("sort_str", &MarketItems::sort_str),
     param::text("orderby", &MarketItems::orderby)},
    itemRows};

struct ItemQuote {
    QString market_id, stock_code;
};
inline const Endpoint<ItemQuote, std::shared_ptr<StockModel>> stockPrice{
    "/market/stockPrice",
    {param::text("market_id", &ItemQuote::market_id), param::text("stock_code", &ItemQuote::stock_code)},
    reading::record<StockModel>("market_price")};

struct ChartPage {
    QString stock_code, market_id;
};
inline const PageEndpoint<ChartPage> kLineM{
    "/market/kLineM",
    {param::text("stock_code", &ChartPage::stock_code), param::text("market_id", &ChartPage::market_id),
     param::deviceId("udid")}};
inline const PageEndpoint<ChartPage> kLineD{"/market/kLineD", kLineM.fields};

// --- the watch-list -----------------------------------------------------------------------------------

struct WatchList {
    QString user_id_query, sort_str, orderby;
};
inline const ListEndpoint<WatchList, StockModel> collectStockList{
    "/user/collectStockList",
    {param::text("user_id_query", &WatchList::user_id_query), param::text("sort_str", &WatchList::sort_str),
     param::text("orderby", &WatchList::orderby)},
    itemRows};

// The whole watch-list at once: one page of up to 100 items.
struct WholeWatchList {
    QString user_id_query;
};
inline const Endpoint<WholeWatchList, reading::Records<StockModel>> collectStockListAtOnce{
    collectStockList.path,
    {param::text("user_id_query", &WholeWatchList::user_id_query), param::fixed("req_num", "100"),
     param::fixed("page_flag", "1")},
    reading::records<StockModel>("list")};

struct WatchListItem {
    QString user_id, market_id, code;
};
inline const Endpoint<WatchListItem, reading::Nothing> collectStockAdd{
    "/user/collectStockAdd",
    {param::text("user_id", &WatchListItem::user_id), param::sealed("market_id", &WatchListItem::market_id),
     param::sealed("code", &WatchListItem::code)},
    &reading::nothing};
inline const Endpoint<WatchListItem, reading::Nothing> collectStockDel{
    "/user/collectStockDel", collectStockAdd.fields, &reading::nothing};

// --- item search, help, feedback and push settings ----------------------------------------------------

// The items of every market whose name or code holds the word.
struct ItemSearch {
    QString stock_name, sort_str, orderby;
};
inline const ListEndpoint<ItemSearch, StockModel> searchStockPrice{
    marketStockPrice.path,
    {param::text("stock_name", &ItemSearch::stock_name), param::text("sort_str", &ItemSearch::sort_str),
     param::text("orderby", &ItemSearch::orderby)},
    itemRows};

// The beginner's help topics, in the service's order.
inline const Endpoint<NoArguments, reading::Records<HelpModel>> getNewUserHelpList{
    "/help/getNewUserHelpList", {param::deviceId("udid")}, reading::records<HelpModel>("help_list")};

// The about page, for this device.
inline const PageEndpoint<NoArguments> aboutUs{"/help/aboutUs", {param::deviceId("udid")}};

// A user's advice: the phone number to answer on and the text.
struct Advice {
    QString mobile, content;
};
inline const Endpoint<Advice, reading::Nothing> liuyan{
    "/user/liuyan",
    {param::sealed("mobile", &Advice::mobile), param::sealed("content", &Advice::content)},
    &reading::nothing};

// The types of announcement that pushes are sent for, in the order of their switches.
inline const Endpoint<NoArguments, reading::Records<PushSortModel>> newsPushSort{
    "/app/newsPushSort", {}, reading::records<PushSortModel>("sort_list")};

// --- the signed-in user -------------------------------------------------------------------------------

// The user's points after a check-in; none when the reply has none.
struct CheckIn {
    QString user_id;
};
inline const Endpoint<CheckIn, std::optional<QString>> sign{
    "/user/sign", {param::text("user_id", &CheckIn::user_id)}, reading::text("point")};

// The record of a sign-in reply: "user_info" opened with the key the request left under, with the
// reply's "token"; null when "user_info" is missing, does not open or is no JSON object, and when
// the reply has no token.
struct SignedIn {
    std::shared_ptr<LocalUserInfoModelClass> user;
};
SignedIn readSignedIn(const Payload& payload);

struct PasswordSignIn {
    QString mobile, passwd;
};
inline const Endpoint<PasswordSignIn, SignedIn> login{
    "/user/login",
    {param::sealed("mobile", &PasswordSignIn::mobile), param::sealed("passwd", &PasswordSignIn::passwd)},
    &readSignedIn};

struct QQSignIn {
    QString open_id, nick_name, user_icon;
};
inline const Endpoint<QQSignIn, SignedIn> opLogin{
    "/user/opLogin",
    {param::sealed("open_id", &QQSignIn::open_id), param::sealed("op_type", "qq"),
     param::sealed("nick_name", &QQSignIn::nick_name), param::sealed("user_icon", &QQSignIn::user_icon)},
    &readSignedIn};

// --- registration and the password ---------------------------------------------------------------

// The SMS code to the phone; the code comes back only on the phone, and the reply is not read.
struct SmsCode {
    QString mobile;
};
inline const Endpoint<SmsCode, reading::Nothing> sendCode{
    "/user/sendCode", {param::serviceSealed("mobile", &SmsCode::mobile)}, &reading::nothing};

// A new account; the service signs nobody in (the app signs in with api::login after it).
struct NewAccount {
    QString mobile, nickname, code, passwd;
};
inline const Endpoint<NewAccount, reading::Nothing> reg{
    "/user/reg",
    {param::sealed("mobile", &NewAccount::mobile), param::sealed("nickname", &NewAccount::nickname),
     param::serviceSealed("code", &NewAccount::code), param::sealed("passwd", &NewAccount::passwd)},
    &reading::nothing};

// The signed-in user's new password, with the old one.
struct PasswordChange {
    QString mobile, passwd_old, passwd;
};
inline const Endpoint<PasswordChange, reading::Nothing> editPassword{
    "/user/editPassword",
    {param::sealed("mobile", &PasswordChange::mobile),
     param::sealed("passwd_old", &PasswordChange::passwd_old),
     param::sealed("passwd", &PasswordChange::passwd)},
    &reading::nothing};

// --- the community: posts and likes ---------------------------------------------------------------

// The rows of every list of posts: "dongtai_list", else "data_news_list" (an item's discussion).
inline const PageReader::Rows postRows = reading::rowsUnder({"dongtai_list", "data_news_list"});

// All posts, newest first.
inline const ListEndpoint<NoArguments, DynamicModel> dongtai{
    "/topic/dongtai", {param::deviceId("udid")}, postRows};

// The posts of the users whom `user_id` follows.
struct FollowedPosts {
    QString user_id;
};
inline const ListEndpoint<FollowedPosts, DynamicModel> dongtaiMyAt{
    "/topic/dongtaiMyAt",
    {param::deviceId("udid"), param::text("user_id", &FollowedPosts::user_id)},
    postRows};

// The posts of one user.
struct UserPosts {
    QString topic_user_id;
};
inline const ListEndpoint<UserPosts, DynamicModel> userDongtai{
    "/topic/userDongtai",
    {param::deviceId("udid"), param::text("topic_user_id", &UserPosts::topic_user_id)},
    postRows};

// The discussion of an item: `obj_id` is the item's market id and code joined by "-".
struct ItemComments {
    QString obj_id;
};
inline const ListEndpoint<ItemComments, DynamicModel> getCommentList{
    "/topic/getCommentList",
    {param::deviceId("udid"), param::text("obj_id", &ItemComments::obj_id), param::fixed("obj_sort_id", "1")},
    postRows};

// A like of the post `topic_id` by `user_id`.
struct PostLike {
    QString user_id, topic_id;
};
inline const Endpoint<PostLike, reading::Nothing> loveTopicAdd{
    "/user/loveTopicAdd",
    {param::text("user_id", &PostLike::user_id), param::text("topic_id", &PostLike::topic_id)},
    &reading::nothing};

// --- the community: writing posts and comments, one post, sharing --------------------------------

// One post with its full text: the object under "topic", mapped as a list maps its rows ("id" to
// hostID); null when the reply has none.
struct PostId {
    QString id;
};
std::shared_ptr<DynamicModel> readTopic(const Payload& payload);
inline const Endpoint<PostId, std::shared_ptr<DynamicModel>> getTopicInfo{
    "/topic/getTopicInfo", {param::text("id", &PostId::id)}, &readTopic};

// The comments on the post `obj_id`, newest first.
struct PostComments {
    QString obj_id;
};
inline const ListEndpoint<PostComments, CommentModel> getPostCommentList{
    getCommentList.path,
    {param::deviceId("udid"), param::text("obj_id", &PostComments::obj_id), param::fixed("obj_sort_id", "3")},
    reading::rowsUnder({"data_news_list"})};

// A new post of `user_id`: its text with face codes.
struct NewPost {
    QString user_id, content;
};
inline const Endpoint<NewPost, reading::Nothing> dongtaiAdd{
    "/topic/dongtaiAdd",
    {param::text("user_id", &NewPost::user_id), param::sealed("content", &NewPost::content)},
    &reading::nothing};

// A forward of the post `obj_id` with the forwarder's words: the new post points at the forwarded one,
// titled "@<author>:<its text>".
struct Forward {
    QString user_id, obj_id, obj_title, content;
};
inline const Endpoint<Forward, reading::Nothing> forwardAdd{
    "/topic/forwardAdd",
    {param::text("user_id", &Forward::user_id), param::sealed("obj_sort_id", "3"),
     param::sealed("obj_id", &Forward::obj_id), param::sealed("obj_title", &Forward::obj_title),
     param::sealed("content", &Forward::content)},
    &reading::nothing};

// A comment of `user_id` on what `obj_id` names, with that object's title: a post (its id), or an
// item (market id and code joined by "-"; the comment is then a post about the item).
struct NewComment {
    QString obj_id, obj_title, user_id, content;
};
inline const Endpoint<NewComment, reading::Nothing> commentAddOnPost{
    "/topic/commentAdd",
    {param::sealed("obj_id", &NewComment::obj_id), param::sealed("obj_sort_id", "3"),
     param::sealed("obj_title", &NewComment::obj_title), param::text("user_id", &NewComment::user_id),
     param::sealed("content", &NewComment::content)},
    &reading::nothing};
inline const Endpoint<NewComment, reading::Nothing> commentAddOnItem{
    commentAddOnPost.path,
    {param::sealed("obj_id", &NewComment::obj_id), param::sealed("obj_sort_id", "1"),
     param::sealed("obj_title", &NewComment::obj_title), param::text("user_id", &NewComment::user_id),
     param::sealed("content", &NewComment::content)},
    &reading::nothing};

// Deletes the comment `id` of `user_id`.
struct OwnComment {
    QString user_id, id;
};
inline const Endpoint<OwnComment, reading::Nothing> topicDel{
    "/topic/topicDel",
    {param::text("user_id", &OwnComment::user_id), param::text("id", &OwnComment::id)},
    &reading::nothing};

// The number of an item's posts, as the service writes it; none when the reply has none.
inline const Endpoint<ItemComments, std::optional<QString>> getCommentNum{
    "/topic/getCommentNum",
    {param::text("obj_id", &ItemComments::obj_id), param::fixed("obj_sort_id", "1")},
    reading::text("num")};

// The pages a share links to: a post, and an item ("<market id>-<item code>").
inline const PageEndpoint<PostId> shareTopic{"/share/topic", {param::text("id", &PostId::id)}};
struct ItemShare {
    QString market_stock_code;
};
inline const PageEndpoint<ItemShare> shareStock{
    "/share/stock", {param::text("market_stock_code", &ItemShare::market_stock_code)}};

// --- featured articles and the exchanges' announcements ---------------------------------------------

// The sorts of articles, and of announcements: one tab each.
inline const Endpoint<NoArguments, reading::Records<TopicModel>> getAllArticleSort{
    "/article/getAllArticleSort", {param::deviceId("udid")}, reading::records<TopicModel>("sort_list")};
inline const Endpoint<NoArguments, reading::Records<TopicModel>> getAllNewsSort{
    "/news/getAllNewsSort", getAllArticleSort.fields, reading::records<TopicModel>("sort_list")};

// What a list page says of its banner: nothing (the key is missing or holds no text, so a banner
// already shown stays), or a banner with the record of "data_article_top", a JSON document carried as
// text; the record is null when the text does not parse into an object. Read from every page, a
// refused one too.
template <class Row>
struct TopRecord {
    bool present = false;
    std::shared_ptr<Row> record;
};
template <class Row>
TopRecord<Row> readTopRecord(const QJsonValue& data) {
    const QJsonValue top = data.toObject().value(QStringLiteral("data_article_top"));
    if (!top.isString() || top.toString().isEmpty()) return {};
    const std::optional<QJsonObject> object = reading::jsonObjectOf(top.toString());
    if (!object) return {true, nullptr};
    auto record = std::make_shared<Row>();
    record->setKeyValues(*object);
    return {true, record};
}

// The articles, or the announcements, of one sort; a page may carry its sort's top one, the banner.
struct SortItems {
    QString sort_id;
};
template <class Row>
using ContentList = ListEndpoint<SortItems, Row, TopRecord<Row>>;
inline const ContentList<NewsListModel> getArticleList{
    "/article/getArticleList",
    {param::deviceId("udid"), param::text("sort_id", &SortItems::sort_id)},
    reading::rowsUnder({"data_article_list"}),
    &readTopRecord<NewsListModel>};
inline const ContentList<AnounceModel> getNewsList{"/news/getNewsList", getArticleList.fields,
                                                   reading::rowsUnder({"data_news_list"}),
                                                   &readTopRecord<AnounceModel>};

// The page of one article, and of one announcement: "id" the record's id, "user_id" the signed-in
// user's ("" when nobody is).
struct ContentPage {
    QString id, user_id;
};
inline const PageEndpoint<ContentPage> getArticleInfo{
    "/article/getArticleInfo",
    {param::text("id", &ContentPage::id), param::deviceId("udid"),
     param::text("user_id", &ContentPage::user_id)}};
inline const PageEndpoint<ContentPage> getNewsInfo{"/news/getNewsInfo", getArticleInfo.fields};

// The links a share hands out, on the service's web host: "id" the record's id.
struct ShareLink {
    QString id;
};
inline const PageEndpoint<ShareLink> shareArticle{"/share/article", {param::text("id", &ShareLink::id)}};
inline const PageEndpoint<ShareLink> shareNews{"/share/news", shareArticle.fields};

// --- the profile: a user's record, the own record's edits, follows, applications and tags ---------

// A user's record as the asker sees it: "is_at" says whether `user_id` follows that user. The asker
// is left out when nobody is signed in.
struct UserView {
    QString user_id_query;
    std::optional<QString> user_id;
};
inline const Endpoint<UserView, std::shared_ptr<LocalUserInfoModelClass>> userView{
    "/user/view",
    {param::text("user_id_query", &UserView::user_id_query),
     param::optionalText("user_id", &UserView::user_id)},
    reading::record<LocalUserInfoModelClass>("user_info")};

// One field of the signed-in user's record: `data` is a JSON object of that one member.
struct ProfileUpdate {
    QString user_id, data;
};
inline const Endpoint<ProfileUpdate, reading::Nothing> userUpdate{
    "/user/update",
    {param::text("user_id", &ProfileUpdate::user_id), param::sealed("data", &ProfileUpdate::data)},
    &reading::nothing};

// Whether others see the signed-in user's contact data: "1" public, "0" private.
struct PublicChoice {
    QString user_id, is_public;
};
inline const Endpoint<PublicChoice, reading::Nothing> updateIsPublic{
    "/user/updateIsPublic",
    {param::text("user_id", &PublicChoice::user_id), param::text("is_public", &PublicChoice::is_public)},
    &reading::nothing};

// `user_id` follows, or stops following, `user_id_at_to`; the reply may carry the follower's new
// number of followed users.
struct Follow {
    QString user_id, user_id_at_to;
};
inline const Endpoint<Follow, std::optional<QString>> userAtUserAdd{
    "/user/UserAtUserAdd",
    {param::text("user_id", &Follow::user_id), param::sealed("user_id_at_to", &Follow::user_id_at_to),
     param::token("token")},
    reading::text("at_num")};
inline const Endpoint<Follow, std::optional<QString>> userAtUserDel{
    "/user/UserAtUserDel", userAtUserAdd.fields, reading::text("at_num")};

// The signed-in user applies for verification, or for membership.
struct Application {
    QString user_id;
};
inline const Endpoint<Application, reading::Nothing> applyToCheck{
    "/user/applyToCheck", {param::text("user_id", &Application::user_id)}, &reading::nothing};
inline const Endpoint<Application, reading::Nothing> applyTolevel{"/user/applyTolevel", applyToCheck.fields,
                                                                  &reading::nothing};

// The names of the tags the signed-in user holds, joined by ",".
struct TagChoice {
    QString user_id, tags;
};
inline const Endpoint<TagChoice, reading::Nothing> updateTags{
    "/user/updateTags",
    {param::text("user_id", &TagChoice::user_id), param::text("tags", &TagChoice::tags)},
    &reading::nothing};

// A new avatar picture of the signed-in user: the user, the stored device id and the token in the
// address (each escaped there), the picture in the part "file". The reply names the address the
// service serves the picture at.
struct AvatarUpload {
    QString user_id;
};
inline const UploadEndpoint<AvatarUpload, std::optional<QString>> uploadIcon{
    "/user/uploadIcon",
    {param::text("user_id", &AvatarUpload::user_id), param::deviceId("udid"), param::token("token")},
    {},
    reading::text("user_icon")};

// --- people: follows, fans, recommended users and the user search -------------------------------------

// The rows of every list of users: "user_list", else "fans_list".
inline const PageReader::Rows userRows = reading::rowsUnder({"user_list", "fans_list"});

// The users whom `user_id_query` follows, or that user's fans. "is_at" of each row says whether the
// signed-in `user_id` follows that row's user; it is left out when nobody is signed in.
struct UserRelations {
    QString user_id_query;
    std::optional<QString> user_id;
};
inline const ListEndpoint<UserRelations, UserModel> getAtUserList{
    "/user/getAtUserList",
    {param::text("user_id_query", &UserRelations::user_id_query),
     param::optionalText("user_id", &UserRelations::user_id)},
    userRows};
inline const ListEndpoint<UserRelations, UserModel> getUserFansList{"/user/getUserFansList",
                                                                    getAtUserList.fields, userRows};

// The users the service recommends to `user_id`.
struct Recommendations {
    QString user_id;
};
inline const ListEndpoint<Recommendations, UserModel> getCheckUserList{
    "/user/getCheckUserList",
    {param::deviceId("udid"), param::text("user_id", &Recommendations::user_id)},
    userRows};

// The users whose nickname holds `name`, as the signed-in `user_id` sees them.
struct UserSearch {
    QString user_id, name;
};
inline const ListEndpoint<UserSearch, UserModel> queryUserByName{
    "/user/queryUserByName",
    {param::text("user_id", &UserSearch::user_id), param::sealed("name", &UserSearch::name)},
    userRows};

// The signed-in `user_id` follows every user recommended to them; the reply carries their new number
// of followed users.
struct FollowAll {
    QString user_id;
};
inline const Endpoint<FollowAll, std::optional<QString>> atAllCheckUser{
    "/user/AtAllCheckUser", {param::text("user_id", &FollowAll::user_id)}, reading::text("at_num")};

// --- private messages -----------------------------------------------------------------------------

// The messages and notices the service holds for `user_id`, in the service's order; a page carries
// its rows as a JSON document in the text "message_list".
struct MessageBox {
    QString user_id;
};
inline const ListEndpoint<MessageBox, MsgModel> getMessageList{
    "/message/getMessageList",
    {param::deviceId("udid"), param::text("user_id", &MessageBox::user_id)},
    reading::rowsInText("message_list")};

// One message of `user_id`, by its id: marked read, or deleted.
struct OneMessage {
    QString user_id, id;
};
inline const Endpoint<OneMessage, reading::Nothing> messageRead{
    "/message/read",
    {param::text("user_id", &OneMessage::user_id), param::text("id", &OneMessage::id)},
    &reading::nothing};
inline const Endpoint<OneMessage, reading::Nothing> messageDel{"/message/del", messageRead.fields,
                                                               &reading::nothing};

// Every message of `user_id` marked read.
inline const Endpoint<MessageBox, reading::Nothing> messageReadAll{
    "/message/readAll", {param::text("user_id", &MessageBox::user_id)}, &reading::nothing};

// A private message from `user_id` to `user_id_to`; the receiver and the text (face codes) travel
// sealed.
struct NewMessage {
    QString user_id, user_id_to, content;
};
inline const Endpoint<NewMessage, reading::Nothing> addMessage{
    "/message/addMessage",
    {param::text("user_id", &NewMessage::user_id), param::sealed("user_id_to", &NewMessage::user_id_to),
     param::sealed("content", &NewMessage::content)},
    &reading::nothing};

}  // namespace api
