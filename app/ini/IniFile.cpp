#include "ini/IniFile.h"

#include <windows.h>

#include <unordered_map>

#include "ini/IniDocument.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/LetterCase.h"

namespace kestrune {

namespace {

using DocPtr = std::shared_ptr<const ini::Document>;

// Parsed files by path, checked against the file's stamp when an accessor first reads it. A time
// of last write less than 2.1 s old may not change on the next write (FAT keeps 2 s), so such a
// file's bytes are compared as well.
constexpr unsigned long long kTrustAfter = 21000000;
constexpr size_t kMaxCached = 16;
constexpr size_t kRebaseBelow = 1u << 20;

struct Cached {
  files::Stamp stamp;
  DocPtr doc;
};

std::unordered_map<std::wstring, Cached>& Cache() {
  static std::unordered_map<std::wstring, Cached> cache;
  return cache;
}

// This program's changes to any file: an accessor's copy is good while no change happened since
// it was taken.
unsigned long long Writes() { return files::Changes(); }

// A path as the file system compares it, so that spellings of one file share one copy.
std::wstring CacheKey(const std::wstring& path) { return fold::FileName(path); }

const DocPtr& EmptyDocument() {
  static const DocPtr empty = std::make_shared<ini::Document>(AnsiCharset());
  return empty;
}

void Remember(const std::wstring& key, const files::Stamp& stamp, DocPtr doc) {
  auto& cache = Cache();
  if (cache.size() >= kMaxCached && cache.find(key) == cache.end()) cache.clear();
  cache[key] = Cached{stamp, std::move(doc)};
}

// The file as it stands; `unreadable` tells a file that exists but could not be read, `readError`
// the system's code for it.
DocPtr Load(const std::wstring& path, bool& unreadable, unsigned long& readError) {
  unreadable = false;
  readError = 0;
  const std::wstring key = CacheKey(path);
  const files::Stamp stamp = files::StampOf(path);
  auto& cache = Cache();
  auto it = cache.find(key);
  if (!stamp.exists) {
    if (it != cache.end()) cache.erase(it);
    return EmptyDocument();
  }
  std::string bytes;
  bool haveBytes = false;
  if (it != cache.end() && it->second.stamp == stamp) {
    if (stamp.writeTime + kTrustAfter < files::Now()) return it->second.doc;
    haveBytes = files::ReadAll(path, bytes);
    if (haveBytes && it->second.doc->SameBytes(bytes)) return it->second.doc;
  }
  if (!haveBytes && !files::ReadAll(path, bytes)) {
    readError = GetLastError();
    if (it != cache.end()) cache.erase(it);
    unreadable = true;
    return EmptyDocument();
  }
  auto doc = std::make_shared<ini::Document>(std::move(bytes), AnsiCharset());
  Remember(key, stamp, doc);
  return doc;
}

}  // namespace

const ini::Document& IniFile::Current() const {
  if (edits_) return *edits_;
  if (!doc_ || generation_ != Writes()) {
    doc_ = Load(path_, unreadable_, readError_);
    generation_ = Writes();
    readWhileGathering_ = gathering_;
  }
  return *doc_;
}

DocPtr IniFile::ForEdit() {
  doc_ = Load(path_, unreadable_, readError_);
  generation_ = Writes();
  readWhileGathering_ = gathering_;
  // Written from an empty reading, the file would lose everything it holds.
  if (unreadable_) throw UnableToWrite(path_, readError_);
  return doc_;
}

ini::Document& IniFile::Gathered() {
  if (edits_) return *edits_;
  // The action's edits start from the reading its reads since Gather had, when no write came
  // between; otherwise from the file as it stands.
  if (readWhileGathering_ && doc_ && generation_ == Writes()) {
    if (unreadable_) throw UnableToWrite(path_, readError_);
    edits_ = std::make_shared<ini::Document>(*doc_);
  } else {
    edits_ = std::make_shared<ini::Document>(*ForEdit());
  }
  return *edits_;
}

void IniFile::CheckGathered() {
  if (checked_) return;
  // Found out at the first edit, before the caller makes anything that depends on the write.
  try {
    files::RefuseUnwritable(path_);
  } catch (const Error&) {
    edits_.reset();  // holds this first edit only
    throw;
  }
  checked_ = true;
}

std::wstring IniFile::ReadString(const std::wstring& section, const std::wstring& key,
                                 const std::wstring& def) const {
  return Current().Get(section, key, def);
}

std::vector<std::wstring> IniFile::ReadSection(const std::wstring& section) const {
  return Current().Keys(section);
}

std::vector<std::wstring> IniFile::ReadSectionValues(const std::wstring& section) const {
  return Current().KeyValues(section);
}

bool IniFile::SectionExists(const std::wstring& section) const {
  return Current().HasSection(section);
}

void IniFile::Store(std::shared_ptr<ini::Document> edited, files::Durability durability) {
  // Written from its parts: a large file is never put together in memory.
  const files::Pieces pieces = edited->Pieces();
  size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  try {
    files::ReplaceAtomically(path_, pieces, durability);
  } catch (const Error&) {
    // What the file holds now is read again when it is next needed.
    Cache().erase(CacheKey(path_));
    doc_.reset();
    throw;
  }
  // A small file's document becomes a fresh load of what was written, holding its bytes once (the
  // cache may keep many such files); a large one is kept as edited, since loading it again would
  // cost about as much as writing it.
  if (size < kRebaseBelow) edited->Rebase();
  doc_ = std::move(edited);
  generation_ = Writes();
  Remember(CacheKey(path_), files::StampOf(path_), doc_);
}

std::optional<std::string> IniFile::TakeGathered() {
  gathering_ = false;
  checked_ = false;
  std::shared_ptr<ini::Document> doc = std::move(edits_);
  if (!doc || !doc->changed()) return std::nullopt;
  return doc->bytes();
}

void IniFile::Commit(files::Durability durability) {
  gathering_ = false;
  checked_ = false;
  if (!edits_) return;
  std::shared_ptr<ini::Document> doc = std::move(edits_);
  if (doc->changed()) Store(std::move(doc), durability);
}

void IniFile::WriteString(const std::wstring& section, const std::wstring& key,
                          const std::wstring& value) {
  std::shared_ptr<ini::Document> doc = gathering_ ? nullptr : std::make_shared<ini::Document>(*ForEdit());
  ini::Document& target = doc ? *doc : Gathered();
  ini::RaiseEditError(target.Set(section, key, value), path_, value);
  if (!doc) return CheckGathered();
  // A write the file would refuse fails even when the value is already there.
  files::RefuseReadOnly(path_);
  if (doc->changed() || !files::Exists(path_))
    Store(std::move(doc), files::Durability::Flushed);
  else
    files::RefuseUnwritable(path_);
}

void IniFile::EraseSection(const std::wstring& section) {
  std::shared_ptr<ini::Document> doc = gathering_ ? nullptr : std::make_shared<ini::Document>(*ForEdit());
  if (!doc) {
    Gathered().Erase(section);
    return CheckGathered();
  }
  files::RefuseReadOnly(path_);
  if (doc->Erase(section)) Store(std::move(doc), files::Durability::Flushed);
}

void IniFile::DeleteKey(const std::wstring& section, const std::wstring& key) {
  try {
    if (gathering_) {
      if (Gathered().Remove(section, key)) CheckGathered();
      return;
    }
    auto doc = std::make_shared<ini::Document>(*ForEdit());
    if (doc->Remove(section, key)) Store(std::move(doc), files::Durability::Flushed);
  } catch (const Error&) {
    // A key that cannot be deleted stays; the caller goes on.
  }
}

}  // namespace kestrune
