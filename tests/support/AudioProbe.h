#pragma once
// Test helpers for audio: tones written as WAV files, and the disk driver's mixed output measured per
// 10 ms window (441 frames at 44.1 kHz: 400 Hz and 1000 Hz make whole cycles in it, so their amplitudes
// separate cleanly).
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/AudioSystem.h"

namespace testsupport {

inline constexpr int kRate = 44100;
inline constexpr int kWindow = 441;

// A mono 16-bit WAV whose sample i is amplitude * sin(2π f(i) i / rate).
inline void WriteTone(const std::filesystem::path& path, float seconds, float amplitude,
                      const std::function<float(int)>& freqAt) {
  const int frames = static_cast<int>(seconds * kRate);
  std::vector<int16_t> data(frames);
  double phase = 0.0;
  for (int i = 0; i < frames; ++i) {
    data[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(phase)));
    phase += 2.0 * M_PI * freqAt(i) / kRate;
  }
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + frames * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(frames * 2);
  out.write(reinterpret_cast<const char*>(data.data()), frames * 2);
}

// While it lives, audio opened by the process goes to SDL's disk driver, written to `file` as fast as
// the mixer can go.
class DiskAudioCapture {
 public:
  explicit DiskAudioCapture(std::filesystem::path file) : file_(std::move(file)) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
  }
  ~DiskAudioCapture() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
  DiskAudioCapture(const DiskAudioCapture&) = delete;
  DiskAudioCapture& operator=(const DiskAudioCapture&) = delete;

  // Waits on the mixer thread (not on the game) until `seconds` more output has been mixed; false when
  // the mixer stops advancing.
  static bool WaitMixed(engine::AudioSystem& audio, double seconds) {
    const uint64_t target = audio.MixedFrames() + static_cast<uint64_t>(seconds * kRate);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (audio.MixedFrames() < target) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::yield();
    }
    return true;
  }

  // Amplitude (0..1 of full scale) of frequency f in every window of the left channel. Close the audio
  // device first, so that the file is complete.
  std::vector<float> Amplitudes(float f) const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t frames = bytes.size() / 4;
    std::vector<float> result;
    for (size_t w = 0; (w + 1) * kWindow <= frames; ++w) {
      double re = 0, im = 0;
      for (int i = 0; i < kWindow; ++i) {
        int16_t s;
        std::memcpy(&s, bytes.data() + (w * kWindow + i) * 4, 2);
        const double a = 2.0 * M_PI * f * i / kRate;
        re += s * std::cos(a);
        im += s * std::sin(a);
      }
      result.push_back(static_cast<float>(2.0 * std::hypot(re, im) / kWindow / 32767.0));
    }
    return result;
  }

 private:
  std::filesystem::path file_;
};

inline int FirstAbove(const std::vector<float>& a, float level, int from = 0) {
  for (int i = from; i < static_cast<int>(a.size()); ++i)
    if (a[i] > level) return i;
  return -1;
}
inline int FirstBelow(const std::vector<float>& a, float level, int from = 0) {
  for (int i = from; i < static_cast<int>(a.size()); ++i)
    if (a[i] < level) return i;
  return -1;
}

// Puts a test fixture's audio on the disk driver. Base provides `root_` (a temporary folder) and `audio()`.
template <class Base>
class WithDiskAudio : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    capture_.emplace(this->root_ / "mix.raw");
  }
  void TearDown() override {
    capture_.reset();
    Base::TearDown();
  }

  void Mix(double seconds) {
    ASSERT_TRUE(DiskAudioCapture::WaitMixed(this->audio(), seconds)) << "the mixer does not advance";
  }
  // Closes the device first, so that the file is complete.
  std::vector<float> Amplitudes(float f) {
    this->audio().Close();
    return capture_->Amplitudes(f);
  }

  std::optional<DiskAudioCapture> capture_;
};

}  // namespace testsupport
