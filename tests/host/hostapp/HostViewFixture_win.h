// What the host view's tests share: the plug-in's settings for a long June
// day with all three lights (every quarter of an hour from 05:00 to 21:30 at
// 46.03 N 14.30 E, zone 1, intensities not keyed so that a light keeps the
// template's intensity), put into the real settings key through the store;
// Lights.dat's records read back; a BMP picture's pixels.
#ifndef KELVANE_TESTS_HOST_HOSTAPP_HOSTVIEWFIXTURE_WIN_H
#define KELVANE_TESTS_HOST_HOSTAPP_HOSTVIEWFIXTURE_WIN_H

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "settings/IniFile.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SettingsKey_win.h"

namespace hostview {

constexpr int kFrames = 67;  // 05:00 to 21:30 in quarters of an hour

// `folder` (a Windows path ending in a backslash) holds Lights.dat.
inline void PutSummerDay(const std::string& folder) {
  settingskey::Delete();
  TIni ini;
  ini.Longitude = "46.03";  // the latitude's text, as the store has always kept it
  ini.Latitude = "14.30";
  ini.TimeZone = 1;
  ini.StartMonthIdx = 5;
  ini.StartDayIdx = 20;
  ini.StartHour = "05:00";
  ini.EndMonthIdx = 5;
  ini.EndDayIdx = 20;
  ini.EndHour = "21:30";
  ini.UseStopDate = true;
  ini.FrameStep = "15";
  ini.FrameStepUnit = 0;
  ini.MiscA = true;   // clear all lights
  ini.MiscB = true;   // light 2
  ini.MiscC = true;   // reflection light
  ini.MiscD = false;  // intensities not keyed
  SetPathsForFolder(ini, folder);
  ini.Save();
}

// A record of Lights.dat as its bytes say.
struct Record {
  unsigned char color[4];
  float intensity, currentIntensity;
  int imageDependent, falloff, shadowType, mapSize, mapSharpness;
  unsigned char reserved[3];
};

inline std::vector<Record> ReadTemplates(const std::string& path) {
  const std::string bytes = GetFile(path);
  std::vector<Record> records;
  for (size_t at = 0; at + 20 <= bytes.size(); at += 20) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    Record r;
    std::memcpy(r.color, b, 4);
    std::memcpy(&r.intensity, b + 4, 4);
    std::memcpy(&r.currentIntensity, b + 8, 4);
    r.imageDependent = b[12];
    r.falloff = b[13];
    r.shadowType = b[14];
    r.mapSize = b[15];
    r.mapSharpness = b[16];
    std::memcpy(r.reserved, b + 17, 3);
    records.push_back(r);
  }
  return records;
}

// A 24-bit bottom-up BMP as the host's pictures are written.
struct Picture {
  int width = 0, height = 0;
  std::string bytes;
  size_t offset = 0, stride = 0;

  bool Load(const std::string& path) {
    bytes = GetFile(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    uint32_t off;
    int32_t w, h;
    uint16_t bits;
    std::memcpy(&off, &bytes[10], 4);
    std::memcpy(&w, &bytes[18], 4);
    std::memcpy(&h, &bytes[22], 4);
    std::memcpy(&bits, &bytes[28], 2);
    if (bits != 24 || w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    offset = off;
    stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
    return bytes.size() >= offset + stride * static_cast<size_t>(h);
  }
  // Red, green, blue at (x, y) counted from the top left; all -1 outside.
  std::vector<int> At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    const size_t p = offset + stride * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + p);
    return {b[2], b[1], b[0]};
  }
};

}  // namespace hostview

#endif
