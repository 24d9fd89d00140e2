#pragma once
// Shared state of the game scene: stored progress keys, the level panel's buttons, the objects
// the other game components reach through `instance`, and the developer shortcuts.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/resources.h"

namespace engine {
class Image;  // engine/ui.h
class Text;  // engine/ui.h
}  // namespace engine

namespace game {

class gamemanager : public engine::ComponentOf<gamemanager> {
 public:
  // The newest gamemanager; set at creation, never cleared.
  static engine::Ref<gamemanager> instance;

  std::vector<engine::ObjectRef> LevelsContenu;  // level content objects, by stored level
  engine::ObjectRef btnClr;                      // palette button template
  engine::ObjectRef contentScrl;                 // container of the palette buttons
  engine::Ref<engine::Image> showActiveColor;
  engine::Ref<engine::Text> showActiveNumber;
  std::vector<std::string> alpha;  // labels of palette entries from the tenth on
  engine::ObjectRef spaawner;      // grid-builder template
  std::vector<std::shared_ptr<engine::Sprite>> oursprites;  // level thumbnails
  std::vector<std::shared_ptr<engine::Texture>> ourtxt;     // level pictures
  engine::ObjectRef btnlvl;      // level button template
  engine::ObjectRef lvlcontent;  // container of the level buttons
  engine::ObjectRef effect;      // win effect
  bool gamrun = false;           // the pen follows the drag while true
  bool devkeys = false;          // the A and N shortcuts work only when set (developer builds)

  // Sets `instance`, then writes the first-run defaults.
  void on_create() override;
  // Fills the level panel.
  void on_start() override;
  // Developer shortcuts.
  void on_frame() override;

  // Writes the first-run defaults unless "firsttime" exists.
  void onstartfirsttime();
  // One level button per catalogue entry, captioned "关卡 " + number.
  void inslvls();
  // A level at the end of the catalogue, with its button as inslvls makes them; its number.
  size_t add_level(std::shared_ptr<engine::Sprite> thumbnail, std::shared_ptr<engine::Texture> picture);
  // Resets progress (not "playerCounter" or "menu") and reloads the scene.
  void resetall();
  // Activates the level content object of the stored level and logs the count and the level.
  void instantiateLevel();
  // Loads the scene whose build index is stored under "Level" (1 when absent).
  void LevelToLoad();

  int getcountActive();
  void setcountActive(int nbr);
  int getplayerCounter();
  void setplayerCounter(int nbr);
  int getcoin();
  void setcoin(int nbr);
  int getMenuActive();
  void setMenuActive(int nbr);
  int getpourcentage();
  void setpourcentage(int pourcentage);
  int getactivSkin();
  void setactivSkin(int activSkin);
  int getLevel();
  void setLevel(int nbr);
  int getskin(int numSkin);
  void setskin(int numSkin, int active);

  std::span<const engine::Method> methods() const override;

 private:
  void make_level_button(size_t i);  // the button of catalogue entry i, under lvlcontent
  int read(const char* key);
  void write(const char* key, int value);
};

// Settings key of skin n: "skin" followed by n in decimal.
std::string skin_key(int n);

}  // namespace game
