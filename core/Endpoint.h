// The pieces an endpoint description is written with (core/Endpoints.h lists every endpoint): the
// parameters in wire order, each made from the call's arguments, a constant or what the road fills in
// as the request leaves; and the reading of the reply's payload into the app's records. Four kinds of
// endpoint: a request with a reply and an upload (both sent by the request entry points,
// APIOperation), a paged list (the list framework, whose pages are read by a PageReader) and a page
// that a web view shows. Descriptions are constants; any thread may read them. Readers run on a
// worker and use nothing but the payload and the key they are given.
#pragma once

#include "core/Envelope.h"
#include "core/FieldKey.h"
#include "core/ServiceRoad.h"
#include "core/models/CoreListCommonModel.h"
#include "core/models/JSONModel.h"
#include "platform/foundation/Values.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The arguments of an endpoint whose parameters all come from the endpoint or the road.
struct NoArguments {};

// What a reader gets: the envelope's "data" and the field key the request left under, which opens
// the sealed fields of the reply.
struct Payload {
    const QJsonValue& data;
    const FieldKey& key;
};

// How the parameters of an endpoint are made from the arguments of one call, in wire order.
template <class Args>
struct FieldSpec {
    std::function<void(const Args&, RequestFields&)> make;
};

namespace param {

// The value of an argument, sent as it is.
template <class Args>
FieldSpec<Args> text(const char* key, QString Args::*member) {
    return {[k = QString::fromLatin1(key), member](const Args& a, RequestFields& out) {
        out.push_back({k, a.*member, RequestField::Kind::Text});
    }};
}

// The value of an argument when the caller gave one, sent as it is; left out when it gave none.
template <class Args>
FieldSpec<Args> optionalText(const char* key, std::optional<QString> Args::*member) {
    return {[k = QString::fromLatin1(key), member](const Args& a, RequestFields& out) {
        if (const std::optional<QString>& value = a.*member)
            out.push_back({k, *value, RequestField::Kind::Text});
    }};
}

// The value of an argument, sealed with the field key of the moment the request leaves.
template <class Args>
FieldSpec<Args> sealed(const char* key, QString Args::*member) {
    return {[k = QString::fromLatin1(key), member](const Args& a, RequestFields& out) {
        out.push_back({k, a.*member, RequestField::Kind::Sealed});
    }};
}

// The value of an argument, encrypted with the service's RSA public key as the request leaves; the
// request does not leave when it cannot be (see RequestField::Kind::ServiceSealed).
template <class Args>
FieldSpec<Args> serviceSealed(const char* key, QString Args::*member) {
    return {[k = QString::fromLatin1(key), member](const Args& a, RequestFields& out) {
        out.push_back({k, a.*member, RequestField::Kind::ServiceSealed});
    }};
}

// A value of the endpoint's own, sent as it is or sealed.
struct Fixed {
    const char* key;
    const char* value;
    RequestField::Kind kind;
    template <class Args>
    operator FieldSpec<Args>() const {
        return {[k = QString::fromLatin1(key), v = QString::fromUtf8(value), kind = kind](
                    const Args&, RequestFields& out) {
            out.push_back({k, v, kind});
        }};
    }
};
inline Fixed fixed(const char* key, const char* value) {
    return {key, value, RequestField::Kind::Text};
}
inline Fixed sealed(const char* key, const char* value) {
    return {key, value, RequestField::Kind::Sealed};
}

// The stored server device id ("" when none is stored), read as the request leaves.
struct DeviceId {
    const char* key;
    template <class Args>
    operator FieldSpec<Args>() const {
        return {[k = QString::fromLatin1(key)](const Args&, RequestFields& out) {
            out.push_back({k, QString(), RequestField::Kind::DeviceId});
        }};
    }
};
inline DeviceId deviceId(const char* key) {
    return {key};
}

// The signed-in user's token, read as the request leaves; left out when nobody is signed in.
struct Token {
    const char* key;
    template <class Args>
    operator FieldSpec<Args>() const {
        return {[k = QString::fromLatin1(key)](const Args&, RequestFields& out) {
            out.push_back({k, QString(), RequestField::Kind::Token});
        }};
    }
};
inline Token token(const char* key) {
    return {key};
}

// Every pair of arguments that are a parameter list already, in their order (tests name paths of
// their own with it).
inline FieldSpec<platform::Params> eachPair() {
    return {[](const platform::Params& params, RequestFields& out) {
        for (const auto& [key, value] : params) out.push_back({key, value, RequestField::Kind::Text});
    }};
}

}  // namespace param

template <class Args>
RequestFields fieldsOf(const std::vector<FieldSpec<Args>>& specs, const Args& args) {
    RequestFields out;
    out.reserve(specs.size());
    for (const FieldSpec<Args>& spec : specs) spec.make(args, out);
    return out;
}

// A request and its reply, sent through the request entry points (APIOperation): a GET of the path
// with the parameters, "udid" and "token" added as they are stored.
template <class Args, class Result>
struct Endpoint {
    QString path;
    std::vector<FieldSpec<Args>> fields;
    std::function<Result(const Payload&)> read;

    ServiceRequest request(const Args& args) const {
        ServiceRequest r;
        r.path = path;
        r.parameters = fieldsOf(fields, args);
        r.credentials = Credentials::UdidAndToken;
        return r;
    }
};

// An upload through the request entry points: a multipart POST to the path (whose query holds
// `address`) with a text part per parameter ("udid" and "token" added as they are stored), then the
// image.
template <class Args, class Result>
struct UploadEndpoint {
    QString path;
    std::vector<FieldSpec<Args>> address;
    std::vector<FieldSpec<Args>> fields;
    std::function<Result(const Payload&)> read;

    ServiceRequest request(const Args& args) const {
        ServiceRequest r;
        r.path = path;
        r.address = fieldsOf(address, args);
        r.parameters = fieldsOf(fields, args);
        r.body = RequestBody::Multipart;
        r.credentials = Credentials::UdidAndToken;
        return r;
    }
};

// One page of a paged list as its endpoint's reader reads the reply: whether the service accepted
// it, the text of a refusal, the rows made into records, and what else the page says (its side data,
// which the endpoint types: ListEndpoint::sideOf). Read on the list's worker, applied on the main
// thread.
struct ListPage {
    using Models = CoreListCommonModel::Models;
    // What an accepted page brought: rows; no rows (no row array, or an empty one); or rows that
    // cannot be shown (an element that is no object), which the log explains.
    enum class Content { NoRows, Rows, Unusable };

    bool accepted = false;
    std::optional<QString> errorText;  // the envelope's "error", read from every page
    Content content = Content::NoRows;
    Models rows;
    std::any side;  // read from every page, a refused one too
};

// How the pages of one list endpoint are read, without the row type: where the rows stand in the
// payload, the record each row becomes, and the page's side data. Made by ListEndpoint::reader();
// copied freely; read() runs on any thread and uses nothing but the reply it is given.
class PageReader {
  public:
    // The row array of a page's payload ("data"); anything else is a page without rows.
    using Rows = std::function<QJsonValue(const QJsonValue& data)>;
    // The side data of a page's payload, whatever it holds.
    using Side = std::function<std::any(const QJsonValue& data)>;

    PageReader(RowModelClass rowClass, Rows rows, Side side)
        : rowClass_(std::move(rowClass)), rows_(std::move(rows)), side_(std::move(side)) {}

    const RowModelClass& rowClass() const { return rowClass_; }
    // The decoded reply of a page (any JSON value) through the envelope: the side data, and for an
    // accepted page its rows mapped to the row class and checked.
    ListPage read(const QJsonValue& reply) const;

  private:
    RowModelClass rowClass_;
    Rows rows_;
    Side side_;
};

// The side data of a list whose endpoint reads none.
struct NoSideData {};

// A paged list of the service: the path, the list's fixed parameters, where a page's rows stand and
// the row model they are read into, and the side data a page carries besides its rows. The list
// framework adds the paging and the token (LTConfigModel::setSource).
template <class Args, class Row, class Side = NoSideData>
struct ListEndpoint {
    QString path;
    std::vector<FieldSpec<Args>> fields;
    PageReader::Rows rows;
    std::function<Side(const QJsonValue& data)> side = {};

    PageReader reader() const {
        PageReader::Side readSide;
        if (side) readSide = [read = side](const QJsonValue& data) { return std::any(read(data)); };
        return PageReader(RowModelClass::of<Row>(), rows, std::move(readSide));
    }
    // The side data this endpoint's reader read from the page; null for a page it did not read.
    static const Side* sideOf(const ListPage& page) { return std::any_cast<Side>(&page.side); }
};

// A page of the service that a web view shows: its address with the parameters.
template <class Args>
struct PageEndpoint {
    QString path;
    std::vector<FieldSpec<Args>> fields;

    QUrl url(const Args& args) const {
        ServiceRequest r;
        r.path = path;
        r.parameters = fieldsOf(fields, args);
        r.kind = platform::ReplyKind::WebPage;
        return ServiceRoad::url(r);
    }
};

// Readers of payloads into the app's records, for the endpoint descriptions.
namespace reading {

// Nothing to read: the reply only tells whether the service accepted.
struct Nothing {};
inline Nothing nothing(const Payload&) {
    return {};
}

// The payload as it came.
inline QJsonValue payload(const Payload& p) {
    return p.data;
}

// The records made from the objects of the array under a key, in order (an element that is no
// object makes none). `present` says whether the key held an array at all.
template <class T>
struct Records {
    std::vector<std::shared_ptr<T>> list;
    bool present = false;
};
template <class T>
std::function<Records<T>(const Payload&)> records(const char* key) {
    return [k = QString::fromLatin1(key)](const Payload& p) {
        Records<T> r;
        const QJsonValue rows = p.data.toObject().value(k);
        r.present = rows.isArray();
        for (const QJsonValue& row : rows.toArray())
            if (row.isObject()) r.list.push_back(JSONModel::initWithDictionary<T>(row.toObject()));
        return r;
    };
}

// The record made from the object under a key; null when there is none.
template <class T>
std::function<std::shared_ptr<T>(const Payload&)> record(const char* key) {
    return [k = QString::fromLatin1(key)](const Payload& p) -> std::shared_ptr<T> {
        const QJsonValue value = p.data.toObject().value(k);
        if (!value.isObject()) return nullptr;
        return JSONModel::initWithDictionary<T>(value.toObject());
    };
}

// The rows of a list page: the value under the first of the keys that the payload holds (a key that
// is there wins even when it holds no rows); nothing when the payload is no object.
PageReader::Rows rowsUnder(std::initializer_list<const char*> keys);

// The rows of a list page carried as a JSON document in the text under a key, parsed again (UTF-8);
// nothing when the key holds no text, or a text that is no JSON array.
PageReader::Rows rowsInText(const char* key);

// The text form of the value under a key (a number reads as its digits); none when it is absent or
// null.
std::function<std::optional<QString>(const Payload&)> text(const char* key);

// The object of a JSON document carried as text (UTF-8); none when the text is no JSON object.
std::optional<QJsonObject> jsonObjectOf(const QString& text);

}  // namespace reading
