#pragma once
// A registry of rows keyed by num that enumerates in insertion order (file order). Rows never move once
// added, so a pointer from Find stays valid as long as the dictionary lives.
#include <cstdint>
#include <deque>
#include <unordered_map>

template <class T>
class RowDictionary {
 public:
  using value_type = T;

  // False, and nothing changes, when the key is present.
  bool Add(T&& row) {
    const int32_t key = row.NUM();
    auto [it, inserted] = index_.try_emplace(key, nullptr);
    if (!inserted) return false;
    it->second = &rows_.emplace_back(std::move(row));
    return true;
  }
  bool Add(const T& row) {
    T copy = row;
    return Add(std::move(copy));
  }

  const T* Find(int32_t key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second;
  }
  bool ContainsKey(int32_t key) const { return index_.count(key) != 0; }
  size_t Count() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }
  void Reserve(size_t n) { index_.reserve(n); }

  auto begin() const { return rows_.cbegin(); }
  auto end() const { return rows_.cend(); }

 private:
  std::deque<T> rows_;
  std::unordered_map<int32_t, const T*> index_;
};
