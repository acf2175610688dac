#include "ui/QtUiThread.h"

#include <QApplication>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdint>

namespace orv {

QtUiThread::QtUiThread(std::function<void()> onApplication)
    : onApplication_(std::move(onApplication)) {
    argv_ = {programName_.data(), nullptr};
}

QtUiThread::~QtUiThread() {
    // Normally gone at the end of Run; a Run that never happened leaves nothing queued.
    delete receiver_;
    application_.reset();
}

void QtUiThread::QueueLocked(Task task) {
    // Every closure checks the quit flag, so what was queued before Quit is dropped.
    QMetaObject::invokeMethod(
        receiver_,
        [this, task = std::move(task)] {
            if (!quitting_.load()) {
                task();
            }
        },
        Qt::QueuedConnection);
}

bool QtUiThread::Post(Task task) {
    if (!task) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_) {
        return false;
    }
    if (receiver_ == nullptr) {
        pending_.push_back(std::move(task));
    } else {
        QueueLocked(std::move(task));
    }
    return true;
}

void QtUiThread::PostRepeated(Task task, int64_t periodUs) {
    if (!task || periodUs <= 0) {
        return;
    }
    if (IsCurrent() && receiver_ != nullptr) {
        StartTimer(std::move(task), periodUs);
        return;
    }
    Post([this, task = std::move(task), periodUs]() mutable {
        StartTimer(std::move(task), periodUs);
    });
}

void QtUiThread::StartTimer(Task task, int64_t periodUs) {
    // The timer is the receiver's child: it stops when the loop ends.
    auto* timer = new QTimer(receiver_);
    const int64_t periodMs = std::max<int64_t>(1, periodUs / 1000);
    timer->setInterval(static_cast<int>(std::min<int64_t>(periodMs, INT32_MAX)));
    timer->setTimerType(periodMs < 20 ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(timer, &QTimer::timeout, receiver_, [this, task = std::move(task)] {
        if (!quitting_.load()) {
            task();
        }
    });
    timer->start();
}

void QtUiThread::Run(Task onStart) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ran_) {
            return;
        }
        ran_ = true;
    }
    threadId_ = std::this_thread::get_id();
    const bool created = QCoreApplication::instance() == nullptr;
    if (created) {
        application_ = std::make_unique<QApplication>(argc_, argv_.data());
    }
    // The launcher decides when its loop ends: a window hidden to the tray or the last
    // dialog closing must not end it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        receiver_ = new QObject;
        for (Task& task : pending_) {
            QueueLocked(std::move(task));
        }
        pending_.clear();
    }
    if (created && onApplication_) {
        onApplication_();
    }
    if (onStart) {
        onStart();
    }
    // A Quit before this point left its exit call queued on the receiver (or came
    // before Run): either way the loop must not wait for another one.
    if (!quitting_.load()) {
        QCoreApplication::exec();
    }

    QObject* receiver = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        receiver = receiver_;
        receiver_ = nullptr;
    }
    // Drops the closures still queued and stops the timers.
    delete receiver;
    threadId_ = std::thread::id();
}

void QtUiThread::Quit() {
    quitting_.store(true);
    std::lock_guard<std::mutex> lock(mutex_);
    if (receiver_ != nullptr && !ended_) {
        // Queued rather than called: exit() only ends a loop that is already running,
        // and it must run on the UI thread.
        QMetaObject::invokeMethod(
            receiver_, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
}

bool QtUiThread::IsCurrent() const {
    return threadId_.load() == std::this_thread::get_id() && threadId_.load() != std::thread::id();
}

}  // namespace orv
