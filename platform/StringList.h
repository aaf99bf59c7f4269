// An ordered list of strings (UTF-8) with a change notice, over the portable
// text::LineList, and the reading of text files into such lists.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <stdexcept>

#include "platform/Classes.h"
#include "text/LineList.h"
#include "text/TextFile.h"

// A file that cannot be opened or read.
class EFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A file's size, last-write time (the system's file time) and identity (the
// serial number of its volume and its index there): what tells that it has
// been written to since, or that another file has taken its name, even one
// of the same size with its time kept.
struct FileStamp {
  std::uint64_t size = 0;
  std::uint64_t lastWrite = 0;
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// What a text file held when it was read: its lines, and its stamp as it
// was opened (so that a write during the reading shows as a change later).
struct TextFileLines {
  text::LineList lines;
  FileStamp stamp;
};

// Reads a whole text file (others may read it meanwhile, but not write),
// decodes it as DecodeTextFile says and splits it as text::LineList does
// (the decoded text is the lines' one buffer). Throws
// EFileError when the file cannot be opened or read, or is too large for
// memory.
TextFileLines ReadTextFileLines(const std::string& fileName);
// The stamp of the file its name opens now (a link's target, as a read
// finds it), opened for its attributes alone, which bars no one else's
// access; nothing when the system cannot tell (the file is gone, or out of
// reach).
std::optional<FileStamp> StampOfFile(const std::string& fileName);

class TStringList : public TObject {
public:
  TStringList() = default;

  int Count() const { return items_.Count(); }
  std::string_view operator[](int index) const { return items_[index]; }
  // The entries themselves, for portable code that reads them.
  const text::LineList& Lines() const { return items_; }

  void Add(std::string_view item);
  void Delete(int index);
  void Clear();
  // Copies another list's entries; never shares or adopts it.
  void Assign(const TStringList& source);
  // Takes these entries as they are, moved in rather than copied: a file's
  // million lines change hands at no cost.
  void SetLines(text::LineList items);

  // Every entry followed by CR LF.
  std::string Text() const { return items_.Text(); }
  // Splits as text::LineList does: at CR LF, a lone CR or a lone LF; a NUL
  // byte ends the text; a line end at the very end adds no empty entry;
  // empty lines are entries.
  void SetText(std::string_view text);

  // Takes the lines of a text file as ReadTextFileLines reads them. Throws
  // EFileError when the file cannot be opened or read; the list is then
  // unchanged.
  void LoadFromFile(const std::string& fileName);

  // Raised after every change.
  TNotifyEvent OnChange;

private:
  void Changed();
  text::LineList items_;
};
