/*
 * Keeps the player's progress in the world's settings, builds the level buttons and handles the
 * developer keys. on_create publishes the shared instance that the pen and the grid builder read,
 * and writes the defaults on a first run; on_start then makes a button per thumbnail. Thumbnails
 * and pictures are paired by index across oursprites and ourtxt. The getters and setters go
 * straight to the settings, so no copy here can fall out of step.
 */
#include "game/gamemanager.h"

#include "engine/counters.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/btnlvl.h"

namespace game {

engine::Ref<gamemanager> gamemanager::instance;

namespace {
constexpr int kKeyA = 97;
constexpr int kKeyN = 110;
}  // namespace

std::string skin_key(int n) { return "skin" + std::to_string(n); }

void gamemanager::on_create() {
  instance = this;
  onstartfirsttime();
}

void gamemanager::on_start() { inslvls(); }

void gamemanager::on_frame() {
  if (!devkeys) return;
  auto& input = world().input();
  if (input.key_down(kKeyA)) resetall();
  if (input.key_down(kKeyN)) {
    // The addition saturates, so the largest int stays where it is instead of overflowing. The new
    // level is saved even when no reload follows: with three levels, going from 1 to 2 reloads the
    // scene, from 2 to 3 only saves.
    setLevel(engine::saturating_add(getLevel(), 1));
    if (getLevel() < static_cast<int>(LevelsContenu.size())) world().load_scene(world().active_scene());
  }
}

// A key that was never written reads as 0, the same as a stored 0; code that must tell them apart
// has to ask has().
int gamemanager::read(const char* key) { return world().settings().get(key, 0); }
void gamemanager::write(const char* key, int value) { world().settings().set(key, value); }

// The presence of "firsttime" is the marker, not its value, which is 0. While the key exists,
// nothing here overwrites saved progress.
void gamemanager::onstartfirsttime() {
  auto& s = world().settings();
  if (s.has("firsttime")) return;
  s.set("count", 1);
  s.set("coin", 0);
  s.set("level", 0);
  s.set("playerCounter", 0);
  s.set("firsttime", 0);
  s.set("pourcentage", 0);
  s.set("activSkin", 0);
  s.set("skin0", 1);
  for (int n = 1; n <= 8; ++n) s.set(skin_key(n), 0);
}

void gamemanager::inslvls() {
  engine::SceneObject* tmpl = btnlvl.get();
  engine::SceneObject* parent = lvlcontent.get();
  if (!tmpl || !parent) {
    world().log().write("level buttons not built: no level button template or container", engine::Severity::warning);
    return;
  }
  for (size_t i = 0; i < oursprites.size(); ++i) make_level_button(i);
}

// Child 0 of the template takes the thumbnail and the level picture, child 1 the caption, which
// counts from one: index 0 is captioned 1.
void gamemanager::make_level_button(size_t i) {
  engine::SceneObject* tmpl = btnlvl.get();
  engine::SceneObject* parent = lvlcontent.get();
  // Checked here as well as in inslvls, because add_level calls this directly; the level is then
  // listed but gets no button.
  if (!tmpl || !parent) return;
  auto& copy = world().instantiate(*tmpl, {.parent = parent, .position = {}, .rotation = {}});
  if (auto* face = copy.child(0)) {
    if (auto* img = face->get<engine::Image>()) img->sprite = oursprites[i];
    // A thumbnail with no picture at its index leaves the button with a null picture.
    if (auto* b = face->get<game::btnlvl>()) b->pixelimg = i < ourtxt.size() ? ourtxt[i] : nullptr;
  }
  if (auto* caption = copy.child(1))
    if (auto* t = caption->get<engine::Text>()) t->text = "关卡 " + std::to_string(i + 1);
}

// With five thumbnails and three pictures, the resize adds two null pictures, and both lists then
// hold six. The returned count is the new level's number as its caption shows it.
size_t gamemanager::add_level(std::shared_ptr<engine::Sprite> thumbnail, std::shared_ptr<engine::Texture> picture) {
  // Kept in step, so the new button's index finds its own picture.
  ourtxt.resize(oursprites.size());
  oursprites.push_back(std::move(thumbnail));
  ourtxt.push_back(std::move(picture));
  make_level_button(oursprites.size() - 1);
  return oursprites.size();
}

// Removing "firsttime" lets onstartfirsttime write its defaults again when a manager is next
// created, which also zeroes "playerCounter", a key not touched here. The "menu" value is kept.
void gamemanager::resetall() {
  auto& s = world().settings();
  s.set("count", 1);
  s.set("coin", 0);
  s.remove("firsttime");
  s.set("pourcentage", 0);
  s.set("level", 0);
  s.set("skin0", 1);
  s.set("activSkin", 0);
  for (int n = 1; n <= 8; ++n) s.set(skin_key(n), 0);
  world().load_scene(world().active_scene());
}

// A saved level below zero or past the last entry activates nothing, but the count and the level
// are still logged.
void gamemanager::instantiateLevel() {
  int level = getLevel();
  if (level >= 0 && level < static_cast<int>(LevelsContenu.size()))
    if (auto* content = LevelsContenu[level].get()) content->set_active(true);
  world().log().write(std::to_string(LevelsContenu.size()));
  world().log().write(std::to_string(level));
}

void gamemanager::LevelToLoad() {
  auto& s = world().settings();
  // The key is "Level" with a capital, not the "level" behind getLevel. Scene 1 is used only when
  // the key is absent; a stored 0 loads scene 0.
  world().load_scene(s.has("Level") ? s.get("Level") : 1);
}

int gamemanager::getcountActive() { return read("count"); }
void gamemanager::setcountActive(int nbr) { write("count", nbr); }
int gamemanager::getplayerCounter() { return read("playerCounter"); }
void gamemanager::setplayerCounter(int nbr) { write("playerCounter", nbr); }
int gamemanager::getcoin() { return read("coin"); }
void gamemanager::setcoin(int nbr) { write("coin", nbr); }
int gamemanager::getMenuActive() { return read("menu"); }
void gamemanager::setMenuActive(int nbr) { write("menu", nbr); }
int gamemanager::getpourcentage() { return read("pourcentage"); }
void gamemanager::setpourcentage(int pourcentage) { write("pourcentage", pourcentage); }
int gamemanager::getactivSkin() { return read("activSkin"); }
void gamemanager::setactivSkin(int activSkin) { write("activSkin", activSkin); }
int gamemanager::getLevel() { return read("level"); }
void gamemanager::setLevel(int nbr) { write("level", nbr); }
// The number is not range-checked: 3 reads "skin3", and a skin outside 0 to 8 has no default and
// reads 0 until it is set.
int gamemanager::getskin(int numSkin) { return world().settings().get(skin_key(numSkin), 0); }
void gamemanager::setskin(int numSkin, int active) { world().settings().set(skin_key(numSkin), active); }

std::span<const engine::Method> gamemanager::methods() const {
  // Static, so the returned span stays valid after the call.
  static const engine::Method table[] = {
      {"resetall", &gamemanager::resetall},
      {"instantiateLevel", &gamemanager::instantiateLevel},
      {"LevelToLoad", &gamemanager::LevelToLoad},
  };
  return table;
}

}  // namespace game
