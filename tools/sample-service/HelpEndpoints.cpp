// The endpoints of the settings screens: the beginner's help topics and their pages, the about page,
// the users' advice and the announcement types that pushes are sent for.
#include "tools/sample-service/FieldCipher.h"
#include "tools/sample-service/SampleState.h"
#include "tools/sample-service/ServiceClock.h"

#include <QUrlQuery>

namespace sample {

namespace {

// The address of a topic's page on this service.
QString topicLink(const SampleState& state, const HelpTopic& topic) {
    QUrl link = state.base;
    link.setPath(QStringLiteral("/help/newUserHelp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("help_id"), topic.id);
    link.setQuery(query);
    return link.toString();
}

}  // namespace

void addHelpEndpoints(EndpointTable& table, SampleState& state) {
    table[QStringLiteral("/help/getNewUserHelpList")] = [&state](const ServiceRequest&) {
        QJsonArray topics;
        for (const HelpTopic& topic : state.helpDesk.topics)
            topics.append(QJsonObject{{QStringLiteral("helpId"), topic.id},
                                      {QStringLiteral("title"), topic.title},
                                      {QStringLiteral("sort_id"), topic.sortId},
                                      {QStringLiteral("create_time"), topic.createTime},
                                      {QStringLiteral("help_link"), topicLink(state, topic)}});
        return ServiceReply::accepted(QJsonObject{{QStringLiteral("help_list"), topics}});
    };

    table[QStringLiteral("/help/newUserHelp")] = [&state](const ServiceRequest& request) {
        const HelpTopic* topic = state.helpDesk.topic(request.text(QStringLiteral("help_id")));
        if (!topic)
            return ServiceReply::page(
                htmlDocument(QStringLiteral("没有这篇帮助"), QStringLiteral("<p>没有这篇帮助</p>\n")), 404);
        return ServiceReply::page(htmlDocument(topic->title, topic->body));
    };

    table[QStringLiteral("/help/aboutUs")] = [&state](const ServiceRequest&) {
        return ServiceReply::page(htmlDocument(QStringLiteral("关于我们"), state.helpDesk.aboutBody));
    };

    // Both fields arrive sealed with the sender's key (the token's, or the seed's when signed out); the
    // service keeps them opened.
    table[QStringLiteral("/user/liuyan")] = [&state](const ServiceRequest& request) {
        const auto mobile = FieldCipher::field(request, QStringLiteral("mobile"));
        const auto content = FieldCipher::field(request, QStringLiteral("content"));
        if (!mobile || !content || mobile->isEmpty() || content->isEmpty())
            return ServiceReply::refused(texts::kBadParameter);
        const Account* sender = state.accounts.byToken(request.text(QStringLiteral("token")));
        state.helpDesk.advice.push_back(
            {*mobile, *content, sender ? sender->userId : QString(), serviceTimeText(serviceNow())});
        return ServiceReply::accepted(QJsonObject());
    };

    table[QStringLiteral("/app/newsPushSort")] = [&state](const ServiceRequest&) {
        return ServiceReply::accepted(QJsonObject{{QStringLiteral("sort_list"), state.helpDesk.pushSorts}});
    };
}

}  // namespace sample
