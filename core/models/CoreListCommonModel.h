// Base of the row models of the paged lists: the service's "id" of a row becomes the integer hostID
// when the list mapping builds the row; every other mapped property takes the key of its own name.
// The class-level operations (checking a mapped page, telling two pages apart) travel with a row
// class through RowModelClass; where a page's rows stand is the list endpoint's business
// (core/Endpoints.h). Plain objects held by shared_ptr: a list's endpoint reader makes them on the
// list's worker, and from then on they are used on the main thread.
#pragma once

#include "core/models/JSONModel.h"

#include <QJsonArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CoreListCommonModel : public JSONModel {
  public:
    using Models = std::vector<std::shared_ptr<CoreListCommonModel>>;

    QString className() const override { return QStringLiteral("CoreListCommonModel"); }

    qint64 hostID() const { return hostID_; }
    void setHostID(qint64 id) { hostID_ = id; }

    // The mapper's key replacements, property name → dictionary key: hostID comes from "id".
    static const std::map<QString, QString>& replacedKeyFromPropertyName();

    // A new array ordered by hostID, smallest first; rows with equal ids keep their order.
    static Models modelArrayAsc(const Models& models);

    // Whether a refreshed first page equals the page remembered from the last one: the same rows
    // in the same order, each with the same mapped values. A page against no remembered page is
    // not equal; two empty pages are. Logs "相同" or "不相同" once the ids agree.
    static bool ListModel(const Models& page, const std::optional<Models>& remembered);

    // --- the key-value mapping of the list (dictionary ↔ model) ---
    // The mapped text properties in declaration order; hostID is mapped besides them.
    virtual const std::vector<QString>& propertyNames() const;
    // Each mapped property takes the value of its key; keys that name no property are skipped
    // silently (this road does not log them, unlike initWithDictionary).
    void setKeyValues(const QJsonObject& dictionary);
    // Every mapped property that holds a value, under its key ("id" for hostID).
    QJsonObject keyValues() const;

    // Keyed coding and copying carry nothing in the base: a copy is a new, empty base model.
    static std::shared_ptr<CoreListCommonModel> initWithCoder(const platform::ArchiveDecoder&);
    std::shared_ptr<JSONModel> copy() const override;

  private:
    qint64 hostID_ = 0;
};

// A row-model class passed as a value: its name, a factory and its class-level operations.
class RowModelClass {
  public:
    using Models = CoreListCommonModel::Models;

    template <class T>
    static RowModelClass of() {
        RowModelClass c;
        c.name_ = T().className();
        c.make_ = [] { return std::make_shared<T>(); };
        c.isKind_ = [](const CoreListCommonModel* m) { return dynamic_cast<const T*>(m) != nullptr; };
        return c;
    }

    QString name() const { return name_; }
    std::shared_ptr<CoreListCommonModel> make() const { return make_(); }
    // An instance of this class or of a subclass.
    bool isKindOf(const CoreListCommonModel& model) const { return isKind_(&model); }

    // The mapped page is usable: not empty, and every element of this class. Logs why not.
    bool check(const Models& models) const;

    // One model of this class per dictionary of the array, through the key-value mapping. An
    // element that is not a dictionary stops the mapping: nothing is returned and `error` says why.
    std::optional<Models> objectArrayWithKeyValuesArray(const QJsonArray& rows, QString* error) const;

  private:
    RowModelClass() = default;
    QString name_;
    std::function<std::shared_ptr<CoreListCommonModel>()> make_;
    std::function<bool(const CoreListCommonModel*)> isKind_;
};
