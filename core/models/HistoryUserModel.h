// One entry of a search history (items or users): the searched text. Kept in the cache's history
// archives. Main thread.
#pragma once

#include "core/models/JSONModel.h"

class HistoryUserModel : public JSONModel {
  public:
    QString className() const override { return QStringLiteral("HistoryUserModel"); }

    VT_MODEL_TEXT_FIELD(name, setName, 0)

    void encodeWithCoder(platform::ArchiveEncoder& coder) const override { fields_.encode(coder); }
    static std::shared_ptr<HistoryUserModel> initWithCoder(const platform::ArchiveDecoder& coder);
    std::shared_ptr<JSONModel> copy() const override;

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<1> fields_{{QLatin1String("name")}};
};
