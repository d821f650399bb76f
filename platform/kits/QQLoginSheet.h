// The QQ login kit's own sheet: a card in QQ's colours that asks which QQ user signs in (a nickname
// field, filled with a sample) with "取消" and "授权登录". The completion hears the nickname (the
// sample when the field is left empty), or nothing when cancelled, once the card has gone. Held by
// std::shared_ptr (the toolkit keeps it while it shows); main thread only.
#pragma once

#include "platform/kits/FieldSheet.h"

namespace kits {

class QQLoginSheet : public FieldSheet {
  public:
    QQLoginSheet(const QString& nickname, Completion completion);

    static constexpr int kAuthorizeIndex = kActionIndex;

    const std::shared_ptr<ui::TextField>& nicknameField() const { return field(); }

  protected:
    QString chosen(const QString& trimmed) const override { return trimmed.isEmpty() ? sample_ : trimmed; }

  private:
    QString sample_;
};

}  // namespace kits
