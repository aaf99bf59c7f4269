// A text file in the temporary folder for the timing programs: written whole
// when made, deleted when its owner goes, so that no run leaves 50 MB behind.
#pragma once
#include <string>

class TimingFile {
public:
  // Writes the text under the name in the temporary folder; Written() says
  // whether every byte reached the file.
  TimingFile(const char* name, const std::string& text);
  TimingFile(const TimingFile&) = delete;
  TimingFile& operator=(const TimingFile&) = delete;
  ~TimingFile();

  const std::string& Path() const { return path_; }
  bool Written() const { return written_; }

private:
  std::string path_;
  bool written_ = false;
};
