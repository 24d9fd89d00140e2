/*
 * Runs one ad panel through a cycle of measuring, asking and showing. Enabling the panel measures
 * the canvas, registers the panel in the shared list, hides its picture and schedules iv a moment
 * later. iv turns the picture area and button into rectangle strings with tran and passes them to
 * the ad manager along with a callback. The callback leads to on_descriptor, which shows this
 * panel, hides the others and starts the downloads. Downloads are coroutines that outlive the call
 * that started them, so a running descriptor number tells a late picture from a current one. tran
 * divides by the canvas size, so on_enable has to measure it first.
 */
#include "selfad/Native_Selfad.h"

#include <cstdio>
#include <stdexcept>

#include "ads/ADManager.h"
#include "engine/object.h"
#include "engine/printable.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "selfad/descriptor.h"

namespace selfad {

std::vector<std::pair<engine::ObjectRef, engine::Ref<Native_Selfad>>> Native_Selfad::allAd;

namespace {

// A 32-bit float in general form, at most 7 significant digits: 1080, 187.5.
std::string number(float v) {
  // With 7 significant digits the longest result, such as "-1.234567e-38", fits easily. From ten
  // million up the form changes to an exponent: 12345678 gives "1.234568e+07".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", double(v));
  return buf;
}

// Outside text (the host's URLs and names) as a log line shows it.
std::string shown(std::string_view text) { return engine::printable(text, engine::kLoggedTextBytes); }

// The first active, enabled canvas in `o`'s subtree, depth first, `o` included.
engine::Canvas* first_active_canvas(engine::SceneObject& o) {
  // An inactive object ends the search of its whole subtree, since nothing below it can be active
  // in the hierarchy.
  if (!o.active_in_hierarchy()) return nullptr;
  // A canvas without a RectElement is passed over, because on_enable dereferences that element
  // without a check to read the size.
  if (auto* c = o.get<engine::Canvas>(); c && c->enabled() && o.get<engine::RectElement>()) return c;
  for (size_t i = 0; i < o.child_count(); ++i)
    if (auto* c = first_active_canvas(*o.child(i))) return c;
  return nullptr;
}

}  // namespace

std::span<const engine::Method> Native_Selfad::methods() const {
  // The table is static because the returned span still refers to it after the call.
  static const engine::Method table[] = {
      engine::Method("iv", &Native_Selfad::iv),
      engine::Method("flushAd", &Native_Selfad::flushAd),
      engine::Method("onAdClick", &Native_Selfad::onAdClick),
  };
  return table;
}

void Native_Selfad::log(std::string line) { world().log().write(std::move(line)); }

void Native_Selfad::on_enable() {
  // The search starts at the topmost ancestor, so it can also find a canvas that is a sibling or a
  // child of this panel, not just one above it.
  engine::SceneObject* root = &object();
  while (root->parent()) root = root->parent();
  engine::Canvas* canvas = first_active_canvas(*root);
  if (canvas) {
    engine::Vec2 size = canvas->object().get<engine::RectElement>()->rect_size();
    sw = size.x;
    sh = size.y;
  }
  log(number(sw) + ":" + number(sh));
  log("Native_Selfad=onenable");

  // A panel is enabled many times but is listed once, keyed by its object. The list is shared by
  // all panels, and on_descriptor walks it to hide the others.
  bool known = false;
  for (auto& [key, panel] : allAd) known = known || key.get() == &object();
  if (!known) allAd.emplace_back(&object(), this);

  // The picture area stays hidden until on_descriptor gets a non-empty answer, so an old ad is not
  // shown while the new request runs.
  if (engine::Image* picture = bg.get()) picture->object().set_active(false);

  if (!canvas) {
    // Without a canvas the panel is not drawn and its rectangles mean nothing to the host.
    log("Native_Selfad on '" + object().name() + "': no active canvas in its hierarchy; no request");
    return;
  }
  if (ads::ADManager* ad = ads::ADManager::_instance.get()) {
    try {
      // setTimeOut throws std::logic_error while the same routine of the same object is still
      // waiting. Disabling and enabling again within the delay therefore leads to one request, not
      // two.
      ad->setTimeOut(ads::bind_action(*this, "iv", &Native_Selfad::iv), 0.01f);
    } catch (const std::logic_error&) {
      // The request of the previous enabling is still waiting: that one will be made.
      log("Native_Selfad on '" + object().name() + "': a request is already waiting");
    }
  } else {
    invoke("iv", 0.01f);
  }
}

void Native_Selfad::iv() {
  engine::SceneObject* button = clickBtn.get();
  if (button) {
    // The button background doesn't depend on the host's answer, so its download starts before the
    // request and even when the missing picture area stops the request below.
    if (engine::Image* face = button->get<engine::Image>()) start_download(loadBtnbg(face, btnbgname));
  }
  const engine::Screen& screen = world().screen();
  log(std::to_string(screen.width) + "," + std::to_string(screen.height));
  engine::Image* picture = bg.get();
  if (!picture) {
    log("Native_Selfad on '" + object().name() + "': no picture area (bg); no request");
    return;
  }
  adstr = tran(picture->object());
  if (button) {
    // The button string has a fifth piece, the background name: "90;1440;450;150;play" for a
    // btnbgname of "play".
    btnstr = tran(*button) + ";" + btnbgname;
  } else {
    log("btnstr=null");
  }
  log(*adstr);
  log(btnstr.value_or("null"));
  if (ads::ADManager* ad = ads::ADManager::_instance.get()) {
    engine::Ref<Native_Selfad> self(this);
    // The answer may come after the panel is gone. The lambda therefore holds a Ref and asks it
    // for the object at call time, instead of capturing a bare pointer.
    ads::StringAction answer{engine::Ref<engine::Component>(this), [self](const engine::MethodArg& s) {
                               if (Native_Selfad* p = self.get()) p->on_descriptor(s);
                             }};
    ad->showNativeImageId(std::move(answer), posid, *adstr, btnstr, adIndex);
  }
}

void Native_Selfad::flushAd() { iv(); }

void Native_Selfad::on_descriptor(const engine::MethodArg& s) {
  // An absent or empty answer changes nothing: the picture area stays as it was, the other panels
  // keep theirs, and pictures on their way remain valid.
  if (!s || s->empty()) return;
  // This has to come before the loadImg calls below, which take the new number along with them.
  ++descriptors_;  // the pictures of older ones still on their way are not shown any more
  engine::Image* picture = bg.get();
  if (picture) picture->object().set_active(true);
  Descriptor d = parse_descriptor(*s);
  for (const std::string& p : d.problems) log("self-ad descriptor: " + p);

  // Entries whose panel is gone give null and are skipped. Only the picture areas are switched
  // off; the other panels stay enabled and can show a later answer.
  for (auto& [key, entry] : allAd) {
    Native_Selfad* other = entry.get();
    if (!other || other == this) continue;
    engine::Image* other_bg = other->bg.get();
    if (other_bg && other_bg->object().active_self()) other_bg->object().set_active(false);
  }

  if (engine::Text* caption = adtext.get()) caption->text = d.value("clickBnText");
  if (std::string url = d.value("logo"); !url.empty()) {
    log(shown(url));
    start_download(loadImg(logo, url));
  }
  // "img" wins over "icon", and both go into bg. With neither, the area keeps the sprite it had,
  // while caption and logo have already been handled.
  std::string url = d.value("img");
  const char* prefix = "img\xEF\xBC\x9A";  // ends in a full-width colon
  if (url.empty()) {
    url = d.value("icon");
    prefix = "icon:";
  }
  if (url.empty()) return;
  log(prefix + shown(url));
  start_download(loadImg(bg, url));
}

void Native_Selfad::onAdClick() {
  if (ads::ADManager* ad = ads::ADManager::_instance.get()) ad->nativeImageBtnClicked();
  // Hiding doesn't depend on the ad manager: without one the click is not reported, but the
  // picture area still goes away.
  if (engine::Image* picture = bg.get()) picture->object().set_active(false);
}

std::string Native_Selfad::tran(engine::SceneObject& go) {
  // Not rect(): an element that has never been shown has no registered rectangle yet.
  const auto* r = go.get<engine::RectElement>();
  if (!r) {
    log("Native_Selfad on '" + object().name() + "': '" + go.name() + "' is not a UI element; rectangle 0;0;0;0");
    return "0;0;0;0";
  }
  // Corner 0 is bottom-left, 1 top-left and 2 top-right, with y growing upwards, while the host
  // wants the distance from the top edge.
  const auto corners = r->world_corners();
  const float x1 = corners[1].x, y1 = corners[1].y;  // top-left
  const engine::Vec2 size = r->rect_size();
  const float W = float(world().screen().width), H = float(world().screen().height);
  const float left = x1;
  const float top = H - y1;
  // Canvas units are scaled to pixels. With a 1080x1920 screen, a 720x1280 canvas and a 300x100
  // element whose top-left corner is at (90, 480), the scale is 1.5 and the result
  // "90;1440;450;150". sw and sh must not be zero here.
  const float width = (W / sw) * size.x;
  const float height = (H / sh) * size.y;
  return number(left) + ";" + number(top) + ";" + number(width) + ";" + number(height);
}

void Native_Selfad::start_download(engine::Routine r) {
  // An inactive panel is not touched, so there is nothing to download for it.
  if (active_and_enabled()) start(std::move(r));
}

engine::Routine Native_Selfad::loadImg(engine::Ref<engine::Image> _Image, std::string url) {
  // descriptors_ is copied at this moment, so the routine remembers which descriptor asked for the
  // picture.
  return fetch_into(std::move(_Image), std::move(url), descriptors_);
}

engine::Routine Native_Selfad::loadBtnbg(engine::Ref<engine::Image> _Image, std::string btnname) {
  if (btnname.empty()) return {};  // the scene names no background
  // The background belongs to no descriptor, so it gets no number and a newer descriptor never
  // causes it to be dropped.
  return fetch_into(std::move(_Image), world().resources().streaming_assets_path() + "/" + btnname + ".png", std::nullopt);
}

// The parameters are taken by value because the coroutine is suspended during the download, when
// the caller's variables may already be gone.
engine::Routine Native_Selfad::fetch_into(engine::Ref<engine::Image> image, std::string url,
                                          std::optional<uint64_t> descriptor) {
  PictureSource source = picture_source(url, world().resources().streaming_assets_path());
  if (!source.ok()) {
    log("self-ad picture '" + shown(url) + "' not loaded: " + source.refusal);
    co_return;
  }
  // One lane per image: a newer picture for it supersedes this one at the downloader too.
  const engine::ObjectId target = image.object_id();
  const std::string lane = "self-ad image " + std::to_string(target.index) + "." + std::to_string(target.generation);
  engine::DownloadResult result = co_await world().downloader().texture(source.location, lane);
  // A failure was logged by the downloader with the URL and the reason; the old picture stays.
  if (!result.ok()) co_return;
  // The lane alone is not enough: if descriptor 2 names a logo and descriptor 3 doesn't, no newer
  // download replaces the logo of 2. Its number 2 no longer equals 3, so it is dropped here. The
  // test must follow the co_await, as the number can change during the wait.
  if (descriptor && *descriptor != descriptors_) {
    log("self-ad picture '" + shown(url) + "' dropped: a newer self-ad came meanwhile");
    co_return;
  }
  const bool log_sprite = descriptor.has_value();
  const auto& t = *result.texture;
  auto sprite = std::make_shared<engine::Sprite>(
      engine::Sprite{t.name(), result.texture, {0, 0, float(t.width()), float(t.height())}});
  // The name is read before the sprite is moved into the image below.
  if (log_sprite) log("sprite '" + shown(sprite->name) + "' " + std::to_string(t.width()) + "x" + std::to_string(t.height()));
  // The image may have been destroyed during the download, so it is looked up again only now.
  if (engine::Image* target = image.get()) target->sprite = std::move(sprite);
}

CentredRect Native_Selfad::GetScreenCoordinates(engine::SceneObject& uiElement) {
  CentredRect out;
  if (const auto* r = uiElement.get<engine::RectElement>()) {
    const auto c = r->world_corners();
    // The centre is corner 0 plus half the diagonal to corner 2: corners (100, 200) and (300, 260)
    // give centre (200, 230) and size 200x60. An object without a RectElement gives all zeros,
    // which are logged and returned too.
    out = {c[0].x + (c[2].x - c[0].x) * 0.5f, c[0].y + (c[2].y - c[0].y) * 0.5f, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", double(out.x), double(out.y),
                double(out.width), double(out.height));
  log(buf);
  return out;
}

bool Native_Selfad::imageGeshe(const std::string&) { return true; }

}  // namespace selfad
