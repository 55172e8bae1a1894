#include "creation/SettingsDocument.h"

#include <windows.h>

#include "ini/IniDocument.h"
#include "platform/CodePage.h"
#include "platform/Copy.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"

namespace kestrune::creation {

SettingsDocument::SettingsDocument(std::wstring path) : path_(std::move(path)) {
  std::string bytes;
  if (files::ReadAll(path_, bytes)) {
    doc_ = std::make_unique<ini::Document>(std::move(bytes), AnsiCharset());
  } else {
    unreadable_ = files::Exists(path_);
    doc_ = std::make_unique<ini::Document>(AnsiCharset());
  }
}

SettingsDocument::~SettingsDocument() = default;

std::wstring SettingsDocument::Read(const std::wstring& section, const std::wstring& key,
                                    const std::wstring& def) const {
  return doc_->Get(section, key, def);
}

std::vector<std::wstring> SettingsDocument::Keys(const std::wstring& section) const { return doc_->Keys(section); }

void SettingsDocument::Writable() {
  if (checked_) return;
  // A read-only file, or a folder that is not there, refuses the first write.
  files::RefuseReadOnly(path_);
  // Saving what could be read of a file that could not be read would empty it.
  if (unreadable_) throw UnableToWrite(path_);
  const std::wstring folder = desktop::FolderOf(path_);
  if (!folder.empty() && !files::Exists(folder)) throw UnableToWrite(path_);
  // Another program that holds the file without letting others write to it keeps it as it is:
  // found out now, before the caller has made anything that depends on the save.
  if (files::Exists(path_)) {
    HANDLE h = CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw UnableToWrite(path_);
    CloseHandle(h);
  }
  checked_ = true;
}

void SettingsDocument::Replace(std::string bytes) {
  if (bytes == doc_->bytes()) return;
  doc_ = std::make_unique<ini::Document>(std::move(bytes), AnsiCharset());
  changed_ = true;
}

void SettingsDocument::Write(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  std::string bytes;
  switch (doc_->SetValue(section, key, value, bytes)) {
    case ini::EditError::None:
      break;
    case ini::EditError::LineBreak:
      throw UnableToWrite(path_);
    case ini::EditError::Unencodable:
      throw Error(L"Unable to write to " + DisplayPath(path_) + L": \"" + value +
                  L"\" or its names hold characters that this file's code page cannot store");
  }
  Writable();
  changed_ = changed_ || !files::Exists(path_);
  Replace(std::move(bytes));
}

void SettingsDocument::EraseSection(const std::wstring& section) {
  std::string bytes;
  Writable();
  if (doc_->RemoveSection(section, bytes)) Replace(std::move(bytes));
}

void SettingsDocument::DeleteKey(const std::wstring& section, const std::wstring& key) {
  std::string bytes;
  if (doc_->RemoveKey(section, key, bytes)) Replace(std::move(bytes));
}

void SettingsDocument::Save() {
  if (!changed_) return;
  files::SaveText(path_, doc_->bytes());
  changed_ = false;
}

namespace {

// Another program holds the file open without letting it be replaced.
bool HeldOpen(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

void SettingsDocument::SaveShared() {
  if (!changed_) return;
  try {
    files::SaveText(path_, doc_->bytes());
  } catch (const Error&) {
    // A file held open cannot be replaced; the accessor's writer then writes into it, or fails
    // with the same error. Any other failure stands.
    if (!HeldOpen(path_)) throw;
    files::ReplaceAtomically(path_, doc_->bytes());
  }
  changed_ = false;
}

}  // namespace kestrune::creation
