// The "data" of a profile edit, byte for byte as the service receives it once opened: a compact JSON
// object of the one member, in which only the quotation mark, the reverse solidus and the control
// characters are escaped, and a lone half of a surrogate pair is a question mark.
#include "core/Endpoints.h"

#include <gtest/gtest.h>

namespace {

QString withUnits(std::initializer_list<char16_t> units) {
    QString text;
    for (const char16_t unit : units) text += QChar(unit);
    return text;
}

TEST(ProfileUpdate, TheDataIsOneJsonMemberWithTheTextEscapedAsTheServiceHasAlwaysReceivedIt) {
    using api::ProfileField;
    const struct {
        const char* name;
        ProfileField field;
        QString text;
        QByteArray data;
    } cases[] = {
        {"Chinese and a solidus", ProfileField::Address, QStringLiteral("中山路1号/2栋"),
         QByteArray("{\"address\":\"中山路1号/2栋\"}")},
        {"quotes, a backslash, a newline and a tab", ProfileField::Desc, QStringLiteral("说\"好\"\n\\再见\t"),
         QByteArray(R"({"user_desc":"说\"好\"\n\\再见\t"})")},
        {"the other control characters", ProfileField::ContactName,
         withUnits({0x00, 0x01, u'\b', u'\f', u'\r', 0x1b, 0x1f}),
         QByteArray(R"({"contact_name":"\u0000\u0001\b\f\r\u001b\u001f"})")},
        {"digits", ProfileField::ContactTel, QStringLiteral("13800000001"),
         QByteArray(R"({"contact_tel":"13800000001"})")},
        {"delete, a line separator, an emoji, a face code and markup go as they are", ProfileField::Desc,
         withUnits({0x7f, 0x2028, 0xd83d, 0xde00}) + QStringLiteral("[#&12]</b>"),
         QByteArray("{\"user_desc\":\"\x7f\xe2\x80\xa8\xf0\x9f\x98\x80[#&12]</b>\"}")},
        {"lone halves of surrogate pairs", ProfileField::Desc, withUnits({u'a', 0xd800, u'b', 0xdc00}),
         QByteArray(R"({"user_desc":"a?b?"})")},
        {"nothing", ProfileField::Address, QString(), QByteArray(R"({"address":""})")},
    };
    for (const auto& c : cases) {
        const api::ProfileUpdate update = api::ProfileUpdate::of(QStringLiteral("1001"), c.field, c.text);
        EXPECT_EQ(update.user_id, "1001") << c.name;
        EXPECT_EQ(update.data.toUtf8(), c.data) << c.name;
    }
}

}  // namespace
