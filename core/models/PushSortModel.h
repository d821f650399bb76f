// One type of announcement that the device may receive pushes for: the service's id and the name
// shown on its switch, with the switch's state, which no reply carries. Main thread.
#pragma once

#include "core/models/JSONModel.h"

class PushSortModel : public JSONModel {
  public:
    QString className() const override { return QStringLiteral("PushSortModel"); }

    VT_MODEL_TEXT_FIELD(sort_id, setSort_id, 0)
    VT_MODEL_TEXT_FIELD(sort_name, setSort_name, 1)

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { isOn_ = on; }

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<2> fields_{{QLatin1String("sort_id"), QLatin1String("sort_name")}};
    bool isOn_ = false;
};
