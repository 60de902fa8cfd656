#pragma once
// The phoenix slot's handle of one sprite-sheet movie: made from a sheet and a movie name,
// put into a holder component, played once or looped from a frame, and on stopping cleared
// from its holder and reported to a callback. Movies are made for a 640 x 960 stage; the
// fitting operations scale them to the actual one.
//
//   SwfPlayerOf<PhoenixGame>::getSwf("laohujinew004fh", "mc_laohujinew001_tubiaoguang")
//       ->attach(cell->splashGraph, false)
//       .onStop(true, [] { Done(); })
//       .play(false, 0);                 // at its last frame: holder emptied, Done()
//
// A sheet or movie that cannot be found gives a player without a movie, on which every
// operation does nothing and whose callback never runs. Sheets are loaded at 24 frames per
// second and kept, like a failure to load one, until ClearAll. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "betting_b/common/Swf.h"
#include "betting_b/common/SwfAssets.h"
#include "betting_b/common/UILayer.h"
#include "engine/ui/Component.h"
#include "engine/ui/Root.h"

namespace betting_b::phoenix {

class SwfPlayer;

// The caches of one game's players, and where they get sheets and stage sizes.
struct SwfPlayerCaches {
  std::map<std::string, std::vector<std::shared_ptr<SwfPlayer>>> _animationCache;  // idle players by key
  std::map<std::string, std::shared_ptr<Swf>> _swfCache;                           // sheets, none for a failure
  std::vector<std::shared_ptr<SwfPlayer>> _animationsCache;                        // emptied by ClearAll only

  std::function<std::shared_ptr<Swf>(const std::string& sheet, int fps)> loadSheet;
  std::function<std::pair<float, float>()> actualSize;  // the stage in UI units
  std::function<std::pair<float, float>()> rootSize;    // the UI root
};

class SwfPlayer : public std::enable_shared_from_this<SwfPlayer> {
 public:
  static constexpr float kStageWidth = 640;
  static constexpr float kStageHeight = 960;
  static constexpr int kSheetFps = 24;

  // A player for the movie: an idle one of the key (sheet "|" movie) or a new one.
  static std::shared_ptr<SwfPlayer> getSwf(SwfPlayerCaches& caches, const std::string& sheet, const std::string& movie);
  static void ClearAll(SwfPlayerCaches& caches);

  explicit SwfPlayer(SwfPlayerCaches& caches) : caches_(caches) {}

  SwfPlayer& attach(const engine::ui::Ptr<engine::ui::Component>& holder, bool touchable);
  // From `frame` to the last one; a run that does not loop ends in the stop handler.
  SwfPlayer& play(bool loop, int frame);
  // Stops at `frame` and runs the stop handler (clearing when `clear`).
  SwfPlayer& stop(int frame, bool clear);
  SwfPlayer& onStop(bool clear, std::function<void()> callback);
  // Empties the holder (every child) and takes the movie out of its parent.
  SwfPlayer& clear();
  SwfPlayer& fitScreen();
  // A width or height of 0 or less stands for the UI root's.
  SwfPlayer& fitScale(bool toScreen, float width, float height);

  const std::shared_ptr<SwfMovieClip>& anim() const { return _anim; }
  engine::ui::Ptr<engine::ui::Component> graph() const { return _graph.lock(); }
  const std::string& key() const { return _key; }

 private:
  void init(const std::string& sheet, const std::string& movie, const std::string& key);
  void stopHandler();

  SwfPlayerCaches& caches_;
  std::shared_ptr<SwfMovieClip> _anim;
  std::weak_ptr<engine::ui::Component> _graph;
  bool _clearOnStop = true;
  std::function<void()> _cb;
  std::string _key;
};

// The players of the game `Game`: sheets from its swf cache, sizes from its UI layer.
template <class Game>
struct SwfPlayerOf {
  static SwfPlayerCaches& caches() {
    static SwfPlayerCaches& c = *[] {
      auto made = std::make_unique<SwfPlayerCaches>();
      made->loadSheet = [](const std::string& sheet, int fps) { return AssetManagerOf<Game>().getSwf(sheet, fps); };
      made->actualSize = [] {
        UILayer& layer = ContextOf<Game>().uiLayer();
        return std::pair<float, float>(static_cast<float>(layer.ACTUAL_WIDTH()), static_cast<float>(layer.ACTUAL_HEIGHT()));
      };
      made->rootSize = [] {
        engine::ui::Root* root = engine::ui::Root::Instance();
        return root ? std::pair<float, float>(static_cast<float>(root->width()), static_cast<float>(root->height()))
                    : std::pair<float, float>(0, 0);
      };
      return made;
    }().release();
    return c;
  }
  static std::shared_ptr<SwfPlayer> getSwf(const std::string& sheet, const std::string& movie) {
    return SwfPlayer::getSwf(caches(), sheet, movie);
  }
  static void ClearAll() { SwfPlayer::ClearAll(caches()); }
};

}  // namespace betting_b::phoenix
