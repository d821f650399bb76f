// The one road of every request to the service: a ServiceRequest (made from an endpoint description,
// core/Endpoints.h) leaves through here. As it leaves, the road takes the field key of the moment,
// seals the fields marked sealed (with that key, or with the service's RSA public key), fills in the
// stored server device id and the signed-in user's token where the request asks for them, writes the
// request's line to the console with every sealed value and the token masked, and hands the HTTP client the
// request, which encodes it once and sends it. The reply comes back with the key the request left under.
// Class operations; main thread.
#pragma once

#include "core/FieldKey.h"
#include "platform/foundation/Http.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

// One parameter of a request, in wire order, as the request carries it until it leaves.
struct RequestField {
    enum class Kind {
        Text,    // sent as it is
        Sealed,  // sealed with the field key of the moment the request leaves; masked in the log
        // encrypted with the service's RSA public key, which device registration keeps, as the request
        // leaves; masked in the log. A request with such a field that cannot be encrypted (no key
        // stored yet, a text too long for the key) does not leave.
        ServiceSealed,
        DeviceId,  // the stored server device id, or "" when there is none
        Token,     // the signed-in user's token; left out when nobody is signed in
    };
    QString key;
    QString value;
    Kind kind = Kind::Text;
};
using RequestFields = std::vector<RequestField>;

// Where "udid" and "token" go besides the fields that name them: the request entry points' rule sets
// each in the parameters when it is stored and not empty (in place when a parameter of that name is
// there, else at the end); the list road names its token itself.
enum class Credentials { None, UdidAndToken };

// How the parameters travel: in the address (a GET), as a form body, or as the text parts of a
// multipart body followed by `files`.
enum class RequestBody { Query, Form, Multipart };

struct ServiceRequest {
    QString path;              // below the service's base URL, without a query
    RequestFields address;     // the address's own query, first in the URL whatever the body
    RequestFields parameters;  // after the address in a GET; the body of a POST
    RequestBody body = RequestBody::Query;
    std::vector<platform::HttpPart> files;
    Credentials credentials = Credentials::None;
    platform::Seconds timeout{60};
    platform::ReplyKind kind = platform::ReplyKind::ServiceReply;
};

class ServiceRoad {
  public:
    // How a request left: the key it left under (which opens the sealed fields of its reply) and its
    // address as the console shows it, every sealed value and the token masked.
    struct Departed {
        FieldKey key;
        QString shownAddress;
        // A field could not be sealed with the service's key, so the request did not leave: its
        // completion gets a transport failure on the next turn of the main loop.
        bool unsealed = false;
    };
    // The reply as it came, and how the request left.
    using Completion = std::function<void(const platform::HttpResponse&, const Departed&)>;

    // The request as it leaves now.
    struct Departure {
        platform::HttpRequest http;
        Departed departed;
        QString logLine;  // "GET <shown address>", and the body's parameters of a POST, masked
    };
    static Departure depart(const ServiceRequest& request);

    // Sends the request; the completion runs on the main thread. Null, and no request sent, when a
    // field could not be sealed (Departed::unsealed).
    static std::shared_ptr<platform::HttpTask> send(const ServiceRequest& request, Completion completion);

    // The full address of a GET of the request, for a web view that loads a page of the service.
    static QUrl url(const ServiceRequest& request);
};
