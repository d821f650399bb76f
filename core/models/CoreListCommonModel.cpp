#include "core/models/CoreListCommonModel.h"

#include "core/NumberText.h"
#include "platform/foundation/Log.h"

#include <QJsonDocument>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kHostID = QStringLiteral("hostID");
const QString kIdKey = QStringLiteral("id");

// The integer a reply's "id" stands for: a number without its fraction, or the leading integer of
// a text ("42abc" → 42); anything else is 0.
qint64 integerOf(const QJsonValue& value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (!std::isfinite(d)) return 0;
        if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(d);
    }
    if (value.isBool()) return value.toBool() ? 1 : 0;
    if (!value.isString()) return 0;
    return NumberText::integerInRange(value.toString()).value_or(0);
}

QString describe(const CoreListCommonModel::Models& models) {
    QStringList parts;
    for (const auto& m : models) {
        if (!m) {
            parts << QStringLiteral("<null>");
            continue;
        }
        parts << QStringLiteral("<%1: %2>")
                     .arg(m->className(),
                          QString::fromUtf8(QJsonDocument(m->keyValues()).toJson(QJsonDocument::Compact)));
    }
    return QStringLiteral("(\n%1\n)").arg(parts.join(QStringLiteral(",\n")));
}

}  // namespace

const std::map<QString, QString>& CoreListCommonModel::replacedKeyFromPropertyName() {
    static const std::map<QString, QString> replaced{{kHostID, kIdKey}};
    return replaced;
}

CoreListCommonModel::Models CoreListCommonModel::modelArrayAsc(const Models& models) {
    Models sorted = models;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return (a ? a->hostID() : 0) < (b ? b->hostID() : 0);
    });
    return sorted;
}

bool CoreListCommonModel::ListModel(const Models& page, const std::optional<Models>& remembered) {
    if (!remembered || remembered->size() != page.size()) return false;
    // In order: a page that brings the same rows sorted another way is news to the user.
    for (std::size_t i = 0; i < page.size(); ++i) {
        const qint64 a = page[i] ? page[i]->hostID() : 0;
        const qint64 b = (*remembered)[i] ? (*remembered)[i]->hostID() : 0;
        if (a != b) return false;
    }
    for (std::size_t i = 0; i < page.size(); ++i) {
        const QJsonObject a = page[i] ? page[i]->keyValues() : QJsonObject();
        const QJsonObject b = (*remembered)[i] ? (*remembered)[i]->keyValues() : QJsonObject();
        if (a != b) {
            platform::log(QStringLiteral("不相同"));
            return false;
        }
    }
    platform::log(QStringLiteral("相同"));
    return true;
}

const std::vector<QString>& CoreListCommonModel::propertyNames() const {
    static const std::vector<QString> none;
    return none;
}

void CoreListCommonModel::setKeyValues(const QJsonObject& dictionary) {
    const auto& replaced = replacedKeyFromPropertyName();
    if (auto it = dictionary.find(replaced.at(kHostID)); it != dictionary.end()) hostID_ = integerOf(*it);
    for (const QString& property : propertyNames()) {
        const auto r = replaced.find(property);
        const QString key = r != replaced.end() ? r->second : property;
        const auto it = dictionary.find(key);
        if (it == dictionary.end()) continue;
        if (QJsonValue* field = fieldForKey(property)) *field = stored(*it);
    }
}

QJsonObject CoreListCommonModel::keyValues() const {
    const auto& replaced = replacedKeyFromPropertyName();
    QJsonObject out;
    out.insert(replaced.at(kHostID), QJsonValue(double(hostID_)));
    auto* self = const_cast<CoreListCommonModel*>(this);
    for (const QString& property : propertyNames()) {
        const QJsonValue* field = self->fieldForKey(property);
        if (!field || field->isUndefined() || field->isNull()) continue;
        const auto r = replaced.find(property);
        out.insert(r != replaced.end() ? r->second : property, *field);
    }
    return out;
}

std::shared_ptr<CoreListCommonModel> CoreListCommonModel::initWithCoder(const platform::ArchiveDecoder&) {
    return std::make_shared<CoreListCommonModel>();
}

std::shared_ptr<JSONModel> CoreListCommonModel::copy() const {
    return std::make_shared<CoreListCommonModel>();
}

bool RowModelClass::check(const Models& models) const {
    if (models.empty()) {
        platform::log(QStringLiteral("当前数据为空：当前模型为：%1").arg(name_));
        return false;
    }
    for (const auto& m : models) {
        if (!m || !isKindOf(*m)) {
            platform::log(QStringLiteral("\n当前数组里面装的不是%1模型，\n数组内容为：%2")
                              .arg(name_, describe(models)));
            return false;
        }
    }
    return true;
}

std::optional<RowModelClass::Models> RowModelClass::objectArrayWithKeyValuesArray(const QJsonArray& rows,
                                                                                  QString* error) const {
    Models models;
    models.reserve(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonValue row = rows.at(i);
        if (!row.isObject()) {
            if (error)
                *error = QStringLiteral("第%1个元素不是字典，无法转成%2模型：%3")
                             .arg(i)
                             .arg(name_, row.isString() ? row.toString() : QStringLiteral("非字典值"));
            return std::nullopt;
        }
        auto model = make();
        model->setKeyValues(row.toObject());
        models.push_back(std::move(model));
    }
    return models;
}
