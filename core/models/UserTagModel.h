// One tag of a user's tag list, archived and copied with the user record. Main thread.
#pragma once

#include "core/models/JSONModel.h"

class UserTagModel : public JSONModel {
  public:
    QString className() const override { return QStringLiteral("UserTagModel"); }

    QString tag_name() const { return textOf(fields_[0]); }
    void setTag_name(const QString& value) { fields_[0] = value.isNull() ? QJsonValue() : QJsonValue(value); }
    // "1" or more: the user holds the tag. Reading turns a stored number into its text and keeps
    // that text, so the field reads and archives as text from then on.
    QString tag_state() const;
    void setTag_state(const QString& value) {
        fields_[1] = value.isNull() ? QJsonValue() : QJsonValue(value);
    }

    void encodeWithCoder(platform::ArchiveEncoder& coder) const override { fields_.encode(coder); }
    static std::shared_ptr<UserTagModel> initWithCoder(const platform::ArchiveDecoder& coder);
    std::shared_ptr<JSONModel> copy() const override;

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    mutable ModelFields<2> fields_{{QLatin1String("tag_name"), QLatin1String("tag_state")}};
};
