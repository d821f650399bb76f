// The records of a chat that the chat input bar keeps for the screen that places it: the group of a
// group chat, and the friend of a one-to-one chat (a friend to mention is one too). The bar reads
// nothing of them; a chat screen derives its own records from these. Held by std::shared_ptr; main
// thread only.
#pragma once

class VeskGroupInfo {
  public:
    virtual ~VeskGroupInfo() = default;
};

class VeskFriendInfo {
  public:
    virtual ~VeskFriendInfo() = default;
};
