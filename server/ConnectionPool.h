#pragma once
// Store connections shared by the worker threads: at most `size`, made when first needed, one per call.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace tlserver {

template <class Connection>
class ConnectionPool {
 public:
  ConnectionPool(int size, std::function<Connection()> open, std::function<void(Connection)> close)
      : size_(size < 1 ? 1 : size), open_(std::move(open)), close_(std::move(close)) {}
  ~ConnectionPool() {
    for (Connection c : idle_) close_(c);
  }
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // A connection made elsewhere (the one that made the schema) joins the pool.
  void Adopt(Connection c) {
    std::lock_guard lock(mutex_);
    idle_.push_back(c);
    ++made_;
  }

  // One connection for the length of a call.
  class Lease {
   public:
    explicit Lease(ConnectionPool& pool) : pool_(pool), connection(pool.Acquire()) {}
    ~Lease() { pool_.Release(connection); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

   private:
    ConnectionPool& pool_;

   public:
    Connection connection;
  };

 private:
  Connection Acquire() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!idle_.empty()) {
        Connection c = idle_.back();
        idle_.pop_back();
        return c;
      }
      if (made_ < size_) {
        ++made_;
        lock.unlock();
        try {
          return open_();
        } catch (...) {
          std::lock_guard again(mutex_);
          --made_;
          throw;
        }
      }
      freed_.wait(lock);
    }
  }

  void Release(Connection c) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(c);
    }
    freed_.notify_one();
  }

  int size_;
  std::function<Connection()> open_;
  std::function<void(Connection)> close_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<Connection> idle_;
  int made_ = 0;
};

}  // namespace tlserver
