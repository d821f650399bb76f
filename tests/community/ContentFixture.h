// The featured articles and the announcements against FakeService, in the app's frame (a key window
// with the side drawer, its centre a navigation stack, the toast and HUDs plugged in). The two areas
// are twins, so a test that holds for both runs over both kinds from one table.
#pragma once

#include "community/AnnounceDetailViewController.h"
#include "community/AnnounceListVC.h"
#include "community/AnnouncementViewController.h"
#include "community/ContentCell.h"
#include "community/FeaturedTopicViewController.h"
#include "community/NewsListTVC.h"
#include "community/TopicDetailViewController.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/ServiceConfig.h"
#include "frame/AppDelegate.h"
#include "frame/AppFrame.h"
#include "frame/BaseNavigationController.h"
#include "frame/LumoProgressHUD.h"
#include "frame/PellDrawerController.h"
#include "support/ConsoleCapture.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace content_test {

using testing_support::FakeReply;
using testing_support::RecordedRequest;

// The banner of a list as a person sees it: shown above the rows, its title and picture, and whether
// it has a record to open.
struct Banner {
    bool shown = false;
    QString title;
    QString picture;
    bool hasRecord = false;
};

template <class Row>
Banner bannerOf(CoreLTVC& screen) {
    auto& list = dynamic_cast<ContentListVC<Row>&>(screen);
    Banner banner;
    banner.shown =
        list.tableView()->tableHeaderView() && list.tableView()->tableHeaderView() == list.topNewView();
    if (!banner.shown) return banner;
    banner.title = list.topTitleLabel()->text();
    banner.picture = list.topImageView()->imageURL().toString();
    banner.hasRecord = list.topArticle() != nullptr;
    return banner;
}

// What tells the articles from the announcements, as the service and the screens have it.
struct Kind {
    const char* name;
    QString title;
    QString sortsPath, listPath, pagePath, sharePath;
    QString rowsKey, pictureKey, timeKey;
    QString listId;
    std::function<std::shared_ptr<ContentAreaViewController>()> makeArea;
    // The page of a record with this id and title, as a row opens it.
    std::function<std::shared_ptr<ContentPageViewController>(qint64 id, const QString& title)> makePage;
    Banner (*banner)(CoreLTVC& list);
};

inline const Kind& articles() {
    static const Kind kind{"articles",
                           "精选话题",
                           "/article/getAllArticleSort",
                           "/article/getArticleList",
                           "/article/getArticleInfo",
                           "/share/article",
                           "data_article_list",
                           "img",
                           "article_time",
                           "NewsListTVC",
                           [] { return std::make_shared<FeaturedTopicViewController>(); },
                           [](qint64 id, const QString& title) {
                               auto article = std::make_shared<NewsListModel>();
                               article->setHostID(id);
                               article->setTitle(title);
                               auto page = std::make_shared<TopicDetailViewController>();
                               page->setNewsModel(article);
                               return std::static_pointer_cast<ContentPageViewController>(page);
                           },
                           &bannerOf<NewsListModel>};
    return kind;
}

inline const Kind& announcements() {
    static const Kind kind{"announcements",
                           "文交所公告",
                           "/news/getAllNewsSort",
                           "/news/getNewsList",
                           "/news/getNewsInfo",
                           "/share/news",
                           "data_news_list",
                           "icon",
                           "news_time",
                           "AnnounceListVC",
                           [] { return std::make_shared<AnnouncementViewController>(); },
                           [](qint64 id, const QString& title) {
                               auto announcement = std::make_shared<AnounceModel>();
                               announcement->setHostID(id);
                               announcement->setTitle(title);
                               auto page = std::make_shared<AnnounceDetailViewController>();
                               page->setNewsModel(announcement);
                               return std::static_pointer_cast<ContentPageViewController>(page);
                           },
                           &bannerOf<AnounceModel>};
    return kind;
}

inline std::vector<const Kind*> bothKinds() {
    return {&articles(), &announcements()};
}

inline QJsonArray sortList(const QStringList& names) {
    QJsonArray sorts;
    for (int i = 0; i < names.size(); ++i)
        sorts.append(QJsonObject{{"id", i + 1}, {"name", names[i]}, {"sort_id", QString::number(101 + i)}});
    return sorts;
}

struct ContentFixture : ::testing::Test {
    testing_support::FakeService service;
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    std::shared_ptr<BaseNavigationController> centre;
    testing_support::UiDriver driver;
    testing_support::ConsoleCapture log;

    void SetUp() override {
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        AppFrame::install();
        AppDelegate::install(delegate);
        AppCache::setServerUDID("udid-7");
    }
    void TearDown() override {
        if (auto w = delegate->window()) w->setRootViewController(nullptr);
        testing_support::advance(platform::Seconds(3));
    }

    // A row of the kind's list, as the service writes it.
    static QJsonObject record(const Kind& kind, int id, const QString& title,
                              const QString& sortName = "邮票") {
        return QJsonObject{{"id", id},
                           {kind.pictureKey, QString("http://127.0.0.1:9/pic/%1.jpg").arg(id)},
                           {"sort_id", "101"},
                           {"title", title},
                           {kind.timeKey, "2026-12-12 09:30:00"},
                           {"sort_name", sortName}};
    }
    // A page of rows with the top record's text, when one is given.
    static FakeReply listPage(const Kind& kind, const QJsonArray& rows, const std::optional<QString>& top) {
        QJsonObject data{{kind.rowsKey, rows}};
        if (top) data.insert("data_article_top", *top);
        return FakeReply::envelope(data);
    }
    static QString topText(const QJsonObject& row) {
        return QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
    }
    // `count` rows titled "<prefix> n".
    static QJsonArray rows(const Kind& kind, int count, const QString& prefix = "记录", int firstId = 1) {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(record(kind, firstId + i, QString("%1 %2").arg(prefix).arg(i + 1)));
        return list;
    }

    bool runUntil(const std::function<bool()>& done, int frames = 400) {
        return driver.runUntil(done, frames);
    }
    void idle(double seconds) { driver.idle(seconds); }

    // The app's frame with `screen` at the root of the drawer's centre.
    void installInDrawer(const std::shared_ptr<ui::ViewController>& screen) {
        centre = std::make_shared<BaseNavigationController>(screen);
        delegate->installMainViews(std::make_shared<CommonViewController>(), centre);
        driver.step();
    }
    // The kind's area in the drawer's centre, once its sorts have been asked for and answered.
    std::shared_ptr<ContentAreaViewController> openArea(const Kind& kind) {
        const std::size_t asked = service.countTo(kind.sortsPath);
        auto area = kind.makeArea();
        installInDrawer(area);
        EXPECT_TRUE(runUntil([&] { return service.countTo(kind.sortsPath) == asked + 1; })) << kind.name;
        // A long list of sorts is read on a worker for as long as it takes.
        EXPECT_TRUE(testing_support::finishOutsideWork()) << kind.name;
        idle(0.5);
        return area;
    }
    // The page screen of tab `index`, a list of the kind.
    static std::shared_ptr<CoreLTVC> tab(ContentAreaViewController& area, std::size_t index) {
        const auto& models = area.pagesView()->pageModels();
        return index < models.size() ? std::dynamic_pointer_cast<CoreLTVC>(models[index]->pageVC()) : nullptr;
    }
    static QStringList tabTitles(ContentAreaViewController& area) {
        QStringList titles;
        const auto& strip = *area.pagesView()->pagesBarView();
        for (std::size_t i = 0; i < strip.tabCount(); ++i) titles << strip.tabTitle(i);
        return titles;
    }
    static std::shared_ptr<ContentCell> cell(CoreLTVC& list, int row) {
        return std::dynamic_pointer_cast<ContentCell>(list.tableView()->cellForRowAtIndexPath({0, row}));
    }
    std::shared_ptr<ContentPageViewController> shownPage() const {
        return std::dynamic_pointer_cast<ContentPageViewController>(centre->topViewController());
    }
    static QStringList toasts() {
        QStringList texts;
        for (const auto& t : AppUtils::sharedAppUtilsInstance().visibleToasts()) texts << t.text;
        return texts;
    }
    static bool hudShows(const QString& text) {
        return LumoProgressHUD::isVisible() && LumoProgressHUD::sharedView().text() == text;
    }
};

}  // namespace content_test
