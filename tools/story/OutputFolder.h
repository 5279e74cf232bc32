#pragma once
// A folder of generated files that appears all at once: files are written into a temporary folder beside
// the target, which replaces the target only when Commit() is called. Without Commit() the target is left
// as it was and the temporary folder is removed.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace story {

class OutputFolder {
 public:
  // Throws std::runtime_error when the target exists and holds anything but files with one of the
  // given extensions (so that a mistyped path cannot wipe an unrelated folder).
  OutputFolder(std::filesystem::path target, std::string_view allowedExtension);
  // Tells whether an entry already in the target (a path relative to it; folders are walked) is one this
  // tool wrote; the first that is not stops the constructor with std::runtime_error.
  using Accept = std::function<bool(const std::filesystem::path& relative, const std::filesystem::directory_entry&)>;
  OutputFolder(std::filesystem::path target, const Accept& accept);
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Writes one file (a relative path inside the folder, its folders made as needed); throws std::runtime_error on failure.
  void Write(const std::string& relative, std::string_view bytes);
  void Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  bool committed_ = false;
};

}  // namespace story
