#pragma once
// Keeps each addition to the file list in one piece. Additions can overlap: a folder
// tree is read while the window handles its events, so a drop, a click on another
// adding button or another folder can start a second addition before the first has
// ended. The addition begun first writes to the list as it goes; each later one holds
// its rows back until every addition begun before it has ended, and then lands after
// them. So no addition's rows come between another's, and additions land in the order
// they began. Clearing the list drops what the additions under way hold back, and what
// they would add later: their work is to end (Addition::dropped).

#include <QElapsedTimer>
#include <QStringList>

#include <deque>

namespace velmora {

class FileListModel;

class Additions {
public:
    explicit Additions(FileListModel& rows) : rows_(rows) {}
    Additions(const Additions&) = delete;
    Additions& operator=(const Additions&) = delete;

    // One addition to the list; it ends when it goes out of scope, whether its work
    // finished or failed.
    class Addition {
    public:
        Addition(const Addition&) = delete;
        Addition& operator=(const Addition&) = delete;
        ~Addition() { owner_.end(id_); }
        void append(const QString& text) { owner_.append(id_, QStringList{text}); }
        void append(const QStringList& texts) { owner_.append(id_, texts); }
        // True once the list was cleared after this addition began: it adds nothing more,
        // and whatever produces its rows may stop.
        bool dropped() const { return owner_.find(id_).dropped; }

    private:
        friend class Additions;
        Addition(Additions& owner, quint64 id) : owner_(owner), id_(id) {}
        Additions& owner_;
        quint64 id_;
    };

    Addition begin();

    // True when a row of the list, or a row still waiting to land, is this text.
    bool contains(const QString& text) const;
    // True while an addition has not ended: rows may still arrive.
    bool underWay() const { return !pending_.empty(); }
    // Empties the list and drops every addition under way (see Addition::dropped).
    void clear();

private:
    struct Pending {
        quint64 id;
        QStringList waiting;
        bool ended = false;
        bool dropped = false;
    };

    void append(quint64 id, const QStringList& texts);
    void end(quint64 id);
    Pending& find(quint64 id);
    const Pending& find(quint64 id) const;
    // Writes the first addition's waiting rows to the list.
    void land();

    FileListModel& rows_;
    // Additions under way, in the order they began; the first one writes to the list.
    std::deque<Pending> pending_;
    quint64 nextId_ = 0;
    QElapsedTimer sinceLanding_;
};

} // namespace velmora
