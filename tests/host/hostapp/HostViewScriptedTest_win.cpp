// The host program's scripted steps for what a person does in its view:
// lights added with colour, intensity and shadows, selected by name, taken
// into the plug-in's templates with its property buttons, Go, and the view
// drawn after the run and scrubbed to a middle frame; the pictures show the
// sun where the rig's key puts it, by the view's own projection.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "host/hostapp/HostView.h"
#include "host/hostapp/SkyGeometry.h"
#include "host/hostapp/SkyReadout.h"
#include "tests/host/hostapp/HostViewFixture_win.h"
#include "tests/support/ChildProcess_win.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

using hostview::Picture;
using hostview::Record;

// Runs the host program with these arguments; its output, its exit code.
struct HostRun {
  std::string output;
  DWORD exitCode = 99;
};

HostRun RunHost(const std::string& arguments, const ScratchFolder& folder) {
  const std::string outPath = folder.File("host.txt");
  HANDLE out = wintest::InheritableFile(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
  HANDLE nul = wintest::InheritableFile("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  std::string command = "\"" + wintest::WindowsPath(KELVANE_HOST_PATH) + "\" --plugin \"" +
                        wintest::WindowsPath(KELVANE_DUZ_PATH) + "\" --tsxapi \"" +
                        wintest::WindowsPath(KELVANE_TSXAPI_DIR) + "\" " + arguments;
  HostRun run;
  wintest::ChildProcess host;
  const bool started = host.Start(command, nul, out, out);
  CloseHandle(out);
  CloseHandle(nul);
  if (!started) return run;
  if (host.Wait(60000) != WAIT_OBJECT_0) host.Terminate(98);
  run.exitCode = host.ExitCode(run.exitCode);
  run.output = GetFile(outPath);
  for (size_t i; (i = run.output.find('\r')) != std::string::npos;) run.output.erase(i, 1);
  return run;
}

const nlohmann::json* NodeNamed(const nlohmann::json& nodes, const std::string& name) {
  for (const nlohmann::json& n : nodes) {
    if (n.at("name").get<std::string>() == name) return &n;
    if (n.contains("children")) {
      if (const nlohmann::json* found = NodeNamed(n.at("children"), name)) return found;
    }
  }
  return nullptr;
}

// Where the view drew the sky, as the host printed it with the picture.
struct Placement {
  std::string file;
  float frame = 0;
  kvhost::SkyDisc disc;
};

std::vector<Placement> Placements(const std::string& output) {
  std::vector<Placement> found;
  const std::regex line(R"(picture: (\S+) \(frame ([-0-9.]+), sky centre ([-0-9.]+) ([-0-9.]+), horizon radius ([0-9.]+), sun path drawn\))");
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
    Placement p;
    p.file = (*it)[1];
    p.frame = std::stof((*it)[2]);
    p.disc.cx = std::stod((*it)[3]);
    p.disc.cy = std::stod((*it)[4]);
    p.disc.horizonRadius = std::stod((*it)[5]);
    found.push_back(p);
  }
  return found;
}

// The rig's rotation key at the frame: where its light travels.
kvhost::Vec3 KeyDirection(const nlohmann::json& rig, float frame) {
  for (const nlohmann::json& k : rig.at("keys")) {
    if (k.at("code").get<double>() == 2 && k.at("frame").get<double>() == frame) {
      const nlohmann::json& d = k.at("direction");
      return kvhost::Vec3{d.at(0).get<double>(), d.at(1).get<double>(), d.at(2).get<double>()};
    }
  }
  ADD_FAILURE() << "the rig has no rotation key at frame " << frame;
  return kvhost::Vec3{0, 0, -1};
}

bool IsSun(const Picture& p, int x, int y) {
  return p.At(x, y) == std::vector<int>{kvhost::kSunMarkerRgb[0], kvhost::kSunMarkerRgb[1], kvhost::kSunMarkerRgb[2]};
}

TEST(HostViewScripted, LightsAddedSelectedAndTakenMakeTheRigAndTheViewShowsTheSunWhereItsKeyIs) {
  ScratchFolder folder("kelvane-hostview-");
  const std::string dir = wintest::WindowsPath(folder.Path().string()) + "\\";
  hostview::PutSummerDay(dir);
  const std::string scene = dir + "scene.json", before = dir + "after-run.bmp", middle = dir + "middle.bmp";
  const HostRun run = RunHost(
      "--auto-ok --query --tool-click "
      "--add-light \"255,0,0 150 map\" --select Light1 --answer yes --press \"Get light properties\" "
      "--add-light \"0,255,0 75,5 raytraced Green lamp\" --answer no "
      "--press \"Get properties beside Create light 2\" "
      "--add-light \"0,0,255 40 none\" --select Light2 --press \"Get properties beside Create reflection light\" "
      "--go --close-main-window --write-scene \"" + scene + "\" "
      "--picture \"" + before + "\" --frame 33 --picture \"" + middle + "\" --unload",
      folder);
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  const std::string& out = run.output;
  EXPECT_NE(out.find("add light: Light1, colour 255 0 0, intensity 150, shadows Shadow map (1), selected"),
            std::string::npos) << out;
  EXPECT_NE(out.find("add light: Green lamp, colour 0 255 0, intensity 75.5, shadows Raytraced (2), selected"),
            std::string::npos) << out;
  EXPECT_NE(out.find("select: Light2\n"), std::string::npos) << out;
  // The plug-in asks about the shadows of the two lights that have them.
  EXPECT_NE(out.find("(information; Yes No), answered Yes:\n  Shadows?"), std::string::npos) << out;
  EXPECT_NE(out.find("answered No:\n  Shadows?"), std::string::npos) << out;
  EXPECT_EQ(out.find("First select light."), std::string::npos) << out;

  // Lights.dat as the template rules say: each button filled its record from
  // the selected light (the plug-in keeps its own current intensity and
  // reserved bytes), the "No" stored no shadows.
  const std::vector<Record> records = hostview::ReadTemplates(folder.File("Lights.dat"));
  ASSERT_EQ(records.size(), 3u);
  const struct {
    unsigned char r, g, b;
    float intensity;
    int shadowType;
  } expected[] = {{255, 0, 0, 150, 1}, {0, 255, 0, 75.5f, 0}, {0, 0, 255, 40, 0}};
  for (int i = 0; i < 3; ++i) {
    const Record& r = records[static_cast<size_t>(i)];
    EXPECT_EQ(std::vector<int>(r.color, r.color + 4),
              (std::vector<int>{expected[i].r, expected[i].g, expected[i].b, 0})) << "record " << i;
    EXPECT_EQ(r.intensity, expected[i].intensity) << "record " << i;
    EXPECT_EQ(r.shadowType, expected[i].shadowType) << "record " << i;
    // What a new light of the host has, taken as it is.
    EXPECT_EQ(r.falloff, 0) << "record " << i;
    EXPECT_EQ(r.mapSize, 2) << "record " << i;
    EXPECT_EQ(r.mapSharpness, 2) << "record " << i;
    EXPECT_EQ(r.currentIntensity, 0) << "record " << i;
  }

  // The next Go's lights have those properties.
  const nlohmann::json json = nlohmann::json::parse(GetFile(scene));
  const char* const lights[] = {"SunRay", "SunShade", "SunReflect"};
  for (int i = 0; i < 3; ++i) {
    const nlohmann::json* light = NodeNamed(json.at("nodes"), lights[i]);
    ASSERT_NE(light, nullptr) << lights[i];
    const nlohmann::json& p = light->at("light");
    EXPECT_EQ(p.at("color").at(0).get<double>(), expected[i].r) << lights[i];
    EXPECT_EQ(p.at("color").at(1).get<double>(), expected[i].g) << lights[i];
    EXPECT_EQ(p.at("color").at(2).get<double>(), expected[i].b) << lights[i];
    EXPECT_EQ(p.at("intensity").get<double>(), expected[i].intensity) << lights[i];
    EXPECT_EQ(p.at("shadowType").get<double>(), expected[i].shadowType) << lights[i];
  }
  EXPECT_EQ(NodeNamed(json.at("nodes"), "Light1"), nullptr) << "Go cleared the lights added";

  // The sun's marker in each picture where the key of its frame puts it,
  // and not where the other picture's is.
  const nlohmann::json* rig = NodeNamed(json.at("nodes"), "SUN");
  ASSERT_NE(rig, nullptr);
  const std::vector<Placement> placements = Placements(out);
  ASSERT_EQ(placements.size(), 2u) << out;
  EXPECT_EQ(placements[0].frame, hostview::kFrames - 1)
      << "without intensities keyed, the run leaves the active frame at its last";
  EXPECT_EQ(placements[1].frame, 33);
  Picture pictures[2];
  kvhost::PointF suns[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(pictures[i].Load(i == 0 ? before : middle)) << placements[i].file;
    suns[i] = kvhost::ProjectSource(placements[i].disc, KeyDirection(*rig, placements[i].frame));
  }
  ASSERT_GT(std::hypot(suns[0].x - suns[1].x, suns[0].y - suns[1].y), 30) << "21:30 and 13:15 lie far apart";
  for (int i = 0; i < 2; ++i) {
    const int x = static_cast<int>(std::lround(suns[i].x)), y = static_cast<int>(std::lround(suns[i].y));
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        EXPECT_TRUE(IsSun(pictures[i], x + dx, y + dy)) << "picture " << i << " at " << x + dx << ", " << y + dy;
        EXPECT_FALSE(IsSun(pictures[1 - i], x + dx, y + dy)) << "picture " << 1 - i << " at " << x + dx << ", " << y + dy;
      }
    }
  }
  settingskey::Delete();
}

// The centre of the pixels of one colour in the picture, within `radius`
// pixels of (x, y); false when there are none.
bool CentreOf(const Picture& p, const unsigned char rgb[3], double x, double y, double radius, kvhost::PointF* at) {
  double sx = 0, sy = 0;
  int n = 0;
  const std::vector<int> want = {rgb[0], rgb[1], rgb[2]};
  for (int py = 0; py < p.height; ++py) {
    for (int px = 0; px < p.width; ++px) {
      if (std::hypot(px - x, py - y) > radius || p.At(px, py) != want) continue;
      sx += px;
      sy += py;
      ++n;
    }
  }
  if (n == 0) return false;
  *at = kvhost::PointF{sx / n, sy / n};
  return true;
}

// Degrees clockwise on the picture from the direction of `from` to that of
// `to`, both seen from the centre: the view looks down on the ground, so
// clockwise is from north towards east.
double ClockwiseDeg(const kvhost::SkyDisc& d, const kvhost::PointF& from, const kvhost::PointF& to) {
  const double a = std::atan2(from.x - d.cx, d.cy - from.y), b = std::atan2(to.x - d.cx, d.cy - to.y);
  return std::fmod((b - a) * 180 / 3.141592653589793 + 720, 360);
}

// The plug-in keyed with its north at 0, the scene panel's north then set to
// 90: the view's one north is the scene's. The line over the view says so,
// and its bearing is where the marker stands against the compass drawn.
TEST(HostViewScripted, TheReadoutsBearingIsWhereTheMarkerStandsOnTheCompassDrawn) {
  ScratchFolder folder("kelvane-hostview-");
  const std::string dir = wintest::WindowsPath(folder.Path().string()) + "\\";
  hostview::PutSummerDay(dir);  // north in the scene 0 in the plug-in
  const std::string noon = dir + "noon.bmp", late = dir + "late.bmp";
  const HostRun run = RunHost("--auto-ok --query --tool-click --go --close-main-window --north 90 --frame 30 "
                              "--picture \"" + noon + "\" --frame 66 --picture \"" + late + "\" --unload",
                              folder);
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  const std::vector<Placement> placements = Placements(run.output);
  ASSERT_EQ(placements.size(), 2u) << run.output;
  const std::regex readout("readout: Frame ([0-9.]+): the sun ([0-9.]+)\xB0 (above|below) the horizon, bearing "
                           "([0-9.]+)\xB0 ([NESW]+) from the scene's north \\(90\xB0 from \\+x, set in the scene panel\\)");
  std::vector<std::smatch> lines;
  for (std::sregex_iterator it(run.output.begin(), run.output.end(), readout), end; it != end; ++it) lines.push_back(*it);
  ASSERT_EQ(lines.size(), 2u) << run.output;
  EXPECT_EQ(lines[0][1], "30");
  EXPECT_EQ(lines[0][3], "above") << "half past noon in June";
  EXPECT_EQ(lines[1][3], "below") << "the last frame, 21:30: a depth without a sign";

  Picture picture;
  ASSERT_TRUE(picture.Load(noon));
  const kvhost::SkyDisc& d = placements[0].disc;
  kvhost::PointF sun, north;
  ASSERT_TRUE(CentreOf(picture, kvhost::kSunMarkerRgb, d.cx, d.cy, 2 * d.horizonRadius, &sun));
  ASSERT_TRUE(CentreOf(picture, kvhost::kCompassNorthRgb, d.cx, d.cy, 1.4 * d.horizonRadius, &north));
  EXPECT_NEAR(std::hypot(north.x - d.cx, north.y - d.cy), 1.16 * d.horizonRadius, 4) << "the N outside the rim";
  const double drawn = ClockwiseDeg(d, north, sun), said = std::stod(lines[0][4]);
  EXPECT_NEAR(std::remainder(drawn - said, 360.0), 0, 1.5) << lines[0][0];
  EXPECT_EQ(lines[0][5], kvhost::CompassWord(drawn)) << "drawn at " << drawn;
  settingskey::Delete();
}

TEST(HostViewScripted, StepsThatCannotBeDoneSaySoAndTheRestStillRun) {
  ScratchFolder folder("kelvane-hostview-");
  hostview::PutSummerDay(wintest::WindowsPath(folder.Path().string()) + "\\");
  const HostRun run = RunHost(
      "--auto-ok --query --press \"Get light properties\" --tool-click --select Nothing "
      "--add-light \"255,0 1 map\" --press \"Get properties\" --press \"Get properties beside Nothing\" "
      "--select SUN --unload",
      folder);
  EXPECT_EQ(run.exitCode, 4u) << run.output;
  const std::string& out = run.output;
  for (const char* said : {"press \"Get light properties\": no main window \"Kelvane\" (press the tool button first)",
                           "select: no node \"Nothing\" in the scene",
                           "add light: colour \"255,0\" is not three numbers 0 to 255 apart by commas",
                           "press \"Get properties\": 2 buttons \"Get properties\": say which by the control beside it",
                           "press \"Get properties beside Nothing\": no control \"Nothing\"",
                           "select: no node \"SUN\" in the scene", "unload: done"}) {
    EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
  }
  settingskey::Delete();
}

}  // namespace
