// Post-like texts as the service stores them: Chinese phrases with numbers and Latin words, face codes
// of the keyboard's faces (some side by side), web addresses with and without a scheme, and the odd
// line break; 20 to 160 characters, different for every post. Another `seed` gives other texts.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace bench_richtext {

inline std::vector<QString> postTexts(int count, std::uint32_t seed = 20260) {
    const QStringList phrases = {
        QStringLiteral("上海邮币卡交易中心今日成交活跃"),
        QStringLiteral("多个藏品涨停"),
        QStringLiteral("其中生肖邮票系列表现尤为突出"),
        QStringLiteral("成交量"),
        QStringLiteral("纪念币申购将于下周一开始"),
        QStringLiteral("请各位藏友注意风险"),
        QStringLiteral("刚收到的牡丹富贵小版张品相完美"),
        QStringLiteral("Vantorel"),
        QStringLiteral("熊猫金币"),
        QStringLiteral("感谢分享！"),
        QStringLiteral("\n"),
    };
    const QStringList links = {
        QStringLiteral(" http://www.vantorel.com/share/topic?id=%1 "),
        QStringLiteral(" www.stamps.cn/item/%1 "),
        QStringLiteral(" https://m.coins.com.cn:8080/a/%1?from=feed "),
    };
    std::vector<QString> texts;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < count; ++i) {
        QString text;
        const int length = 20 + int(next() % 140);
        while (text.size() < length) {
            const std::uint32_t pick = next() % 10;
            if (pick < 5)
                text += phrases[int(next() % phrases.size())];
            else if (pick < 8)
                text += QStringLiteral("[#&%1]").arg(1 + next() % 89);
            else if (pick < 9)
                text += QString::number(next() % 100000);
            else
                text += links[int(next() % links.size())].arg(next() % 10000);
            if (next() % 4 == 0) text += QStringLiteral("，");
        }
        texts.push_back(text);
    }
    return texts;
}

}  // namespace bench_richtext
