#pragma once
// Waits, running this thread's events, until the session has nothing more to show: the computer's
// answer applied, the result boxes and deferred commands run. Returns false after 10 s.

#include "session/GameSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace support {

inline bool Settle(const GameSession& session) {
    QDeadlineTimer deadline(10000);
    while (session.Busy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !session.Busy();
}

} // namespace support
