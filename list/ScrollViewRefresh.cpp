#include "list/ScrollViewRefresh.h"

#include "platform/foundation/Dispatch.h"

#include <map>

namespace {

struct Refs {
    std::weak_ptr<ui::View> owner;  // tells a live scroll view from a new one at the same address
    std::weak_ptr<CoreHeaderView> header;
    std::weak_ptr<CoreFooterView> footer;
};

std::map<const ui::ScrollView*, Refs>& table() {
    static std::map<const ui::ScrollView*, Refs> refs;
    return refs;
}

Refs* find(const ui::ScrollView& scrollView) {
    auto& refs = table();
    const auto it = refs.find(&scrollView);
    if (it == refs.end()) return nullptr;
    if (it->second.owner.expired() || it->second.owner.lock().get() != &scrollView) {
        refs.erase(it);
        return nullptr;
    }
    return &it->second;
}

Refs& entry(const ui::ScrollView& scrollView) {
    if (Refs* r = find(scrollView)) return *r;
    // Forget scroll views that have gone before adding one.
    std::erase_if(table(), [](const auto& item) { return item.second.owner.expired(); });
    Refs& r = table()[&scrollView];
    r.owner = const_cast<ui::ScrollView&>(scrollView).sharedFromThis();
    return r;
}

// Runs `work` with the scroll view on a later turn of the main queue, if it still exists then.
void later(const std::shared_ptr<ui::ScrollView>& scrollView, std::function<void(ui::ScrollView&)> work) {
    if (!scrollView) return;
    std::weak_ptr<ui::ScrollView> weak = scrollView;
    platform::dispatchMain([weak, work = std::move(work)] {
        if (auto s = weak.lock()) work(*s);
    });
}

}  // namespace

namespace ScrollViewRefresh {

void addHeaderWithTarget(const std::shared_ptr<ui::ScrollView>& scrollView,
                         std::weak_ptr<CoreHeaderViewDelegate> target, CoreRefreshView::Action action,
                         const QString& customStr) {
    later(scrollView, [target = std::move(target), action = std::move(action), customStr](ui::ScrollView& s) {
        auto h = header(s);
        if (!h) {
            h = CoreHeaderView::header();
            s.addSubview(h);
            setHeader(s, h);
        }
        h->setBeginRefreshingTarget(target, action);
        h->setDelegate(target);
        h->setCustomeEndStatusMsg(customStr);
    });
}

void headerSetState(const std::shared_ptr<ui::ScrollView>& scrollView, HeaderState state) {
    later(scrollView, [state](ui::ScrollView& s) {
        if (auto h = header(s)) h->setState(state);
    });
}

void removeHeader(const std::shared_ptr<ui::ScrollView>& scrollView) {
    later(scrollView, [](ui::ScrollView& s) {
        if (auto h = header(s)) h->removeHeader();
        setHeader(s, nullptr);
    });
}

void addFooterWithTarget(const std::shared_ptr<ui::ScrollView>& scrollView, std::weak_ptr<void> target,
                         CoreRefreshView::Action action) {
    later(scrollView, [target = std::move(target), action = std::move(action)](ui::ScrollView& s) {
        auto f = footer(s);
        if (!f) {
            f = CoreFooterView::footer();
            s.addSubview(f);
            setFooter(s, f);
        }
        f->setBeginRefreshingTarget(target, action);
    });
}

void footerSetState(const std::shared_ptr<ui::ScrollView>& scrollView, FooterState state) {
    later(scrollView, [state](ui::ScrollView& s) {
        if (auto f = footer(s)) f->setState(state);
    });
}

void removeFooter(const std::shared_ptr<ui::ScrollView>& scrollView) {
    later(scrollView, [](ui::ScrollView& s) {
        if (auto f = footer(s)) f->removeFooter();
        setFooter(s, nullptr);
    });
}

std::shared_ptr<CoreHeaderView> header(const ui::ScrollView& scrollView) {
    const Refs* r = find(scrollView);
    return r ? r->header.lock() : nullptr;
}

void setHeader(const ui::ScrollView& scrollView, const std::shared_ptr<CoreHeaderView>& header) {
    entry(scrollView).header = header;
}

std::shared_ptr<CoreFooterView> footer(const ui::ScrollView& scrollView) {
    const Refs* r = find(scrollView);
    return r ? r->footer.lock() : nullptr;
}

void setFooter(const ui::ScrollView& scrollView, const std::shared_ptr<CoreFooterView>& footer) {
    entry(scrollView).footer = footer;
}

}  // namespace ScrollViewRefresh
