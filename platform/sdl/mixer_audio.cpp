/*
 * Plays sound clips through SDL_mixer, with the mixer's lifetime held in a shared MixerSession.
 * The MixerAudio constructor opens the mixer, on the dummy driver if need be, and create_player
 * and load_clip pass the session on to players and to the deleters of clip data. A player reserves
 * a channel when it is built and returns it when destroyed, so a session must be opened before
 * players are made: one created without an open mixer keeps channel -1 and stays silent.
 */
#include "platform/sdl/mixer_audio.h"

#include <unistd.h>

#include <cstdlib>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace platform {

// The open mixer; clips and players keep it alive so it closes after the last of them.
struct MixerSession {
  bool open = false;
  std::vector<bool> channel_used;

  ~MixerSession() {
    if (open) {
      Mix_HaltChannel(-1);
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // The last SDL user frees SDL's own state too (its per-thread error text).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  // Hands out the lowest free channel, growing the mixer only when none is free: with {true,
  // false, true} it returns 1, with {true, true} it returns 2 and allocates three channels.
  int take_channel() {
    auto it = std::find(channel_used.begin(), channel_used.end(), false);
    int ch = int(it - channel_used.begin());
    if (it == channel_used.end()) {
      channel_used.push_back(true);
      Mix_AllocateChannels(int(channel_used.size()));
    } else {
      *it = true;
    }
    return ch;
  }
  void give_back(int ch) {
    if (ch >= 0 && ch < int(channel_used.size())) channel_used[ch] = false;
  }
};

namespace {

// A machine with no sound card and no sound server (a CI runner, a server): probing ALSA there
// only prints noise, so the dummy driver is chosen up front.
bool sound_output_present() {
  if (std::getenv("SDL_AUDIODRIVER")) return true;  // the caller chose
  if (access("/dev/snd", F_OK) == 0) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime) return false;
  std::string dir = runtime;
  return access((dir + "/pulse/native").c_str(), F_OK) == 0 ||
         access((dir + "/pipewire-0").c_str(), F_OK) == 0;
}

bool open_mixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // Undoes the SDL_InitSubSystem above, so that a failed attempt leaves SDL's count of audio
    // users balanced before another driver is tried.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

class MixerPlayer : public engine::AudioPlayer {
 public:
  explicit MixerPlayer(std::shared_ptr<MixerSession> s) : session_(std::move(s)) {
    if (session_->open) channel_ = session_->take_channel();
  }
  ~MixerPlayer() override {
    if (channel_ >= 0) {
      Mix_HaltChannel(channel_);
      session_->give_back(channel_);
    }
  }
  // A sound already playing goes on, unless this drops the last owner of the old clip, whose
  // deleter then halts it.
  void set_clip(std::shared_ptr<engine::AudioClip> clip) override { clip_ = std::move(clip); }
  void set_volume(float v) override {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest mixer step: with a maximum of 128, volume 0.7 gives 89.6
    // and is set as 90.
    if (channel_ >= 0) Mix_Volume(channel_, int(volume_ * MIX_MAX_VOLUME + 0.5f));
  }
  void play() override {
    if (channel_ < 0 || !clip_ || !clip_->data) return;
    // Set again here because a reused channel may still carry the volume of the player that had it
    // before.
    Mix_Volume(channel_, int(volume_ * MIX_MAX_VOLUME + 0.5f));
    Mix_PlayChannel(channel_, static_cast<Mix_Chunk*>(clip_->data.get()), 0);
  }
  void stop() override {
    if (channel_ >= 0) Mix_HaltChannel(channel_);
  }
  bool playing() const override { return channel_ >= 0 && Mix_Playing(channel_) != 0; }

 private:
  std::shared_ptr<MixerSession> session_;
  std::shared_ptr<engine::AudioClip> clip_;
  int channel_ = -1;
  float volume_ = 1;
};

}  // namespace

MixerAudio::MixerAudio(engine::Log& log) : log_(log), session_(std::make_shared<MixerSession>()) {
  if (!sound_output_present()) {
    // SDL reads the variable when its audio subsystem starts, so it must be set before open_mixer.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    session_->open = open_mixer();
    log_.write(std::string("no sound card or sound server found: ") +
               (session_->open ? "sound goes to the silent dummy driver" : "sound is off"));
  } else if (open_mixer()) {
    session_->open = true;
  } else {
    // Copied before the second attempt, which may replace SDL's error text with its own.
    std::string why = SDL_GetError();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    session_->open = open_mixer();
    log_.write("no audio device (" + why + "): " +
               (session_->open ? "sound goes to the silent dummy driver" : "sound is off"), engine::Severity::warning);
  }
  // Channels are handed out one per player.
  if (session_->open) Mix_AllocateChannels(0);
}

// Only drops this owner's share of the session; the mixer stays open while a player or clip still
// holds it.
MixerAudio::~MixerAudio() = default;

bool MixerAudio::is_open() const { return session_->open; }

std::string MixerAudio::driver() const {
  const char* d = SDL_GetCurrentAudioDriver();
  return d ? d : "";
}

std::unique_ptr<engine::AudioPlayer> MixerAudio::create_player() {
  return std::make_unique<MixerPlayer>(session_);
}

std::shared_ptr<engine::AudioClip> MixerAudio::load_clip(const std::string& path) {
  if (!session_->open) return nullptr;
  // The stream is closed here: SDL_mixer doesn't free it for a file it can't recognise.
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
  // Taken before the stream is closed, since closing may change the error text.
  std::string error = Mix_GetError();
  if (rw) SDL_RWclose(rw);
  if (chunk == nullptr) {
    log_.write("sound '" + path + "' not loaded: " + error, engine::Severity::warning);
    return nullptr;
  }
  auto clip = std::make_shared<engine::AudioClip>();
  // Without a slash, npos + 1 wraps to 0 and the whole path is kept; "sounds/pop.wav" becomes
  // "pop.wav", then "pop".
  std::string name = path.substr(path.find_last_of('/') + 1);
  clip->name = name.substr(0, name.find_last_of('.'));
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&freq, &format, &channels) != 0 && freq > 0 && channels > 0) {
    int bytes = int(SDL_AUDIO_BITSIZE(format) / 8);
    // The loaded samples are already in the device's format, so its spec gives the byte rate: at
    // 44100 Hz, stereo, 16 bits, 88200 bytes last 0.5 s.
    clip->length = float(chunk->alen) / float(freq * channels * std::max(bytes, 1));
  }
  std::shared_ptr<MixerSession> keep = session_;
  // Holding the session here keeps the mixer open until the chunk has been freed, even if the
  // MixerAudio is long gone.
  clip->data = std::shared_ptr<void>(chunk, [keep](void* c) {
    // A channel may still be playing the chunk.
    for (int ch = 0; ch < int(keep->channel_used.size()); ++ch)
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) Mix_HaltChannel(ch);
    Mix_FreeChunk(static_cast<Mix_Chunk*>(c));
  });
  return clip;
}

}  // namespace platform
