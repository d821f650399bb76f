// Helpers of the list framework's tests: capturing the console, a small row model and cell, and
// running the main queue's pending turns.
#pragma once

#include "core/models/CoreListCommonModel.h"
#include "list/LTCell.h"
#include "platform/foundation/Log.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <mutex>

namespace list_test {

// Collects the console lines written while it lives, from any thread.
class ConsoleCapture {
  public:
    ConsoleCapture() : state_(std::make_shared<State>()) {
        platform::setLogSink([state = state_](const QString& line) {
            std::lock_guard lock(state->mutex);
            state->lines.append(line);
        });
    }
    ~ConsoleCapture() { platform::setLogSink({}); }
    QStringList lines() const {
        std::lock_guard lock(state_->mutex);
        return state_->lines;
    }
    bool contains(const QString& text) const {
        for (const QString& line : lines())
            if (line.contains(text)) return true;
        return false;
    }

  private:
    struct State {
        std::mutex mutex;
        QStringList lines;
    };
    std::shared_ptr<State> state_;
};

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
