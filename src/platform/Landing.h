#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <mutex>

// Work a window starts on a thread of the pool, its result handed to the window on the window's
// thread through its event loop. A window that goes first leaves the work to end on its own and
// its result to go unseen; the pool's threads are waited for as the program ends.
namespace landing {

// Runs on the worker's thread before each piece of work a window starts off its own thread (here
// and in a long store's or read's thread): where a test holds the work at will.
using Hold = std::function<void()>;
inline Hold& hold()
{
    static Hold current;
    return current;
}
// Returns the hold it replaces.
inline Hold setHold(Hold next)
{
    return std::exchange(hold(), std::move(next));
}

// Asked on the window's thread before each piece of work it does itself a piece per turn of its loop (a long text
// laid into an editor): false puts the piece off to a later turn. Where a test holds such work at will.
using PieceHold = std::function<bool()>;
inline PieceHold& pieceHold()
{
    static PieceHold current;
    return current;
}
// Returns the hold it replaces.
inline PieceHold setPieceHold(PieceHold next)
{
    return std::exchange(pieceHold(), std::move(next));
}

// A member of the window that receives the results: it goes before the window's QObject does,
// and with it every result still on its way.
class Landing {
public:
    explicit Landing(QObject* receiver) : m_shared(std::make_shared<Shared>()) { m_shared->receiver = receiver; }
    ~Landing()
    {
        const std::lock_guard<std::mutex> held(m_shared->lock);
        m_shared->receiver = nullptr; // what was posted to the receiver goes with it
    }
    Landing(const Landing&) = delete;
    Landing& operator=(const Landing&) = delete;

    // Calls work on a thread of the pool, then then(result) on the receiver's thread if it is still there.
    template <typename Result>
    void start(std::function<Result()> work, std::function<void(Result&)> then)
    {
        ++m_shared->underWay;
        QThreadPool::globalInstance()->start(
            [shared = m_shared, before = hold(), work = std::move(work), then = std::move(then)] {
                if (before)
                    before();
                auto result = std::make_shared<Result>(work());
                const std::lock_guard<std::mutex> held(shared->lock);
                if (shared->receiver)
                    QMetaObject::invokeMethod(
                        shared->receiver,
                        [shared, result, then] {
                            --shared->underWay;
                            then(*result);
                        },
                        Qt::QueuedConnection);
            });
    }
    // Whether a result is still to land (read on the receiver's thread).
    bool underWay() const { return m_shared->underWay > 0; }

private:
    struct Shared {
        std::mutex lock;
        QObject* receiver = nullptr; // under lock
        int underWay = 0;            // on the receiver's thread only
    };
    std::shared_ptr<Shared> m_shared;
};

} // namespace landing
