#include "app/program/RichTextGallery.h"

#include "community/AddDynamicViewController.h"
#include "frame/CommonViewController.h"
#include "frame/Style.h"
#include "platform/ui/ScrollView.h"
#include "richtext/RovaEmojiLabel.h"
#include "richtext/VeskEmojHelper.h"
#include "views/ViewAddBorder.h"

namespace {

// Posts as the service stores them, faces as codes.
const QStringList kPosts = {
    QStringLiteral("刚收到的牡丹富贵小版张，品相完美[#&2][#&2]，感谢卖家！"),
    QStringLiteral("熊猫金币今天又涨了[#&84][#&84]，详情看 http://www.vantorel.com/share/topic?id=2046 "),
    QStringLiteral("[#&16]有没有藏友知道庚申猴的行情？www.stamps.cn/item/1980 上的报价靠谱吗"),
    QStringLiteral("周末去邮市淘到一枚[#&81]，开心[#&6][#&60][#&61]"),
    QStringLiteral("纪念币申购将于下周一开始，请各位藏友注意风险[#&70][#&27]"),
};

// A feed of post texts drawn by rich labels as the post rows will draw them: 13 points, at the
// screen width less 60.
class RichLabelGallery : public CommonViewController {
  public:
    void viewDidLoad() override {
        CommonViewController::viewDidLoad();
        setTitle(QStringLiteral("圈子动态"));
        view()->setBackgroundColor(Style::kSurface);
        const double width = view()->bounds().width();
        double y = 10;
        for (const QString& post : kPosts) {
            auto label = std::make_shared<RovaEmojiLabel>(ui::Rect{30, y, width - 60, 20});
            label->setFont(Style::kPostTextFont);
            label->setCustomEmojiRegex(VeskEmojHelper::kEmojCodePattern);
            label->setCustomEmojiPlistName(QStringLiteral("expression"));
            label->setEmojiText(post);
            label->setIsNeedAtAndPoundSign(true);
            const double height = label->preferredSizeWithMaxWidth(width - 60).height;
            label->setFrame({30, y + 8, width - 60, height});
            view()->addSubview(label);
            y += height + 16;
            auto line = std::make_shared<ui::View>(ui::Rect{0, y, width, 0.5});
            line->setBackgroundColor(Style::kLine);
            view()->addSubview(line);
        }
    }
};

}  // namespace

namespace RichTextGallery {

QStringList names() {
    return {QStringLiteral("rich-label"), QStringLiteral("editor")};
}

std::shared_ptr<ui::ViewController> make(const QString& name) {
    if (name == u"rich-label") return std::make_shared<RichLabelGallery>();
    // The real post composer: a post sent from it is made.
    if (name == u"editor") return std::make_shared<AddDynamicViewController>();
    return nullptr;
}

}  // namespace RichTextGallery
