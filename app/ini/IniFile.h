#pragma once
// The INI accessor, opened on a path. Its first read checks the file and keeps what it found for
// the reads that follow, so that a handler or a load reads a file once; writes of this program
// are seen by every accessor at once, and a change by another program by the next accessor (each
// handler opens its own). Writes look at the file again, replace it atomically and edit it in place.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace kestrune {

namespace ini {
class Document;
}

class IniFile {
 public:
  // Opening reads and creates nothing.
  explicit IniFile(std::wstring path) : path_(std::move(path)) {}

  const std::wstring& FileName() const { return path_; }

  // A file that exists but cannot be read reads as empty.
  std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                          const std::wstring& def) const;
  // Key names of the section in file order.
  std::vector<std::wstring> ReadSection(const std::wstring& section) const;
  // "name=value" per key name of the section.
  std::vector<std::wstring> ReadSectionValues(const std::wstring& section) const;
  bool SectionExists(const std::wstring& section) const;

  // Throw Error "Unable to write to <path>" when the file cannot be written or exists but cannot
  // be read (it is then left as it is), and refuse CR or LF in any argument and characters that
  // the file's encoding cannot hold.
  void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
  void EraseSection(const std::wstring& section);
  // Failures are ignored.
  void DeleteKey(const std::wstring& section, const std::wstring& key);

  // From Gather to Commit the writes of this accessor change what it reads, not the file; Commit
  // then replaces the file once with all of them (and throws as a write does). The first gathered
  // write already fails when the file could not be written now (read-only, no folder, held by a
  // program that does not share writes, or unreadable). An accessor that ends before Commit, as
  // after an error, leaves the file as it was: the edits of one action are made whole or not at
  // all, and however many there are, the file is loaded once and written once.
  // The gathered edits start from this accessor's reading when it was taken after Gather and no
  // write of this program came since; otherwise from the file as it stands at the first edit.
  void Gather() {
    gathering_ = true;
    readWhileGathering_ = false;
  }
  void Commit(files::Durability durability = files::Durability::Flushed);
  // Ends the gathering without writing: the file's bytes with the gathered edits, for a plan that
  // writes them among other files; nothing when they change nothing.
  std::optional<std::string> TakeGathered();

 private:
  const ini::Document& Current() const;
  // The file as it stands now; throws when it exists but cannot be read.
  std::shared_ptr<const ini::Document> ForEdit();
  // The gathered document, made from the file at the first edit.
  ini::Document& Gathered();
  // After a gathered edit: the file must be writable (checked at the first).
  void CheckGathered();
  void Store(std::shared_ptr<ini::Document> edited, files::Durability durability);

  std::wstring path_;
  mutable std::shared_ptr<const ini::Document> doc_;
  mutable unsigned long long generation_ = 0;  // of this program's writes when doc_ was taken
  mutable bool unreadable_ = false;          // doc_ stands for a file that could not be read
  mutable unsigned long readError_ = 0;      // and the system's code for why
  mutable bool readWhileGathering_ = false;  // doc_ was read after Gather
  bool gathering_ = false;
  bool checked_ = false;        // gathering: the file was found writable
  std::shared_ptr<ini::Document> edits_;  // the edited document, until it is written
};

}  // namespace kestrune
