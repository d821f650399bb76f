// Helpers of the list framework's tests: a small row model and cell, and running the main queue's
// pending turns.
#pragma once

#include "core/models/CoreListCommonModel.h"
#include "list/LTCell.h"
#include "support/ConsoleCapture.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace list_test {

// A row with two text fields.
class NewsRowModel : public CoreListCommonModel {
  public:
    QString className() const override { return QStringLiteral("NewsRowModel"); }
    VT_MODEL_TEXT_FIELD(title, setTitle, 0)
    VT_MODEL_TEXT_FIELD(price, setPrice, 1)
    const std::vector<QString>& propertyNames() const override {
        static const std::vector<QString> names{QStringLiteral("title"), QStringLiteral("price")};
        return names;
    }

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<2> fields_{{QLatin1String("title"), QLatin1String("price")}};
};

// A cell that shows its row's title and counts its fills.
class NewsRowCell : public LTCell {
  public:
    NewsRowCell() : LTCell(QStringLiteral("NewsRowCell")) {}
    void dataFill() override {
        ++fills;
        auto row = std::dynamic_pointer_cast<NewsRowModel>(model());
        textLabel()->setText(row ? row->title() : QString());
        filledWith.append(row ? row->title() : QString());
    }
    int fills = 0;
    QStringList filledWith;
};

inline QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

}  // namespace list_test
