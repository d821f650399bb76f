#include "platform/kits/QQLoginSheet.h"

#include <utility>

namespace kits {

QQLoginSheet::QQLoginSheet(const QString& nickname, Completion completion)
    : FieldSheet({QStringLiteral("QQ登录"), QStringLiteral("授权后，应用将获得你的昵称和头像"),
                  QStringLiteral("QQ昵称"), QStringLiteral("取消"), QStringLiteral("授权登录"),
                  ui::Color::rgb(18, 183, 245)},
                 nickname, std::move(completion)),
      sample_(nickname) {}

}  // namespace kits
