#include "WebView.h"

#include "Animation.h"
#include "Font.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Http.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QTextDocument>

#include <cmath>
#include <utility>

namespace ui {

namespace {

constexpr int kMaxImagesPerPage = 32;
constexpr double kPageMargin = 8;

bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The page's document. Resources come only from the web (images of the page, fetched through the
// app's HTTP client); nothing is read from local files.
class PageDocument : public QTextDocument {
  public:
    std::function<void(const QUrl& resolved, const QUrl& name)> fetchImage;

  protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource) return {};
        const QUrl resolved = baseUrl().resolved(name);
        if (isWebScheme(resolved) && fetchImage) fetchImage(resolved, name);
        return {};
    }
};

}  // namespace

// --- PageScrollView ---------------------------------------------------------------------------------

namespace {

// Draws the page under its own frame. Its scroll view keeps it over the area shown, so that a long page
// never needs a picture of its whole height and an animated scroll shows the page all the way.
class PageArea : public View {
  public:
    void draw(QPainter& painter, const Rect&) override;
};

}  // namespace

// The page's scroll view. A touch that lifts near where it came down (and did not stop the page
// moving) follows the link there.
class PageScrollView : public ScrollView {
  public:
    explicit PageScrollView(WebView* owner) : owner_(owner), area_(std::make_shared<PageArea>()) {
        setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        addSubview(area_);
    }

    QTextDocument* document() const { return owner_ ? owner_->document_.get() : nullptr; }
    void pageChanged() { area_->setNeedsDisplay(); }

    void touchesBegan(const Touches& touches) override {
        tapping_ = !touches.empty() && !touchStoppedMotion();
        if (tapping_) touchStart_ = touches.front()->windowLocation;
    }
    void touchesMoved(const Touches& touches) override {
        if (touches.empty()) return;
        const Point d = touches.front()->windowLocation - touchStart_;
        if (std::hypot(d.x, d.y) > kTouchSlop) tapping_ = false;
    }
    void touchesEnded(const Touches& touches) override {
        if (!std::exchange(tapping_, false) || touches.empty() || !owner_) return;
        const QUrl link = owner_->linkAt(touches.front()->locationIn(this));  // the page's coordinates
        if (!link.isEmpty()) owner_->followLink(link);
    }
    void touchesCancelled(const Touches&) override { tapping_ = false; }

    WebView* owner_;  // the web view owns this view; cleared when it goes

  protected:
    void visibleAreaDidChange(const Rect& area) override {
        // The area follows the offset on every frame of an animation; it never animates itself.
        Animation::performWithoutAnimation([&] { area_->setFrame(area); });
        area_->setNeedsDisplay();
    }

  private:
    std::shared_ptr<View> area_;
    Point touchStart_;
    bool tapping_ = false;
};

void PageArea::draw(QPainter& painter, const Rect&) {
    const auto* scroll = static_cast<const PageScrollView*>(superview());
    QTextDocument* document = scroll ? scroll->document() : nullptr;
    if (!document) return;
    const Rect shown = frame();
    painter.translate(-shown.x(), -shown.y());
    document->drawContents(&painter, shown.toQt());
}

// --- WebView ----------------------------------------------------------------------------------------

WebView::WebView(Rect frame) : View(frame) {
    setBackgroundColor(Color::whiteColor());
    auto doc = std::make_unique<PageDocument>();
    doc->setDefaultFont(Font(16).toQt());
    doc->setDocumentMargin(kPageMargin);
    doc->setUndoRedoEnabled(false);
    // The document outlives no view: the image fetch reaches this view only while it exists.
    doc->fetchImage = [this](const QUrl& resolved, const QUrl& name) { fetchImage(resolved, name); };
    document_ = std::move(doc);
    scroll_ = std::make_shared<PageScrollView>(this);
    scroll_->setFrame({0, 0, frame.width(), frame.height()});
    addSubview(scroll_);
}

WebView::~WebView() {
    scroll_->owner_ = nullptr;
    if (task_) task_->cancel();
    for (auto& t : imageTasks_) t->cancel();
}

ScrollView& WebView::scrollView() const {
    return *scroll_;
}

QString WebView::pageTitle() const {
    return document_->metaInformation(QTextDocument::DocumentTitle);
}

QString WebView::shownText() const {
    return document_->toPlainText().trimmed();
}

void WebView::loadRequest(const QUrl& url) {
    stopLoading();
    request_ = url;
    if (url.isEmpty() || !url.isValid()) return;
    if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, url, WebViewNavigationType::Other))
        return;
    start(url);
}

void WebView::reload() {
    if (!request_.isEmpty()) loadRequest(request_);
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseURL) {
    stopLoading();
    request_ = baseURL.isEmpty() ? QUrl(QStringLiteral("about:blank")) : baseURL;
    if (auto d = delegate();
        d && !d->shouldStartLoadWithRequest(*this, request_, WebViewNavigationType::Other))
        return;
    const auto generation = ++generation_;
    loading_ = true;
    std::weak_ptr<View> weak = weak_from_this();
    platform::dispatchMain([weak, generation, html, baseURL] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->generation_ != generation) return;
        if (auto d = self->delegate()) d->webViewDidStartLoad(*self);
        if (self->generation_ != generation) return;
        self->loading_ = false;
        self->showPage(html, baseURL);
        if (auto d = self->delegate()) d->webViewDidFinishLoad(*self);
    });
}

void WebView::stopLoading() {
    ++generation_;
    if (task_) task_->cancel();
    task_.reset();
    loading_ = false;
}

void WebView::followLink(const QUrl& url) {
    auto keep = sharedFromThis();  // the delegate may close the screen
    if (auto d = delegate();
        d && !d->shouldStartLoadWithRequest(*this, url, WebViewNavigationType::LinkClicked))
        return;
    stopLoading();
    request_ = url;
    start(url);
}

QUrl WebView::linkAt(Point pagePoint) const {
    const QString href = document_->documentLayout()->anchorAt(pagePoint.toQt());
    if (href.isEmpty() || href.startsWith(QLatin1Char('#'))) return {};
    return pageURL_.resolved(QUrl(href));
}

void WebView::start(const QUrl& url) {
    const auto generation = ++generation_;
    loading_ = true;
    std::weak_ptr<View> weak = weak_from_this();
    if (!isWebScheme(url)) {
        platform::dispatchMain([weak, generation, url] {
            auto self = std::static_pointer_cast<WebView>(weak.lock());
            if (!self || self->generation_ != generation) return;
            self->loading_ = false;
            self->fail(url, -1002, QStringLiteral("不支持的URL"));
        });
        return;
    }
    platform::dispatchMain([weak, generation] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->generation_ != generation) return;
        if (auto d = self->delegate()) d->webViewDidStartLoad(*self);
    });
    platform::HttpRequest request;
    request.url = url;
    request.kind = platform::ReplyKind::WebPage;
    task_ = platform::HttpClient::shared().send(
        request, [weak, generation, url](const platform::HttpResponse& r) {
            if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
                self->finished(generation, url, r);
        });
}

void WebView::finished(std::uint64_t generation, const QUrl& url, const platform::HttpResponse& response) {
    if (generation != generation_) return;
    task_.reset();
    loading_ = false;
    if (response.transportFailed()) {
        switch (response.error) {
            case platform::HttpError::Timeout:
                fail(url, -1001, QStringLiteral("请求超时。"));
                break;
            case platform::HttpError::HostNotFound:
                fail(url, -1003, QStringLiteral("未能找到使用指定主机名的服务器。"));
                break;
            case platform::HttpError::ConnectionRefused:
                fail(url, -1004, QStringLiteral("未能连接到服务器。"));
                break;
            case platform::HttpError::ConnectionClosed:
                fail(url, -1005, QStringLiteral("网络连接已中断。"));
                break;
            default:
                fail(url, -1, QStringLiteral("发生了未知错误。"));
                break;
        }
        return;
    }
    // A page with an error status is still a page, as the platform shows it.
    const QString type = response.contentType.toLower();
    if (type.startsWith(QLatin1String("image/"))) {
        const QUrl name(QStringLiteral("page:image"));
        showPage(QStringLiteral("<img src=\"page:image\">"), url);
        document_->addResource(QTextDocument::ImageResource, name, QImage::fromData(response.body));
        document_->markContentsDirty(0, document_->characterCount());
        pageChanged();
    } else {
        auto decoder = QStringDecoder::decoderForHtml(response.body);
        const QString text =
            decoder.isValid() ? decoder.decode(response.body) : QString::fromUtf8(response.body);
        if (type == QLatin1String("text/plain") || type.endsWith(QLatin1String("json")))
            showPage(text, url, false);
        else
            showPage(text, url);
    }
    if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::fail(const QUrl& url, int code, const QString& description) {
    WebError error;
    error.code = code;
    error.localizedDescription = description;
    error.failingURL = url;
    if (auto d = delegate()) d->didFailLoadWithError(*this, error);
}

void WebView::forgetImages() {
    for (auto& t : imageTasks_) t->cancel();
    imageTasks_.clear();
    imagesAsked_.clear();
}

void WebView::showPage(const QString& text, const QUrl& base, bool html) {
    forgetImages();
    pageURL_ = base;
    document_->setBaseUrl(base);
    if (html)
        document_->setHtml(text);
    else
        document_->setPlainText(text);
    // A new page starts at its top.
    scroll_->setContentOffset(scroll_->minimumContentOffset());
    pageChanged();
}

void WebView::pageChanged() {
    const double width = bounds().width();
    document_->setTextWidth(width);
    laidOutWidth_ = width;
    const double height = std::ceil(document_->size().height());
    // The page fills at least the view, as on the platform.
    scroll_->setContentSize({width, std::max(height, bounds().height())});
    scroll_->pageChanged();
}

void WebView::layoutSubviews() {
    scroll_->setFrame(bounds());
    if (bounds().width() != laidOutWidth_) pageChanged();
}

void WebView::fetchImage(const QUrl& resolved, const QUrl& name) {
    if (std::find(imagesAsked_.begin(), imagesAsked_.end(), name) != imagesAsked_.end()) return;
    if (int(imagesAsked_.size()) >= kMaxImagesPerPage) return;
    imagesAsked_.push_back(name);
    std::weak_ptr<View> weak = weak_from_this();
    const QUrl page = pageURL_;
    platform::HttpRequest request;
    request.url = resolved;
    request.kind = platform::ReplyKind::Image;
    imageTasks_.push_back(
        platform::HttpClient::shared().send(request, [weak, page, name](const platform::HttpResponse& r) {
            auto self = std::static_pointer_cast<WebView>(weak.lock());
            if (!self || self->pageURL_ != page || r.transportFailed()) return;
            const QImage image = QImage::fromData(r.body);
            if (image.isNull()) return;
            self->document_->addResource(QTextDocument::ImageResource, name, image);
            self->document_->markContentsDirty(0, self->document_->characterCount());
            self->pageChanged();
        }));
}

}  // namespace ui
