/*
 * Collects the figures of one run from its play events and turns them into a JSON file and a PNG
 * plot. Prepare readies the folder. Sample then hands each new event to Take, lets NewScene start
 * the next scene's bookkeeping when the load count moves, checks the adverts and fills in the
 * balance for the seconds gone by. Times rest on sceneStart_, the game seconds spent in earlier
 * scenes, so events must be taken before NewScene moves it on. Write leaves the collected state as
 * it is and renames its two finished temporary files into place.
 */
#include "app/tools/Report.h"

#include <stb_image_write.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/store/ProgressStore.h"
#include "game/economy/ShopUIActivater.h"
#include "game/economy/UpgradeTrigger.h"
#include "game/economy/ZoomManager.h"
#include "game/events/PlayEvents.h"
#include "game/publisher/PublisherServices.h"
#include "game/state/ProgressKeys.h"

// A header of static functions, most of them unused here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace pt {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJsonName = "report.json";
constexpr const char* kPlotName = "balance.png";

struct Rgb {
  unsigned char r, g, b;
};
constexpr Rgb kWhite{255, 255, 255}, kInk{30, 30, 30}, kGrid{225, 225, 225}, kBalance{30, 90, 200},
    kPurchase{200, 40, 40}, kPurchaseLine{240, 190, 190}, kReveal{20, 150, 60};

// An RGB picture, y downward, drawn with filled rectangles: lines, markers and text.
class PlotCanvas {
 public:
  // Three bytes a pixel, rows packed without padding; the fill of 255 makes the sheet white before
  // the first stroke.
  PlotCanvas(int w, int h) : w_(w), h_(h), pixels_(size_t(w) * size_t(h) * 3, 255) {}
  // Both ranges are half-open: x1 and y1 are not painted. Clipping here lets callers pass
  // coordinates past the edge, and a rectangle wholly outside gives an empty loop.
  void Fill(int x0, int y0, int x1, int y1, Rgb c) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w_), y1 = std::min(y1, h_);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        unsigned char* p = &pixels_[(size_t(y) * size_t(w_) + size_t(x)) * 3];
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
      }
  }
  // A line of square dots `thick` pixels wide.
  void Line(double x0, double y0, double x1, double y1, Rgb c, int thick) {
    // One more than the longer span's whole pixels keeps each step under a pixel, so the dots
    // leave no gap. It also keeps the division below from being by zero when both ends meet.
    int steps = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
      double f = double(i) / steps;
      int x = int(std::lround(x0 + (x1 - x0) * f)), y = int(std::lround(y0 + (y1 - y0) * f));
      // Thickness 1 covers x alone, thickness 2 covers x - 1 and x.
      Fill(x - thick / 2, y - thick / 2, x - thick / 2 + thick, y - thick / 2 + thick, c);
    }
  }
  // stb_easy_font builds each glyph of quads in units of about a pixel; scaled up to be read.
  void Text(int x, int y, const std::string& text, Rgb c, int scale = 2) {
    // stb_easy_font_print takes a non-const char pointer, hence a copy with its own terminator.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    // At 64 bytes a quad this holds 1024 quads, and text needing more is cut short. Being static,
    // it is shared by all calls, so only one thread may draw text at a time.
    alignas(16) static char quads[64 * 1024];
    int n = stb_easy_font_print(0, 0, copy.data(), nullptr, quads, sizeof quads);
    for (int q = 0; q < n; ++q) {
      // Four vertices of x, y, z and a colour, 16 bytes each: the first and third are corners.
      float v[10];
      // The vertices begin at floats 0, 4 and 8, so ten floats reach just past the third one's x
      // and y.
      std::memcpy(v, quads + q * 64, sizeof v);
      float xa = v[0], ya = v[1], xb = v[8], yb = v[9];
      Fill(x + int(std::lround(xa * scale)), y + int(std::lround(ya * scale)),
           x + int(std::lround(xb * scale)), y + int(std::lround(yb * scale)), c);
    }
  }
  static int TextWidth(const std::string& text, int scale = 2) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    return stb_easy_font_width(copy.data()) * scale;
  }
  static constexpr int kTextHeight = 14;  // one line at scale 2, without descenders
  bool WritePng(const std::string& path) const {
    return stbi_write_png(path.c_str(), w_, h_, 3, pixels_.data(), w_ * 3) != 0;
  }

 private:
  int w_, h_;
  std::vector<unsigned char> pixels_;
};

// A round step for about `ticks` divisions of range: 1, 2 or 5 times a power of ten.
double NiceStep(double range, int ticks) {
  // The 1e-9 keeps log10 away from zero. Range 12 with 10 ticks gives raw 1.2, norm 1.2 and a step
  // of 2; range 450 with 8 ticks gives raw 56.25, norm 5.625 and a step of 100.
  double raw = std::max(range, 1e-9) / ticks;
  double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double norm = raw / magnitude;
  return (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * magnitude;
}

// %g hides the noise of multiplied steps, so 3 * 0.2 prints as 0.6, and a value within 1e-9 of
// zero prints as plain 0.
std::string Number(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
  return s;
}

// Half-open like the rectangles of Fill, so two boxes that only share an edge don't overlap.
struct Rect {
  int x0, y0, x1, y1;
  bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

void Plot(const std::vector<int>& balance, const std::vector<Report::Event>& purchases,
          const std::vector<Report::Event>& reveals, const std::string& title, PlotCanvas& c) {
  const int left = 110, right = Report::kPlotWidth - 40, top = 70,
            bottom = Report::kPlotHeight - 80;
  // Samples stand one second apart from 0, so 601 of them span ten minutes. The least span of one
  // minute keeps xMax above zero for a run with no samples or one.
  double minutes = std::max(double(balance.size() > 1 ? balance.size() - 1 : 0), 60.0) / 60.0;
  // Starting at 1 keeps yMax above zero when no balance is.
  int most = 1;
  for (int b : balance) most = std::max(most, b);
  double xStep = NiceStep(minutes, 10), yStep = NiceStep(most, 8);
  // The axis ends on a whole step: 450 coins with step 100 end at 500. Taking off 1e-9 keeps a
  // quotient a hair over a whole number from adding an empty division.
  double xMax = std::ceil(minutes / xStep - 1e-9) * xStep;
  double yMax = std::ceil(most / yStep - 1e-9) * yStep;
  // Takes seconds though the axis is in minutes: with xMax 12, 360 seconds land halfway, at 110 +
  // 565 = 675.
  auto X = [&](double seconds) { return left + (right - left) * (seconds / 60.0) / xMax; };
  // Pixels count downward, so coins are taken off bottom: with yMax 500, 250 coins land at 640 -
  // 285 = 355.
  auto Y = [&](double coins) { return bottom - (bottom - top) * coins / yMax; };

  c.Text(left, 24, title, kInk);
  // Multiplying a whole i avoids the drift of adding xStep again and again; the tolerance keeps
  // the last tick in.
  for (int i = 0; i * xStep <= xMax + 1e-9; ++i) {
    int x = int(std::lround(X(i * xStep * 60)));
    c.Fill(x, top, x + 1, bottom, kGrid);
    c.Fill(x - 1, bottom, x + 1, bottom + 6, kInk);
    std::string label = Number(i * xStep);
    c.Text(x - PlotCanvas::TextWidth(label) / 2, bottom + 12, label, kInk);
  }
  for (int i = 0; i * yStep <= yMax + 1e-9; ++i) {
    int y = int(std::lround(Y(i * yStep)));
    c.Fill(left, y, right, y + 1, kGrid);
    c.Fill(left - 6, y - 1, left, y + 1, kInk);
    std::string label = Number(i * yStep);
    c.Text(left - 12 - PlotCanvas::TextWidth(label), y - PlotCanvas::kTextHeight / 2, label, kInk);
  }
  c.Fill(left - 1, top, left + 1, bottom + 1, kInk);
  c.Fill(left - 1, bottom - 1, right, bottom + 1, kInk);
  c.Text((left + right - PlotCanvas::TextWidth("minutes")) / 2, bottom + 44, "minutes", kInk);
  c.Text(left - 12 - PlotCanvas::TextWidth("coins"), top - 30, "coins", kInk);

  // Dashed lines first, so the balance and the labels lie over them.
  for (const Report::Event& p : purchases)
    for (double y = Y(0); y > top; y -= 8) c.Line(X(p.t), y, X(p.t), y - 4, kPurchaseLine, 1);
  for (size_t s = 1; s < balance.size(); ++s)
    c.Line(X(double(s - 1)), Y(balance[s - 1]), X(double(s)), Y(balance[s]), kBalance, 2);
  for (const Report::Event& r : reveals) {
    int x = int(std::lround(X(r.t)));
    // A triangle pointing up, its rows widening from 1 pixel to 13.
    for (int d = 0; d < 7; ++d) c.Fill(x - d, bottom - 14 + d, x + d + 1, bottom - 13 + d, kReveal);
  }
  // Each key over its marker, lifted a row at a time until it clears the labels before it.
  std::vector<Rect> placed;
  for (const Report::Event& p : purchases) {
    // A purchase at 12.7 seconds reads sample 12. A negative time is raised to 0 before the cast
    // to an unsigned type, and the index is held to the last sample.
    size_t second = std::min(size_t(std::max(p.t, 0.0)), balance.empty() ? 0 : balance.size() - 1);
    int at = balance.empty() ? 0 : balance[second];  // the balance just before the price left it
    int x = int(std::lround(X(p.t))), y = int(std::lround(Y(at)));
    c.Fill(x - 5, y - 5, x + 6, y + 6, kInk);
    c.Fill(x - 4, y - 4, x + 5, y + 5, kPurchase);
    int w = PlotCanvas::TextWidth(p.key);
    // Centred on the marker with its lower edge 12 pixels above the marker's middle; the next line
    // slides it left if it would pass the plot's right end.
    Rect r{x - w / 2, y - 12 - PlotCanvas::kTextHeight, x - w / 2 + w, y - 12};
    if (r.x1 > right) r.x0 -= r.x1 - right, r.x1 = right;
    for (int tries = 0; tries < 12; ++tries) {
      bool clear =
          std::none_of(placed.begin(), placed.end(), [&](const Rect& o) { return o.Overlaps(r); });
      if (clear && r.y0 >= top) break;
      // A row is 20 pixels, 14 of text and 6 of gap. A box whose top is at 95 goes up to 75; one
      // at 85 would pass the plot's top at 70, so it goes down to 105.
      int lift = r.y0 - PlotCanvas::kTextHeight - 6 >= top ? -(PlotCanvas::kTextHeight + 6)
                                                           : PlotCanvas::kTextHeight + 6;
      r.y0 += lift, r.y1 += lift;
    }
    placed.push_back({r.x0 - 4, r.y0 - 4, r.x1 + 4, r.y1 + 6});  // with the backing's margin
    c.Fill(r.x0 - 2, r.y0 - 2, r.x1 + 2, r.y1 + 4, kWhite);
    c.Text(r.x0, r.y0, p.key, kPurchase);
  }
  // The legend, in the margin above the plot's right end.
  int lx = right - PlotCanvas::TextWidth("balance") - PlotCanvas::TextWidth("purchase (key)") -
           PlotCanvas::TextWidth("area revealed") - 3 * 34 - 2 * 24,
      ly = top - 30;
  // Each entry takes 34 pixels for its mark and then its text, with 24 between entries. The
  // starting lx sums the same widths, so a change to one must be made in both places for the
  // legend to end at the plot's right edge.
  c.Line(lx, ly + 7, lx + 24, ly + 7, kBalance, 2);
  lx += 34;
  c.Text(lx, ly, "balance", kInk);
  lx += PlotCanvas::TextWidth("balance") + 24;
  c.Fill(lx + 7, ly + 2, lx + 18, ly + 13, kPurchase);
  lx += 34;
  c.Text(lx, ly, "purchase (key)", kInk);
  lx += PlotCanvas::TextWidth("purchase (key)") + 24;
  for (int d = 0; d < 7; ++d) c.Fill(lx + 12 - d, ly + 3 + d, lx + 13 + d, ly + 4 + d, kReveal);
  lx += 34;
  c.Text(lx, ly, "area revealed", kInk);
}

// Times are rounded to tenths, 12.34 to 12.3. Starting from Json::array() makes an empty list come
// out as [] and not null.
Json EventsJson(const std::vector<Report::Event>& events, bool withRewarded) {
  Json out = Json::array();
  for (const Report::Event& e : events) {
    Json j = {{"t", std::round(e.t * 10) / 10}, {"key", e.key}, {"price", e.price}};
    if (withRewarded) j["rewarded"] = e.rewarded;
    out.push_back(j);
  }
  return out;
}

// Moves a finished temporary file into place; false with the reason in error.
bool Commit(const fs::path& from, const fs::path& to, std::string& error) {
  // The error_code overload reports a failure here instead of throwing. Write passes two names in
  // the same folder, so the file appears under its final name whole.
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) error = to.string() + ": can't put the report in place (" + ec.message() + ")";
  return !ec;
}

}  // namespace

bool Report::Prepare(const std::string& folder, std::string& error) {
  std::error_code ec;
  // The result is not looked at, since the is_directory test that follows settles it for a new
  // folder and an existing one alike.
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    error = folder + ": can't make the report folder";
    return false;
  }
  // The process id keeps two runs that share the folder from using the same probe.
  fs::path probe = fs::path(folder) / (".report-" + std::to_string(::getpid()));
  // The temporary stream is closed at the end of this statement, before the probe is removed.
  bool writable = bool(std::ofstream(probe) << "report\n");
  fs::remove(probe, ec);
  if (!writable) {
    error = folder + ": can't write the report there";
    return false;
  }
  for (const char* name : {kJsonName, kPlotName}) {
    fs::path old = fs::path(folder) / name;
    // A file can't be renamed over a folder, so this is refused now and not after the whole run
    // has been played.
    if (fs::is_directory(old, ec)) {
      error = old.string() + ": is a folder, not a file to write";
      return false;
    }
    fs::remove(old, ec);
  }
  return true;
}

Report::Report(Runtime& runtime, std::string folder, unsigned long long seed)
    : runtime_(runtime), folder_(std::move(folder)), seed_(seed) {
  // Without a record read_ stays 0, and Sample passes over the reading.
  if (const PlayEvents* record = PlayEvents::Of(runtime_)) read_ = record->Next();
}

double Report::Clock() const {
  return sceneStart_ + runtime_.GetTime().time;
}

void Report::NewScene() {
  // sceneTime_ still holds the old scene's time at its last sample: leaving the first scene at
  // 95.5 makes the next begin at 95.5. Zeroing it afterwards keeps it from being added twice. On
  // the first call both are 0.
  sceneStart_ += sceneTime_;
  sceneTime_ = 0;
  sceneLoads_ = runtime_.SceneLoadCount();
  zoom_ = nullptr;
  Scene* scene = runtime_.ActiveScene();
  if (!scene) return;
  if (scene_ < 0) scene_ = scene->BuildIndex();
  // Reloading the same map adds no arrival, while coming back to a map from another one does.
  if (arrivals_.empty() || arrivals_.back().scene != scene->BuildIndex())
    arrivals_.push_back({scene->BuildIndex(), sceneStart_});
  // The balance this scene opens with; its changes come as events.
  if (ProgressStore* store = runtime_.Find<ProgressStore>())
    lastBalance_ = store->GetInt(ProgressKeys::kMoney, 0);
  zoom_ = scene->FindFirst<ZoomManager>(true);
  // The map's areas are the spots its camera reveals (a portal onward is not one of them); a
  // scene without the reveal counts every spot.
  std::vector<UpgradeTrigger*> spots;
  if (ZoomManager* zoom = zoom_.Get()) {
    for (const auto& area : zoom->areasToUnlock)
      if (UpgradeTrigger* spot =
              area.Get() ? area->GetComponentInChildren<UpgradeTrigger>(true) : nullptr)
        spots.push_back(spot);
  }
  if (spots.empty()) scene->FindAll(spots, true);
  for (UpgradeTrigger* spot : spots) {
    // A key already listed is passed over, so a reloaded map doesn't list its spots twice, and
    // boughtBefore keeps the answer from when the spot was first seen even if it has been bought
    // since.
    bool known = std::any_of(areas_.begin(), areas_.end(),
                             [&](const Area& a) { return a.key == spot->purchasableID; });
    if (!known)
      areas_.push_back({spot->purchasableID, spot->cost, spot->IsBought(), scene->BuildIndex()});
  }
}

void Report::Sample() {
  // The events of a frame that ended in a scene load happened in the scene before it.
  if (const PlayEvents* record = PlayEvents::Of(runtime_))
    record->ReadOn(read_, [this](const PlayEvent& e) { Take(e); });
  // sceneLoads_ starts at -1, so the first sample comes through here too. This must stand after
  // the events, which are dated from the old sceneStart_, and before the next line, which
  // overwrites the old scene's last time.
  if (runtime_.SceneLoadCount() != sceneLoads_) NewScene();
  sceneTime_ = runtime_.GetTime().time;
  WatchAdverts();
  // Keeps an entry's index equal to its second. A long frame can pass several: with nextSecond_ at
  // 4 and the clock at 5.1, entries 4 and 5 both get the latest balance.
  while (Clock() >= nextSecond_ - 1e-9) {
    balance_.push_back(lastBalance_);
    nextSecond_ += 1;
  }
}

void Report::First(const char* what, double t) {
  // Compares the text, since equal literals need not share an address. Only the pointer is stored,
  // so what must outlive the report, as the literals passed by Take do.
  if (std::none_of(firsts_.begin(), firsts_.end(),
                   [what](const auto& f) { return std::strcmp(f.first, what) == 0; }))
    firsts_.emplace_back(what, t);
}

void Report::WatchAdverts() {
  const PublisherServices* ads = PublisherServices::Of(runtime_);
  const auto* card = ads ? &ads->Card() : nullptr;
  // The order of the tests matters: kind and notice are read only once there are services and a
  // card.
  bool up =
      card && card->has_value() && (*card)->kind == AdvertKind::Interstitial && !(*card)->notice;
  // Counted on the rise only: a card up for three samples in a row is one interstitial, though
  // each sample adds its seconds.
  if (up && !advertUp_) ++interstitials_;
  // The frame just ended ran with the card up: the game stood still for its unscaled time.
  if (up) interstitialSeconds_ += runtime_.GetTime().unscaledDelta;
  advertUp_ = up;
}

// Events carry their scene's own time, which sceneStart_ turns into the run's. The flag depends on
// the kind: an arrest by the hireling, a conviction, a purchase had as a reward.
void Report::Take(const PlayEvent& e) {
  double t = sceneStart_ + e.time;
  switch (e.kind) {
    case PlayEventKind::Arrest:
      ++arrests_;
      if (!e.flag) First("arrest", t);  // the officer's own, not the hireling's
      break;
    case PlayEventKind::Verdict:
      ++(e.flag ? convictions_ : releases_);
      First("trial", t);
      break;
    case PlayEventKind::CoinCollected:
      ++coins_;
      First("coin", t);
      break;
    case PlayEventKind::BalanceChanged:
      // Only rises count as income: from 100 to 150 and then to 30 adds 50. lastBalance_ is what
      // Sample writes for the seconds that follow.
      if (e.change > 0) income_ += e.change;
      lastBalance_ = e.value;
      break;
    case PlayEventKind::Purchase: {
      purchases_.push_back({t, e.key, e.value, e.flag});
      bool area =
          std::any_of(areas_.begin(), areas_.end(), [&](const Area& a) { return a.key == e.key; });
      // A level bought while the shop's panel is open was bought there, else at a pad.
      Scene* scene = runtime_.ActiveScene();
      auto* shop = scene ? scene->FindFirst<ShopUIActivater>() : nullptr;
      // A hire is noted besides the place it was bought. For the place, a key among the listed
      // areas goes before an open shop, and the pad is what remains.
      if (e.key == ProgressKeys::kHireling) First("hire", t);
      First(area ? "area" : shop && shop->isItOn ? "shop" : "upgrade pad", t);
      break;
    }
    case PlayEventKind::AreaRevealed:
      reveals_.push_back(Reveal(t, e.value));
      break;
    case PlayEventKind::CallTaken:
      ++callsTaken_;
      First("call taken", t);
      break;
    case PlayEventKind::CallCleared:
      ++callsCleared_;
      First("call cleared", t);
      break;
    case PlayEventKind::BonusCaught:
      if (!e.flag) First("bonus caught", t);
      break;
    default:
      break;
  }
}

Report::Event Report::Reveal(double t, int k) const {
  // The fallback when the camera's manager is gone: k counts from 0, so k = 2 is "area 3" at price
  // 0. Better sources then overwrite it, first the required amount and then the spot's own key and
  // cost. Each list is checked against its own length.
  Event e{t, "area " + std::to_string(k + 1), 0};
  ZoomManager* zoom = zoom_.Get();
  if (!zoom) return e;
  if (k < int(zoom->requiredMoneyAmounts.size())) e.price = zoom->requiredMoneyAmounts[size_t(k)];
  SceneObject* area =
      k < int(zoom->areasToUnlock.size()) ? zoom->areasToUnlock[size_t(k)].Get() : nullptr;
  if (UpgradeTrigger* spot = area ? area->GetComponentInChildren<UpgradeTrigger>(true) : nullptr) {
    e.key = spot->purchasableID;
    e.price = spot->cost;
  }
  return e;
}

bool Report::Write(std::string& error) const {
  Json areas = Json::array();
  for (const Area& a : areas_) {
    Json j = {{"key", a.key},
              {"price", a.price},
              {"scene", a.scene},
              {"boughtBefore", a.boughtBefore},
              {"t", nullptr}};
    // The first purchase of the key gives the time, as later ones find t already set. An area not
    // bought during the run keeps null.
    for (const Event& p : purchases_)
      if (p.key == a.key && j["t"].is_null()) j["t"] = std::round(p.t * 10) / 10;
    areas.push_back(j);
  }
  Json firsts = Json::object();
  for (const auto& [what, t] : firsts_) firsts[what] = std::round(t * 10) / 10;
  Json arrivals = Json::array();
  for (const Arrival& a : arrivals_)
    arrivals.push_back({{"scene", a.scene}, {"t", std::round(a.t * 10) / 10}});
  // A braced list whose elements are all pairs led by a string becomes a JSON object, which is how
  // the nested groups are made. The seconds are cut to a tenth, not rounded, so 83.97 gives 83.9
  // and the figure doesn't run ahead of the clock.
  Json report = {
      {"scene", scene_},
      {"seed", seed_},
      {"seconds", std::floor(Clock() * 10) / 10},
      {"purchases", EventsJson(purchases_, true)},
      {"unlocks", EventsJson(reveals_, false)},
      {"areas", areas},
      {"arrests", arrests_},
      {"convictions", convictions_},
      {"releases", releases_},
      {"coins", coins_},
      {"income", income_},
      {"emergencies", {{"taken", callsTaken_}, {"cleared", callsCleared_}}},
      {"firsts", firsts},
      {"arrivals", arrivals},
      {"interstitials",
       {{"count", interstitials_}, {"seconds", std::round(interstitialSeconds_ * 10) / 10}}},
      {"balance", balance_},
  };
  fs::path json = fs::path(folder_) / kJsonName, plot = fs::path(folder_) / kPlotName;
  fs::path jsonPart = json.string() + ".part", plotPart = plot.string() + ".part";
  std::error_code ec;
  {
    // The enclosing block closes the stream before the file is renamed.
    std::ofstream out(jsonPart, std::ios::binary | std::ios::trunc);
    if (out) out << report.dump(1) << "\n";
    // A stream that failed to open or to write is still in its failed state here, so one test
    // covers opening, writing and flushing.
    if (!out.flush()) {
      fs::remove(jsonPart, ec);
      error = json.string() + ": can't write the report";
      return false;
    }
  }
  PlotCanvas canvas(kPlotWidth, kPlotHeight);
  char title[160];
  std::snprintf(title, sizeof title, "Balance over game time - scene %d, seed %llu", scene_, seed_);
  Plot(balance_, purchases_, reveals_, title, canvas);
  // By now the JSON's temporary file is complete, so a failed plot has to clear away both.
  if (!canvas.WritePng(plotPart.string())) {
    fs::remove(jsonPart, ec);
    fs::remove(plotPart, ec);
    error = plot.string() + ": can't write the plot";
    return false;
  }
  // The plot first: a report.json in place always has its plot beside it.
  if (!Commit(plotPart, plot, error)) return false;
  // The plot is already in place at this point, so it is taken out again if the JSON can't join
  // it.
  if (!Commit(jsonPart, json, error)) {
    fs::remove(plot, ec);
    return false;
  }
  return true;
}

}  // namespace pt
