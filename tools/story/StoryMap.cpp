/*
 * Draws one chapter's graph with a title and legend into a PNG, without showing a window.
 * MapCommand loads the story, builds the graph from the chapter's rows and lays everything out
 * under a single root object. It then shifts that root step by step beneath a fixed-size canvas
 * and pastes each rendered tile into one large picture. The graph has to be shown before the
 * picture can be sized, because its layout gives the canvas size.
 */
#include "StoryMap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "Sources.h"
#include "Tables.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "timeline/graph/StoryGraph.h"
#include "timeline/graph/StoryMapView.h"
#include "timeline/graph/TimelineView.h"

namespace fs = std::filesystem;

namespace story {

namespace {

constexpr float kHeader = 170;  // layout units above the graph for the title and the legend

// The first candidate holding Fonts/fonts.json wins: the given folder, then the one beside the
// program's folder, then those in the story path and its two parents. A given folder without that
// file is passed over, not reported. An empty result means none was found.
std::string FindFonts(const MapOptions& o) {
  std::vector<fs::path> candidates;
  if (!o.resources.empty()) candidates.push_back(o.resources);
  if (char* base = SDL_GetBasePath()) {
    candidates.push_back(fs::path(base) / ".." / "Resources");
    // SDL hands over ownership of the base path string, so it is freed here.
    SDL_free(base);
  }
  // Made absolute first, since a relative path such as "story" has an empty parent.
  fs::path p = fs::absolute(o.path);
  for (fs::path dir : {p, p.parent_path(), p.parent_path().parent_path()}) {
    candidates.push_back(dir / "Resources");
    candidates.push_back(dir / "resources");
  }
  for (const auto& c : candidates) {
    // With the error code overload, a folder that cannot be examined counts as no match instead of
    // throwing.
    std::error_code ec;
    if (fs::is_regular_file(c / "Fonts" / "fonts.json", ec)) return fs::weakly_canonical(c, ec).string();
  }
  return {};
}

// Anchors and pivot are all zero, so `at` is the offset from the parent's corner, with y growing
// downwards.
engine::Text* Label(engine::GameObject* parent, const std::string& text, engine::Vector2 at, engine::Vector2 size,
                    int fontSize, engine::Color color) {
  auto* o = engine::GameObject::Create("Text", parent);
  auto& t = o->Transform();
  t.SetAnchors({0, 0}, {0, 0});
  t.SetPivot({0, 0});
  t.SetAnchoredPosition(at);
  t.SetSizeDelta(size);
  auto* label = o->AddComponent<engine::Text>();
  label->SetFontName("NotoSansKR-Medium");
  label->SetFontSize(fontSize);
  label->SetColor(color);
  // Markup in a text is drawn as written.
  label->SetRichText(false);
  label->SetText(text);
  return label;
}

void Swatch(engine::GameObject* parent, engine::Vector2 at, engine::Color edge, engine::Color fill,
            const std::string& text) {
  auto* o = engine::GameObject::Create("Swatch", parent);
  o->Transform().SetAnchors({0, 0}, {0, 0});
  o->Transform().SetPivot({0, 0});
  o->Transform().SetAnchoredPosition(at);
  o->Transform().SetSizeDelta({44, 30});
  o->AddComponent<engine::Image>()->SetColor(edge);
  auto* f = engine::GameObject::Create("Fill", o);
  f->Transform().SetAnchors({0, 0}, {1, 1});
  // The fill is stretched over the edge box and shrunk by 8 units each way, so 44 by 30 leaves 36
  // by 22 and the rest shows as a border.
  f->Transform().SetSizeDelta({-8, -8});
  f->AddComponent<engine::Image>()->SetColor(fill);
  // The label hangs on the parent, not on the swatch, so its offset includes the box: 44 units
  // wide plus a gap of 10.
  Label(parent, text, {at.x + 54, at.y - 4}, {260, 40}, 26, {0.91f, 0.93f, 0.97f, 1});
}

// Takes 0xRRGGBB and gives an opaque colour: 0xFFC857 is 255, 200, 87, or about 1, 0.78, 0.34.
constexpr engine::Color Hex(unsigned rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1};
}

}  // namespace

// Returns 1 for a chapter without rows or a picture that cannot be written; other failures throw.
int MapCommand(const MapOptions& o) {
  Story s = IsDataFolder(o.path) ? LoadTables(o.path, nullptr) : LoadSources(o.path);
  auto chapter = s.chapters.find(o.chapter);
  if (chapter == s.chapters.end() || chapter->second.script.rows.empty()) {
    std::cerr << "story map: chapter " << o.chapter << " has no rows in " << o.path << "\n";
    return 1;
  }
  // The negated test also refuses NaN. 0.05 itself is refused, 2 is accepted.
  if (!(o.scale > 0.05f && o.scale <= 2.0f)) throw std::runtime_error("--scale must lie in (0.05, 2]");

  std::vector<const ChatData*> rows;
  // These pointers lead into `s`, so its rows must not be moved or changed while they are in use.
  for (const auto& r : chapter->second.script.rows) rows.push_back(&r);
  std::map<int, std::string> texts;
  // English is preferred, with Korean where it is empty. When a number occurs twice, the later
  // text replaces the earlier one.
  for (const auto& t : chapter->second.texts.rows) texts[t.num] = t.eng.empty() ? t.kor : t.eng;
  const Timeline3::Configuration config = Timeline3::StoryMapConfig(o.horizontal);
  Timeline3::StoryGraph graph = Timeline3::BuildStoryGraph(
      o.chapter, rows, [&](int id) { auto it = texts.find(id); return it == texts.end() ? std::string() : it->second; },
      config.UnitWidth, config.UnitHeight);

  std::string resources = FindFonts(o);
  if (resources.empty()) throw std::runtime_error("no Resources folder with Fonts/fonts.json found; give --resources");
  engine::Resources::SetRoot(resources);
  engine::FontLibrary::Get().LoadConfig(resources + "/Fonts/fonts.json");

  // One tile is the renderer's whole canvas; the map moves under it tile by tile.
  const int tileW = static_cast<int>(std::lround(engine::Canvas::kReferenceWidth * o.scale));
  const int tileH = static_cast<int>(std::lround(engine::Canvas::kReferenceHeight * o.scale));
  engine::Window window;
  engine::WindowOptions wo;
  wo.headless = true;
  wo.width = tileW;
  wo.height = tileH;
  if (!window.Open(wo)) throw std::runtime_error("the headless renderer does not open");
  engine::UIRenderer renderer;
  renderer.SetBackground(Hex(0x121829));

  // Title, legend and graph all hang under this object, so moving it moves the whole picture.
  auto* map = engine::GameObject::Create("StoryMap");
  map->Transform().SetAnchors({0, 0}, {0, 0});
  map->Transform().SetPivot({0, 0});
  auto* graphObject = engine::GameObject::Create("Graph", map);
  graphObject->Transform().SetAnchors({0, 0}, {0, 0});
  graphObject->Transform().SetPivot({0, 0});
  graphObject->Transform().SetAnchoredPosition({0, kHeader});
  auto* view = graphObject->AddComponent<Timeline3::TimelineView>();
  Timeline3::StoryMapStats stats = Timeline3::ShowStoryGraph(*view, graph, o.horizontal, 0);
  const engine::Vector2 canvas = view->Layout().CanvasSize();
  // At least 1200 units, which leaves room for the title: it starts at 60 and is 1100 wide.
  const float width = std::max(canvas.x, 1200.0f), height = canvas.y + kHeader;
  map->Transform().SetSizeDelta({width, height});

  Label(map, "Chapter " + std::to_string(o.chapter) + " - story map", {60, 30}, {1100, 70}, 48, Hex(0xE8ECF8))->SetBold(true);
  Label(map,
        std::to_string(stats.rows) + " rows, " + std::to_string(stats.unreached) + " unreached, " +
            std::to_string(stats.backLinks) + " links back, " + std::to_string(stats.exits) + " exits",
        {60, 100}, {1100, 50}, 30, Hex(0xB8C4F0));
  float x = 1200;
  const std::pair<unsigned, const char*> legend[] = {
      {0x2E3A63, "message"}, {0xFFC857, "choice"}, {0x8FA8FF, "condition"}, {0x6BE3A4, "outcome"},
      {0xB8C4F0, "next chapter"}, {0xFF6B6B, "unreached"}};
  // Six swatches at 250 units each, starting at 1200, end at 2700. A narrower map gets them in two
  // columns near its right edge instead.
  if (width >= 2700) {
    for (const auto& [rgb, name] : legend) {
      Swatch(map, {x, 50}, Hex(rgb), Hex(0x1C2440), name);
      x += 250;
    }
  } else {
    float y = 20;
    x = width - 560;
    for (size_t i = 0; i < std::size(legend); ++i) {
      // Entry 3 lands in the second column and second row, at x + 270 and y 64. The third row
      // starts at 108, so the 30 unit boxes stay within the header.
      Swatch(map, {x + (i % 2) * 270, y + (i / 2) * 44}, Hex(legend[i].first), Hex(0x1C2440), legend[i].second);
    }
  }

  // Rounded up so that a fraction of a pixel at the edge is not cut off.
  const int outW = static_cast<int>(std::ceil(width * o.scale));
  const int outH = static_cast<int>(std::ceil(height * o.scale));
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) throw std::runtime_error(std::string("no picture of ") + std::to_string(outW) + "x" + std::to_string(outH));
  SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 0x12, 0x18, 0x29));
  // Division rounded up: a picture 2500 wide with tiles of 960 takes 3.
  const int tilesX = (outW + tileW - 1) / tileW, tilesY = (outH + tileH - 1) / tileH;
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx) {
      // The root moves back by whole canvases in layout units, while the tile is pasted below in
      // pixels; both use the same tx and ty.
      map->Transform().SetAnchoredPosition(
          {-tx * engine::Canvas::kReferenceWidth, -ty * engine::Canvas::kReferenceHeight});
      renderer.Invalidate();
      renderer.DrawFrame(window);
      SDL_Surface* tile = window.ReadPixels();
      if (!tile) throw std::runtime_error("the renderer gave no picture");
      SDL_Rect dst{tx * tileW, ty * tileH, tileW, tileH};
      // SDL clips the copy to the picture, so tiles reaching past the right or bottom edge need no
      // special size.
      SDL_BlitSurface(tile, nullptr, picture, &dst);
      SDL_FreeSurface(tile);
    }
  }
  // The result is kept so that the surface, the objects and the window are released on both
  // outcomes before returning.
  const bool ok = IMG_SavePNG(picture, o.out.c_str()) == 0;
  SDL_FreeSurface(picture);
  engine::Destroy(map);
  // Flushed while the window is still open, so the map's objects are gone before it closes.
  engine::Scene::FlushDestroyed();
  window.Close();
  if (!ok) {
    std::cerr << "story map: cannot write " << o.out << "\n";
    return 1;
  }
  std::cerr << "story map: chapter " << o.chapter << ": " << stats.rows << " rows, " << stats.unreached
            << " unreached, " << stats.backLinks << " links back, " << stats.exits << " exits -> " << o.out << " ("
            << outW << "x" << outH << ")\n";
  return 0;
}

}  // namespace story
