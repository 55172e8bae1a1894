#pragma once
// Copies of the files a profile is seeded with. Each throws kestrune::Error when the source
// cannot be read ("Cannot open file <path>") or the target cannot be written ("Unable to write to
// <path>"); a read-only target, or one another program holds open without sharing writes, is
// refused before anything is written. Every target goes through the files' one replacement
// (files::Replacement): it is streamed into a temporary copy beside it, flushed to disk, and then
// takes its place, so that a failure, the end of the program half way or a power cut leaves the
// target as it was or whole (and at worst the copy, which nothing reads, beside it).

#include <string>

namespace kestrune::files {

// Line by line: lines end at CR, LF or CR LF, and every line is written with CR LF, the last one
// included, up to a NUL; from a NUL on the bytes are copied as they are. An existing target is replaced. Streams the file. A file
// that starts with a UTF-16LE byte-order mark is read in 16-bit units and keeps its encoding.
void TextCopy(const std::wstring& from, const std::wstring& to);

// Byte for byte: the target receives every byte of the source.
void ByteCopy(const std::wstring& from, const std::wstring& to);

// A profile's button list: the first line of `from` read as a whole number and written plus one,
// the other lines as they are, then `entry` as a new last line; text-copy rules. An empty list or
// a first line that is not a whole number throws the conversion error before the target is
// touched.
void ExtendButtonList(const std::wstring& from, const std::wstring& to, const std::wstring& entry);

// Makes one folder level; false when it exists already or cannot be made.
bool MakeFolder(const std::wstring& path);

// Creates (or replaces) a file holding exactly `bytes`, through the files' one replacement
// (ReplaceAtomically), flushed to disk as the copies are.
void WriteNewFile(const std::wstring& path, const std::string& bytes);

}  // namespace kestrune::files
