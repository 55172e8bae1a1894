#pragma once
// Values of settings files that name a path inside a profile's folder: what another profile
// shares of it, and what must follow the folder when it moves. Plain code over ini::Document.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ini/IniDocument.h"
#include "registry/RunningProfiles.h"

namespace kestrune::registry {

// 8.3 names are spelt out through a LongPathOf, as the running-browser guard does.

// How a value names a place inside a folder.
struct PlaceInside {
  enum class Form { Absolute, Relative, Url } form = Form::Absolute;
  std::wstring head;  // a URL's text before its path ("file:///", "file://localhost/")
  std::wstring rest;  // the value's own text after the folder: "" for the folder, else from a separator on
};

// Where `value` points inside `folder`, when it names that folder or a path inside it: letter case
// aside, "/" as "\", "." and ".." parts and doubled or trailing separators resolved, 8.3 names
// expanded, a relative path taken from `base` (the browser folder), a "file:" URL with its
// escapes. A folder that only starts like it ("Home2" for "Home") is another folder.
std::optional<PlaceInside> PointsInside(const std::wstring& value, const std::wstring& folder,
                                        const std::wstring& base, const LongPathOf& longPath);

// The value naming the same place inside `newFolder`, in the value's own form: the rest as it was
// written, a URL as a URL, a relative value relative again when the new folder is below `base`.
std::wstring MovedValue(const PlaceInside& place, const std::wstring& newFolder, const std::wstring& base);

// One value of a settings file that points inside the folder.
struct Reference {
  ini::Document::Entry entry;
  PlaceInside place;
};

// Every key line of the document (every section, repeated ones included) whose value points
// inside `folder`.
std::vector<Reference> ReferencesInto(const ini::Document& doc, const std::wstring& folder,
                                      const std::wstring& base, const LongPathOf& longPath);

// Each reference's value moved into `newFolder`, where it stands; false when a value cannot be
// written (a character the file's encoding cannot hold).
bool MoveReferences(ini::Document& doc, const std::vector<Reference>& refs, const std::wstring& newFolder,
                    const std::wstring& base);

// A name as a URL spells it: "%20" for a blank (and "%25", "%23" for "%" and "#"), "/" for "\".
std::wstring UrlEscaped(const std::wstring& path);

// The place a value points to, as a full path (the folder's own spelling up to it, then the rest
// with "\"): what a shared file or folder is called on the disk.
std::wstring PathOf(const PlaceInside& place, const std::wstring& folder);

}  // namespace kestrune::registry
