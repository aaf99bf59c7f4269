// An ordered list of strings (UTF-8) with a change notice, and the text form
// in which lists are filled from and written to files.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <stdexcept>

#include "platform/Classes.h"
#include "text/TextFile.h"

// A file that cannot be opened or read.
class EFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TStringList : public TObject {
public:
  TStringList() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }

  void Add(std::string item);
  void Delete(int index);
  void Clear();
  // Copies another list's entries; never shares or adopts it.
  void Assign(const TStringList& source);

  // Every entry followed by CR LF.
  std::string Text() const;
  // Splits at CR LF, a lone CR or a lone LF; a NUL byte ends the text; a line
  // end at the very end adds no empty entry; empty lines are entries.
  void SetText(std::string_view text);

  // Reads a whole file (others may read it meanwhile, but not write),
  // decodes it as DecodeTextFile says and takes its lines as SetText does.
  // Throws EFileError when the file cannot be opened or read; the list is
  // then unchanged.
  void LoadFromFile(const std::string& fileName);

  // Raised after every change.
  TNotifyEvent OnChange;

private:
  void Changed();
  std::vector<std::string> items_;
};
