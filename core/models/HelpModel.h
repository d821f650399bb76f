// One topic of the beginner's help: its title and the address of its page on the service. Filled
// from a reply by key, in the order the service lists the topics. Main thread.
#pragma once

#include "core/models/JSONModel.h"

class HelpModel : public JSONModel {
  public:
    QString className() const override { return QStringLiteral("HelpModel"); }

    VT_MODEL_TEXT_FIELD(create_time, setCreate_time, 0)
    VT_MODEL_TEXT_FIELD(help_link, setHelp_link, 1)
    VT_MODEL_TEXT_FIELD(helpId, setHelpId, 2)
    VT_MODEL_TEXT_FIELD(sort_id, setSort_id, 3)
    VT_MODEL_TEXT_FIELD(title, setTitle, 4)

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<5> fields_{{QLatin1String("create_time"), QLatin1String("help_link"), QLatin1String("helpId"),
                            QLatin1String("sort_id"), QLatin1String("title")}};
};
