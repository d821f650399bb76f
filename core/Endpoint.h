// The pieces an endpoint description is written with (core/Endpoints.h lists every endpoint): the
// parameters in wire order, each made from the call's arguments, a constant or what the road fills in
// as the request leaves; and the reading of the reply's payload into the app's records. Four kinds of
// endpoint: a request with a reply and an upload (both sent by the request entry points,
// APIOperation), a paged list (the list framework) and a page that a web view shows. Descriptions are
// constants; any thread may read them.
#pragma once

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

#include <functional>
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

// A paged list of the service: the path, the list's fixed parameters and the row model its pages
// are read into. The list framework adds the paging and the token (LTConfigModel::setSource).
template <class Args, class Row>
struct ListEndpoint {
    QString path;
    std::vector<FieldSpec<Args>> fields;

    RowModelClass rows() const { return RowModelClass::of<Row>(); }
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

// The text form of the value under a key (a number reads as its digits); none when it is absent or
// null.
std::function<std::optional<QString>(const Payload&)> text(const char* key);

// The object of a JSON document carried as text (UTF-8); none when the text is no JSON object.
std::optional<QJsonObject> jsonObjectOf(const QString& text);

}  // namespace reading
