#pragma once
// `story map`: a chapter's row graph (rows as nodes, successors as links) laid out by the game's graph view
// and drawn by the headless renderer into a PNG.
#include <string>

namespace story {

struct MapOptions {
  std::string path;       // sources folder, content folder or data folder
  int chapter = 1;
  std::string out;        // PNG to write
  std::string resources;  // Resources folder (fonts); empty: beside the program, then beside the path
  bool horizontal = false;
  float scale = 0.5f;     // output pixels per layout unit
};

// 0 when the picture was written; prints one summary line to `std::cerr`.
int MapCommand(const MapOptions& options);

}  // namespace story
