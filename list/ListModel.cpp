#include "list/ListModel.h"

#include "core/Envelope.h"
#include "list/CoreArchive.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

#include <algorithm>

namespace {

using Kind = ListChange::Kind;
using Request = ListChange::Request;

// A page of a list whose configuration names no endpoint: its envelope alone, and rows it cannot
// read.
ListPage unreadable(const QJsonValue& reply) {
    const Envelope envelope = Envelope::read(reply);
    ListPage page;
    page.accepted = envelope.accepted();
    page.errorText = envelope.errorText();
    if (page.accepted) {
        platform::log(QStringLiteral("字典数组转模型数组时出现错误：没有配置行模型"));
        page.content = ListPage::Content::Unusable;
    }
    return page;
}

}  // namespace

// --- the source and the rows --------------------------------------------------------------------

void ListModel::setConfig(std::shared_ptr<LTConfigModel> config) {
    config_ = std::move(config);
    ++generation_;
    if (config_) page_ = config_->pageStartValue();
}

void ListModel::setRows(Models rows) {
    replaceRows(std::move(rows));
    tell({.kind = Kind::Edited});
}

std::optional<std::size_t> ListModel::removeRow(
    const std::function<bool(const CoreListCommonModel&)>& matches) {
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [&](const auto& row) { return row && matches(*row); });
    if (found == rows_.end()) return std::nullopt;
    const auto index = std::size_t(found - rows_.begin());
    Models rows = rows_;
    rows.erase(rows.begin() + std::ptrdiff_t(index));
    setRows(std::move(rows));
    return index;
}

void ListModel::replaceRows(Models rows) {
    rows_ = std::move(rows);
    rememberRows();
}

void ListModel::rememberRows() {
    // The first page remembered is the one a refresh is told apart from; rows set while a later page
    // was the last asked for leave it as it was.
    if (rows_.empty())
        rememberedFirstPage_.reset();
    else if (lastRequest_ != Request::NextPage)
        rememberedFirstPage_ = rows_;
}

// --- loads --------------------------------------------------------------------------------------

void ListModel::loadFirstPage() {
    if (!config_) return;
    pageBefore_ = page_;
    page_ = config_->pageStartValue();
    requestPage(Request::FirstPage);
}

void ListModel::loadNextPage() {
    if (!config_) return;
    page_ += 1;
    requestPage(Request::NextPage);
}

void ListModel::loadCurrentPage() {
    pageBefore_ = page_;
    requestPage(Request::FirstPage);
}

void ListModel::reloadFromFirstPage() {
    if (!config_) return;
    ++generation_;
    rememberedFirstPage_.reset();
    loadFirstPage();
}

void ListModel::requestPage(Request request) {
    if (!config_) return;
    lastRequest_ = request;
    if (request == Request::NextPage) lastNextPageGeneration_ = generation_;
    const std::optional<ServiceRequest> page = config_->pageRequest(page_);
    if (!page) return;
    // The reader goes to the worker and holds nothing of the model; the blocks stay on the main
    // thread and keep the model until they have run, each naming the source its request was made
    // under.
    CoreHttp::Reader<ListPage> read = [reader = config_->reader()](const QJsonValue& reply) {
        return reader ? reader->read(reply) : unreadable(reply);
    };
    auto self = shared_from_this();
    const std::uint64_t generation = generation_;
    CoreHttp::request<ListPage>(
        *page, std::move(read),
        [self, request, generation](const ListPage& reply) { self->arrived(generation, reply, request); },
        [self, request, generation](CoreHttpError code) { self->failed(generation, code, request); });
}

// --- outcomes -----------------------------------------------------------------------------------

bool ListModel::isStale(std::uint64_t generation, Request request) {
    if (generation == generation_) return false;
    platform::log(QStringLiteral("list: a reply made under an earlier configuration was dropped"));
    // The footer waited for that page; unless the new list has a page of its own on the way, it is
    // ready to load again.
    if (request == Request::NextPage && lastNextPageGeneration_ != generation_)
        tell({.kind = Kind::Dropped, .request = request});
    return true;
}

void ListModel::arrived(std::uint64_t generation, const ListPage& page, Request request) {
    if (isStale(generation, request)) return;
    if (auto d = delegate()) d->listModelDidReceivePage(page);
    if (!config_) return;
    applyPage(page, request);
}

void ListModel::applyPage(const ListPage& page, Request request) {
    const bool first = request == Request::FirstPage;
    const bool hadRows = hasRows();
    if (!page.accepted) {
        putPageBack(request);
        tell({.kind = Kind::Refused, .request = request, .hadRows = hadRows, .errorText = page.errorText});
        return;
    }
    switch (page.content) {
        case ListPage::Content::NoRows:
            if (!first) {
                page_ -= 1;
                platform::log(QStringLiteral("底部刷新结束，没有更多数据了。"));
                tell({.kind = Kind::NoMoreRows, .request = request, .hadRows = hadRows});
                return;
            }
            platform::log(
                QStringLiteral("顶部刷新没有任何数据，可能是列表没有任何数据或者page起始页设置有问题。"));
            replaceRows({});
            tell({.kind = Kind::NoRows, .request = request, .hadRows = hadRows});
            return;
        case ListPage::Content::Unusable:
            putPageBack(request);
            tell({.kind = Kind::Unusable, .request = request, .hadRows = hadRows});
            return;
        case ListPage::Content::Rows:
            break;
    }
    const ListChange change{.request = request, .hadRows = hadRows, .pageRows = page.rows.size()};
    if (first) {
        if (CoreListCommonModel::ListModel(page.rows, rememberedFirstPage_)) {
            page_ = pageBefore_;
            ListChange same = change;
            same.kind = Kind::SameFirstPage;
            tell(same);
            return;
        }
        replaceRows(page.rows);
        ListChange replaced = change;
        replaced.kind = Kind::NewFirstPage;
        tell(replaced);
        return;
    }
    // In place: a copy of every row before it would cost a long list more than the page itself.
    rows_.insert(rows_.end(), page.rows.begin(), page.rows.end());
    rememberRows();
    ListChange appended = change;
    appended.kind = Kind::NextPage;
    tell(appended);
}

void ListModel::failed(std::uint64_t generation, CoreHttpError code, Request request) {
    if (isStale(generation, request)) return;
    if (!config_) return;
    putPageBack(request);
    tell({.kind = Kind::Failed, .request = request, .hadRows = hasRows(), .code = code});
}

void ListModel::putPageBack(Request request) {
    if (request == Request::NextPage)
        page_ -= 1;  // the page is asked for again by the next load-more
    else
        page_ = pageBefore_;
}

void ListModel::tell(const ListChange& change) {
    if (auto d = delegate()) d->listModelDidChange(change);
}

// --- refresh times ------------------------------------------------------------------------------

bool ListModel::claimRefresh() {
    if (!config_) return false;
    const QString lid = config_->lid();
    if (lid.isEmpty()) return true;
    const double now = platform::Clock::current().now();
    if (now - CoreArchive::floatForKey(lid) < config_->cycle() && hasRows()) return false;
    CoreArchive::setFloat(now, lid);
    return true;
}
