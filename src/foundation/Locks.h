#pragma once
// The locking vocabulary of the program: three lock classes behind one
// interface, and MutexProtected, a value that is only reached under its mutex.
// None of the locks is re-entrant.

#include <mutex>
#include <pthread.h>
#include <shared_mutex>
#include <utility>

namespace glyphora {

class Locking {
public:
    virtual ~Locking() = default;
    virtual void writeLock() = 0;
    virtual void readLock() = 0;
    virtual void unlock() = 0;
};

// A plain mutex: readLock() and writeLock() both take it exclusively.
class MutexLock final : public Locking {
public:
    MutexLock() = default;
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    void writeLock() override { mutex_.lock(); }
    void readLock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }

    // BasicLockable, so std::lock_guard and std::unique_lock work.
    void lock() { mutex_.lock(); }

private:
    std::mutex mutex_;
};

// Many readers or one writer.
class ReadWriteLock final : public Locking {
public:
    ReadWriteLock() = default;
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void writeLock() override { pthread_rwlock_wrlock(&lock_); }
    void readLock() override { pthread_rwlock_rdlock(&lock_); }
    void unlock() override { pthread_rwlock_unlock(&lock_); }
    ~ReadWriteLock() override { pthread_rwlock_destroy(&lock_); }

private:
    pthread_rwlock_t lock_ = PTHREAD_RWLOCK_INITIALIZER;
};

// A small exclusive lock for very short critical sections.
class UnfairLock final : public Locking {
public:
    UnfairLock() = default;
    UnfairLock(const UnfairLock&) = delete;
    UnfairLock& operator=(const UnfairLock&) = delete;

    void writeLock() override { mutex_.lock(); }
    void readLock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

// A value guarded by a mutex. value() hands out copies; withLock() gives a
// closure exclusive access to the value itself, for read-modify-write.
template <typename T>
class MutexProtected {
public:
    explicit MutexProtected(T initial = T()) : value_(std::move(initial)) {}
    MutexProtected(const MutexProtected&) = delete;
    MutexProtected& operator=(const MutexProtected&) = delete;

    T value() const
    {
        std::lock_guard guard(mutex_);
        return value_;
    }

    void setValue(T newValue)
    {
        {
            std::lock_guard guard(mutex_);
            std::swap(value_, newValue);
        }
        // newValue (the previous value) is destroyed here, after the mutex is released.
    }

    // The closure may throw: the mutex is released and the error passes on.
    template <typename F>
    auto withLock(F&& body) -> decltype(body(std::declval<T&>()))
    {
        std::lock_guard guard(mutex_);
        return body(value_);
    }

    template <typename F>
    auto withLock(F&& body) const -> decltype(body(std::declval<const T&>()))
    {
        std::lock_guard guard(mutex_);
        return body(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_;
};

} // namespace glyphora
