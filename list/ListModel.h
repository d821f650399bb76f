// The model of one paged list of the service, and everything a list screen draws from: the
// configuration it loads from, the rows, the page counter, the generations that drop replies of an
// earlier source, the first page remembered to tell a refresh that brings nothing new, and each list
// id's last refresh time (the refresh throttle). The screen asks it to load the first page, the next
// page or the first page again; it sends each page's request through CoreHttp, whose worker reads
// the reply with the endpoint's page reader (the envelope, the rows made into records, the side
// data), and back on the main thread it applies the page and tells its delegate, the screen, what
// changed. The screen only draws: header, footer, overlay and rows.
//
// Owned by its screen (shared_ptr); a request on its way holds the model, never the screen, until it
// ends; the delegate is held weakly. Lives on the main thread: only the endpoint's reader runs on the
// worker, on the reply alone.
#pragma once

#include "core/Endpoint.h"
#include "core/models/CoreListCommonModel.h"
#include "list/CoreHttp.h"
#include "list/LTConfigModel.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// What a page's outcome, or an edit of the screen's, changed in a list.
struct ListChange {
    enum class Kind {
        NewFirstPage,   // a first page of rows other than those shown: the rows replaced
        SameFirstPage,  // a first page equal to the one shown: nothing changed, paging put back
        NextPage,       // a later page: its rows appended
        NoRows,         // a first page without rows: the list emptied
        NoMoreRows,     // a later page without rows: the list has ended
        Refused,        // the service refused the page: its text, if any, in errorText
        Unusable,       // the page's rows could not be read (the log says why)
        Failed,         // no page came (code)
        Dropped,        // a later page of an earlier source came and was dropped, and no later page of
                        // the present source is on its way
        Edited,         // the screen's own edit of the rows
    };
    // What a request asks for.
    enum class Request : qint32 { FirstPage = 0, NextPage = 1 };

    Kind kind = Kind::Edited;
    Request request = Request::FirstPage;
    // Whether rows were shown before the change, and how many rows the page brought.
    bool hadRows = false;
    std::size_t pageRows = 0;
    std::optional<QString> errorText;
    CoreHttpError code = CoreHttpError::Transport;
};

// The list screen, told by its model. Every call comes on the main thread.
class ListModelDelegate {
  public:
    virtual ~ListModelDelegate() = default;
    // Every page the service answered for the present source, a refused one too, before the model
    // applies it: the screen reads the page's side data here (ListEndpoint::sideOf).
    virtual void listModelDidReceivePage(const ListPage&) {}
    // After the model applied an outcome or an edit.
    virtual void listModelDidChange(const ListChange&) {}
};

class ListModel : public std::enable_shared_from_this<ListModel> {
  public:
    using Models = CoreListCommonModel::Models;
    using Request = ListChange::Request;

    void setDelegate(std::weak_ptr<ListModelDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- the source ---
    const std::shared_ptr<LTConfigModel>& config() const { return config_; }
    // A new source: the page counter goes to its first page, and replies to requests made under an
    // earlier source are dropped when they arrive (they belong to another list: another market,
    // another order). Sends nothing.
    void setConfig(std::shared_ptr<LTConfigModel> config);

    // --- the rows ---
    const Models& rows() const { return rows_; }
    bool hasRows() const { return !rows_.empty(); }
    // The screen's own edits (a row deleted on the service, the list emptied before another source
    // loads); the delegate hears Edited. A list emptied forgets the first page it remembered, so that
    // the same rows arriving again are shown.
    void setRows(Models rows);
    void clearRows() { setRows({}); }
    // Removes the first row that matches; its index, or none when no row matches.
    std::optional<std::size_t> removeRow(const std::function<bool(const CoreListCommonModel&)>& matches);

    // --- paging ---
    qint64 page() const { return page_; }
    void setPage(qint64 page) { page_ = page; }

    // --- loads ---
    // The first page, as a refresh: the counter goes to the start page; a page that does not come
    // puts it back where it stood.
    void loadFirstPage();
    // The page after the counter's, whose rows are appended.
    void loadNextPage();
    // The page the counter holds, as a first page whose rows replace those shown.
    void loadCurrentPage();
    // The start page asked for again as a refresh whose rows replace every row shown even when they
    // equal the first page shown before: after a change on the service (a message marked read) the
    // list shows the service's rows from the start, and the next load-more asks for the page after
    // them. Pages still on their way for the rows shown before are dropped. A refusal or failure
    // leaves the rows and the paging as they were.
    void reloadFromFirstPage();
    // Asks for the page the counter holds, as a first or a later page (a retry after a failure).
    void requestPage(Request request);

    // Applies a page that the present source's reader read, as the outcome of a request of that
    // kind: what the requests' completions do (and a benchmark, without the network).
    void applyPage(const ListPage& page, Request request);

    // --- refresh times ---
    // Whether the list is due a refresh as its screen comes into view: a list without an id always
    // is; one with an id when a cycle has passed since any list of that id last refreshed, or when it
    // shows no rows, and the time is stored as that id's last refresh. None without a configuration.
    bool claimRefresh();

  private:
    std::shared_ptr<ListModelDelegate> delegate() const { return delegate_.lock(); }
    void arrived(std::uint64_t generation, const ListPage& page, Request request);
    void failed(std::uint64_t generation, CoreHttpError code, Request request);
    bool isStale(std::uint64_t generation, Request request);
    // The counter back where it stood before the request.
    void putPageBack(Request request);
    void replaceRows(Models rows);
    // After the rows changed: they are the first page remembered, unless a later page was asked for.
    void rememberRows();
    void tell(const ListChange& change);

    std::weak_ptr<ListModelDelegate> delegate_;
    std::shared_ptr<LTConfigModel> config_;
    // Counts the sources handed over and the reloads from the first page; each request carries the
    // one it was made under.
    std::uint64_t generation_ = 0;
    std::uint64_t lastNextPageGeneration_ = 0;
    Models rows_;
    std::optional<Models> rememberedFirstPage_;
    qint64 page_ = 0;
    qint64 pageBefore_ = 0;  // where a first-page request found the counter
    Request lastRequest_ = Request::FirstPage;
};
