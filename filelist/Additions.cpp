#include "Additions.h"

#include "FileListModel.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {
// Rows of a running addition land in batches: once as many wait as the list already
// holds (so landing costs time in proportion to the rows, not their square), or this
// long after the last batch (so rows keep appearing while a large tree is read).
constexpr qint64 MaxWaitMs = 500;
} // namespace

Additions::Addition Additions::begin()
{
    if (pending_.empty())
        sinceLanding_.start();
    pending_.push_back(Pending{nextId_, {}, false});
    return Addition(*this, nextId_++);
}

bool Additions::contains(const QString& text) const
{
    return rows_.contains(text) || std::any_of(pending_.begin(), pending_.end(), [&](const Pending& addition) {
               return addition.waiting.contains(text);
           });
}

void Additions::clear()
{
    for (Pending& addition : pending_) {
        addition.waiting.clear();
        addition.dropped = true;
    }
    rows_.clear();
}

void Additions::append(quint64 id, const QStringList& texts)
{
    Pending& addition = find(id);
    if (addition.dropped)
        return;
    addition.waiting += texts;
    if (&addition == &pending_.front()
        && (addition.waiting.size() >= rows_.count() || sinceLanding_.hasExpired(MaxWaitMs)))
        land();
}

void Additions::end(quint64 id)
{
    find(id).ended = true;
    while (!pending_.empty() && pending_.front().ended) {
        land();
        pending_.pop_front();
    }
    // The next addition in line writes to the list from now on; what it gathered while
    // it waited lands at once.
    if (!pending_.empty())
        land();
}

Additions::Pending& Additions::find(quint64 id)
{
    return const_cast<Pending&>(std::as_const(*this).find(id));
}

const Additions::Pending& Additions::find(quint64 id) const
{
    return *std::find_if(pending_.begin(), pending_.end(), [&](const Pending& addition) { return addition.id == id; });
}

void Additions::land()
{
    Pending& first = pending_.front();
    rows_.append(first.waiting);
    first.waiting.clear();
    sinceLanding_.start();
}

} // namespace velmora
