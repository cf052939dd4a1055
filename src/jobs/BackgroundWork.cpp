#include "jobs/BackgroundWork.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <exception>
#include <thread>

void RunKeepingWindowPainted(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true, std::memory_order_release);
        if (dispatcher)
            dispatcher->wakeUp(); // a wake-up before the wait below is kept, not lost
    });
    // processEvents rather than QEventLoop::exec: exec returns at once once the
    // application is quitting, which would turn this wait into a busy loop.
    while (!done.load(std::memory_order_acquire)) {
        if (dispatcher)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        else
            QThread::msleep(1);
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
