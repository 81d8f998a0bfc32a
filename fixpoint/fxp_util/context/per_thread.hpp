#pragma once

#include <pthread.h>

#include <memory>

namespace tarvon {

/// One `T` for each thread that asks: built by the thread's first request, destroyed when the thread ends. What
/// a thread has built when the library is unloaded is not destroyed.
///
/// A `thread_local` object does not serve: where thread-local storage is emulated, as by GCC for Windows, the
/// storage may be freed before the object's destructor runs. A key holds a pointer to the heap instead.
template <class T>
class PerThread {
public:
    PerThread()
    {
        pthread_key_create(&key_, [](void* object) { delete static_cast<T*>(object); });
    }
    PerThread(const PerThread&) = delete;
    PerThread& operator=(const PerThread&) = delete;
    ~PerThread() { pthread_key_delete(key_); }

    T& get()
    {
        if (void* object = pthread_getspecific(key_))
            return *static_cast<T*>(object);
        auto object = std::make_unique<T>();
        pthread_setspecific(key_, object.get());
        return *object.release();
    }

private:
    pthread_key_t key_{};
};

} // namespace tarvon
