#pragma once
// A row's text in 16 bytes: up to 15 bytes in place, longer ones on the heap. A chat row has four command
// values, most of them empty or short; at half the size of std::string they make the row 64 bytes smaller,
// and a chapter's rows are read that much faster into memory fresh from the system.
//
// Always NUL-terminated. Converts to std::string_view (free) and to std::string (a copy).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <string_view>

class RowText {
 public:
  RowText() noexcept { SetEmpty(); }
  RowText(std::string_view text) {  // NOLINT(google-explicit-constructor): a text field takes any text
    SetEmpty();
    assign(text.data(), text.size());
  }
  RowText(const char* text) : RowText(std::string_view(text)) {}             // NOLINT(google-explicit-constructor)
  RowText(const std::string& text) : RowText(std::string_view(text)) {}      // NOLINT(google-explicit-constructor)
  RowText(const RowText& o) : RowText(o.view()) {}
  RowText(RowText&& o) noexcept {
    std::memcpy(raw_, o.raw_, sizeof raw_);
    o.SetEmpty();
  }
  RowText& operator=(const RowText& o) {
    if (this != &o) assign(o.data(), o.size());
    return *this;
  }
  RowText& operator=(RowText&& o) noexcept {
    if (this != &o) {
      Release();
      std::memcpy(raw_, o.raw_, sizeof raw_);
      o.SetEmpty();
    }
    return *this;
  }
  RowText& operator=(std::string_view text) {
    assign(text.data(), text.size());
    return *this;
  }
  RowText& operator=(const char* text) { return *this = std::string_view(text); }
  RowText& operator=(const std::string& text) { return *this = std::string_view(text); }
  ~RowText() { Release(); }

  size_t size() const { return OnHeap() ? HeapSize() : kInline - Tag(); }
  bool empty() const { return size() == 0; }
  const char* data() const { return OnHeap() ? HeapPointer() : reinterpret_cast<const char*>(raw_); }
  const char* c_str() const { return data(); }
  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
  operator std::string() const { return std::string(view()); }  // NOLINT(google-explicit-constructor)
  std::string str() const { return std::string(view()); }

  void clear() {
    Release();
    SetEmpty();
  }
  // `text` may lie inside this text itself.
  void assign(const char* text, size_t n) {
    if (n <= kInline) {
      char* old = OnHeap() ? HeapPointer() : nullptr;
      std::memmove(raw_, text, n);
      raw_[n] = 0;
      raw_[kTag] = static_cast<unsigned char>(kInline - n);
      ::operator delete(old);
      return;
    }
    char* copy = static_cast<char*>(::operator new(n + 1));
    std::memcpy(copy, text, n);
    copy[n] = 0;
    Release();
    const auto length = static_cast<uint32_t>(n);
    std::memcpy(raw_, &copy, sizeof copy);
    std::memcpy(raw_ + sizeof copy, &length, sizeof length);
    raw_[kTag] = kHeap;
  }

  friend bool operator==(const RowText& a, const RowText& b) { return a.view() == b.view(); }
  friend bool operator==(const RowText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const RowText& a, const char* b) { return a.view() == b; }
  friend bool operator==(const RowText& a, const std::string& b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const RowText& text) { return out << text.view(); }

 private:
  static constexpr size_t kInline = 15;
  static constexpr size_t kTag = 15;
  static constexpr unsigned char kHeap = 0xFF;

  // In place: the bytes, a NUL, and in the last byte 15 minus the length (so that a text of 15 bytes ends
  // in the NUL of the tag itself). On the heap: the pointer, the length, and 0xFF in the last byte.
  bool OnHeap() const { return raw_[kTag] == kHeap; }
  unsigned char Tag() const { return raw_[kTag]; }
  char* HeapPointer() const {
    char* p;
    std::memcpy(&p, raw_, sizeof p);
    return p;
  }
  uint32_t HeapSize() const {
    uint32_t n;
    std::memcpy(&n, raw_ + sizeof(char*), sizeof n);
    return n;
  }
  void SetEmpty() {
    raw_[0] = 0;
    raw_[kTag] = static_cast<unsigned char>(kInline);
  }
  void Release() {
    if (OnHeap()) ::operator delete(HeapPointer());
  }

  alignas(8) unsigned char raw_[16];
};
