// What the post composers tell the screen that opened them: after a successful post or forward the
// opener may reload. Every operation is optional: the bodies are empty. Held weakly by the composers;
// main thread.
#pragma once

class AddDynamicDelegate {
  public:
    virtual ~AddDynamicDelegate() = default;
    // A post was published.
    virtual void reloadDynamicData() {}
};

class ForwardDynamicDelegate {
  public:
    virtual ~ForwardDynamicDelegate() = default;
    // A post was forwarded.
    virtual void reloadDynamicData() {}
};
