// A web page in a view: loads an http or https URL through the app's HTTP client (or takes an HTML
// text with a base URL) and shows the page's HTML without running its scripts, in a scroll view whose
// content height is the page's: headings, paragraphs, lists, tables, links and the pictures the page
// names, fetched through the image cache (decoded there, off the main thread, no wider than the page
// shows them) and drawn at most as wide as the page. The delegate may refuse a load and hears start,
// finish and failure, like the platform's; a tapped link asks the delegate, then loads. Any other
// scheme fails with an error, and a picture of another scheme stays empty. A page is parsed and laid
// out off the main thread, on a thread of its own (a long page takes seconds), within bounds that
// keep any page from taking longer or deeper than that (WebViewMarkup.h), and shown once laid out;
// until then the page before it stays. A layout that has not ended by its deadline is given up (the load
// fails as timed out), and one given up or no longer wanted stops at its next step; quitting the program
// waits for no more than that step. Only the part of the page on screen is drawn, at each frame (onto one
// picture of at most the screen's size, made by a layout and kept), so that a long page costs
// no picture of its own. The load finishes once the page's pictures have come (or failed) and
// the page is laid out with them, so the content height is the whole page's by then. Held by std::shared_ptr
// like every view; main thread only.
#pragma once

#include "ScrollView.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

namespace platform {
class HttpTask;
class Timer;
struct HttpResponse;
}  // namespace platform

namespace ui {

class Image;
class ImageLoad;
class PageScrollView;
class WebView;
struct LayoutTicket;

// Why a load failed: the platform's URL error domain and codes (-1002 unsupported URL, -1001 timed
// out, -1003 host not found, -1004 cannot connect, -1005 connection lost, -1 unknown).
struct WebError {
    QString domain = QStringLiteral("NSURLErrorDomain");
    int code = 0;
    QString localizedDescription;
    QUrl failingURL;
};

enum class WebViewNavigationType {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5
};

class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(WebView&, const QUrl& /*url*/, WebViewNavigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void didFailLoadWithError(WebView&, const WebError&) {}
};

class WebView : public View {
  public:
    // How long a page may take to be laid out before its load fails as timed out.
    static constexpr double kLayoutDeadline = 20;

    explicit WebView(Rect frame = {});
    ~WebView() override;

    // An empty or malformed URL loads nothing (and tells the delegate nothing).
    void loadRequest(const QUrl& url);
    void loadHTMLString(const QString& html, const QUrl& baseURL = {});
    // Ends the load in flight; its delegate calls never come.
    void stopLoading();
    void reload();

    // From the start until the page is laid out and shown with its pictures, or the load fails or
    // stops.
    bool isLoading() const { return loading_; }
    // The URL of the last load asked for ("about:blank" for an HTML text without a base URL).
    QUrl request() const { return request_; }
    // The page shown now, its title and its text.
    QUrl url() const { return pageURL_; }
    QString pageTitle() const;
    QString shownText() const override;

    // The page's scroll view: drags, flings, the mouse wheel, the status bar's tap, bounces and
    // indicators work as in any scroll view; its delegate hears them.
    ScrollView& scrollView() const;

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Called synchronously whenever another page comes on screen (its address, title and height are
    // the new page's by then), as observers of a web view's address hear it; the first page too.
    using PageObserver = std::function<void(WebView&)>;
    void addPageObserver(const void* owner, PageObserver observer);
    // Removes every observer that `owner` added.
    void removePageObservers(const void* owner);

    // The link at a point of the page (page coordinates), resolved against the page's URL; empty when
    // there is none.
    QUrl linkAt(Point pagePoint) const;
    // What a tap on a link does: asks the delegate, then loads.
    void followLink(const QUrl& url);

    void layoutSubviews() override;

    // For tests: how many pictures to draw the page on the frames of every web view have had to make
    // themselves, on the main thread (none while the one a layout made serves).
    static std::size_t picturesMadeInFrames();

  private:
    friend class PageScrollView;
    struct Page;
    struct LaidOutPage;
    // A picture of the page shown: as the screen draws it (made once, on the main thread), and its
    // size in points.
    struct Picture {
        QPixmap pixmap;
        QSizeF points;
    };
    using PictureSizes = std::map<QUrl, QSizeF>;
    using PicturePixels = std::map<QUrl, QImage>;

    void start(const QUrl& url);
    void finished(std::uint64_t generation, const QUrl& url, const platform::HttpResponse& response);
    void fail(const QUrl& url, int code, const QString& description);
    // Takes a new page: it is laid out off the main thread and shown when that is done.
    void showPage(std::shared_ptr<const Page> page);
    // Lays the page out (the one waiting to be shown, else the one shown) at the view's width and with
    // the pictures fetched so far; one layout at a time, a later wish runs when it is done.
    void layOut();
    // The scroll view's content: the page shown, at least as tall as the view.
    void fitContentSize();
    void laidOut(std::uint64_t job, std::shared_ptr<LaidOutPage> page);
    // The layout in progress is given up: it stops at its next step and its page is never shown.
    void abandonLayout();
    // Its deadline passed: given up, and the load in progress fails as timed out.
    void layoutExpired(std::uint64_t job);
    void fetchImage(const QUrl& resolved, const QUrl& name);
    // A picture that has come for the page shown: scaled on a worker when it has more pixels than
    // the page shows, made a pixmap, and the page laid out again with it.
    void takePicture(std::uint64_t pictures, const QUrl& name, const Image& image);
    void keepPicture(const QUrl& name, QImage pixels, QSizeF points);
    void forgetImages();
    // Tells the delegate the load has finished once the page is shown, its pictures are in and no
    // layout is on its way.
    void finishIfComplete();

    std::shared_ptr<PageScrollView> scroll_;
    std::vector<std::pair<const void*, PageObserver>> pageObservers_;
    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<platform::HttpTask> task_;
    std::vector<std::shared_ptr<ImageLoad>> imageLoads_;
    std::vector<QUrl> imagesAsked_;
    int picturesPending_ = 0;               // asked for the page shown and not answered yet
    std::map<QUrl, Picture> pictures_;      // of the page shown, by their name in the page
    std::uint64_t picturesGeneration_ = 0;  // which page's pictures are awaited
    std::shared_ptr<const Page> waiting_;   // loaded, not yet laid out
    std::shared_ptr<LaidOutPage> shown_;    // what the page area draws
    std::uint64_t layoutJob_ = 0;           // the layout whose result is awaited; 0: none
    std::uint64_t lastLayoutJob_ = 0;
    std::shared_ptr<LayoutTicket> layoutTicket_;       // of the layout awaited
    std::shared_ptr<platform::Timer> layoutDeadline_;  // of the layout awaited
    bool layoutWanted_ = false;                        // the page or width changed while a layout ran
    double layoutWidth_ = -1;                          // the width of the latest layout asked for
    QUrl request_;
    QUrl pageURL_;
    bool loading_ = false;
    bool loadShown_ = false;  // the page of the load in progress is the one shown
    std::uint64_t generation_ = 0;
};

}  // namespace ui
