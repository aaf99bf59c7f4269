// What the hack reads before it shows lines: its run's start and the
// stored position (the state file), the text file's lines and the
// background picture. It runs as an errand, off the loop's thread.
#pragma once
#include <memory>
#include <string>

#include "text/LineList.h"
#include "x11/Background.h"
#include "x11/StateFile.h"

namespace x11 {

struct LoadRequest {
  std::string file;            // as the options give it; empty: none chosen
  std::string positionKey;     // the file's name in the state
  std::string picture;         // empty: none
  std::string stateDirectory;  // empty: nowhere to keep anything
  RunStart mine;               // this process's start, settings and (shuffled) a pass of its own
  bool preview = false;        // a preview's run keeps no state: it neither reads nor writes it
};

struct Loaded {
  std::unique_ptr<text::LineList> lines;  // none when the file cannot be read, or is a web address
  std::string fileProblem;                // then: what to show instead, for the user
  std::shared_ptr<const BackgroundPicture> picture;
  std::string pictureProblem;  // a picture asked for that cannot be shown
  RunBeginning beginning;
  std::string stateProblem;  // the state could not be read or written
};

// Reads everything the request names; never throws: what fails is told in
// the problems. A file's path is tried as given, and when nothing is there
// unwrapped (see Unwrapped), as XScreenSaver's settings meant it.
Loaded Load(const LoadRequest& request);

// The text of a file's bytes as the Windows saver reads them (a byte-order
// mark; valid UTF-8; otherwise Windows-1252), split into lines.
std::unique_ptr<text::LineList> LinesOf(std::string bytes);

// What the screen shows for a file that cannot be read: the Windows saver's
// request, and why (`error` an errno; none for no file chosen).
std::string FileProblem(const std::string& file, int error);

}  // namespace x11
