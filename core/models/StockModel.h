// One quoted item: a row of the market board, the watch-list and the item search, the subject of the
// item detail and an entry of the cached watch-list. Identified by (market_id, stock_code). Every
// field holds the text the service sent; nothing is parsed here. A list's rows are made on its
// worker; every record is used on the main thread.
#pragma once

#include "core/models/CoreListCommonModel.h"

class StockModel : public CoreListCommonModel {
  public:
    QString className() const override { return QStringLiteral("StockModel"); }

    // "id" fills stock_id; every other key goes to the base.
    void setValue(const QJsonValue& value, const QString& key) override;

    VT_MODEL_TEXT_FIELD(stock_id, setStock_id, 0)
    VT_MODEL_TEXT_FIELD(market_id, setMarket_id, 1)
    VT_MODEL_TEXT_FIELD(market_name, setMarket_name, 2)
    VT_MODEL_TEXT_FIELD(stock_code, setStock_code, 3)
    VT_MODEL_TEXT_FIELD(stock_name, setStock_name, 4)
    VT_MODEL_TEXT_FIELD(price_today_open, setPrice_today_open, 5)
    VT_MODEL_TEXT_FIELD(price_today_close, setPrice_today_close, 6)
    VT_MODEL_TEXT_FIELD(price_min, setPrice_min, 7)
    VT_MODEL_TEXT_FIELD(price_max, setPrice_max, 8)
    VT_MODEL_TEXT_FIELD(price_curr, setPrice_curr, 9)
    VT_MODEL_TEXT_FIELD(all_num, setAll_num, 10)
    VT_MODEL_TEXT_FIELD(all_money, setAll_money, 11)
    VT_MODEL_TEXT_FIELD(percent_change, setPercent_change, 12)
    VT_MODEL_TEXT_FIELD(data_time, setData_time, 13)
    VT_MODEL_TEXT_FIELD(user_id, setUser_id, 14)
    VT_MODEL_TEXT_FIELD(is_collect, setIs_collect, 15)
    VT_MODEL_TEXT_FIELD(create_time, setCreate_time, 16)

    // The 17 field names in declaration order, which is also the archive order.
    static const std::vector<QString>& fieldNames();
    // The list mapping fills the same 17 fields by their names; hostID (never archived or copied)
    // comes from "id".
    const std::vector<QString>& propertyNames() const override { return fieldNames(); }

    void encodeWithCoder(platform::ArchiveEncoder& coder) const override { fields_.encode(coder); }
    static std::shared_ptr<StockModel> initWithCoder(const platform::ArchiveDecoder& coder);
    std::shared_ptr<JSONModel> copy() const override;

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<17> fields_{{
        QLatin1String("stock_id"),
        QLatin1String("market_id"),
        QLatin1String("market_name"),
        QLatin1String("stock_code"),
        QLatin1String("stock_name"),
        QLatin1String("price_today_open"),
        QLatin1String("price_today_close"),
        QLatin1String("price_min"),
        QLatin1String("price_max"),
        QLatin1String("price_curr"),
        QLatin1String("all_num"),
        QLatin1String("all_money"),
        QLatin1String("percent_change"),
        QLatin1String("data_time"),
        QLatin1String("user_id"),
        QLatin1String("is_collect"),
        QLatin1String("create_time"),
    }};
};
