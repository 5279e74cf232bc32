#pragma once
// The key-value save-file library: one SQLite database per save file, typed keys, durable writes, whole-file
// operations for backups and the cloud copy. Main thread only (calls are serialised by a lock all the same).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// Where files live and how values are protected. The password is never logged or shown.
struct SaveSettings {
  std::string folder;     // empty: DataFolder()
  bool encrypt = false;   // values written while on are AES-256-CBC encrypted with a key from the password
  std::string password;

  // The one settings object every call uses unless given another.
  static SaveSettings& Default();
  // The folder the settings resolve to.
  std::string Folder() const;
};

enum class SaveError {
  None,
  Missing,       // no such key, or no such file
  NotASaveFile,  // garbage, truncated, empty or a database of another shape
  WrongType,     // the key holds a value of another type
  Decrypt,       // encrypted value and no or a wrong password, or a damaged value
  Io,            // the disk refused (folder missing, full, no permission) or a bad file name
};

struct SaveStatus {
  SaveError error = SaveError::None;
  std::string message;  // says what failed and in which file; empty when all went well

  bool Ok() const { return error == SaveError::None; }
  bool IsMissing() const { return error == SaveError::Missing; }
  explicit operator bool() const { return Ok(); }
};

// A value read from a file: the stored value, or the caller's default with the reason in `status`.
template <class T>
struct SaveRead {
  T value{};
  SaveStatus status;

  bool Ok() const { return status.Ok(); }
  bool IsMissing() const { return status.IsMissing(); }
};

using SaveValue = std::variant<std::int32_t, std::int64_t, float, bool, std::string>;

// An ordered set of named values, the element of a record list (e.g. {id, height, isNameCell}).
class SaveRecord {
 public:
  using Field = std::pair<std::string, SaveValue>;

  SaveRecord() = default;
  SaveRecord(std::initializer_list<Field> fields);

  // Replaces a field of the same name in place, or appends a new one.
  SaveRecord& Set(std::string name, SaveValue value);
  const SaveValue* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }

  // The field's value, or `fallback` when the field is absent or of another type.
  std::int32_t GetInt(std::string_view name, std::int32_t fallback = 0) const;
  std::int64_t GetInt64(std::string_view name, std::int64_t fallback = 0) const;
  float GetFloat(std::string_view name, float fallback = 0) const;
  bool GetBool(std::string_view name, bool fallback = false) const;
  std::string GetString(std::string_view name, std::string fallback = {}) const;

  const std::vector<Field>& Fields() const { return fields_; }
  bool operator==(const SaveRecord&) const = default;

 private:
  std::vector<Field> fields_;
};

// Static facade: every call names its file (e.g. "AutoSavedGameData.bytes", relative to the settings folder)
// and optionally the settings. A write is durable when it returns; a crash leaves the old or the new value.
class SaveFile {
 public:
  class Batch;
  class Together;

  static SaveStatus SaveInt(std::string_view key, std::int32_t value, std::string_view file,
                            const SaveSettings& settings = SaveSettings::Default());
  static SaveStatus SaveBool(std::string_view key, bool value, std::string_view file,
                             const SaveSettings& settings = SaveSettings::Default());
  static SaveStatus SaveFloat(std::string_view key, float value, std::string_view file,
                              const SaveSettings& settings = SaveSettings::Default());
  static SaveStatus SaveString(std::string_view key, std::string_view value, std::string_view file,
                               const SaveSettings& settings = SaveSettings::Default());
  static SaveStatus SaveIntList(std::string_view key, const std::vector<std::int32_t>& value,
                                std::string_view file, const SaveSettings& settings = SaveSettings::Default());
  static SaveStatus SaveRecordList(std::string_view key, const std::vector<SaveRecord>& value,
                                   std::string_view file, const SaveSettings& settings = SaveSettings::Default());

  static SaveRead<std::int32_t> LoadInt(std::string_view key, std::string_view file, std::int32_t fallback = 0,
                                        const SaveSettings& settings = SaveSettings::Default());
  static SaveRead<bool> LoadBool(std::string_view key, std::string_view file, bool fallback = false,
                                 const SaveSettings& settings = SaveSettings::Default());
  static SaveRead<float> LoadFloat(std::string_view key, std::string_view file, float fallback = 0,
                                   const SaveSettings& settings = SaveSettings::Default());
  static SaveRead<std::string> LoadString(std::string_view key, std::string_view file, std::string fallback = {},
                                          const SaveSettings& settings = SaveSettings::Default());
  static SaveRead<std::vector<std::int32_t>> LoadIntList(std::string_view key, std::string_view file,
                                                         std::vector<std::int32_t> fallback = {},
                                                         const SaveSettings& settings = SaveSettings::Default());
  static SaveRead<std::vector<SaveRecord>> LoadRecordList(std::string_view key, std::string_view file,
                                                          std::vector<SaveRecord> fallback = {},
                                                          const SaveSettings& settings = SaveSettings::Default());

  // LoadInt for a file that is not kept open (a backup generation): read without the whole-file check and
  // without taking the file over, so the file is left exactly as it was.
  static SaveRead<std::int32_t> PeekInt(std::string_view key, std::string_view file, std::int32_t fallback = 0,
                                        const SaveSettings& settings = SaveSettings::Default());

  // Whether `key` holds a list written by SaveRecordRows whose record at `index` is `record` (one row read).
  static bool RecordRowIs(std::string_view key, std::size_t index, const SaveRecord& record, std::string_view file,
                          const SaveSettings& settings = SaveSettings::Default());

  // Value true/false when the file could be read; false with a failure status when it could not
  // (a missing file or key is not a failure: the value is false and the status Ok).
  static SaveRead<bool> KeyExists(std::string_view key, std::string_view file,
                                  const SaveSettings& settings = SaveSettings::Default());
  // Deleting a key that is not there, or from a file that does not exist, succeeds.
  static SaveStatus DeleteKey(std::string_view key, std::string_view file,
                              const SaveSettings& settings = SaveSettings::Default());
  // Keys in ascending byte order; a missing file has none (status Missing).
  static SaveRead<std::vector<std::string>> GetKeys(std::string_view file,
                                                    const SaveSettings& settings = SaveSettings::Default());

  static bool FileExists(std::string_view file, const SaveSettings& settings = SaveSettings::Default());
  // Replaces `to` when it exists. Copying a missing file fails with Missing.
  static SaveStatus CopyFile(std::string_view from, std::string_view to,
                             const SaveSettings& settings = SaveSettings::Default());
  static SaveStatus RenameFile(std::string_view from, std::string_view to,
                               const SaveSettings& settings = SaveSettings::Default());
  // Deleting a missing file succeeds.
  static SaveStatus DeleteFile(std::string_view file, const SaveSettings& settings = SaveSettings::Default());

  // The whole file as one self-contained database image (nothing left in a side journal).
  static SaveRead<std::vector<std::uint8_t>> LoadRawBytes(std::string_view file,
                                                          const SaveSettings& settings = SaveSettings::Default());
  // Replaces the whole file atomically with `bytes` (which are not checked: a later read reports garbage).
  static SaveStatus SaveRawBytes(const std::vector<std::uint8_t>& bytes, std::string_view file,
                                 const SaveSettings& settings = SaveSettings::Default());

  // The backup generations of one save file, newest first ("X.bak1", "X.bak2", "X.bak3").
  struct Generations {
    std::string file;
    std::vector<std::string> names;
  };
  // For each entry: the oldest generation goes, every other moves one older, and a copy of the file becomes the
  // newest (made from the oldest by writing what differs, when it can). The copies are on disk before any name
  // changes, the folder is synced once for the whole call, and the files themselves are never touched. When a
  // copy cannot be made nothing else is renamed (status says why); the oldest generation may be gone.
  // A file that has not changed since the rotations that made every one of its generations is left as it is
  // (they already hold what the rotation would give them); this is known only for changes made by this process.
  static SaveStatus RotateGenerations(const std::vector<Generations>& rotations,
                                      const SaveSettings& settings = SaveSettings::Default());
  using RotationsOf = std::function<std::vector<Generations>()>;

  // Closes every open database (cached between calls, holding the file's lock). Needed before another program
  // or a forked child uses the files. A file replaced or rewritten behind the library's back is noticed by its
  // identity, size and change time, and read afresh.
  static void CloseAll();

  // Finishes a step of several files (Together) that a crash cut short, or throws its half-made files away:
  // afterwards every file of that step holds all of its new contents or all of its old. Commit runs it
  // first; call it at start-up before the files are read.
  static SaveStatus RecoverInterruptedStep(const SaveSettings& settings = SaveSettings::Default());
};

// Several writes that land together or not at all: collected in memory, applied in one transaction by
// Commit(). Dropping a batch without committing writes nothing.
class SaveFile::Batch {
 public:
  explicit Batch(std::string file, const SaveSettings& settings = SaveSettings::Default());

  Batch& SaveInt(std::string_view key, std::int32_t value);
  Batch& SaveBool(std::string_view key, bool value);
  Batch& SaveFloat(std::string_view key, float value);
  Batch& SaveString(std::string_view key, std::string_view value);
  Batch& SaveIntList(std::string_view key, const std::vector<std::int32_t>& value);
  Batch& SaveRecordList(std::string_view key, const std::vector<SaveRecord>& value);
  Batch& DeleteKey(std::string_view key);
  // A record list kept a record a row, so that a long list that grows, or changes near its end, costs only
  // what changed: the first `keep` stored records stay as they are, the rest become `tail`. LoadRecordList
  // reads it whole. With `keep` > 0 the key must already hold such a list of at least `keep` records, else
  // the batch fails and writes nothing (RecordRowIs tells beforehand).
  Batch& SaveRecordRows(std::string_view key, std::size_t keep, const std::vector<SaveRecord>& tail);

  bool Empty() const { return ops_.empty(); }
  // Applies every write in order as one durable step and empties the batch (also on failure).
  SaveStatus Commit();
  // Commit(), then RotateGenerations(rotations()), as one save that waits for the disk about twice instead of
  // three times: the step's own flush runs beside the new generations' flushes, and no generation is renamed
  // before all of them are on disk. `rotations` is asked once the step can be read (it may read the files);
  // nothing rotates when the step fails. Answers the step's status; a failed rotation is logged.
  SaveStatus CommitAndRotate(const RotationsOf& rotations);

  struct Op {
    std::string key;
    std::optional<std::vector<std::uint8_t>> encoded;  // nothing: delete the key
    int type = 0;
    std::optional<std::size_t> keepRows;              // SaveRecordRows: the records kept, then `rows`
    std::vector<std::vector<std::uint8_t>> rows;
  };

 private:
  friend class Together;
  std::string file_;
  SaveSettings settings_;
  std::vector<Op> ops_;
};

// Several save files changed as one durable step: after a crash at any moment the next start (or the next
// Commit) finds every file of the step with its new contents, or every file with its old ones.
//
//   SaveFile::Together step;
//   step.Edit("AutoSavedGameData.bytes").SaveInt("ChatID", id).DeleteKey("EventsData_7");
//   step.Edit("CollectableItemData.bytes").SaveBool("HistoryDisable_3_State", true);
//   step.Replace("Other.bytes", bytes);  // whole new contents, e.g. a downloaded copy
//   if (SaveStatus s = step.Commit(); !s.Ok()) ...  // nothing changed; s.message says why
//
// Each file is staged beside itself ("<file>.staged") and a marker names the step's files before any of them
// is renamed into place. Costs a copy of each edited file: use Batch for one file.
class SaveFile::Together {
 public:
  explicit Together(const SaveSettings& settings = SaveSettings::Default());

  // The writes to `file`, applied on top of its current contents (a missing file is created). Asking twice
  // for one file gives the same batch.
  Batch& Edit(std::string_view file);
  // The whole new contents of `file` (checked like any save file before anything is replaced).
  Together& Replace(std::string_view file, std::vector<std::uint8_t> bytes);

  bool Empty() const { return files_.empty(); }
  // Applies everything as one step and empties this (also on failure, when no file has changed).
  SaveStatus Commit();
  // Commit(), then the rotation `rotations` names, as Batch::CommitAndRotate does them (a step of one file's
  // writes shares its flush with the rotation's; any other step is flushed first).
  SaveStatus CommitAndRotate(const RotationsOf& rotations);

 private:
  struct Part {
    std::string file;
    std::optional<Batch> edit;
    std::optional<std::vector<std::uint8_t>> bytes;
  };
  SaveSettings settings_;
  std::vector<Part> files_;
};

}  // namespace engine
