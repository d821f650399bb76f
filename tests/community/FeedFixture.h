// The community's screens against FakeService: posts as the service sends them, and the app's frame
// around the screen under test (a key window with the side drawer, a navigation stack in its centre,
// the toast, the sign-in screen and the app's openers installed). Tests drive the screens through the
// automation driver and read the developer log for screens that are not built yet.
#pragma once

#include "account/AccountScreens.h"
#include "app/AppScreens.h"
#include "community/DynamicCell.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/ServiceConfig.h"
#include "core/models/DynamicModel.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "frame/AppDelegate.h"
#include "frame/AppFrame.h"
#include "frame/BaseNavigationController.h"
#include "frame/CommonViewController.h"
#include "frame/PellDrawerController.h"
#include "list/CoreListVC.h"
#include "platform/ui/TableView.h"
#include "support/ConsoleCapture.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace community_test {

using testing_support::FakeReply;
using testing_support::RecordedRequest;
using Items = std::vector<std::pair<QString, QString>>;

// A row of a post list as the service sends it.
inline QJsonObject post(qint64 id, const QString& title, QJsonObject fields = {}) {
    fields.insert("id", id);
    fields.insert("title", title);
    fields.insert("content", title);
    if (!fields.contains("nick_name")) fields.insert("nick_name", QStringLiteral("藏友%1").arg(id));
    if (!fields.contains("user_id")) fields.insert("user_id", QString::number(id % 7 + 1000));
    return fields;
}

inline FakeReply feedPage(const QJsonArray& rows, const QString& key = QStringLiteral("dongtai_list")) {
    return FakeReply::envelope(QJsonObject{{key, rows}});
}

// `count` one-line posts from `firstId` on.
inline QJsonArray posts(int count, qint64 firstId = 1) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(post(firstId + i, QStringLiteral("第%1条动态").arg(firstId + i)));
    return rows;
}

struct FeedFixture : ::testing::Test {
    testing_support::FakeService service;
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    std::shared_ptr<BaseNavigationController> centre;
    std::shared_ptr<PellDrawerController> drawer;
    testing_support::UiDriver driver;
    testing_support::ConsoleCapture log;

    void SetUp() override {
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        AppFrame::install();
        AccountScreens::install();
        AppScreens::installOpeners();
        AppDelegate::install(delegate);
    }
    void TearDown() override {
        if (auto w = delegate->window()) w->setRootViewController(nullptr);
        testing_support::advance(platform::Seconds(3));
    }

    bool runUntil(const std::function<bool()>& done, int frames = 400) {
        return driver.runUntil(done, frames);
    }
    // Lets animations and the header's end of a refresh run out.
    void settle(double seconds = 2) { driver.idle(seconds); }

    // The app's frame with `screen` at the root of the drawer's centre.
    void installInDrawer(const std::shared_ptr<ui::ViewController>& screen) {
        centre = std::make_shared<BaseNavigationController>(screen);
        drawer = delegate->installMainViews(std::make_shared<CommonViewController>(), centre);
        driver.step();
    }

    // What the sign-in screen stores.
    void signIn(const QString& userId, const QString& token) {
        auto user = JSONModel::initWithDictionary<LocalUserInfoModelClass>(QJsonObject{{"user_id", userId}});
        user->setToken(token);
        AppCache::cacheObject(*user, AppCache::kUserInfoKey);
        delegate->setLoginUser(user);
    }

    bool logged(const QString& text) const {
        for (const QString& line : log.lines())
            if (line.contains(text)) return true;
        return false;
    }
    static QStringList toasts() {
        QStringList texts;
        for (const auto& t : AppUtils::sharedAppUtilsInstance().visibleToasts()) texts << t.text;
        return texts;
    }

    // The titles of the rows the list holds, in order.
    static QStringList titles(const CoreListVC& list) {
        QStringList out;
        for (const auto& m : list.listModel()->rows())
            out << std::static_pointer_cast<DynamicModel>(m)->title();
        return out;
    }
    // The post cells on screen, top to bottom, each filled.
    std::vector<std::shared_ptr<DynamicCell>> shownCells(ui::TableView& table) {
        std::vector<std::shared_ptr<DynamicCell>> cells;
        for (const auto& cell : table.visibleCells())
            if (auto c = std::dynamic_pointer_cast<DynamicCell>(cell)) cells.push_back(c);
        std::sort(cells.begin(), cells.end(),
                  [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
        return cells;
    }
};

}  // namespace community_test
