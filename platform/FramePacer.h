#pragma once
// Paces what a long loop on the window's thread shows: due() is true at its first call and
// then at most once per display frame, so a loop over 100,000 list entries repaints the
// bar and lets the window handle its events about 60 times a second instead of per entry.

#include <QElapsedTimer>

namespace velmora {

class FramePacer {
public:
    static constexpr qint64 FrameNs = 16'666'667; // one frame at 60 Hz
    static constexpr int FrameMs = int(FrameNs / 1'000'000); // the same frame, for timers

    bool due()
    {
        if (clock_.isValid() && clock_.nsecsElapsed() < FrameNs)
            return false;
        clock_.start();
        return true;
    }

private:
    QElapsedTimer clock_;
};

} // namespace velmora
