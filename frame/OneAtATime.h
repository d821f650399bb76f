// Writes that a second tap would repeat (a follow, a choice, a delete, a post): each is sent once
// while it is on its way. A screen keeps one of these for each kind of write: a tap begins the write,
// or does nothing while the same write is under way, and the write's reply ends it, after which the
// write may be sent again. Writes of one kind are told apart by a key, so that deleting one comment
// does not hold up deleting another. Owned by its screen; main thread only.
#pragma once

#include <QSet>
#include <QString>

class OneAtATime {
  public:
    // Begins the write named `key`; false while that write is on its way.
    bool begin(const QString& key = QString()) {
        if (underWay_.contains(key)) return false;
        underWay_.insert(key);
        return true;
    }
    // The write has its reply: it may be sent again.
    void end(const QString& key = QString()) { underWay_.remove(key); }
    bool isUnderWay(const QString& key = QString()) const { return underWay_.contains(key); }

  private:
    QSet<QString> underWay_;
};
