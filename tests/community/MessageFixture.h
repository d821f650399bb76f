// The private messages against FakeService: message rows as the service sends them (a JSON document
// carried as text in "message_list"), the screens in the app's frame, and the service's side of a
// sealed field.
#pragma once

#include "FeedFixture.h"

#include "community/MsgCell.h"
#include "community/MsgListViewController.h"
#include "core/RESTError.h"
#include "core/_Des.h"

#include <BuildConfig.h>

#include <QJsonDocument>

namespace community_test {

// A message row as the service sends it.
inline QJsonObject message(qint64 id, const QString& content, QJsonObject fields = {}) {
    fields.insert("id", id);
    fields.insert("content", content);
    if (!fields.contains("user_id_from")) fields.insert("user_id_from", QString::number(1000 + id % 5));
    if (!fields.contains("nick_name_from")) fields.insert("nick_name_from", QStringLiteral("藏友%1").arg(id));
    if (!fields.contains("is_read")) fields.insert("is_read", "0");
    return fields;
}

// `count` one-line messages from `firstId` on.
inline QJsonArray messages(int count, qint64 firstId = 1) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(message(firstId + i, QStringLiteral("第%1条消息").arg(firstId + i)));
    return rows;
}

inline QString documentText(const QJsonArray& rows) {
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

inline FakeReply messagePage(const QJsonArray& rows) {
    return FakeReply::envelope(QJsonObject{{"message_list", documentText(rows)}});
}

// The service side of a sealed field: decrypted under the key of the request's token.
inline QString openField(const RecordedRequest& request, const QString& name) {
    const QString token = request.queryValue(QStringLiteral("token")).value_or(QString());
    const QString material = token.isEmpty() ? QString::fromUtf8(buildconfig::kKeySeed) : token;
    return _Des::TripleDESResult(request.queryValue(name).value_or(QString()), _Des::kDecrypt,
                                 AppUtils::defaultDESKEYForMaterial(material),
                                 AppUtils::defaultDESIVForMaterial(material))
        .value_or(QStringLiteral("<does not decrypt>"));
}

struct MessageFixture : FeedFixture {
    // The list in the drawer's centre for the signed-in user 1001, once its first page is shown.
    std::shared_ptr<MsgListViewController> showList(std::size_t rows) {
        signIn("1001", "tok-1");
        auto list = std::make_shared<MsgListViewController>();
        installInDrawer(list);
        EXPECT_TRUE(runUntil([&] { return list->listModel()->rows().size() == rows; }));
        settle();
        return list;
    }

    static QStringList contents(const CoreListVC& list) {
        QStringList out;
        for (const auto& m : list.listModel()->rows())
            out << std::static_pointer_cast<MsgModel>(m)->content();
        return out;
    }
    // The message cells on screen, top to bottom.
    std::vector<std::shared_ptr<MsgCell>> shownMessageCells(ui::TableView& table) {
        std::vector<std::shared_ptr<MsgCell>> cells;
        for (const auto& cell : table.visibleCells())
            if (auto c = std::dynamic_pointer_cast<MsgCell>(cell)) cells.push_back(c);
        std::sort(cells.begin(), cells.end(),
                  [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
        return cells;
    }
    // The shown cell of the message with this text.
    std::shared_ptr<MsgCell> cellOf(MsgListViewController& list, const QString& content) {
        for (const auto& cell : shownMessageCells(*list.tableView()))
            if (cell->message() && cell->message()->content() == content) return cell;
        ADD_FAILURE() << "no row shows \"" << content.toStdString() << "\"";
        return nullptr;
    }
    // Swipes the row open as a finger does and taps its button.
    void swipeAndTap(MsgCell& cell, const QString& button) {
        const ui::Rect shown = driver.visibleRect(cell);
        const double y = shown.center().y;
        driver.drag({shown.maxX() - 20, y}, {shown.x() + 40, y});
        settle(1);
        EXPECT_TRUE(cell.isShowingUtilityButtons());
        driver.tapShown(button);
        driver.step();
    }
};

}  // namespace community_test
