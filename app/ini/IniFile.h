#pragma once
// The INI accessor: opened on a path, every call goes to the file. Reads see what any writer put
// there; writes replace the file atomically and edit it in place.

#include <string>
#include <vector>

namespace kestrune {

class IniFile {
 public:
  // Opening reads and creates nothing.
  explicit IniFile(std::wstring path) : path_(std::move(path)) {}

  const std::wstring& FileName() const { return path_; }

  std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                          const std::wstring& def) const;
  // Key names of the section in file order.
  std::vector<std::wstring> ReadSection(const std::wstring& section) const;
  // "name=value" per key name of the section.
  std::vector<std::wstring> ReadSectionValues(const std::wstring& section) const;
  bool SectionExists(const std::wstring& section) const;

  // Throw Error "Unable to write to <path>" when the file cannot be written, and refuse CR or LF in
  // any argument and characters that the file's encoding cannot hold.
  void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
  void EraseSection(const std::wstring& section);
  // Failures are ignored.
  void DeleteKey(const std::wstring& section, const std::wstring& key);

 private:
  void Store(const std::string& bytes);

  std::wstring path_;
};

}  // namespace kestrune
