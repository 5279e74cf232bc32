#pragma once
// A registry of rows keyed by num that enumerates in insertion order (file order). Rows never move once
// added, so a pointer from Find stays valid as long as the dictionary lives. The key index is an
// open-addressing table of row positions: no allocation per row.
#include <cstdint>
#include <deque>
#include <vector>

template <class T>
class RowDictionary {
 public:
  using value_type = T;

  // False, and nothing changes, when the key is present.
  bool Add(T&& row) {
    const int32_t key = row.NUM();
    if (Slot(key) != nullptr) return false;
    if ((rows_.size() + 1) * 4 > slots_.size() * 3) Grow();
    const T* stored = &rows_.emplace_back(std::move(row));
    Insert(key, stored);
    return true;
  }
  bool Add(const T& row) {
    T copy = row;
    return Add(std::move(copy));
  }

  const T* Find(int32_t key) const {
    const Entry* e = Slot(key);
    return e != nullptr ? e->row : nullptr;
  }
  bool ContainsKey(int32_t key) const { return Slot(key) != nullptr; }
  size_t Count() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }

  auto begin() const { return rows_.cbegin(); }
  auto end() const { return rows_.cend(); }

 private:
  struct Entry {
    int32_t key;
    const T* row;  // nullptr: free slot
  };
  static size_t Hash(int32_t key, size_t mask) {
    return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(key)) * 0x9E3779B97F4A7C15ull) >> 32) &
           mask;
  }
  const Entry* Slot(int32_t key) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key, mask);; i = (i + 1) & mask) {
      const Entry& e = slots_[i];
      if (e.row == nullptr) return nullptr;
      if (e.key == key) return &e;
    }
  }
  void Insert(int32_t key, const T* row) {
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(key, mask);
    while (slots_[i].row != nullptr) i = (i + 1) & mask;
    slots_[i] = Entry{key, row};
  }
  void Grow() {
    std::vector<Entry> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Entry{0, nullptr});
    for (const Entry& e : old) {
      if (e.row != nullptr) Insert(e.key, e.row);
    }
  }

  std::deque<T> rows_;
  std::vector<Entry> slots_;
};
