// One exchange: an entry of the market picker, of the cached market list and of the per-market push
// switches. Filled from a reply by key; archived and copied without its switch. Main thread.
#pragma once

#include "core/models/JSONModel.h"

class MarketModel : public JSONModel {
  public:
    QString className() const override { return QStringLiteral("MarketModel"); }

    VT_MODEL_TEXT_FIELD(market_id, setMarket_id, 0)
    VT_MODEL_TEXT_FIELD(icon, setIcon, 1)
    VT_MODEL_TEXT_FIELD(market_name, setMarket_name, 2)
    VT_MODEL_TEXT_FIELD(all_num, setAll_num, 3)
    VT_MODEL_TEXT_FIELD(all_money, setAll_money, 4)

    // The push switch of the settings screen; never part of a reply, an archive or a copy.
    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { isOn_ = on; }

    void encodeWithCoder(platform::ArchiveEncoder& coder) const override { fields_.encode(coder); }
    static std::shared_ptr<MarketModel> initWithCoder(const platform::ArchiveDecoder& coder);
    std::shared_ptr<JSONModel> copy() const override;

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<5> fields_{{QLatin1String("market_id"), QLatin1String("icon"), QLatin1String("market_name"),
                            QLatin1String("all_num"), QLatin1String("all_money")}};
    bool isOn_ = false;
};
