// SDL2_mixer audio through the dummy and disk drivers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log.h"
#include "platform/sdl/mixer_audio.h"

namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV of a square wave.
void write_wav(const std::string& path, float seconds) {
  const int rate = 22050;
  const int n = int(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  // Writes the bytes in the machine's own order. WAV fields are little-endian, so the file is
  // right on little-endian machines.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 bytes of headers minus 8 is 36, plus 2
  // bytes per sample.
  u32(36 + n * 2);
  out << "WAVEfmt ";
  // The format chunk in order: its size, PCM, one channel, the sample rate, bytes per second,
  // bytes per frame and bits per sample.
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out << "data";
  u32(n * 2);
  // The sign flips every 25 samples, so a full wave takes 50 and 22050 / 50 gives a 441 Hz tone.
  for (int i = 0; i < n; ++i) u16(uint16_t((i / 25) % 2 ? 12000 : -12000));
}

class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("cubepaint_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    wav_ = (dir_ / "tap.wav").string();
    write_wav(wav_, 0.25f);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    // The environment belongs to the whole process, so a driver chosen by one test would otherwise
    // carry over to the next.
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  fs::path dir_;
  std::string wav_;
  engine::Log log_;
};

TEST_F(SdlAudio, DummyDriverPlaysAndStops) {
  // Set before MixerAudio is built, because SDL looks at the variable when it opens audio.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::MixerAudio audio(log_);
  ASSERT_TRUE(audio.is_open());
  auto clip = audio.load_clip(wav_);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "tap");
  EXPECT_NEAR(clip->length, 0.25f, 0.02f);
  auto player = audio.create_player();
  EXPECT_FALSE(player->playing());
  player->set_clip(clip);
  player->set_volume(0.5f);
  player->play();
  EXPECT_TRUE(player->playing());
  player->stop();
  EXPECT_FALSE(player->playing());
  player->play();  // from the start again
  EXPECT_TRUE(player->playing());
}

TEST_F(SdlAudio, PlayersHaveTheirOwnChannels) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::MixerAudio audio(log_);
  auto clip = audio.load_clip(wav_);
  auto a = audio.create_player(), b = audio.create_player();
  a->set_clip(clip);
  b->set_clip(clip);
  a->play();
  b->play();
  // Both players share one clip, so this shows that stopping works on the player's channel and not
  // on the sound.
  a->stop();
  EXPECT_FALSE(a->playing());
  EXPECT_TRUE(b->playing());
}

TEST_F(SdlAudio, DiskDriverReceivesTheSound) {
  std::string out = (dir_ / "out.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  {
    // The inner scope destroys the audio object before the output file is read.
    platform::MixerAudio audio(log_);
    ASSERT_TRUE(audio.is_open());
    ASSERT_EQ(audio.driver(), "disk");
    auto player = audio.create_player();
    player->set_clip(audio.load_clip(wav_));
    player->play();
    // The disk driver writes at the pace of real playback; wait until the clip has gone out.
    for (int i = 0; i < 100 && player->playing(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait gives up after about a second for a quarter-second clip, so this tells a finished
    // sound from a timeout.
    EXPECT_FALSE(player->playing());
  }
  std::ifstream in(out, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t loud = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Joins two bytes, low one first, as a signed 16-bit sample. The casts keep a low byte above
    // 0x7f from spreading its sign.
    int16_t s = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    loud += std::abs(int(s)) > 3000;
  }
  // The clip has about 5500 samples peaking at 12000, so 1000 above 3000 leaves wide room for
  // conversion and silence around it.
  EXPECT_GT(loud, 1000u) << "the square wave reached the output file (" << bytes.size() << " bytes)";
}

TEST_F(SdlAudio, UnreadableClipIsNullWithALogLine) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::MixerAudio audio(log_);
  // The unnamed stream is closed at the end of the statement, so the text is on disk before
  // load_clip opens the file.
  std::ofstream(dir_ / "bad.wav") << "not a sound";
  EXPECT_FALSE(audio.load_clip((dir_ / "bad.wav").string()));
  EXPECT_FALSE(audio.load_clip((dir_ / "missing.ogg").string()));
  EXPECT_TRUE(log_.contains("bad.wav' not loaded"));
  EXPECT_TRUE(log_.contains("missing.ogg' not loaded"));
  auto player = audio.create_player();
  player->play();  // no clip: nothing happens
  EXPECT_FALSE(player->playing());
}

}  // namespace
