/*
 * Ties a uniquely named folder under the system temp path to the lifetime of an object, and reads
 * or writes whole files as raw bytes.
 */
#pragma once
// A fresh folder per test, removed afterwards, with small file helpers.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct TempDir {
  std::string path;
  TempDir() {
    // A mutable copy, because mkdtemp overwrites the six X characters in place.
    std::string pattern = (std::filesystem::temp_directory_path() / "tl-store-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code remove_all reports failure there instead of throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

inline std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
