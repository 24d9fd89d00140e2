#pragma once
// Checks of a scene dump (app/scene_dump.h) that a screen is laid out well: no two visible
// controls, captions or host ads overlap, every control lies inside the window, every text fits
// its box, every cube lies in the view band. Each returns what is wrong, one line per fault.
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace layout {

using nlohmann::json;

struct Box {
  float l = 0, t = 0, w = 0, h = 0;  // window pixels, origin top-left
  float r() const { return l + w; }
  float b() const { return t + h; }
};

inline Box box_of(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()}; }

inline Box intersect(Box a, Box b) {
  float l = std::max(a.l, b.l), t = std::max(a.t, b.t), r = std::min(a.r(), b.r()), btm = std::min(a.b(), b.b());
  return {l, t, std::max(0.0f, r - l), std::max(0.0f, btm - t)};
}

inline std::string describe(const std::string& path, Box b) {
  return path + " [" + std::to_string(int(b.l)) + "," + std::to_string(int(b.t)) + " " + std::to_string(int(b.w)) +
         "x" + std::to_string(int(b.h)) + "]";
}

// What the player can see of an element: its rectangle inside the scroll area that clips it.
inline Box seen(const json& o) {
  Box b = box_of(o["rect"]);
  return o.contains("clip") ? intersect(b, box_of(o["clip"])) : b;
}

inline bool drawn(const json& o) { return o.value("visible", false) && o.contains("draw") && o.contains("rect"); }

// Host overlays that are checked as one piece (their insides are the SDK's business); toasts are
// left out, as the players of phone games know them to pass over everything.
inline bool host_ad(const std::string& path) {
  return path == "DesktopHostAds/HostBanner" || path == "DesktopHostAds/HostNative";
}
inline bool inside_host_ad(const std::string& path) {
  return path.rfind("DesktopHostAds/HostBanner/", 0) == 0 || path.rfind("DesktopHostAds/HostNative/", 0) == 0;
}
inline bool toast(const std::string& path) { return path.find("HostToast") != std::string::npos; }

// Everything drawn under the topmost full-window backdrop (a panel, a dim layer) is out of play.
inline int backdrop(const json& dump) {
  float W = dump["screen"][0].get<float>(), H = dump["screen"][1].get<float>();
  int top = -1;
  for (const json& o : dump["objects"]) {
    if (!drawn(o) || !o.value("blocks", false) || !o.contains("image") || o["image"][3].get<float>() < 0.5f) continue;
    Box b = box_of(o["rect"]);
    if (b.l <= 0.5f && b.t <= 0.5f && b.r() >= W - 0.5f && b.b() >= H - 0.5f) top = std::max(top, o["draw"].get<int>());
  }
  return top;
}

struct Item {
  std::string path;
  Box box;
  bool control;
};

// Visible buttons, captions (texts) and host ads above the backdrop.
inline std::vector<Item> items(const json& dump) {
  int floor = backdrop(dump);
  std::vector<Item> out;
  for (const json& o : dump["objects"]) {
    if (!drawn(o) || o["draw"].get<int>() <= floor) continue;
    std::string path = o["path"];
    if (toast(path) || inside_host_ad(path)) continue;
    bool control = o.value("button", false) || host_ad(path);
    bool caption = o.contains("text") && !o["text"].get<std::string>().empty();
    if (!control && !caption) continue;
    Box b = seen(o);
    if (b.w <= 0 || b.h <= 0) continue;
    out.push_back({path, b, control});
  }
  return out;
}

inline bool within(const std::string& path, const std::string& ancestor) {
  return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 && path[ancestor.size()] == '/';
}

inline std::vector<std::string> overlaps(const std::vector<Item>& all) {
  std::vector<std::string> out;
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      const Item &a = all[i], &b = all[j];
      if (within(a.path, b.path) || within(b.path, a.path)) continue;  // a caption on its own button
      Box x = intersect(a.box, b.box);
      if (x.w > 0.5f && x.h > 0.5f) out.push_back(describe(a.path, a.box) + " overlaps " + describe(b.path, b.box));
    }
  return out;
}

inline std::vector<std::string> outside_window(const json& dump, const std::vector<Item>& all) {
  float W = dump["screen"][0].get<float>(), H = dump["screen"][1].get<float>();
  std::vector<std::string> out;
  for (const Item& it : all)
    if (it.control && (it.box.l < -0.5f || it.box.t < -0.5f || it.box.r() > W + 0.5f || it.box.b() > H + 0.5f))
      out.push_back(describe(it.path, it.box) + " lies outside the " + std::to_string(int(W)) + "x" +
                    std::to_string(int(H)) + " window");
  return out;
}

inline std::vector<std::string> unfitted_texts(const json& dump) {
  std::vector<std::string> out;
  for (const json& o : dump["objects"]) {
    if (!drawn(o) || !o.contains("text_size") || o["text"].get<std::string>().empty()) continue;
    Box b = box_of(o["rect"]);
    float w = o["text_size"][0].get<float>(), h = o["text_size"][1].get<float>();
    if (w > b.w + 1 || h > b.h + 1)
      out.push_back(describe(o["path"], b) + " clips its text '" + o["text"].get<std::string>() + "' (" +
                    std::to_string(int(w)) + "x" + std::to_string(int(h)) + ")");
  }
  return out;
}

// The palette's swatches lie in the bottom 200 pixels, where a press never steers the pen.
inline std::vector<std::string> swatches_outside_band(const json& dump, const std::vector<Item>& all) {
  float H = dump["screen"][1].get<float>();
  std::vector<std::string> out;
  size_t swatches = 0;
  for (const Item& it : all) {
    if (it.path.rfind("Canvas/PaletteBar/Palette/", 0) != 0 || !it.control) continue;
    ++swatches;
    if (it.box.t < H - 200 - 0.5f) out.push_back(describe(it.path, it.box) + " reaches above the bottom 200 pixels");
  }
  if (swatches == 0) out.push_back("no swatch in the dump");
  return out;
}

// The view band: under the top bar, over the palette bar.
inline std::vector<std::string> cubes_outside_band(const json& dump) {
  float W = dump["screen"][0].get<float>(), top = 0, bottom = dump["screen"][1].get<float>();
  size_t cubes = 0;
  for (const json& o : dump["objects"]) {
    if (o["path"] == "Canvas/HUD" && o.contains("rect")) top = box_of(o["rect"]).b();
    if (o["path"] == "Canvas/PaletteBar" && o.contains("rect")) bottom = box_of(o["rect"]).t;
  }
  std::vector<std::string> out;
  for (const json& o : dump["objects"]) {
    if (o["tag"] != "box" || !o.value("active", false)) continue;
    ++cubes;
    if (!o.contains("screen")) {
      out.push_back("a cube at " + o["world"].dump() + " is behind the camera");
      continue;
    }
    float x = o["screen"][0].get<float>(), y = o["screen"][1].get<float>();
    if (x < 0 || x > W || y < top || y > bottom)
      out.push_back("a cube at " + o["world"].dump() + " shows at " + o["screen"].dump() + ", outside the band " +
                    std::to_string(int(top)) + ".." + std::to_string(int(bottom)));
  }
  if (cubes == 0) out.push_back("no cube in the dump");
  return out;
}

// The object at `path` in the dump, or null.
inline const json* object_at(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// The first-time hint's words, when shown, cover no cube's label: the picture stays in sight
// while the player learns to paint it.
inline std::vector<std::string> drag_hint_over_the_picture(const json& dump) {
  const json* words = object_at(dump, "Canvas/DragHint/Card/Words");
  if (!words || !drawn(*words)) return {};
  Box b = box_of((*words)["rect"]);
  size_t covered = 0;
  for (const json& o : dump["objects"]) {
    if (o["path"] != "GridBuilder/Cube/Label" || !o.value("active", false) || !o.contains("screen")) continue;
    float x = o["screen"][0].get<float>(), y = o["screen"][1].get<float>();
    covered += x > b.l && x < b.r() && y > b.t && y < b.b();
  }
  if (covered == 0) return {};
  return {describe("Canvas/DragHint/Card/Words", b) + " covers the labels of " + std::to_string(covered) + " cubes"};
}

// At rest, each swatch of the palette row shows whole or not at all, and none lies under the
// "more this way" marks.
inline std::vector<std::string> cut_swatches(const json& dump) {
  std::vector<std::string> out;
  std::vector<Box> marks;
  for (const char* m : {"Canvas/PaletteBar/MoreLeft", "Canvas/PaletteBar/MoreRight"})
    if (const json* o = object_at(dump, m); o && drawn(*o)) marks.push_back(box_of((*o)["rect"]));
  for (const json& o : dump["objects"]) {
    const std::string path = o["path"];
    if (path.rfind("Canvas/PaletteBar/Palette/", 0) != 0 || !o.value("button", false) || !o.contains("rect")) continue;
    Box b = box_of(o["rect"]), s = seen(o);
    bool whole = s.w >= b.w - 0.5f && s.h >= b.h - 0.5f, gone = s.w <= 0.5f || !o.value("visible", false);
    if (!whole && !gone) out.push_back(describe(path, b) + " shows cut to " + describe("", s));
    for (const Box& m : marks) {
      Box x = intersect(b, m);
      if (!gone && x.w > 0.5f && x.h > 0.5f) out.push_back(describe(path, b) + " lies under a mark " + describe("", m));
    }
  }
  return out;
}

// A text's glyphs are at least `px` pixels (its font size on the screen).
inline std::vector<std::string> text_smaller_than(const json& dump, const std::string& path, int px) {
  const json* o = object_at(dump, path);
  if (!o || !drawn(*o) || !o->contains("font_px")) return {path + " is not shown"};
  int at = (*o)["font_px"].get<int>();
  if (at >= px) return {};
  return {path + " is drawn at " + std::to_string(at) + " px, under " + std::to_string(px)};
}

// A self-ad card drawn without its picture or its button's background reads as a blank box.
inline std::vector<std::string> blank_self_ad(const json& dump, const std::string& card) {
  std::vector<std::string> out;
  for (const char* part : {"/Picture", "/Picture/Info/Install"}) {
    const json* o = object_at(dump, card + part);
    if (o && o->value("visible", false) && o->contains("image") && !o->contains("sprite"))
      out.push_back(card + part + " is drawn with no picture");
  }
  return out;
}

// Buttons side by side keep at least `gap` pixels between them: touching, two look like one and
// a finger meant for one presses the other.
inline std::vector<std::string> too_close(const json& dump, const std::vector<std::string>& paths, float gap) {
  std::vector<std::pair<std::string, Box>> shown;
  for (const std::string& path : paths)
    if (const json* o = object_at(dump, path); o && drawn(*o)) shown.push_back({path, box_of((*o)["rect"])});
  std::vector<std::string> out;
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      Box a = shown[i].second, b = shown[j].second;
      a = {a.l - gap / 2, a.t - gap / 2, a.w + gap, a.h + gap};
      b = {b.l - gap / 2, b.t - gap / 2, b.w + gap, b.h + gap};
      Box x = intersect(a, b);
      if (x.w > 0.5f && x.h > 0.5f)
        out.push_back(describe(shown[i].first, shown[i].second) + " is within " + std::to_string(int(gap)) +
                      " px of " + describe(shown[j].first, shown[j].second));
    }
  return out;
}

// Two boxes of the dump overlap.
inline std::vector<std::string> overlapping(const json& dump, const std::string& a, const std::string& b) {
  const json *x = object_at(dump, a), *y = object_at(dump, b);
  if (!x || !y || !x->contains("rect") || !y->contains("rect") || !x->value("visible", false) || !y->value("visible", false))
    return {};
  Box i = intersect(box_of((*x)["rect"]), box_of((*y)["rect"]));
  if (i.w > 0.5f && i.h > 0.5f) return {describe(a, box_of((*x)["rect"])) + " overlaps " + describe(b, box_of((*y)["rect"]))};
  return {};
}

}  // namespace layout
