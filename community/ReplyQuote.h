// How a reply quotes what it answers, for comments and messages alike: a line break, "//@", the
// author's name, ":" and the answered text up to its own first quote, so that only what that author
// wrote is quoted and chains do not grow. Free functions; any thread.
#pragma once

#include <QString>

namespace ReplyQuote {

// What starts each quote in a text.
inline const QString kMark = QStringLiteral("\n//@");

// "\n//@<name>:<text before its first "\n//@">" (the whole text when it holds no quote).
QString of(const QString& name, const QString& text);

}  // namespace ReplyQuote
