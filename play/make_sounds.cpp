// Makes the game's sounds at build time: short mono 16-bit PCM WAV files, each under 1.5 s, all scaled
// to the same loudness (the same RMS level over the sound), written into the folder given.
// Usage: make_sounds <folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
// -20 dBFS RMS: room for the peaks of a short struck sound below full scale.
constexpr double kLoudness = 0.1;

using Samples = std::vector<double>;

struct Note {
  double start;     // seconds
  double length;    // seconds
  double from;      // Hz at the start
  double to;        // Hz at the end (a glide when different)
  double decay;     // seconds for the level to fall to 1/e; 0 holds it
  int harmonics;    // odd harmonics added, for a buzzier tone
};

Samples Render(double seconds, const std::vector<Note>& notes) {
  Samples out(static_cast<std::size_t>(seconds * kRate), 0.0);
  for (const Note& note : notes) {
    const auto first = static_cast<std::size_t>(note.start * kRate);
    const auto count = static_cast<std::size_t>(note.length * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
      const double t = double(i) / kRate;
      const double frequency = note.from + (note.to - note.from) * (t / note.length);
      phase += 2 * std::numbers::pi * frequency / kRate;
      double value = std::sin(phase);
      for (int h = 1; h <= note.harmonics; ++h) value += std::sin((2 * h + 1) * phase) / (2 * h + 1);
      double level = note.decay > 0 ? std::exp(-t / note.decay) : 1.0;
      // 5 ms fades at both ends, so that no note starts or stops with a click.
      level *= std::min({1.0, t / 0.005, (note.length - t) / 0.005});
      out[first + i] += value * level;
    }
  }
  return out;
}

bool Write(const std::string& path, Samples samples) {
  double energy = 0;
  for (double s : samples) energy += s * s;
  const double rms = std::sqrt(energy / double(samples.size()));
  double peak = 0;
  for (double& s : samples) {
    s *= kLoudness / rms;
    peak = std::max(peak, std::abs(s));
  }
  if (peak >= 1.0) {
    std::fprintf(stderr, "make_sounds: %s would clip (peak %.2f)\n", path.c_str(), peak);
    return false;
  }
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::ofstream file(path, std::ios::binary);
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const auto u16 = [&](std::uint16_t v) {
    file.put(static_cast<char>(v & 0xFF));
    file.put(static_cast<char>(v >> 8));
  };
  file.write("RIFF", 4);
  u32(36 + dataBytes);
  file.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  file.write("data", 4);
  u32(dataBytes);
  for (double s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767))));
  file.close();
  if (!file) std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
  return bool(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const struct {
    const char* name;
    Samples samples;
  } sounds[] = {
      // A tile: a short knock.
      {"tile", Render(0.12, {{0, 0.12, 900, 700, 0.03, 0}})},
      // A new round: two rising chimes.
      {"round", Render(0.5, {{0, 0.2, 784, 784, 0.08, 0}, {0.16, 0.34, 1047, 1047, 0.12, 0}})},
      // The whole picture: a sweep upwards.
      {"picture", Render(0.8, {{0, 0.8, 330, 1320, 0.4, 1}})},
      // A right guess: a major arpeggio up to the octave.
      {"right", Render(0.75, {{0, 0.15, 523, 523, 0.1, 0},
                              {0.12, 0.15, 659, 659, 0.1, 0},
                              {0.24, 0.15, 784, 784, 0.1, 0},
                              {0.36, 0.39, 1047, 1047, 0.18, 0}})},
      // A wrong guess: two low buzzing notes going down.
      {"wrong", Render(0.6, {{0, 0.26, 233, 220, 0, 3}, {0.28, 0.32, 185, 165, 0.2, 3}})},
      // A pass: two soft notes falling.
      {"pass", Render(0.36, {{0, 0.17, 660, 660, 0.08, 0}, {0.16, 0.2, 494, 494, 0.1, 0}})},
      // One of a turn's last seconds: a short high click.
      {"tick", Render(0.08, {{0, 0.08, 1760, 1760, 0.02, 0}})},
      // The end of a game: three quick notes up to a long, bright major chord.
      {"fanfare", Render(1.3, {{0, 0.12, 523, 523, 0.12, 1},
                               {0.11, 0.12, 659, 659, 0.12, 1},
                               {0.22, 0.12, 784, 784, 0.12, 1},
                               {0.33, 0.97, 659, 659, 0.45, 1},
                               {0.33, 0.97, 784, 784, 0.45, 1},
                               {0.33, 0.97, 1047, 1047, 0.45, 1}})},
  };
  for (const auto& sound : sounds)
    if (!Write(folder + "/" + sound.name + ".wav", sound.samples)) return 1;
  return 0;
}
